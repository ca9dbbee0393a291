// Cost of saving the stored preferences: the game's record (a few KiB) and a large store,
// through the atomic writer (temp file, fsync, rename, folder fsync).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

class Folder {
 public:
  Folder() {
    std::string t = (std::filesystem::temp_directory_path() / "deadline-bench-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

void BM_PrefsFlush(benchmark::State& state) {
  dl::Log::SetEcho(false);
  Folder dir;
  dl::Prefs prefs;
  prefs.Open(dir.path / "prefs.json");
  const std::string record(static_cast<size_t>(state.range(0)), 'x');
  prefs.SetInt("LevelReached", 3);
  int n = 0;
  for (auto _ : state) {
    prefs.SetString("GameData", record + std::to_string(n++));
    if (!prefs.Flush()) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrefsFlush)->Arg(2 << 10)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// The once-per-frame check when nothing changed must be free.
void BM_PrefsFlushClean(benchmark::State& state) {
  Folder dir;
  dl::Prefs prefs;
  prefs.Open(dir.path / "prefs.json");
  prefs.SetInt("a", 1);
  prefs.Flush();
  for (auto _ : state) benchmark::DoNotOptimize(prefs.Flush());
}
BENCHMARK(BM_PrefsFlushClean);

}  // namespace

BENCHMARK_MAIN();
