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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Milliseconds from spawn to the first stderr/stdout line containing `marker`; < 0 when the
// program ended or 20 s passed without it.
double TimeToMarker(const std::vector<std::string>& args, const std::string& marker) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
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
    return -1;
  }
  double ms = -1;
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
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(fds[0]);
  return ms;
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
  if (TimeToMarker(args, marker) < 0) {
    state.SkipWithError(("no '" + marker + "' from " + args[0]).c_str());
    return;
  }
  double worst = 0;
  for (auto _ : state) {
    const double ms = TimeToMarker(args, marker);
    if (ms < 0) {
      state.SkipWithError(("no '" + marker + "'").c_str());
      return;
    }
    worst = std::max(worst, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["worst_ms"] = worst;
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
