// Start-up of the real program, timed from the spawn until it reports a milestone on stderr:
//  - BM_FirstFrameInWindow: "render: first frame shown", in a window (needs DISPLAY: run under
//    Xvfb, e.g. `Xvfb :84 & DISPLAY=:84 bench/startup_bench`);
//  - BM_HeadlessToMainMenu: the trace's "scene MainMenu" in a headless run (the loading screen
//    played on the fixed clock).
// Each run uses a settled data folder (saved once before timing), so it is a player's ordinary
// launch, not the first one ever. The program is stopped as soon as the milestone shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// CPU milliseconds the process has used so far (all its threads), from /proc.
double ProcessCpuMs(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');  // the name may hold spaces
  if (!p) return 0;
  unsigned long utime = 0, stime = 0;
  // Fields after the name: state, then 10 numbers, then utime and stime.
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return 0;
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
  double ms = -1;    // wall time to the marker; < 0 when it never came
  double cpuMs = 0;  // CPU time the program had used by then
};

// Time from spawn to the first stderr/stdout line containing `marker`; fails when the program
// ended or 20 s passed without it.
Run TimeToMarker(const std::vector<std::string>& args, const std::string& marker) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  Run run;
  std::string seen;
  char buf[4096];
  for (;;) {
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > 20000) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(marker) != std::string::npos) {
      run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      run.cpuMs = ProcessCpuMs(pid);
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  return run;
}

std::string Program() {
  return std::string(DEADLINE_BINARY_DIR) + "/deadline";
}

std::string DataDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() / (std::string("deadline-startup-") + name);
  std::filesystem::create_directories(dir);
  return dir.string();
}

void TimeRuns(benchmark::State& state, const std::vector<std::string>& args, const std::string& marker) {
  // Settles the data folder and Mesa's shader cache; not timed.
  if (TimeToMarker(args, marker).ms < 0) {
    state.SkipWithError(("no '" + marker + "' from " + args[0]).c_str());
    return;
  }
  double worst = 0, cpu = 0;
  for (auto _ : state) {
    const Run run = TimeToMarker(args, marker);
    if (run.ms < 0) {
      state.SkipWithError(("no '" + marker + "'").c_str());
      return;
    }
    worst = std::max(worst, run.ms);
    cpu += run.cpuMs;
    state.SetIterationTime(run.ms / 1000.0);
  }
  state.counters["worst_ms"] = worst;
  // CPU time of the program by then (all threads): less swayed by other work on the machine.
  state.counters["cpu_ms"] = cpu / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_FirstFrameInWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("DISPLAY is unset: run under Xvfb");
    return;
  }
  TimeRuns(state, {Program(), "--data-dir", DataDir("window")}, "render: first frame shown");
}
BENCHMARK(BM_FirstFrameInWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HeadlessToMainMenu(benchmark::State& state) {
  TimeRuns(state, {Program(), "--headless", "--trace", "--data-dir", DataDir("headless")}, "scene MainMenu");
}
BENCHMARK(BM_HeadlessToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
