/*
 * Serves ad configuration documents from a loopback HTTP server, runs InspectAdConfig on them, and
 * checks the exit code and the text written to two string streams. The fixture derives its valid
 * documents from one member map that it keeps changing between Serve calls, so a later document
 * carries the earlier changes too. Reports accumulate in the streams, so a test that inspects
 * several paths must empty the stream it reads before each run.
 */
#include "ads/AdConfigInspector.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdConfigFixtures.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace std::chrono_literals;

class AdConfigInspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto members = dltest::FullMembers();
    // The trailing space makes the value match neither network name, so the report must say none
    // and quote the text as it stands.
    members["FirstPriorityPause"] = "Admob ";
    // Only the exact text "true" turns a switch on, so the capital T must read as off.
    members["LevelFailInstertitial"] = "True";
    members.erase("GPtoMM");
    // This spelling is not in kKeyMeanings, whose key is "PlayButtonInstertitial". It is an extra
    // member that drives no field, and the report must still name it.
    members["PlayButtonInterstitial"] = "true";
    Serve("/doc", dltest::ToDocument(members));
    members["PlayButtonInstertitial"] = "false";
    Serve("/panel-once", dltest::ToDocument(members));
    members["ShowCompaign"] = "no";
    Serve("/no-panel", dltest::ToDocument(members));
    Serve("/null", "null");
    Serve("/bad", "{\"Rewarded\": ");
    Serve("/empty", "");
    http_.server().Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    http_.Start();
  }
  void Serve(const std::string& path, std::string body) {
    // The handler owns the moved body, so it can answer after Serve has returned, and more than
    // once.
    http_.server().Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& r) {
      r.set_content(body, "application/json");
    });
  }
  int Inspect(const std::string& path) {
    dl::HttpOptions o;
    o.connectTimeout = 300ms;
    o.totalTimeout = 500ms;
    return InspectAdConfig(http_.Url(path), out_, err_, o);
  }
  // The report line that starts with `label` (after its indent).
  std::string Line(const std::string& label) {
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) {
      // The space after the label keeps "Pause" from matching the "PausePanelNativeAd" line.
      if (line.find("  " + label + " ") == 0) return line;
    }
    return "(no line for " + label + ")";
  }

  dltest::LoopbackHttpServer http_;
  std::ostringstream out_, err_;
};

TEST_F(AdConfigInspectorTest, PrintsWhatTheGameWouldDo) {
  ASSERT_EQ(Inspect("/doc"), 0) << err_.str();
  EXPECT_TRUE(err_.str().empty());
  // FullMembers alternates the networks starting with Unity, so first priorities read Unity and
  // second ones Admob, except where SetUp changed them.
  const struct {
    const char* label;
    std::vector<const char*> has;
  } lines[] = {
      {"MainMenuToLevel", {" on ", "Unity (network B)", "Admob (network A)"}},
      {"Pause", {" on ", R"(none ("Admob "))"}},
      {"LevelFail", {R"(off ("True"))"}},
      {"Rewarded videos", {" on "}},
      {"GamePlayBanner", {" on "}},
      {"CharacterSelectionScreenNativeAd", {" on ", "no screen shows it"}},
      {"ShowCompaign", {" on "}},
      {"GPtoMM", {"off (absent)"}},
      {"CompaignName", {"\"Night Shift\""}},
  };
  for (const auto& l : lines) {
    const std::string line = Line(l.label);
    for (const char* fragment : l.has) EXPECT_NE(line.find(fragment), std::string::npos) << line;
  }
  EXPECT_NE(out_.str().find("Banner network: Unity (network B)"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("Missing keys (read as off, or no network): \"GPtoMM\""), std::string::npos);
  EXPECT_NE(out_.str().find("\"PlayButtonInterstitial\""), std::string::npos);
}

// The campaign line says what the two switches together make the level-selection screen show.
TEST_F(AdConfigInspectorTest, CampaignLineFollowsThePlayButtonSwitch) {
  // Both switches are on in /doc, only ShowCompaign in /panel-once, and neither in /no-panel.
  const struct {
    const char* path;
    const char* says;
  } cases[] = {
      {"/doc", "every other call, panel first"},
      {"/panel-once", "panel on the first MainMenuToLevel call of a run only"},
      {"/no-panel", "no panel at MainMenuToLevel"},
  };
  for (const auto& c : cases) {
    // Line returns the first match, so an uncleared stream would give the previous case's report.
    out_.str("");
    ASSERT_EQ(Inspect(c.path), 0) << err_.str();
    EXPECT_NE(Line("ShowCompaign").find(c.says), std::string::npos) << c.path << ": " << Line("ShowCompaign");
  }
}

// A failed or empty download gives 1, and a body that arrives but cannot be used gives 2. The text
// null is valid JSON, yet it belongs to the second group.
TEST_F(AdConfigInspectorTest, FailuresExitNonZeroWithOneLine) {
  const struct {
    const char* path;
    int code;
    const char* reason;
  } cases[] = {
      {"/missing", 1, "HTTP status 404"},
      {"/empty", 1, "is empty"},
      {"/null", 2, "null"},
      {"/bad", 2, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    out_.str("");
    err_.str("");
    EXPECT_EQ(Inspect(c.path), c.code);
    EXPECT_TRUE(out_.str().empty());
    const std::string err = err_.str();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

}  // namespace
