// Kills the real program with SIGKILL at random moments while it buys and saves, or while it
// changes settings, and checks after every kill that the saved progress (the settings) are the
// ones before or after the save that was under way, never a broken file, and that the next launch
// starts from them.
//
// Each kill prints its seed; DEADLINE_CRASH_SEED=S repeats a run (kill i uses seed S + i).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 60;
constexpr const char* kSavedLine = "GameData saved in the store: ";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts the program with its output in `log`; returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  const std::string program = std::string(DEADLINE_BINARY_DIR) + "/deadline";
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    const int nul = open("/dev/null", O_RDONLY);
    dup2(nul, 0);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

struct Saved {
  double time;  // game clock of the frame that saved
  std::string record;
};

// The lines of `output` that were written whole. A SIGKILL that lands while a line is being
// written can cut the write short (the kernel stops between pages, and a loaded machine can pause
// the writer there): the cut line says nothing, as that frame's save was not written yet either.
std::vector<std::string> WholeLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = output.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(output.substr(from, end - from));
  return lines;
}

// The records a traced run reported saving, in order.
std::vector<Saved> SavedRecords(const std::string& output) {
  std::vector<Saved> out;
  for (const std::string& line : WholeLines(output)) {
    const size_t at = line.find(kSavedLine);
    if (at == std::string::npos || line.rfind("[", 0) != 0) continue;
    out.push_back({std::strtod(line.c_str() + 1, nullptr), line.substr(at + std::string(kSavedLine).size())});
  }
  return out;
}

// Returns once `seen` counts `count` in the log (or the program has ended).
template <class Count>
void WaitForLog(pid_t pid, const fs::path& log, size_t count, Count seen) {
  std::uintmax_t size = 0;
  for (;;) {
    std::error_code ec;
    const std::uintmax_t now = fs::file_size(log, ec);
    if (!ec && now != size) {
      size = now;
      if (seen(ReadAll(log)) >= count) return;
    }
    // An ended child stays a zombie until Wait, and kill(pid, 0) still reaches a zombie.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid)
      return;
    // A short pause: on a CI core shared with the game, spinning would slow the run it watches.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void WaitForSaves(pid_t pid, const fs::path& log, size_t count) {
  WaitForLog(pid, log, count, [](const std::string& text) { return SavedRecords(text).size(); });
}

unsigned SeedBase() {
  const char* seedText = std::getenv("DEADLINE_CRASH_SEED");
  return seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
}

struct Progress {
  int coins = -1, levelCompleted = -1, weaponSelected = -1;
  std::vector<bool> owned;
  bool operator==(const Progress&) const = default;
};

Progress ProgressOf(const std::string& record) {
  const nlohmann::json j = nlohmann::json::parse(record);
  return {j.value("Coins", -1), j.value("LevelCompleted", -1), j.value("WeaponSelected", -1),
          j.value("CheckUnlockWeapon", std::vector<bool>{})};
}

class CrashSafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dltest::FreshTestDir("deadline-crashsave");
    std::ofstream(root / "play.txt") << kScript;
  }
  void TearDown() override { fs::remove_all(root); }

  // A returning player: level 1 done, coins for every weapon.
  void SeedSave(const fs::path& dir) const {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << nlohmann::json{{"GameData", kStartRecord}}.dump();
  }
  std::vector<std::string> PlayArgs(const fs::path& dir) const {
    return {"--headless", "--seconds",  "20",       "--trace",
            "--data-dir", dir.string(), "--script", (root / "play.txt").string()};
  }

  static constexpr const char* kStartRecord =
      R"({"LevelCompleted":1,"WeaponSelected":0,"CheckUnlockWeapon":[true,false,false,false,false],"Coins":7000})";
  // Buys four weapons (each purchase saves), and picks one; quitting saves
  // again.
  static constexpr const char* kScript =
      "10.5 tap PlayButton\n"
      "15.0 tap WeaponTab1\n"
      "15.1 tap UnlockButton\n"
      "15.2 tap WeaponTab2\n"
      "15.3 tap UnlockButton\n"
      "15.4 tap WeaponTab3\n"
      "15.5 tap UnlockButton\n"
      "15.6 tap WeaponTab4\n"
      "15.7 tap UnlockButton\n"
      "17.0 tap ConfirmButton\n";

  fs::path root;
};

TEST_F(CrashSafeSaveTest, KilledAtAnyMomentTheSaveIsTheRecordBeforeOrAfter) {
  // The run untouched: what it saves, in order, and how long it takes.
  const fs::path refDir = root / "reference";
  SeedSave(refDir);
  const fs::path refLog = root / "reference.log";
  const auto start = Clock::now();
  const int status = Wait(Spawn(PlayArgs(refDir), refLog));
  const long long lengthUs =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(refLog);
  const std::vector<Saved> records = SavedRecords(ReadAll(refLog));
  ASSERT_GE(records.size(), 3u) << "the script buys, picks and plays, saving each time";
  ASSERT_NE(ProgressOf(records.back().record), ProgressOf(kStartRecord)) << "the purchase is saved";

  const unsigned base = SeedBase();
  for (int i = 0; i < kKills; ++i) {
    const unsigned seed = base + static_cast<unsigned>(i);
    std::mt19937 rng(seed);
    // Half the kills at any moment of the run, half just after a given save was reported, while
    // its write is under way.
    const bool anyMoment = i % 2 == 0;
    const long long afterUs = std::uniform_int_distribution<long long>(0, anyMoment ? lengthUs : 3000)(rng);
    const size_t afterSave = std::uniform_int_distribution<size_t>(1, records.size())(rng);
    SCOPED_TRACE("seed " + std::to_string(seed));

    const fs::path dir = root / ("kill" + std::to_string(i));
    SeedSave(dir);
    const fs::path log = dir.string() + ".log";
    const pid_t pid = Spawn(PlayArgs(dir), log);
    if (!anyMoment) WaitForSaves(pid, log, afterSave);
    std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
    kill(pid, SIGKILL);
    Wait(pid);

    // The record on disk is the last one the program said it saved, or when the kill came between
    // that save and its write at the end of the frame, the last one saved in an earlier frame.
    const std::vector<Saved> said = SavedRecords(ReadAll(log));
    ASSERT_LE(said.size(), records.size());
    std::string next = kStartRecord, previous = kStartRecord;
    if (!said.empty()) {
      next = said.back().record;
      for (const Saved& s : said)
        if (s.time < said.back().time) previous = s.record;
      EXPECT_EQ(next, records[said.size() - 1].record) << "the run went as the reference did";
    }
    const std::string text = ReadAll(dir / "prefs.json");
    nlohmann::json file;
    ASSERT_NO_THROW(file = nlohmann::json::parse(text)) << text;
    ASSERT_TRUE(file.contains("GameData")) << text;
    const std::string onDisk = file["GameData"].get<std::string>();
    EXPECT_TRUE(onDisk == next || onDisk == previous)
        << "after " << said.size() << " saves the file holds " << onDisk;
    const Progress progress = ProgressOf(onDisk);
    std::printf("kill %d: seed %u, SIGKILL %lld us after %s, %zu saves reported, the file holds the %s one\n",
                i, seed, afterUs, anyMoment ? "the start" : ("save " + std::to_string(afterSave)).c_str(),
                said.size(), onDisk == next ? "last" : "one before");

    // The next launch starts from that record.
    const dltest::ProgramRun again =
        dltest::RunDeadline("--headless --seconds 1 --trace --data-dir " + dir.string());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.output.find("GameData loaded from the store."), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("corrupted"), std::string::npos) << again.output;
    const auto restarted = SavedRecords(again.output);
    ASSERT_FALSE(restarted.empty()) << again.output;
    EXPECT_EQ(ProgressOf(restarted.back().record), progress);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
    if (HasFailure()) break;
    fs::remove_all(dir);
    fs::remove(log);
  }
}

// The options screen's switches, flipped one a frame apart; each flip saves the settings.
constexpr const char* kSettingsScript =
    "10.5 tap SettingsButton\n"
    "12.5 tap OptionsButton\n"
    "14.5 tap InvertMouseYButton\n"
    "14.6 tap VsyncButton\n"
    "14.7 tap FocusPauseButton\n"
    "14.8 tap InvertPadYButton\n"
    "14.9 tap InvertMouseYButton\n"
    "15.0 tap VsyncButton\n";
const std::vector<std::string> kSwitches{"InvertMouseYButton", "VsyncButton",        "FocusPauseButton",
                                         "InvertPadYButton",   "InvertMouseYButton", "VsyncButton"};

// invertMouseY, vsync, pauseOnFocusLoss, invertPadY after the first `flips` switches.
std::vector<bool> SettingsAfter(size_t flips) {
  std::vector<bool> v{false, true, true, false};
  const std::vector<std::string> keys{"InvertMouseYButton", "VsyncButton", "FocusPauseButton",
                                      "InvertPadYButton"};
  for (size_t i = 0; i < flips; ++i)
    for (size_t k = 0; k < keys.size(); ++k)
      if (kSwitches[i] == keys[k]) v[k] = !v[k];
  return v;
}

size_t FlipsPlayed(const std::string& output) {
  size_t n = 0;
  for (const std::string& line : WholeLines(output))
    if (line.find("script line ") != std::string::npos && line.find(": tap ") != std::string::npos &&
        line.find("Button failed") == std::string::npos) {
      const size_t at = line.find("script line ") + 12;
      if (std::strtoul(line.c_str() + at, nullptr, 10) >= 3) ++n;
    }
  return n;
}

TEST_F(CrashSafeSaveTest, KilledWhileSettingsAreSavedTheFileIsTheOneBeforeOrAfter) {
  std::ofstream(root / "settings.txt") << kSettingsScript;
  auto args = [&](const fs::path& dir) {
    return std::vector<std::string>{"--headless", "--seconds",  "16",       "--trace",
                                    "--data-dir", dir.string(), "--script", (root / "settings.txt").string()};
  };
  const fs::path refDir = root / "reference";
  const auto start = Clock::now();
  const int status = Wait(Spawn(args(refDir), root / "reference.log"));
  const long long lengthUs =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(root / "reference.log");
  ASSERT_EQ(FlipsPlayed(ReadAll(root / "reference.log")), kSwitches.size())
      << ReadAll(root / "reference.log");

  const unsigned base = SeedBase();
  for (int i = 0; i < kKills; ++i) {
    const unsigned seed = base + static_cast<unsigned>(i);
    std::mt19937 rng(seed);
    const bool anyMoment = i % 2 == 0;
    const long long afterUs = std::uniform_int_distribution<long long>(0, anyMoment ? lengthUs : 3000)(rng);
    const size_t afterFlip = std::uniform_int_distribution<size_t>(1, kSwitches.size())(rng);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path dir = root / ("kill" + std::to_string(i));
    const fs::path log = dir.string() + ".log";
    const pid_t pid = Spawn(args(dir), log);
    if (!anyMoment) WaitForLog(pid, log, afterFlip, FlipsPlayed);
    std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
    kill(pid, SIGKILL);
    Wait(pid);

    // Each switch saves at the end of its frame: the file holds the settings after the last
    // switch the log shows, or after the one before when the kill came before that frame's save.
    const size_t flips = FlipsPlayed(ReadAll(log));
    std::vector<bool> onDisk = SettingsAfter(0);
    if (fs::exists(dir / "settings.json")) {
      const std::string text = ReadAll(dir / "settings.json");
      nlohmann::json file;
      ASSERT_NO_THROW(file = nlohmann::json::parse(text)) << text;
      ASSERT_TRUE(file.contains("version") && file.contains("pauseOnFocusLoss")) << text;
      onDisk = {file["invertMouseY"].get<bool>(), file["vsync"].get<bool>(),
                file["pauseOnFocusLoss"].get<bool>(), file["invertPadY"].get<bool>()};
    } else {
      EXPECT_LE(flips, 1u) << "a switch was saved and the file is gone";
    }
    const bool next = onDisk == SettingsAfter(flips);
    const bool previous = flips > 0 && onDisk == SettingsAfter(flips - 1);
    std::printf(
        "settings kill %d: seed %u, SIGKILL %lld us after %s, %zu switches played, the file holds the %s\n",
        i, seed, afterUs, anyMoment ? "the start" : ("switch " + std::to_string(afterFlip)).c_str(), flips,
        next ? "last" : "one before");
    EXPECT_TRUE(next || previous) << "after " << flips << " switches";

    // The next launch starts from those settings and keeps them.
    const dltest::ProgramRun again =
        dltest::RunDeadline("--headless --seconds 1 --trace --data-dir " + dir.string());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.output.find("corrupted"), std::string::npos) << again.output;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
    if (fs::exists(dir / "settings.json")) {
      const nlohmann::json after = nlohmann::json::parse(ReadAll(dir / "settings.json"));
      EXPECT_EQ(after["invertMouseY"].get<bool>(), onDisk[0]);
      EXPECT_EQ(after["pauseOnFocusLoss"].get<bool>(), onDisk[2]);
    }
    if (HasFailure()) break;
    fs::remove_all(dir);
    fs::remove(log);
  }
}

}  // namespace
