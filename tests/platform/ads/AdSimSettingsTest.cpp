/*
 * Checks how simulated-ad settings are loaded, overridden, refused and handed to the ad networks.
 * The load, parse and override functions share one contract: they return a bool, change the
 * settings object the caller passes in, and put the reason for a failure in the caller's string.
 * The table tests start each case from a fresh `Defaults()`, so no case sees what another one
 * changed. The last test follows the settings through `ConfigureAdSdks` into both network objects
 * of an engine.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

using namespace dl::ads;

namespace {

const std::string kDataFile = std::string(DEADLINE_SOURCE_DIR) + "/data/ad_networks.json";

TEST(AdSimSettings, ShippedFileParsesToTheDefaults) {
  AdSimSettings s;
  std::string error;
  ASSERT_TRUE(LoadAdSimSettings(kDataFile, {}, s, &error)) << error;
  const AdSimSettings d = AdSimSettings::Defaults();
  EXPECT_EQ(s.autoClose, d.autoClose);
  EXPECT_DOUBLE_EQ(s.admob.interstitial.latency, 1.0);
  EXPECT_TRUE(s.admob.rewarded.fill);
  EXPECT_EQ(s.admob.rewarded.outcome, "earned");
  // This stops the test if the placement is missing; `operator[]` below would otherwise insert an
  // empty entry and blur the cause.
  ASSERT_EQ(s.unity.placements.count("rewardedVideo"), 1u);
  EXPECT_EQ(s.unity.placements["rewardedVideo"].kind, AdKind::Rewarded);
  EXPECT_EQ(s.unity.placements["rewardedVideo"].outcome, "finished");
  EXPECT_EQ(s.unity.placements["bannerPlacement"].kind, AdKind::Banner);
  EXPECT_EQ(s.unity.defaultPlacement, "video");
}

TEST(AdSimSettings, OverridesScriptEveryRoad) {
  struct Case {
    std::string assignment;
    std::function<bool(const AdSimSettings&)> check;
  };
  const Case cases[] = {
      {"autoClose=false", [](const AdSimSettings& s) { return !s.autoClose; }},
      {"admob.rewarded.outcome=closed",
       [](const AdSimSettings& s) { return s.admob.rewarded.outcome == "closed"; }},
      {"admob.interstitial.fillScript=[false,true]",
       [](const AdSimSettings& s) {
         // Deque equality covers length and order, so the list must arrive as exactly false, then
         // true.
         return s.admob.interstitial.fillScript == std::deque<bool>{false, true};
       }},
      {"admob.banner.latency=0.25", [](const AdSimSettings& s) { return s.admob.banner.latency == 0.25; }},
      {"unity.placements.rewardedVideo.outcome=skipped",
       [](const AdSimSettings& s) { return s.unity.placements.at("rewardedVideo").outcome == "skipped"; }},
      {"unity.placements.extra.kind=banner",
       [](const AdSimSettings& s) { return s.unity.placements.at("extra").kind == AdKind::Banner; }},
      {"unity.placements.video.outcomeScript=[\"skipped\",\"finished\"]",
       [](const AdSimSettings& s) {
         // Script elements are quoted JSON strings, while the single `outcome=skipped` above is a
         // bare word; both forms have to be accepted.
         return s.unity.placements.at("video").outcomeScript ==
                std::deque<std::string>{"skipped", "finished"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    AdSimSettings s = AdSimSettings::Defaults();
    std::string error;
    ASSERT_TRUE(ApplyAdSimOverrides({c.assignment}, s, &error)) << error;
    EXPECT_TRUE(c.check(s));
  }
}

TEST(AdSimSettings, MistakesAreReportedAndLeaveTheSettingsAlone) {
  // The last three entries are a kind that does not exist, text without an equals sign, and a path
  // with an empty segment between two dots.
  const char* bad[] = {
      "admob.interstitial.fil=false",   // unknown key
      "admob.interstitial.fill=maybe",  // wrong type
      "admob.interstitial.latency=-1",  // negative time
      "unity.placements.video.kind=popup", "noequals", "admob..fill=true",
  };
  for (const char* o : bad) {
    SCOPED_TRACE(o);
    AdSimSettings s = AdSimSettings::Defaults();
    std::string error;
    EXPECT_FALSE(ApplyAdSimOverrides({o}, s, &error));
    EXPECT_FALSE(error.empty());
    // `fill=maybe` and `latency=-1` aim at these two values, so a bad value stored before it was
    // refused would show here.
    EXPECT_TRUE(s.admob.interstitial.fill);
    EXPECT_DOUBLE_EQ(s.admob.interstitial.latency, 1.0);
  }
  AdSimSettings s;
  std::string error;
  // Three different failures: JSON cut off in the middle, well-formed JSON with an unknown key
  // under `admob`, and a path that does not exist.
  EXPECT_FALSE(ParseAdSimSettings("{\"admob\": ", s, &error));
  EXPECT_FALSE(ParseAdSimSettings("{\"admob\": {\"popup\": {}}}", s, &error));
  EXPECT_FALSE(LoadAdSimSettings("/nonexistent/ad_networks.json", {}, s, &error));
}

// Only a regular file of a sane size is read: a FIFO would block the start for ever, and a link
// to a device or a runaway file would read without end. What was set before stays.
TEST(AdSimSettings, OnlyARegularFileOfASaneSizeIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = dltest::FreshTestDir("deadline-adsimfile");
  const fs::path fifo = dir / "fifo.json", device = dir / "zero.json", huge = dir / "huge.json";
  // Nothing ever writes to this FIFO, so a loader that opened it in blocking mode before checking
  // its type would hang the test, not fail it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", device);
  // One byte over the limit, 1048577 in all. The expected message below spells out 1048576, so a
  // change to the constant must be made there too.
  std::ofstream(huge) << std::string(kMaxAdSimSettingsBytes + 1, ' ');
  struct Case {
    fs::path path;
    std::string message;
  };
  for (const Case& c :
       {Case{fifo, "ad settings: " + fifo.string() + " is not a regular file"},
        Case{device, "ad settings: " + device.string() + " is not a regular file"},
        Case{huge, "ad settings: " + huge.string() + " is larger than 1048576 bytes"},
        Case{dir / "none.json", "ad settings: cannot read " + (dir / "none.json").string()}}) {
    AdSimSettings s = AdSimSettings::Defaults();
    // A value set by hand, so that a loader which resets the settings before it fails is noticed.
    s.unity.initLatency = 7.0;
    std::string error;
    EXPECT_FALSE(LoadAdSimSettings(c.path.string(), {}, s, &error));
    EXPECT_EQ(error, c.message);
    EXPECT_DOUBLE_EQ(s.unity.initLatency, 7.0);
  }
  fs::remove_all(dir);
}

TEST(AdSimSettings, ConfigureReachesBothNetworks) {
  dl::Engine e;
  AdSimSettings s = AdSimSettings::Defaults();
  // One changed field for each network, read back below from that network's own settings.
  s.admob.interstitial.fill = false;
  s.unity.initLatency = 0.0;
  ConfigureAdSdks(e, s);
  EXPECT_FALSE(AdNetworkA::Get(e).settings().admob.interstitial.fill);
  EXPECT_DOUBLE_EQ(AdNetworkB::Get(e).settings().unity.initLatency, 0.0);
}

}  // namespace
