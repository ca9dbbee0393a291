// Soak: the autoplay bot plays 1000 levels headless in one process, going round the ten levels
// again and again (through the main menu after the tenth). Reports resident memory after the
// 10th, 100th and 1000th level (the goal: flat within 5 % from the 10th on), levels per minute
// of wall time and of its own CPU time, and the clock of the core it ran on. Not part of CI:
// taskset -c N ./build/bench/soak (--levels N to change the count).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "core/SceneNames.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "scenes/Scenes.h"

namespace {

// Set by main before the benchmarks run. It is both the number of levels the bot is asked to play
// and the point of the last memory sample.
int gLevels = 1000;

// Reads one key per line until the VmRSS one, whose value is in KiB, so 51200 comes back as 50.0.
// The result is 0 when the file can't be opened or has no such key.
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    // Drops the rest of this line, so the next read starts at a key and not at a value.
    status.ignore(1 << 12, '\n');
  }
  return 0.0;
}

// The clock of the core this runs on (pin it: taskset -c N), from /proc/cpuinfo; 0 if unknown.
double CoreMHz() {
  const int cpu = sched_getcpu();
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  int current = -1;
  while (std::getline(info, line)) {
    if (line.rfind("processor", 0) == 0) current = std::atoi(line.substr(line.find(':') + 1).c_str());
    if (current == cpu && line.rfind("cpu MHz", 0) == 0)
      return std::atof(line.substr(line.find(':') + 1).c_str());
  }
  return 0.0;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SoakAutoplay(benchmark::State& state) {
  for (auto _ : state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("deadline-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto run = std::make_shared<bot::AutoplayRun>();
    run->options.enabled = true;
    run->options.seed = 1;
    run->options.levelsToPlay = gLevels;
    std::map<int, double> rss;  // levels played -> MiB
    int played = 0, failures = 0;
    run->options.keepLog = std::getenv("SOAK_LOG") != nullptr;
    run->options.print = [&](const std::string& line) {
      std::fprintf(stderr, "%s\n", line.c_str());
      if (line.find(" failed: ") != std::string::npos) ++failures;
      if (line.find(" complete in ") == std::string::npos) return;
      ++played;
      if (played == 10 || played == 100 || played == 1000 || played == gLevels) rss[played] = ResidentMiB();
    };
    // Frames and wall time per scene: what the menus, loads and panels between levels cost.
    struct SceneTime {
      long long frames = 0;
      double seconds = 0.0;
    };
    std::map<std::string, SceneTime> perScene;
    std::chrono::steady_clock::time_point frameStart;
    std::string frameScene;
    dl::AppConfig config;
    config.firstScene = scenes::kLoading;
    config.registerScenes = [run, &perScene, &frameStart, &frameScene](dl::Engine& engine) {
      RegisterGameScenes(engine);
      bot::InstallAutoplay(engine, run);
      dl::Engine* e = &engine;
      engine.SetFrameHooks(
          {[e, &frameStart, &frameScene](float dt) {
             frameScene = e->activeScene();
             frameStart = std::chrono::steady_clock::now();
             return dt;
           },
           [&perScene, &frameStart, &frameScene] {
             SceneTime& s = perScene[frameScene];
             ++s.frames;
             s.seconds +=
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
           }});
    };
    std::string dataDir = dir.string();
    std::vector<std::string> args{"soak", "--headless", "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    const int code = dl::RunApp(static_cast<int>(argv.size()), argv.data(), config);
    const double minutes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    const double cpuMinutes = (ProcessCpuSeconds() - cpuStart) / 60.0;
    std::filesystem::remove_all(dir);

    state.counters["levels"] = played;
    state.counters["failed_attempts"] = failures;
    state.counters["exit_status"] = code;
    state.counters["levels_per_minute"] = played / minutes;
    // Per minute of this process's own CPU time: what a core shared with other work still shows.
    state.counters["levels_per_cpu_minute"] = cpuMinutes > 0 ? played / cpuMinutes : 0.0;
    state.counters["core_MHz"] = CoreMHz();
    for (const auto& [name, t] : perScene) {
      const std::string scene = name.empty() ? "none" : name;
      state.counters["frames_" + scene] = static_cast<double>(t.frames);
      state.counters["s_" + scene] = t.seconds;
    }
    for (const auto& [n, mib] : rss) state.counters["rss_MiB_at_" + std::to_string(n)] = mib;
    if (rss.count(10) && rss.count(gLevels))
      state.counters["rss_growth_after_10_pct"] = 100.0 * (rss[gLevels] - rss[10]) / rss[10];
    if (played < gLevels) state.SkipWithError("the bot stopped before the last level");
  }
}
BENCHMARK(BM_SoakAutoplay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// Takes out `--levels N` and hands the rest, program name first, to the benchmark library.
int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--levels" && i + 1 < argc) {
      gLevels = std::atoi(argv[++i]);
      continue;
    }
    rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
