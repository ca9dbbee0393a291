/*
 * Fetches the ad configuration over a real loopback server or from a file and checks what reaches
 * the game's record. The fixture registers one route for each kind of answer, then starts the
 * server; a test hands an address and a filled record to GdataInititalizationFromServer. Three
 * endings are told apart: a good document is copied, a failed download copies an empty record that
 * turns everything off, and a document that cannot be used leaves the record as it was. Each
 * ending also has its own log output and its own answer on whether the campaign picture is
 * fetched.
 */
#include "ads/RemoteAdConfig.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdConfigFixtures.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace std::chrono_literals;
using Outcome = AdConfigFetch::Outcome;
namespace fs = std::filesystem;

// Starts from the real options, so the body size and redirect limits under test stay the real
// ones. Just the waiting is cut, to keep the stall case quick.
dl::HttpOptions ShortLimits() {
  dl::HttpOptions o = AdConfigHttpOptions();
  o.connectTimeout = 300ms;
  o.totalTimeout = 500ms;
  return o;
}

// Works on its own copy of the map, so the shared constants stay intact. A key that is not there
// is passed over.
std::map<std::string, std::string> Without(std::map<std::string, std::string> m,
                                           std::initializer_list<const char*> keys) {
  for (const char* k : keys) m.erase(k);
  return m;
}

// Replaces the value of a key that exists and adds one that does not.
std::map<std::string, std::string> With(std::map<std::string, std::string> m,
                                        std::initializer_list<std::pair<const char*, const char*>> kv) {
  for (const auto& [k, v] : kv) m[k] = v;
  return m;
}

// The order matters: the two maps below are built from this one, and globals in one source file
// are initialised from top to bottom.
const auto kFull = dltest::FullMembers();
const auto kPartial = Without(kFull, {"Rewarded", "SecondPriorityPause", "CompaignImgURL", "GPtoMM"});
// Values one blank or one letter case away from a working one. The switches must read as off,
// while the priorities must arrive unchanged.
const auto kOddValues = With(kFull, {{"PauseButtonInstertitial", "True"},
                                     {"LevelFailInstertitial", "true "},
                                     {"OtherBanner", " true"},
                                     {"FirstPriorityPause", "Admob "},
                                     {"SecondPriorityPause", "unity"}});

class RemoteAdConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("dl_gameads_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The blank in the file name makes FileUrl deal with a character that a URL cannot hold as it
    // is. The unnamed stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(dir_ / "ad config.json") << dltest::ToDocument(kFull);

    Serve("/full", dltest::ToDocument(kFull));
    Serve("/partial", dltest::ToDocument(kPartial));
    Serve("/extra", R"({"Rewarded": "true", "Note": {"a": [1, 2]}, "PlayButtonInterstitial": "true",
                        "rewarded": "false", "GPtoMM": "true"})");
    Serve("/case", R"({"rewarded": "true", "REWARDED": "true", "gptomm": "true",
                       "firstPriorityPause": "Admob", "FirstPriorityPause": "Unity"})");
    Serve("/odd", dltest::ToDocument(kOddValues));
    // Cut off after a valid member, so a reader that kept what it had parsed so far would wrongly
    // turn Rewarded on.
    Serve("/malformed", R"({"Rewarded": "true", "GPtoMM": )");
    Serve("/null", "null");
    Serve("/array", R"(["Admob"])");
    Serve("/deep", R"({"Rewarded": "true", "x": )" + std::string(5000, '[') + std::string(5000, ']') + "}");
    Serve("/emptybody", "");
    // The filler alone is as long as the limit, and the 20 characters around it push the body
    // over.
    Serve("/huge", R"({"CompaignName": ")" + std::string(AdConfigHttpOptions().maxBodyBytes, 'z') + R"("})");

    auto& s = http_.server();
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/error", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content(dltest::ToDocument(kFull), "application/json");  // an error page is no document
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& r) {
      http_.Stall();
      r.set_content(dltest::ToDocument(kFull), "application/json");
    });
    // Counts down to the document: /hop/2 goes to /hop/1, /hop/0 and /full, which makes three
    // redirects. /hop/3 needs a fourth, one more than is allowed.
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
      const int n = std::stoi(q.matches[1]);
      r.set_redirect(n == 0 ? "/full" : "/hop/" + std::to_string(n - 1));
    });
    // The target exists and holds a good document, so an empty outcome can only mean that the
    // redirect was not followed.
    s.Get("/tofile", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect(dl::FileUrl((dir_ / "ad config.json").string()));
    });
    http_.Start();
  }
  void TearDown() override {
    // Handlers use the fixture's members, so the server stops before the directory goes.
    http_.Stop();
    fs::remove_all(dir_);
    dl::Log::SetEcho(true);
  }

  // The handler owns the body, which therefore outlives this call and can be served repeatedly.
  void Serve(const std::string& path, std::string body) {
    http_.server().Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& r) {
      r.set_content(body, "application/json");
    });
  }

  dltest::LoopbackHttpServer http_;
  fs::path dir_;
};

TEST_F(RemoteAdConfigTest, DownloadParseAndCopy) {
  // The record starts out filled, because a blank one could not show whether a field was
  // overwritten or left alone.
  const GameData prev = dltest::PreviousRecord();
  // Copying no members still writes each configuration field, as off or absent. This is the record
  // expected after a failed download.
  const GameData allOff = dltest::AfterCopy(prev, {});
  struct Case {
    const char* name;
    // A function rather than a text, so the address is worked out when its case runs. The closed
    // port is thus looked up just before it is used.
    std::function<std::string()> url;
    Outcome outcome;
    GameData want;
  };
  const auto at = [this](const char* path) { return [this, path] { return http_.Url(path); }; };
  const Case cases[] = {
      {"full document", at("/full"), Outcome::kCopied, dltest::AfterCopy(prev, kFull)},
      {"missing keys read as off or absent", at("/partial"), Outcome::kCopied,
       dltest::AfterCopy(prev, kPartial)},
      {"extra keys are ignored", at("/extra"), Outcome::kCopied,
       dltest::AfterCopy(prev, {{"Rewarded", "true"}, {"GPtoMM", "true"}})},
      {"keys in another letter case are other keys", at("/case"), Outcome::kCopied,
       dltest::AfterCopy(prev, {{"FirstPriorityPause", "Unity"}})},
      {"letter case and blanks in values", at("/odd"), Outcome::kCopied, dltest::AfterCopy(prev, kOddValues)},
      {"three redirects", at("/hop/2"), Outcome::kCopied, dltest::AfterCopy(prev, kFull)},
      {"404", at("/missing"), Outcome::kEmpty, allOff},
      {"500 with a document as its error page", at("/error"), Outcome::kEmpty, allOff},
      {"empty body", at("/emptybody"), Outcome::kEmpty, allOff},
      {"body over 1 MiB", at("/huge"), Outcome::kEmpty, allOff},
      {"server stalls past the time limit", at("/stall"), Outcome::kEmpty, allOff},
      {"too many redirects", at("/hop/3"), Outcome::kEmpty, allOff},
      {"redirect to a file: address", at("/tofile"), Outcome::kEmpty, allOff},
      {"closed port",
       [] { return "http://127.0.0.1:" + std::to_string(dltest::ClosedLoopbackPort()) + "/full"; },
       Outcome::kEmpty, allOff},
      {"empty address", [] { return std::string(); }, Outcome::kEmpty, allOff},
      {"file: address", [this] { return dl::FileUrl((dir_ / "ad config.json").string()); }, Outcome::kCopied,
       dltest::AfterCopy(prev, kFull)},
      {"missing file", [this] { return dl::FileUrl((dir_ / "none.json").string()); }, Outcome::kEmpty,
       allOff},
      {"malformed JSON", at("/malformed"), Outcome::kRefused, prev},
      {"literal null", at("/null"), Outcome::kRefused, prev},
      {"not an object", at("/array"), Outcome::kRefused, prev},
      {"deeply nested", at("/deep"), Outcome::kRefused, prev},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dl::Log::Clear();
    // Each case gets its own copy of the filled record, so no case sees the result of another.
    GameData g = prev;
    const auto start = std::chrono::steady_clock::now();
    const AdConfigFetch r = GdataInititalizationFromServer(c.url(), g, ShortLimits());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);  // the stall would last 20 s
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(dltest::SameRecord(c.want, g));
    // The campaign picture follows every copy, also of the empty record; a refusal skips it.
    EXPECT_EQ(r.ScheduleCampaignDownload(), c.outcome != Outcome::kRefused);
    // Download trouble is silent; a refused document leaves one line in the log, a copied one
    // the line that says so.
    if (c.outcome == Outcome::kRefused) {
      EXPECT_EQ(dl::Log::Count("Remote ad configuration refused"), 1u);
      EXPECT_FALSE(r.error.empty());
    } else if (c.outcome == Outcome::kCopied) {
      // Compares the whole log, so any additional line fails the case as well.
      EXPECT_EQ(dl::Log::Captured(), std::vector<std::string>{"Remote ad configuration copied"});
    } else {
      // The message after << is evaluated only when the check fails, and then the log has a first
      // line to print.
      EXPECT_TRUE(dl::Log::Captured().empty()) << dl::Log::Captured().front();
    }
  }
}

TEST_F(RemoteAdConfigTest, SwitchesAndPrioritiesAfterOddValues) {
  // The rules the ad manager relies on, spelled out for the values that look right but are not.
  GameData g = dltest::PreviousRecord();
  GdataInititalizationFromServer(http_.Url("/odd"), g, ShortLimits());
  EXPECT_FALSE(g.PauseButtonInstertial);
  EXPECT_FALSE(g.LevelFailInstertial);
  EXPECT_FALSE(g.OtherBanner);
  // A switch that kept its plain "true" shows that the document was copied and that the odd values
  // alone were read as off.
  EXPECT_TRUE(g.GamePlayBanner);
  EXPECT_EQ(g.FirstPriorityPause, "Admob ");
  EXPECT_EQ(g.SecondPriorityPause, "unity");

  // A document without Rewarded turns rewarded videos off even with both priorities given.
  g = dltest::PreviousRecord();
  GdataInititalizationFromServer(http_.Url("/partial"), g, ShortLimits());
  EXPECT_FALSE(g.RewardedVideoServer);
  EXPECT_TRUE(g.FirstPriorityRewarded && g.SecondPriorityRewarded);
  // The earlier record's picture address must not linger when the new document has no
  // CompaignImgURL.
  EXPECT_FALSE(g.CompaignImgUrl);
}

}  // namespace
