// A save interrupted by SIGKILL at any moment must leave the previous or the new file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "TempFolder.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/Prefs.h"

namespace dl {
namespace {

// Big enough that a write takes many system calls; the length and letter tell versions apart.
std::string Blob(int version) {
  return std::string(256 * 1024 + version % 97, static_cast<char>('a' + version % 26));
}

// Writes one byte to `done` after each completed save, so the parent can aim its kill.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int firstVersion, int done) {
  Log::SetEcho(false);
  Prefs p;
  p.Open(file);
  for (int v = firstVersion;; ++v) {
    p.SetInt("version", v);
    p.SetString("blob", Blob(v));
    p.SetString("tail", "end of version " + std::to_string(v));
    if (p.Flush()) (void)!write(done, "s", 1);
  }
}

TEST(PrefsCrashTest, KilledWriterLeavesOldOrNewFileNeverABrokenOne) {
  Log::SetEcho(false);
  test::TempFolder dir;
  const auto file = dir / "prefs.json";
  {
    Prefs p;
    p.Open(file);
    p.SetInt("version", 0);
    p.SetString("blob", Blob(0));
    p.SetString("tail", "end of version 0");
    ASSERT_TRUE(p.Flush());
  }
  std::mt19937 rng(20240611);
  // Serializing takes the first part of a save; aim mostly past it, into the file writing.
  std::uniform_real_distribution<double> phase(0.3, 1.0);
  int lastVersion = 0, leftovers = 0;
  // Where a kill lands depends on the machine's load, so go on until enough kills have hit the
  // file writing itself (a temp file was left), within a bound.
  int round = 0;
  for (; round < 300 && (round < 30 || leftovers < 12); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      SaveForever(file, lastVersion + 1, done[1]);
    }
    close(done[1]);
    // Two completed saves give the save period of this build (sanitizers are slow); the kill
    // then lands at a random point of a later save.
    char byte;
    ASSERT_EQ(read(done[0], &byte, 1), 1);
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(read(done[0], &byte, 1), 1);
    const double period = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(period * phase(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(done[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer died on its own";

    if (!dir.NamesStartingWith(AtomicFile::TempPrefix(file)).empty()) ++leftovers;
    Log::Clear();
    Prefs p;
    ASSERT_EQ(p.Open(file), Prefs::OpenResult::Loaded) << "prefs file broken by the kill";
    const int v = p.GetInt("version", -1);
    ASSERT_GE(v, lastVersion);
    EXPECT_EQ(p.GetString("blob"), Blob(v)) << "blob of another version";
    EXPECT_EQ(p.GetString("tail"), "end of version " + std::to_string(v));
    EXPECT_TRUE(dir.NamesStartingWith(AtomicFile::TempPrefix(file)).empty()) << "stale temp kept";
    EXPECT_TRUE(dir.NamesStartingWith("prefs.json.corrupt-").empty());
    EXPECT_GE(v, lastVersion + 2) << "both saves the child reported must be in the file";
    lastVersion = v;
  }
  RecordProperty("rounds", round);
  RecordProperty("rounds_killed_mid_save", leftovers);
  RecordProperty("last_version", lastVersion);
}

}  // namespace
}  // namespace dl
