/*
 * Checks the player's saved record as a plain value, away from the store and the engine. Text goes
 * in through FromJson and comes out through ToJson, and the tests pin down what survives that
 * trip, which inputs give no record and which of those also give a reason. The parse inputs sit in
 * one table run by a single parameterized test, so a new input needs only a new row. The remaining
 * tests cover the limits of the weapon array and the counters, and loading from an asset file.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/GameData.h"

namespace {

TEST(GameDataTest, JsonRoundTripKeepsEveryField) {
  GameData d = GameData::DefaultAsset();
  d.LevelCompleted = 4;
  d.Coins = 1234;
  d.PlayerName = "Ana";
  d.SetPlayerName = true;
  d.FirstPriorityPause = "Unity";
  d.GPtoMM = true;
  d.CheckUnlockWeapon = {true, true, false};
  auto back = GameData::FromJson(d.ToJson());
  ASSERT_TRUE(back);
  // Comparing whole texts covers each member that ToJson writes, including those not set above. A
  // member it failed to write would go unnoticed here, hence the direct checks that follow.
  EXPECT_EQ(back->ToJson(), d.ToJson());
  EXPECT_EQ(back->PlayerName, "Ana");
  EXPECT_FALSE(back->CompaignURL.has_value()) << "null strings stay null";
}

TEST(GameDataTest, BrokenUtf8NameStillSavesTheRecord) {
  GameData d = GameData::DefaultAsset();
  d.Coins = 640;
  // E9 opens a three-byte UTF-8 sequence but a space follows it, and FF can't occur in UTF-8 at
  // all.
  d.PlayerName = std::string("Jos\xE9 \xFF");  // Latin-1 bytes, not UTF-8
  std::string text;
  ASSERT_NO_THROW(text = d.ToJson());
  auto back = GameData::FromJson(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Coins, 640);
  EXPECT_EQ(back->PlayerName, "Jos\uFFFD \uFFFD") << "broken bytes become the replacement character";
}

struct ParseCase {
  const char* name;
  std::string text;
  bool record;  // a record comes back
  bool error;   // the reason is reported
};

class GameDataParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GameDataParse, Outcome) {
  std::string error;
  auto r = GameData::FromJson(GetParam().text, &error);
  EXPECT_EQ(r.has_value(), GetParam().record);
  EXPECT_EQ(!error.empty(), GetParam().error) << error;
}

// Empty, blank and null texts mean that there is no record, which is no error. 4294967296 is 2^32
// and would wrap to 0 in 32 bits; 18446744073709551615 is 2^64-1 and would turn into -1.
INSTANTIATE_TEST_SUITE_P(
    Texts, GameDataParse,
    ::testing::Values(ParseCase{"empty", "", false, false}, ParseCase{"blank", "  \n", false, false},
                      ParseCase{"null", "null", false, false},
                      ParseCase{"object", R"({"Coins": 5})", true, false},
                      ParseCase{"extra_members", R"({"Coins": 5, "Skin": "red"})", true, false},
                      ParseCase{"malformed", R"({"Coins": )", false, true},
                      ParseCase{"not_an_object", "[1,2]", false, true},
                      ParseCase{"wrong_type", R"({"Coins": "lots"})", false, true},
                      ParseCase{"fraction", R"({"Coins": 1.5})", false, true},
                      ParseCase{"beyond_int32", R"({"Coins": 4294967296})", false, true},
                      ParseCase{"huge_unsigned", R"({"Coins": 18446744073709551615})", false, true},
                      ParseCase{"array_of_numbers", R"({"CheckUnlockWeapon": [1, 0]})", false, true},
                      ParseCase{"deep", std::string(5000, '[') + std::string(5000, ']'), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameDataTest, MissingMembersKeepDefaults) {
  auto r = GameData::FromJson(R"({"Coins": 700})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Coins, 700);
  EXPECT_EQ(r->LevelCompleted, 0);
}

TEST(GameDataTest, ShortWeaponArrayNeverReadsPastItsEnd) {
  GameData d;
  d.CheckUnlockWeapon = {true, false};
  const struct {
    int index;
    bool owned;
  } reads[] = {{0, true}, {1, false}, {2, false}, {4, false}, {-1, false}, {1000, false}};
  for (const auto& r : reads) EXPECT_EQ(d.IsWeaponOwned(r.index), r.owned) << r.index;
  // Index 4 on two entries grows the array to five, and the entries 2 and 3 filled in between must
  // read as not owned.
  d.SetWeaponOwned(4);
  EXPECT_EQ(d.CheckUnlockWeapon.size(), 5u) << "owning a missing entry grows the array";
  EXPECT_TRUE(d.IsWeaponOwned(4));
  EXPECT_FALSE(d.IsWeaponOwned(3));
}

// Wrapping would turn a large balance negative: kMax - 10 plus 50 is 40 too many and must stop at
// kMax.
TEST(GameDataTest, CoinsAndScoresSaturateInsteadOfWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  GameData d;
  d.Coins = kMax - 10;
  d.AddCoins(50);
  EXPECT_EQ(d.Coins, kMax);
  d.TotalScores = kMax - 5;
  d.AddScore(10);
  EXPECT_EQ(d.TotalScores, kMax);
  d.Coins = kMin + 1;
  d.AddCoins(-5);
  EXPECT_EQ(d.Coins, kMin);
  d.Coins = 100;
  d.AddCoins(-40);
  EXPECT_EQ(d.Coins, 60);
}

TEST(GameDataTest, BundledAssetHasFiveWeaponsWithTheFirstOwned) {
  GameData d = GameData::FromAsset(std::string(DEADLINE_SOURCE_DIR) + "/data/gamedata.json");
  ASSERT_EQ(d.CheckUnlockWeapon.size(), 5u);
  EXPECT_TRUE(d.IsWeaponOwned(0));
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(d.IsWeaponOwned(i));
  EXPECT_GT(d.Coins, 0);
}

TEST(GameDataTest, MissingAssetFallsBackToBuiltInValues) {
  GameData d = GameData::FromAsset("/nonexistent/gamedata.json");
  EXPECT_TRUE(d.IsWeaponOwned(0));
}

}  // namespace
