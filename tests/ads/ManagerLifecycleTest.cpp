// The ad manager's life: one instance for the run, its start sequence, its scene-editor values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AdManagerRig.h"
#include "ads/AdManagerSettings.h"
#include "platform/net/HttpClient.h"

using adtest::AdManagerRig;
using dl::ads::AdKind;

namespace {

// Returns the path of a finished file: the temporary stream closes at the end of its statement,
// before the return. Files of the same name are overwritten, so each caller picks its own.
std::string WriteTemp(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / ("dl-gameads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(MonetizationManagerLife, FirstOneWinsAndSurvivesLoads) {
  AdManagerRig rig;
  rig.Boot();
  MonetizationManager* first = &rig.M();
  // "Loading" is visited again on purpose, twice, to give later copies of the manager a chance to
  // appear. The instance must stay the very same object each time.
  for (const char* scene : {"MainMenu", "Loading", "GameplayZ", "Loading"}) {
    rig.Load(scene);
    EXPECT_EQ(MonetizationManager::instance.Get(), first) << scene;
  }
  int managers = 0;
  for (const auto& o : rig.engine.objects())
    if (o->GetComponent<MonetizationManager>()) ++managers;
  EXPECT_EQ(managers, 1) << "later copies destroyed themselves";
  EXPECT_EQ(rig.engine.Find("MonetizationManager")->components().size(), 4u) << "one set of adapters";
  // One initialisation for the whole run shows that the later copies went away before they could
  // start network B again.
  EXPECT_EQ(rig.B().stats().initializeCalls, 1);
}

TEST(MonetizationManagerLife, StartHandsTheAdaptersTheirIds) {
  for (bool testing : {false, true}) {
    SCOPED_TRACE(testing ? "testing" : "live");
    AdManagerRig rig;
    rig.isTesting = testing;
    rig.setup = [](MonetizationManager& m) {
      // The two banners get different sizes, so a mix-up between the standard and the large one
      // would show in the checks below.
      m.BannerWidth = 468;
      m.BannerHeight = 60;
      m.BigBannerWidth = 336;
      m.BigBannerHeight = 280;
    };
    rig.Boot();
    MonetizationManager& m = rig.M();
    ASSERT_TRUE(m.AdmobV && m.UnityV && m.BB);
    EXPECT_EQ(m.AdmobV->AdmobInterstitialAd, testing ? m.InterstitialTestID : "unit-interstitial");
    EXPECT_EQ(m.AdmobV->AdmobRewardedAd, testing ? m.RewardedTestID : "unit-rewarded");
    EXPECT_EQ(m.AdmobV->AdmobBannerAd, testing ? m.BannerTestID : "unit-banner");
    EXPECT_EQ(m.BB->BigBannerAdId, testing ? m.BigBannerTestID : "unit-big-banner");
    EXPECT_EQ(m.UnityV->UnityGameId, "game-1");
    EXPECT_EQ(m.AdmobV->width, 468);
    EXPECT_EQ(m.AdmobV->height, 60);
    EXPECT_EQ(m.BB->width, 336);
    EXPECT_EQ(m.BB->height, 280);
    // Expected in both rows: the manager's testing switch picks the ad unit ids, but network B's
    // own test mode stays false either way.
    EXPECT_TRUE(dl::Log::Contains("adsdk B: Initialize(\"game-1\", testMode false)"));
  }
}

TEST(MonetizationManagerLife, TestIdsArePlaceholdersAndTheLargeBannerSharesTheBanners) {
  // Built without an engine or a boot, so the ids checked are the class's own defaults and not
  // values from the settings file.
  MonetizationManager m;
  EXPECT_EQ(m.BigBannerTestID, m.BannerTestID);
  for (const std::string& id : {m.InterstitialTestID, m.RewardedTestID, m.BannerTestID}) {
    EXPECT_EQ(id.rfind("test-unit/", 0), 0u) << id;
  }
}

TEST(MonetizationManagerLife, NothingIsPreloadedAtStart) {
  AdManagerRig rig;
  rig.Boot();
  // Well past the 1 s at which the manager's start schedules the campaign picture, so that step
  // cannot cause an ad to be made unnoticed.
  rig.Seconds(3.0);
  for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner}) {
    EXPECT_EQ(rig.A().stats().objectsMade[static_cast<int>(k)], 0);
  }
  EXPECT_TRUE(rig.B().isInitialized()) << "network B initialises on its own";
}

// With no document, or an unreachable one, the record is reset and the picture download is still
// scheduled. A document that arrives but is refused, including a literal null, leaves the record
// as it was and schedules nothing.
TEST(MonetizationManagerLife, TheConfigurationDecidesTheCampaignPictureDownload) {
  GameData good;
  good.PauseButtonInstertial = false;
  const struct {
    const char* name;
    std::string url;
    int downloads;
    bool pauseSwitchAfter;  // the record held true before the start
  } cases[] = {
      {"document", dl::FileUrl(WriteTemp("good.json", R"({"PauseButtonInstertitial": "true"})")), 1, true},
      {"no document", "", 1, false},
      {"unreachable", "http://127.0.0.1:1/ads.json", 1, false},
      {"refused document", dl::FileUrl(WriteTemp("bad.json", "{ not json")), 0, true},
      {"literal null", dl::FileUrl(WriteTemp("null.json", "null")), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdManagerRig rig;
    rig.url = c.url;
    // Starting from true makes a reset visible: the switch reads false afterwards in the two rows
    // without a document and keeps its value in the refused ones.
    rig.gdata->PauseButtonInstertial = true;
    rig.Boot();
    EXPECT_EQ(rig.gdata->PauseButtonInstertial, c.pauseSwitchAfter);
    rig.Seconds(0.9);
    EXPECT_EQ(rig.imageDownloads, 0) << "1 s after the start";
    // 0.9 + 0.2 = 1.1 s, so the two checks sit on either side of the scheduled second.
    rig.Seconds(0.2);
    EXPECT_EQ(rig.imageDownloads, c.downloads);
  }
}

TEST(AdManagerSettings, ShippedFileAndMistakes) {
  AdManagerSettings s;
  std::string error;
  ASSERT_TRUE(AdManagerSettings::Load(std::string(DEADLINE_SOURCE_DIR) + "/data/ad_manager.json", s, &error))
      << error;
  EXPECT_FALSE(s.UnityId.empty());
  EXPECT_EQ(s.BannerAdPosition, BannerAdPos::BOTTOM);
  EXPECT_EQ(s.BigBannerAdPosition, BigBannerAdPos::TOPLEFT);

  // Unknown names, wrong types, a zero or fractional width, a document that is not an object and
  // empty text must all be refused. "UnitId" is one letter short of a real key, and accepting it
  // would let a typing mistake pass in silence.
  const char* bad[] = {
      R"({"BannerAdPosition": "MIDDLE"})",
      R"({"BigBannerAdPosition": 7})",
      R"({"BannerWidth": 0})",
      R"({"BannerWidth": 2.5})",
      R"({"IsTesting": "yes"})",
      R"({"UnitId": "x"})",
      "[]",
      "",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    AdManagerSettings t;
    t.UnityId = "kept";
    error.clear();
    EXPECT_FALSE(AdManagerSettings::Parse(text, t, &error));
    EXPECT_FALSE(error.empty());
    // A refused document must leave the target untouched, so a caller can keep its earlier values
    // after an error.
    EXPECT_EQ(t.UnityId, "kept");
  }
}

TEST(AdManagerSettings, CreateBuildsAWorkingManagerFromData) {
  dl::Log::SetEcho(false);
  auto gdata = std::make_shared<GameData>();
  dl::Engine engine;
  // The manager is created from inside the scene's callback, so it is made as part of the load and
  // then started by the frames that follow.
  engine.RegisterScene("Loading", [&](dl::Engine& e) { CreateMonetizationManager(e, gdata); });
  engine.LoadScene("Loading");
  for (int i = 0; i < 3; ++i) engine.Tick(dltest::kStep);
  ASSERT_TRUE(MonetizationManager::instance);
  MonetizationManager& m = *MonetizationManager::instance;
  // Compares the shared pointers, not the contents: the manager has to use the caller's own
  // record, or later changes to it would not be seen.
  EXPECT_EQ(m.Gdata, gdata);
  EXPECT_FALSE(m.url.empty());
  EXPECT_EQ(m.UnityV->UnityGameId, "sim-game-00001");
  EXPECT_EQ(m.AdmobV->AdmobInterstitialAd, m.InterstitialTestID) << "the shipped data tests";
}

}  // namespace
