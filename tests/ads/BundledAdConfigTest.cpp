/*
 * Checks that the bundled ad configuration copies into a GameData with its switches on and its
 * picture readable, and that the settings file and the override pick the address in the expected
 * order. The first suite runs the real fetch on BundledAdConfigUrl(). The fixture suite mostly
 * resolves addresses only, feeding LoadAdConfigUrl an ads.json from a temporary folder. The
 * override and the captured log outlive a single test, so the fixture resets them around each one.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "ads/AdConfigFixtures.h"
#include "ads/AdConfigUrl.h"
#include "ads/RemoteAdConfig.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"

namespace {

namespace fs = std::filesystem;

TEST(BundledAdConfigTest, SwitchesEverythingOnWithBothNetworks) {
  GameData g;
  const AdConfigFetch r = GdataInititalizationFromServer(BundledAdConfigUrl(), g);
  ASSERT_EQ(r.outcome, AdConfigFetch::Outcome::kCopied) << r.download.error << r.error;
  bool admobFirst = false, unityFirst = false;
  for (const auto& m : dltest::kKeyMeanings) {
    SCOPED_TRACE(m.key);
    if (m.flag) {
      EXPECT_TRUE(g.*m.flag);
    } else {
      // Stops the test on an absent text, because the checks below dereference the optional.
      ASSERT_TRUE(g.*m.text);
    }
    const std::string key = m.key;
    if (key.rfind("FirstPriority", 0) == 0) {
      EXPECT_TRUE(*(g.*m.text) == "Admob" || *(g.*m.text) == "Unity");
      // Gathered over all first-priority keys, since one key names a single network; both must
      // turn up somewhere.
      admobFirst |= *(g.*m.text) == "Admob";
      unityFirst |= *(g.*m.text) == "Unity";
    }
  }
  EXPECT_TRUE(admobFirst && unityFirst);
  EXPECT_TRUE(r.ScheduleCampaignDownload());
}

// The bundled configuration names its picture by a file name of the content folder, which the
// download finds there; the same name from a server stays a name and reads nothing local.
TEST(BundledAdConfigTest, CampaignPictureIsALocalPngOfTheContentFolder) {
  GameData g;
  GdataInititalizationFromServer(BundledAdConfigUrl(), g);
  ASSERT_TRUE(g.CompaignImgUrl);
  EXPECT_EQ(*g.CompaignImgUrl, "campaign.png");
  EXPECT_EQ(CampaignPictureUrl(*g.CompaignImgUrl, false), "campaign.png");
  // Even with the flag true, a full URL, a path with a slash and an empty text come back
  // unchanged; only the bare file name below becomes a file URL.
  for (const char* kept : {"http://example.com/a.png", "../secret.png", "/etc/passwd", "file:///x.png", ""})
    EXPECT_EQ(CampaignPictureUrl(kept, true), kept);
  const std::string url = CampaignPictureUrl(*g.CompaignImgUrl, true);
  EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
  const auto png = dl::HttpGetBytes(url);
  ASSERT_TRUE(png.ok) << png.error;
  int w = 0, h = 0, channels = 0;
  // Reads the size from the header and returns 1 on success, without decoding the pixels.
  ASSERT_EQ(stbi_info_from_memory(png.body.data(), static_cast<int>(png.body.size()), &w, &h, &channels), 1);
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 64);
}

class AdConfigUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("dl_adurl_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetAdConfigUrlOverride(std::nullopt);
    fs::remove_all(dir_);
    dl::Log::SetEcho(true);
  }
  std::string Settings(const std::string& text) {
    const auto p = dir_ / "ads.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller reads the path.
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(AdConfigUrlTest, SettingsFileNamesTheAddress) {
  struct Case {
    const char* settings;  // nullptr: no file
    std::string want;      // empty marker "bundled" means the bundled configuration
    bool logs;
  };
  const std::string bundled = BundledAdConfigUrl();
  const Case cases[] = {
      {nullptr, bundled, false},
      {R"({"url": null})", bundled, false},
      {R"({})", bundled, false},
      {R"({"url": "https://ads.example.com/deadline.json"})", "https://ads.example.com/deadline.json", false},
      {R"({"url": ""})", "", false},  // no address: every ad off for the run
      {R"({"url": 5})", bundled, true},
      {R"({"url": )", bundled, true},
      {R"(["x"])", bundled, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "(no file)");
    dl::Log::Clear();
    // Keeps the no-file case independent of its place in the table; removing a missing file is not
    // an error.
    fs::remove(dir_ / "ads.json");
    const std::string path = c.settings ? Settings(c.settings) : (dir_ / "ads.json").string();
    EXPECT_EQ(LoadAdConfigUrl(path), c.want);
    EXPECT_EQ(!dl::Log::Captured().empty(), c.logs);
  }
}

TEST_F(AdConfigUrlTest, CommittedSettingsUseTheBundledConfiguration) {
  EXPECT_EQ(LoadAdConfigUrl(), BundledAdConfigUrl());
  EXPECT_EQ(AdConfigUrl(), BundledAdConfigUrl());
}

TEST_F(AdConfigUrlTest, CommandLineOverrideWins) {
  SetAdConfigUrlOverride("http://127.0.0.1:9/x.json");
  EXPECT_EQ(AdConfigUrl(), "http://127.0.0.1:9/x.json");
  // An empty override still counts as set and yields an empty address; only nullopt returns to the
  // settings file.
  SetAdConfigUrlOverride("");
  EXPECT_EQ(AdConfigUrl(), "");
  SetAdConfigUrlOverride(std::nullopt);
  EXPECT_EQ(AdConfigUrl(), LoadAdConfigUrl());
}

}  // namespace
