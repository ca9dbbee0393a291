// The desktop install: `cmake --install` into a fresh prefix gives a game that starts from there
// and reads its content from the prefix (beside the program, or through XDG_DATA_DIRS), with a
// desktop entry, icons and metainfo that the desktop's own checkers accept when they are there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// Installs the build once into a temporary prefix and lets the tests examine the result: the files
// present, the verdict of the desktop's checkers, and the game run from there. Shell does the work
// for the install, the checkers and the installed program, folding stderr into the captured output
// and giving -1 when a command did not exit normally. SetUpTestSuite must have filled the shared
// static pointers before a test reads them, and each test first asserts that the install
// succeeded, since the later checks mean nothing otherwise.
dltest::ProgramRun Shell(const std::string& cmd) {
  dltest::ProgramRun r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The shell's own "command -v" exits with 0 when it can find the tool, so nothing has to be
// started to learn whether it is there.
bool Have(const char* tool) {
  return Shell(std::string("command -v ") + tool).exitCode == 0;
}

// One install serves the whole suite, so the tests share the prefix and should not change it.
// Whatever they create goes elsewhere under root, where TearDownTestSuite removes it.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal below clears what an earlier process with the same id may have left.
    root = new fs::path(fs::temp_directory_path() / ("deadline-install-" + std::to_string(::getpid())));
    fs::remove_all(*root);
    // The result is stored rather than checked here, so that each test can report the installer's
    // output in its own failure.
    installed =
        new dltest::ProgramRun(Shell(std::string(DEADLINE_CMAKE_COMMAND) + " --install " +
                                     DEADLINE_BINARY_DIR + " --prefix " + (*root / "prefix").string()));
  }
  static void TearDownTestSuite() {
    // The folder has to go first, as its path is read through root.
    fs::remove_all(*root);
    delete root;
    delete installed;
  }
  static fs::path Prefix() { return *root / "prefix"; }

  static fs::path* root;
  static dltest::ProgramRun* installed;
};
fs::path* InstallTest::root = nullptr;
dltest::ProgramRun* InstallTest::installed = nullptr;

TEST_F(InstallTest, PutsEveryPartWhereTheDesktopLooks) {
  ASSERT_EQ(installed->exitCode, 0) << installed->output;
  const char* files[] = {"bin/deadline",
                         "share/deadline/gamedata.json",
                         "share/deadline/menus.json",
                         "share/deadline/sounds.json",
                         "share/deadline/ad_config.json",
                         "share/deadline/campaign.png",
                         "share/applications/net.deadline.Deadline.desktop",
                         "share/metainfo/net.deadline.Deadline.metainfo.xml",
                         "share/icons/hicolor/16x16/apps/net.deadline.Deadline.png",
                         "share/icons/hicolor/48x48/apps/net.deadline.Deadline.png",
                         "share/icons/hicolor/256x256/apps/net.deadline.Deadline.png"};
  for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(Prefix() / f)) << f;
  // Nothing installed names the prefix or the build tree, so the prefix can move.
  for (const char* f : {"share/deadline/ad_config.json", "share/metainfo/net.deadline.Deadline.metainfo.xml",
                        "share/applications/net.deadline.Deadline.desktop"}) {
    std::ifstream in(Prefix() / f);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(Prefix().string()), std::string::npos) << f;
    EXPECT_EQ(text.find(DEADLINE_BINARY_DIR), std::string::npos) << f;
  }
  // The program's own constants name no folder of the build tree it could fall back to.
  const fs::path rodata = *root / "rodata.bin";
  ASSERT_EQ(Shell("objcopy -O binary --only-section=.rodata " + (Prefix() / "bin/deadline").string() + " " +
                  rodata.string())
                .exitCode,
            0);
  std::ifstream in(rodata, std::ios::binary);
  const std::string constants((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(constants.empty());
  EXPECT_EQ(constants.find(DEADLINE_BINARY_DIR), std::string::npos);
  EXPECT_EQ(constants.find(std::string(DEADLINE_SOURCE_DIR) + "/data"), std::string::npos);
}

// What a store's checker wants to know besides the basics: the ads, who makes it, where it lives,
// what it looks like and what it is played with.
TEST_F(InstallTest, TheMetainfoDeclaresAdsDeveloperHomepageScreenshotsAndControls) {
  ASSERT_EQ(installed->exitCode, 0) << installed->output;
  std::ifstream in(Prefix() / "share/metainfo/net.deadline.Deadline.metainfo.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part :
       {"<content_attribute id=\"money-advertising\">", "<developer id=", "<url type=\"homepage\">",
        "<screenshot type=\"default\">", "<control>keyboard</control>", "<control>gamepad</control>",
        "<icon type=\"stock\">net.deadline.Deadline</icon>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part;
}

TEST_F(InstallTest, TheDesktopEntryAndMetainfoValidate) {
  ASSERT_EQ(installed->exitCode, 0) << installed->output;
  // Either tool is enough for the test to count; it is skipped only when both are absent.
  bool checked = false;
  if (Have("desktop-file-validate")) {
    const auto r = Shell("desktop-file-validate " +
                         (Prefix() / "share/applications/net.deadline.Deadline.desktop").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // A validator can exit with 0 and still print warnings, so the output, which includes stderr,
    // must be empty as well.
    EXPECT_EQ(r.output, "") << "no warnings either";
    checked = true;
  }
  if (Have("appstreamcli")) {
    // With --no-net the result does not depend on the network or on remote addresses answering.
    const auto r = Shell("appstreamcli validate --no-net " +
                         (Prefix() / "share/metainfo/net.deadline.Deadline.metainfo.xml").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    checked = true;
  }
  if (!checked) GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
}

TEST_F(InstallTest, TheInstalledGameStartsFromItsPrefixAndThroughXdgDataDirs) {
  ASSERT_EQ(installed->exitCode, 0) << installed->output;
  const fs::path data = *root / "saves";
  const std::string args = " --headless --seconds 11 --trace --data-dir " + data.string();
  const auto beside = Shell("env -u DEADLINE_CONTENT_DIR " + (Prefix() / "bin/deadline").string() + args);
  EXPECT_EQ(beside.exitCode, 0) << beside.output;
  EXPECT_NE(beside.output.find("content from " + (Prefix() / "share/deadline").string()), std::string::npos)
      << beside.output;
  EXPECT_NE(beside.output.find("scene MainMenu"), std::string::npos) << beside.output;

  // The program alone somewhere else finds the content through XDG_DATA_DIRS.
  const fs::path elsewhere = *root / "elsewhere/bin";
  fs::create_directories(elsewhere);
  fs::copy_file(Prefix() / "bin/deadline", elsewhere / "deadline");
  const auto xdg =
      Shell("env -u DEADLINE_CONTENT_DIR XDG_DATA_DIRS=/nonexistent:" + (Prefix() / "share").string() + " " +
            (elsewhere / "deadline").string() + args);
  EXPECT_EQ(xdg.exitCode, 0) << xdg.output;
  EXPECT_NE(xdg.output.find("content from " + (Prefix() / "share/deadline").string()), std::string::npos)
      << xdg.output;
  EXPECT_NE(xdg.output.find("scene MainMenu"), std::string::npos);

  // The prefix moved as a whole still plays, the bundled campaign picture included.
  const fs::path moved = *root / "moved";
  fs::create_directories(moved);
  fs::copy(Prefix(), moved, fs::copy_options::recursive);
  const auto movedRun = Shell("env -u DEADLINE_CONTENT_DIR " + (moved / "bin/deadline").string() + args);
  EXPECT_EQ(movedRun.exitCode, 0) << movedRun.output;
  EXPECT_NE(movedRun.output.find("content from " + (moved / "share/deadline").string()), std::string::npos)
      << movedRun.output;
  EXPECT_NE(movedRun.output.find("cross promotion: campaign picture ready"), std::string::npos)
      << movedRun.output;

  // The build tree's program copied out of it reads nothing of the build tree.
  const fs::path copied = *root / "copied";
  fs::create_directories(copied);
  fs::copy_file(std::string(DEADLINE_BINARY_DIR) + "/deadline", copied / "deadline");
  const auto copiedRun = Shell("env -u DEADLINE_CONTENT_DIR XDG_DATA_DIRS=" + (moved / "share").string() +
                               " " + (copied / "deadline").string() + args);
  EXPECT_EQ(copiedRun.exitCode, 0) << copiedRun.output;
  EXPECT_EQ(copiedRun.output.find(DEADLINE_BINARY_DIR), std::string::npos) << copiedRun.output;
  EXPECT_NE(copiedRun.output.find("cross promotion: campaign picture ready"), std::string::npos)
      << copiedRun.output;

  // The build tree's own program still reads the source tree.
  const auto tree = dltest::RunDeadline("--headless --seconds 1 --trace --data-dir " + data.string(),
                                        "env -u DEADLINE_CONTENT_DIR");
  EXPECT_NE(tree.output.find(std::string("content from ") + DEADLINE_SOURCE_DIR + "/data"), std::string::npos)
      << tree.output;
}

}  // namespace
