// A save interrupted by SIGKILL at any moment must leave the previous or the new file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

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

[[noreturn]] void SaveForever(const std::filesystem::path& file, int firstVersion) {
  Log::SetEcho(false);
  Prefs p;
  p.Open(file);
  for (int v = firstVersion;; ++v) {
    p.SetInt("version", v);
    p.SetString("blob", Blob(v));
    p.SetString("tail", "end of version " + std::to_string(v));
    p.Flush();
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
  std::uniform_int_distribution<int> delayUs(200, 25000);
  int lastVersion = 0, leftovers = 0, advanced = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(file, lastVersion + 1);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer died on its own";

    if (!dir.NamesStartingWith(AtomicFile::TempPrefix(file)).empty()) ++leftovers;
    Log::Clear();
    Prefs p;
    ASSERT_EQ(p.Open(file), Prefs::OpenResult::kLoaded) << "prefs file broken by the kill";
    const int v = p.GetInt("version", -1);
    ASSERT_GE(v, lastVersion);
    EXPECT_EQ(p.GetString("blob"), Blob(v)) << "blob of another version";
    EXPECT_EQ(p.GetString("tail"), "end of version " + std::to_string(v));
    EXPECT_TRUE(dir.NamesStartingWith(AtomicFile::TempPrefix(file)).empty()) << "stale temp kept";
    EXPECT_TRUE(dir.NamesStartingWith("prefs.json.corrupt-").empty());
    if (v > lastVersion) ++advanced;
    lastVersion = v;
  }
  // The loop must really have raced saves, or it proved nothing.
  EXPECT_GT(advanced, 0);
  RecordProperty("rounds_killed_mid_save", leftovers);
  RecordProperty("last_version", lastVersion);
}

}  // namespace
}  // namespace dl
