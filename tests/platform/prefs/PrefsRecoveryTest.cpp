// A bad prefs file must cost the player nothing but the bad file's contents: the game starts
// with empty preferences, the file is moved aside intact, and the log says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StoreFileTest.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

// The name passed to the base class is the file each test damages, so the copies moved aside are
// looked for under the prefix prefs.json.corrupt- in the same folder.
class PrefsRecoveryTest : public test::StoreFileTest {
 protected:
  PrefsRecoveryTest() : StoreFileTest("prefs.json") {}
};

struct BadFile {
  const char* what;
  // Held as a std::string because the binary case begins with a NUL byte, which would end a C
  // string before its first character.
  std::string text;
};

TEST_F(PrefsRecoveryTest, BadFileIsMovedAsideLoggedAndTheGameStartsEmpty) {
  const BadFile cases[] = {
      {"not json", "this is not json"},
      {"cut off mid-save", R"({"GameData":"{\"Coins\":70)"},
      {"empty file", ""},
      {"binary junk", std::string("\0\x01\xff\x7f", 4)},
      {"top level is an array", R"(["GameData"])"},
      {"top level is text", R"("GameData")"},
      {"nested far too deep", std::string(100000, '[') + std::string(100000, ']')},
      {"deep inside an object", "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the folder between cases. The previous case leaves both its moved copy and a newly
    // saved prefs.json, and a second copy would break the count of exactly one below.
    for (const auto& n : dir.Names()) std::filesystem::remove(dir / n);
    // Messages of the previous case would otherwise satisfy the log checks of this one.
    Log::Clear();
    test::WriteText(file, c.text);

    Prefs p;
    EXPECT_EQ(p.Open(file), Prefs::OpenResult::Recovered);
    EXPECT_FALSE(p.HasKey("GameData"));
    // The bad file is moved, not copied, so the path stays free until the next successful save.
    EXPECT_FALSE(std::filesystem::exists(file));
    auto aside = dir.NamesStartingWith("prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(test::ReadText(dir / aside[0]), c.text) << "the bad file must be kept as it was";
    EXPECT_TRUE(Log::Contains("prefs: " + file.string() + " is unreadable or corrupted"));
    EXPECT_TRUE(Log::Contains("moved it to " + (dir / aside[0]).string()));

    // The game goes on and saves normally.
    p.SetInt("LevelReached", 1);
    // Recovery must not leave the store unable to save: this creates a new file at the old path,
    // and a second store has to load it as an ordinary one.
    ASSERT_TRUE(p.Flush());
    Prefs q;
    EXPECT_EQ(q.Open(file), Prefs::OpenResult::Loaded);
    EXPECT_EQ(q.GetInt("LevelReached"), 1);
  }
}

// The three opens follow each other so quickly that a name made from the time alone could repeat.
// Comparing the contents as a set shows that no copy replaced another, whatever order the names
// sort in.
TEST_F(PrefsRecoveryTest, TwoBadFilesInOneSecondKeepBothCopies) {
  for (const char* text : {"first bad", "second bad", "third bad"}) {
    test::WriteText(file, text);
    Prefs p;
    EXPECT_EQ(p.Open(file), Prefs::OpenResult::Recovered);
  }
  auto aside = dir.NamesStartingWith("prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (const auto& n : aside) contents.insert(test::ReadText(dir / n));
  EXPECT_EQ(contents, (std::set<std::string>{"first bad", "second bad", "third bad"}));
}

TEST_F(PrefsRecoveryTest, AFolderInPlaceOfTheFileIsMovedAsideToo) {
  std::filesystem::create_directory(file);
  test::WriteText(file / "inside", "keep me");
  Prefs p;
  EXPECT_EQ(p.Open(file), Prefs::OpenResult::Recovered);
  auto aside = dir.NamesStartingWith("prefs.json.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(test::ReadText(dir / aside[0] / "inside"), "keep me");
  // The save succeeds only if the folder has really left the path, since a file cannot be renamed
  // over a directory.
  p.SetInt("a", 1);
  EXPECT_TRUE(p.Flush());
}

// A FIFO in place of a store would block the open for ever; it is unreadable like any bad file.
TEST_F(PrefsRecoveryTest, AFifoInPlaceOfTheFileIsUnreadableAndNeverWaitedOn) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  Prefs p;
  EXPECT_EQ(p.Open(file), Prefs::OpenResult::Recovered);
  EXPECT_TRUE(Log::Contains("is not a regular file"));
  p.SetInt("a", 1);
  EXPECT_TRUE(p.Flush());

  // Settings has its own Open and result type, so the same guard is checked there separately.
  const std::filesystem::path settings = dir / "settings.json";
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  Settings s;
  EXPECT_EQ(s.Open(settings), Settings::OpenResult::Recovered);
}

TEST_F(PrefsRecoveryTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads and renames anything";
  test::WriteText(file, R"({"GameData":"precious"})");
  // Two permissions are taken away for two failures: without any on the file it cannot be read,
  // and without write on the folder it cannot be renamed. The folder keeps execute so that paths
  // inside it still resolve.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  std::filesystem::permissions(dir.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Prefs p;
  EXPECT_EQ(p.Open(file), Prefs::OpenResult::Recovered);
  EXPECT_TRUE(Log::Contains("will not save over it"));
  p.SetInt("a", 1);
  // The refusal has to show in the result, so the caller knows that the new value is not on disk.
  EXPECT_FALSE(p.Flush());
  // Access is given back before the contents are compared. The checks above are EXPECT, not
  // ASSERT, so a failure there still reaches these two lines.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  EXPECT_EQ(test::ReadText(file), R"({"GameData":"precious"})");
}

// Gives the id of a process that has ended. The wait matters: until it is reaped, a finished child
// still holds its id and can look alive. The child leaves through _exit so that it runs none of
// the test program's exit handlers.
pid_t DeadPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(PrefsRecoveryTest, LeftoversOfKilledSavesDoNotBreakLoading) {
  Prefs p;
  p.Open(file);
  p.SetString("GameData", "good");
  ASSERT_TRUE(p.Flush());
  // Temp names are this prefix, the writer's process id, a dash and a number. Loading decides by
  // the id whether a leftover is abandoned.
  const std::string prefix = AtomicFile::TempPrefix(file);
  const std::string dead = prefix + std::to_string(DeadPid()) + "-0";
  const std::string live = prefix + std::to_string(getppid()) + "-7";  // a writer still running
  // Both temp files hold cut-off JSON with another value, so reading either in place of the real
  // file would show in the result or in GameData.
  test::WriteText(dir / dead, R"({"GameData":"hal)");
  test::WriteText(dir / live, R"({"GameData":"in progress)");
  test::WriteText(dir / (prefix + "garbage"), "x");

  Prefs q;
  EXPECT_EQ(q.Open(file), Prefs::OpenResult::Loaded);
  EXPECT_EQ(q.GetString("GameData"), "good");
  EXPECT_FALSE(std::filesystem::exists(dir / dead));
  EXPECT_TRUE(std::filesystem::exists(dir / live));
  EXPECT_TRUE(std::filesystem::exists(dir / (prefix + "garbage"))) << "not a name we write; leave it";
  // One of three: the dead writer's file goes, while the running writer's file and the name
  // without a process id stay.
  EXPECT_TRUE(Log::Contains("prefs: removed 1 unfinished save(s)"));
  EXPECT_TRUE(dir.NamesStartingWith("prefs.json.corrupt-").empty());
}

}  // namespace
}  // namespace dl
