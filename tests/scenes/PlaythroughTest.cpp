// Plays the QA walk from launch to the level with the real program, headless, and checks
// the screens in turn, their timing, the ad calls, the coins and what is left in the save file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

struct Line {
  double t;
  std::string text;
};

std::vector<Line> RunTraced(const std::string& args, int* exitCode) {
  const dltest::ProgramRun run = dltest::RunDeadline(args);
  *exitCode = run.exitCode;
  std::vector<Line> lines;
  std::istringstream in(run.output);
  std::string l;
  static const std::regex stamped(R"(^\[\s*([0-9.]+)\] (.*)$)");
  std::smatch m;
  while (std::getline(in, l))
    if (std::regex_match(l, m, stamped)) lines.push_back({std::stod(m[1]), m[2]});
  return lines;
}

class PlaythroughTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = dltest::FreshTestDir("deadline-playthrough"); }
  void TearDown() override { fs::remove_all(dir); }

  // A returning player: level 1 done, exactly the M4's price in the purse.
  void SeedSave() {
    nlohmann::json record = {{"LevelCompleted", 1},
                             {"WeaponSelected", 0},
                             {"CheckUnlockWeapon", {true, false, false, false, false}},
                             {"Coins", 500}};
    std::ofstream(dir / "prefs.json") << nlohmann::json{{"GameData", record.dump()}}.dump();
  }

  // First time a line containing `what` appears at or after `from`; -1 when it never does.
  double When(const std::string& what, double from = 0.0) const {
    for (const Line& l : lines)
      if (l.t >= from && l.text.find(what) != std::string::npos) return l.t;
    return -1.0;
  }
  std::vector<std::pair<double, std::string>> Scenes() const {
    std::vector<std::pair<double, std::string>> out;
    for (const Line& l : lines)
      if (l.text.rfind("scene ", 0) == 0) out.emplace_back(l.t, l.text.substr(6));
    return out;
  }

  fs::path dir;
  std::vector<Line> lines;
};

TEST_F(PlaythroughTest, LaunchToLevelRequest) {
  SeedSave();
  int code = -1;
  lines = RunTraced("--headless --seconds 48 --trace --data-dir " + dir.string() + " --script " +
                        std::string(DEADLINE_SOURCE_DIR) + "/data/scripts/playthrough.txt",
                    &code);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(lines.empty());

  // The screens, in turn.
  const auto scenes = Scenes();
  const std::vector<std::string> expected = {"Loading", "MainMenu",       "Loading", "WeaponSelection",
                                             "Loading", "LevelSelection", "Loading", "GameplayZ"};
  ASSERT_EQ(scenes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(scenes[i].second, expected[i]) << i;

  // Each loading screen's length: 10 s, 4 s, 4 s, then 5 s up to the level's request.
  constexpr double kFrame = 1.0 / 60 + 1e-3;
  EXPECT_NEAR(scenes[1].first - scenes[0].first, 10.0, kFrame);
  EXPECT_NEAR(scenes[3].first - scenes[2].first, 4.0, kFrame);
  EXPECT_NEAR(scenes[5].first - scenes[4].first, 4.0, kFrame);
  EXPECT_NEAR(scenes[7].first - scenes[6].first, 5.0, kFrame);
  EXPECT_GT(When("Game Start", scenes[7].first), 0.0) << "the level scene starts";

  // The first loading screen loads ads at 2 s and shows the first banners at 3 s.
  EXPECT_NEAR(When("InterstitialAd#1(\"test-unit/network-a/interstitial\").LoadAd"), 2.0, kFrame);
  EXPECT_NEAR(When("RewardedAd#2(\"test-unit/network-a/rewarded\").LoadAd"), 2.0, kFrame);
  EXPECT_NEAR(When("BannerView#3(\"test-unit/network-a/banner\").LoadAd"), 3.0, kFrame);
  // The locked level's video plays, pays out and leads on; the last loading screen asks for its
  // interstitial at once, while the video still shows its end screen: one full-screen ad at a
  // time, so that request is dropped and the video is the only ad the player closes.
  const double videoShown = When("RewardedAd#2(\"test-unit/network-a/rewarded\").Show()");
  EXPECT_GT(videoShown, scenes[5].first);
  EXPECT_GT(When("event OnUserEarnedReward", videoShown), 0.0);
  EXPECT_NEAR(When("ads: the LevelToLoading interstitial dropped: another full-screen ad is on screen",
                   scenes[6].first),
              scenes[6].first, kFrame);
  const double secondShow = When("adsdk B: Show()", scenes[6].first);
  EXPECT_TRUE(secondShow < 0 || secondShow > scenes[7].first) << "no second ad over the loading screen";

  // The campaign panel opened on level selection and its close button worked after 5 s.
  EXPECT_GT(When("tap CrossPromoCloseButton", scenes[5].first), 0.0);
  EXPECT_EQ(When("tap CrossPromoCloseButton failed", scenes[5].first), -1.0);
  EXPECT_GT(When("tap Level3Button failed: the button is not interactable"), 0.0) << "level 3 is locked";

  // The record left behind: the too-dear sniper refused, the M4 bought with the exact balance.
  std::ifstream in(dir / "prefs.json");
  const nlohmann::json prefs = nlohmann::json::parse(in);
  const nlohmann::json record = nlohmann::json::parse(prefs.at("GameData").get<std::string>());
  EXPECT_EQ(record.at("Coins"), 0);
  EXPECT_EQ(record.at("CheckUnlockWeapon"), (nlohmann::json{true, true, false, false, false}));
  EXPECT_EQ(record.at("LevelCompleted"), 1) << "a video opens a locked level without unlocking it";
  EXPECT_EQ(prefs.at("WeaponSelected"), 0);
}

}  // namespace
