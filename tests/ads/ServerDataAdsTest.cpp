/*
 * Checks the rules for turning a configuration text into the game's record, without any network.
 * ParseServerDataAds either gives a record of optional texts or an error, and CopyServerDataAds
 * then writes that record over the configuration fields of a GameData. Most tests go through
 * Apply, which does both steps, and compare whole records, so that a value landing in a wrong
 * field is noticed. The refusal and nesting tests call the parser directly, since nothing may be
 * copied without a record.
 */
#include "ads/ServerDataAds.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdConfigFixtures.h"

namespace {

using dltest::kKeyMeanings;

// Parses and copies onto `start`; fails the test when the document is refused.
GameData Apply(const std::string& doc, GameData start = GameData{}) {
  // The start record is taken by value, so the caller's own stays unchanged. If the document is
  // refused, the test fails but goes on with the start record.
  const auto parse = ParseServerDataAds(doc);
  EXPECT_TRUE(parse.record) << parse.error << " in " << doc;
  if (parse.record) CopyServerDataAds(*parse.record, start);
  return start;
}

TEST(ServerDataAdsTest, EachKeyDrivesOnlyItsOwnField) {
  for (const auto& m : kKeyMeanings) {
    SCOPED_TRACE(m.key);
    // A text value contains its key, so two swapped text fields cannot pass unnoticed.
    const std::string value = m.flag ? "true" : std::string("value of ") + m.key;
    const GameData got = Apply(nlohmann::json{{m.key, value}}.dump());
    GameData want;
    if (m.text) want.*m.text = value;
    if (m.flag) want.*m.flag = true;
    // The expected record differs from a blank one in this key's field alone, so a key that also
    // touches another field fails here.
    EXPECT_TRUE(dltest::SameRecord(want, got));
  }
}

// The key and the field differ in name for these two: CompaignImgURL fills CompaignImgUrl, and
// MainMenuInstertitial drives MenuButtonInstertial.
TEST(ServerDataAdsTest, RenamedFieldsLandWhereTheGameReadsThem) {
  const GameData g = Apply(R"({"CompaignImgURL": "file:///x.png", "MainMenuInstertitial": "true"})");
  EXPECT_EQ(g.CompaignImgUrl, "file:///x.png");
  EXPECT_TRUE(g.MenuButtonInstertial);   // returning from a level to the main menu
  EXPECT_FALSE(g.PlayButtonInstertial);  // not leaving the main menu
}

// One key is given on top of a filled record. The other configuration fields must be cleared
// rather than keep their earlier values.
TEST(ServerDataAdsTest, EveryFieldIsOverwrittenEvenByAbsentOrFalse) {
  const GameData previous = dltest::PreviousRecord();
  const GameData got = Apply(R"({"FirstPriorityPause": "Unity"})", previous);
  EXPECT_TRUE(dltest::SameRecord(dltest::AfterCopy(previous, {{"FirstPriorityPause", "Unity"}}), got));
  // Progress is not the configuration's business.
  EXPECT_EQ(got.Coins, 700);
  EXPECT_EQ(got.LevelCompleted, 3);
  EXPECT_EQ(got.PlayerName, "Ana");
}

TEST(ServerDataAdsTest, OnlyTheExactTextTrueTurnsASwitchOn) {
  struct Case {
    const char* value;  // JSON text of the member's value, or nullptr for an absent key
    bool on;
  };
  const Case cases[] = {
      {R"("true")", true},
      {R"("True")", false},
      {R"("TRUE")", false},
      {R"(" true")", false},
      {R"("true ")", false},
      {R"("1")", false},
      {R"("yes")", false},
      {R"("")", false},
      {R"("false")", false},
      {nullptr, false},
      {"null", false},
      // Not strings: taken as their JSON text, so a bare true is the text "true".
      {"true", true},
      {"false", false},
      {"1", false},
      {"1.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(absent)");
    const std::string doc = c.value ? std::string(R"({"Rewarded": )") + c.value + "}" : "{}";
    GameData start;
    // Starts from the opposite of the expected value, so a copy that failed to write the switch
    // could not pass.
    start.RewardedVideoServer = !c.on;
    EXPECT_EQ(Apply(doc, start).RewardedVideoServer, c.on);
  }
}

TEST(ServerDataAdsTest, TextValuesAreCopiedUnchanged) {
  struct Case {
    const char* value;
    OptString copied;
  };
  // An empty text and null stay apart: the first is copied as a text of length 0, the second as
  // absent. Numbers and booleans arrive as their JSON text.
  const Case cases[] = {
      {R"("Admob")", "Admob"},
      {R"("Admob ")", "Admob "},  // kept with its blank, so it names no network later
      {R"("admob")", "admob"},
      {R"("")", ""},
      {"null", std::nullopt},
      {"5", "5"},
      {"-0.5", "-0.5"},
      {"true", "true"},
      {R"("\u00e9\n")", "\xc3\xa9\n"},
      // Past 64 bits an integer is read as a double; its text is what the game then sees.
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const GameData got = Apply(std::string(R"({"FirstPriorityBanner": )") + c.value + "}");
    EXPECT_EQ(got.FirstPriorityBanner, c.copied);
  }
}

TEST(ServerDataAdsTest, KeysAreCaseSensitiveAndUnknownOnesIgnored) {
  const auto parse = ParseServerDataAds(
      R"({"rewarded": "true", "REWARDED": "true", "Rewarded ": "true", "GPtoMM": "true",
          "PlayButtonInterstitial": "true", "notes": {"deep": [1, [2, [3]]]}})");
  // Stops the test on a refusal, because the lines below read the record through the optional.
  ASSERT_TRUE(parse.record) << parse.error;
  GameData g;
  CopyServerDataAds(*parse.record, g);
  EXPECT_FALSE(g.RewardedVideoServer);
  EXPECT_FALSE(g.PlayButtonInstertial);
  EXPECT_TRUE(g.GPtoMM);
  // The five are the three variants of Rewarded, the differently spelled PlayButtonInterstitial,
  // and notes.
  EXPECT_EQ(parse.unknownKeys.size(), 5u);
  // GPtoMM is the one known key present, so the parser knows 38 keys. A key added to the
  // configuration raises this number.
  EXPECT_EQ(parse.missingKeys.size(), 37u);
}

TEST(ServerDataAdsTest, DuplicateKeysTakeTheLastValue) {
  EXPECT_TRUE(Apply(R"({"Rewarded": "false", "Rewarded": "true"})").RewardedVideoServer);
}

// Builds arrays inside one another: Nested(3) is [[[]]].
std::string Nested(int levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(ServerDataAdsTest, RefusedDocuments) {
  struct Case {
    const char* name;
    std::string text;
    const char* errorHas;
  };
  // The error must contain the given part, which names the wrong type, the offending key or the
  // depth. An unknown key may hold any type, but the depth limit applies to it too: the outer
  // object plus kAdConfigMaxDepth arrays is one level too many. The last row is over a million
  // brackets that are never closed, and it must be reported as too deep, not as invalid JSON.
  const Case cases[] = {
      {"literal null", "null", "null"},
      {"null with blanks", " \n null \t", "null"},
      {"blanks only", "  \n ", "not valid JSON"},
      {"malformed", R"({"Rewarded": "true",)", "not valid JSON"},
      {"truncated string", R"({"Rewarded": "tr)", "not valid JSON"},
      {"trailing garbage", R"({"Rewarded": "true"} x)", "not valid JSON"},
      {"single quotes", "{'Rewarded': 'true'}", "not valid JSON"},
      {"comment", "{/* c */}", "not valid JSON"},
      {"NaN", R"({"Rewarded": NaN})", "not valid JSON"},
      {"number past double range", R"({"Rewarded": 1e400})", "not valid JSON"},
      {"invalid UTF-8", "{\"CompaignName\": \"\xff\xfe\"}", "not valid JSON"},
      {"lone surrogate escape", R"({"CompaignName": "\ud800"})", "not valid JSON"},
      {"array", R"(["true"])", "array"},
      {"string", R"("true")", "string"},
      {"number", "42", "number"},
      {"object in a known key", R"({"PlayButtonInstertitial": {"value": "true"}})", "PlayButtonInstertitial"},
      {"array in a known key", R"({"CompaignName": ["a"]})", "CompaignName"},
      {"too deep in an unknown key", R"({"x": )" + Nested(kAdConfigMaxDepth) + "}", "levels deep"},
      {"too deep at the top", Nested(100000), "levels deep"},
      {"too deep and unterminated", std::string(1 << 20, '['), "levels deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parse = ParseServerDataAds(c.text);
    EXPECT_FALSE(parse.record);
    EXPECT_NE(parse.error.find(c.errorHas), std::string::npos) << parse.error;
  }
}

// The accepting side of the limit: one array fewer than in the refused row, and the known key that
// follows the nested value is still read.
TEST(ServerDataAdsTest, NestingUpToTheCapIsAccepted) {
  // The top-level object is one level, so an unknown key may hold one level fewer than the cap.
  const auto parse =
      ParseServerDataAds(R"({"x": )" + Nested(kAdConfigMaxDepth - 1) + R"(, "GPtoMM": "true"})");
  ASSERT_TRUE(parse.record) << parse.error;
  EXPECT_EQ(parse.record->GPtoMM, "true");
}

}  // namespace
