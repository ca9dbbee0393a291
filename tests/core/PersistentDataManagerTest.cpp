#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineTest.h"
#include "support/RunProgram.h"

namespace {

class PersistentDataManagerTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    record = std::make_shared<GameData>(GameData::DefaultAsset());
    engine.RegisterScene("Loading", [this](dl::Engine& e) {
      e.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>()->gameData = record;
    });
  }
  void TearDown() override {
    dl::Prefs::Get().OpenInMemory();
    EngineTest::TearDown();
  }
  void Boot() {
    engine.LoadScene("Loading");
    Frames(1);
  }
  // A launch of the program of its own: a loading scene whose manager reads the store into
  // `record`, played one frame with the log cleared first. The engine is the caller's to quit.
  std::unique_ptr<dl::Engine> Launch() {
    auto fresh = std::make_unique<dl::Engine>();
    fresh->RegisterScene("Loading", [this](dl::Engine& e) {
      e.CreateObject("pdm")->AddComponent<PersistentDataManager>()->gameData = record;
    });
    dl::Log::Clear();
    fresh->LoadScene("Loading");
    fresh->Tick(dltest::kStep);
    return fresh;
  }
  // The store backed by prefs.json in `dir`, emptied first, holding `stored` under "GameData".
  static void StoreInFile(const std::filesystem::path& dir, const std::string& stored) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dl::Prefs::Get().Open(dir / "prefs.json");
    dl::Prefs::Get().SetString("GameData", stored);
  }

  std::shared_ptr<GameData> record;
};

TEST_F(PersistentDataManagerTest, FirstLaunchKeepsAssetValuesAndStoresNothing) {
  Boot();
  EXPECT_TRUE(dl::Log::Contains("Game is played first time. No GameData found."));
  EXPECT_EQ(record->Coins, GameData::DefaultAsset().Coins);
  EXPECT_FALSE(dl::Prefs::Get().HasKey("GameData"));
}

TEST_F(PersistentDataManagerTest, RestoresOnlyTheFourProgressFields) {
  GameData stored = GameData::DefaultAsset();
  stored.Coins = 700;
  stored.LevelCompleted = 3;
  stored.WeaponSelected = 2;
  stored.TotalScores = 50;
  stored.PlayerName = "Zed";
  // A result of three entries shows that the stored array replaces the asset's as a whole instead
  // of being merged into it entry by entry.
  stored.CheckUnlockWeapon = {true, true, true};  // a different length than the asset's
  stored.PlayButtonInstertial = false;
  dl::Prefs::Get().SetString("GameData", stored.ToJson());

  record->PlayButtonInstertial = true;
  Boot();
  EXPECT_TRUE(dl::Log::Contains("loaded"));
  EXPECT_EQ(record->Coins, 700);
  EXPECT_EQ(record->LevelCompleted, 3);
  EXPECT_EQ(record->WeaponSelected, 2);
  EXPECT_EQ(record->CheckUnlockWeapon.size(), 3u);
  // The stored 50 must not arrive: the total stays at the asset's 0, just as the name stays null.
  EXPECT_EQ(record->TotalScores, 0);
  EXPECT_FALSE(record->PlayerName.has_value());
  EXPECT_TRUE(record->PlayButtonInstertial) << "advertising fields are not restored";
}

// Files beside the store that hold a kept-aside copy of the stored record.
std::vector<std::string> KeptAside(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // The rest of the file name differs from copy to copy, so only its start is compared; rfind
    // with position 0 tests for a prefix.
    if (e.path().filename().string().rfind("prefs.json.GameData.corrupt-", 0) != 0) continue;
    std::ifstream in(e.path());
    out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

TEST_F(PersistentDataManagerTest, UnusableStoredTextIsLoggedKeptAsideAndNothingCopied) {
  const std::filesystem::path dir = dltest::FreshTestDir("pdm");
  for (const char* bad : {"{broken", "[true]", "\"text\"", "{}", R"({"Skin":"red"})"}) {
    StoreInFile(dir, bad);
    const auto fresh = Launch();
    EXPECT_EQ(record->Coins, GameData::DefaultAsset().Coins) << bad;
    EXPECT_TRUE(dl::Log::Contains("couldn't be read")) << bad;
    EXPECT_EQ(KeptAside(dir), std::vector<std::string>{bad}) << bad;
  }
  dl::Prefs::Get().OpenInMemory();
  std::filesystem::remove_all(dir);
}

// One badly typed member costs only itself; a progress member lost that way keeps the stored
// text in a file of its own before the quit save replaces it.
TEST_F(PersistentDataManagerTest, BadlyTypedMembersAreSkippedOneByOne) {
  struct Case {
    const char* stored;
    int coins;
    int levelCompleted;
    std::vector<bool> weapons;
    const char* skippedLog;  // nullptr: nothing is skipped
    bool keptAside;
  };
  const int assetCoins = GameData::DefaultAsset().Coins;
  const std::vector<bool> assetWeapons = GameData::DefaultAsset().CheckUnlockWeapon;
  const std::vector<bool> firstOnly = {true};  // no array stored: nothing bought
  const std::vector<Case> cases = {
      {R"({"Coins":700,"LevelCompleted":3,"Gems":1.5})", 700, 3, firstOnly, "member Gems", false},
      {R"({"Coins":700,"LevelCompleted":3,"Gems":null})", 700, 3, firstOnly, "member Gems", false},
      {R"({"Coins":700,"TotalScores":1.0})", 700, 0, firstOnly, nullptr, false},
      {R"({"Coins":700,"PlayerName":5})", 700, 0, firstOnly, "member PlayerName", false},
      {R"({"Coins":700.0,"LevelCompleted":2})", 700, 2, firstOnly, nullptr, false},
      {R"({"Coins":4294967296,"LevelCompleted":2})", assetCoins, 2, firstOnly, "member Coins", true},
      {R"({"Coins":999,"LevelCompleted":"x"})", 999, 0, firstOnly, "member LevelCompleted", true},
      {R"({"Coins":700,"CheckUnlockWeapon":{"1":true}})", 700, 0, assetWeapons, "member CheckUnlockWeapon",
       true},
      // The owned weapons are read flag by flag: a bad one reads as not owned, the paid ones stay.
      {R"({"Coins":700,"CheckUnlockWeapon":[true,0]})",
       700,
       0,
       {true, false},
       "element 1 of member CheckUnlockWeapon",
       true},
      {R"({"Coins":700,"CheckUnlockWeapon":[true,"x",true,false,false]})",
       700,
       0,
       {true, false, true, false, false},
       "element 1 of member CheckUnlockWeapon",
       true},
      {R"({"Coins":700,"CheckUnlockWeapon":[null,true,false,false,true]})",
       700,
       0,
       {true, true, false, false, true},
       "element 0 of member CheckUnlockWeapon",
       true},
      {R"({"Coins":12.5,"CheckUnlockWeapon":[true,true]})",
       assetCoins,
       0,
       {true, true},
       "member Coins",
       true},
  };
  const std::filesystem::path dir = dltest::FreshTestDir("pdm");
  for (const Case& c : cases) {
    StoreInFile(dir, c.stored);
    *record = GameData::DefaultAsset();
    const auto fresh = Launch();
    EXPECT_TRUE(dl::Log::Contains("GameData loaded from the store.")) << c.stored;
    EXPECT_EQ(record->Coins, c.coins) << c.stored;
    EXPECT_EQ(record->LevelCompleted, c.levelCompleted) << c.stored;
    EXPECT_EQ(record->CheckUnlockWeapon, c.weapons) << c.stored;
    if (c.skippedLog) {
      EXPECT_TRUE(dl::Log::Contains(std::string("GameData: skipped ") + c.skippedLog)) << c.stored;
    } else {
      EXPECT_FALSE(dl::Log::Contains("GameData: skipped")) << c.stored;
    }
    const std::vector<std::string> kept = KeptAside(dir);
    EXPECT_EQ(kept, c.keptAside ? std::vector<std::string>{c.stored} : std::vector<std::string>{})
        << c.stored;
  }
  dl::Prefs::Get().OpenInMemory();
  std::filesystem::remove_all(dir);
}

// The starting weapon is owned whatever the stored array says, and the next save stores it.
TEST_F(PersistentDataManagerTest, StartingWeaponStaysOwned) {
  struct Case {
    const char* stored;
    std::vector<bool> weapons;
  };
  const std::vector<Case> cases = {
      {R"({"Coins":10})", {true}},
      {R"({"Coins":10,"CheckUnlockWeapon":null})", {true}},
      {R"({"Coins":10,"CheckUnlockWeapon":[]})", {true}},
      {R"({"Coins":10,"CheckUnlockWeapon":[false,true]})", {true, true}},
  };
  for (const Case& c : cases) {
    dl::Prefs::Get().OpenInMemory();
    dl::Prefs::Get().SetString("GameData", c.stored);
    *record = GameData::DefaultAsset();
    const auto fresh = Launch();
    EXPECT_EQ(record->CheckUnlockWeapon, c.weapons) << c.stored;
    EXPECT_TRUE(record->IsWeaponOwned(0)) << c.stored;
    PersistentDataManager::instance->SaveData();
    auto saved = GameData::FromJson(dl::Prefs::Get().GetString("GameData"));
    ASSERT_TRUE(saved);
    ASSERT_FALSE(saved->CheckUnlockWeapon.empty()) << c.stored;
    EXPECT_TRUE(saved->CheckUnlockWeapon[0]) << c.stored << ": the saved array owns weapon 0";
  }
}

// A progress member the stored record lacks reads as a fresh record has it, not as the starting
// values of a first run: a record that says nothing of coins has none.
TEST_F(PersistentDataManagerTest, MissingProgressMembersReadAsAFreshRecordHasThem) {
  struct Case {
    const char* stored;
    int levelCompleted, weaponSelected, coins;
    std::vector<bool> weapons;
  };
  const std::vector<Case> cases = {
      {R"({"LevelCompleted":3,"WeaponSelected":1,"CheckUnlockWeapon":[true,true]})", 3, 1, 0, {true, true}},
      {R"({"Coins":700})", 0, 0, 700, {true}},
      {R"({"TotalScores":40})", 0, 0, 0, {true}},
  };
  for (const Case& c : cases) {
    dl::Prefs::Get().OpenInMemory();
    dl::Prefs::Get().SetString("GameData", c.stored);
    *record = GameData::DefaultAsset();
    record->LevelCompleted = 5;
    record->WeaponSelected = 2;
    record->CheckUnlockWeapon = {true, true, true, true, true};
    const auto fresh = Launch();
    EXPECT_TRUE(dl::Log::Contains("GameData loaded from the store.")) << c.stored;
    EXPECT_EQ(record->LevelCompleted, c.levelCompleted) << c.stored;
    EXPECT_EQ(record->WeaponSelected, c.weaponSelected) << c.stored;
    EXPECT_EQ(record->Coins, c.coins) << c.stored;
    EXPECT_EQ(record->CheckUnlockWeapon, c.weapons) << c.stored;
  }
}

// What prefs.json holds under "GameData" when it is not the usual text: the record itself as an
// object (a player who un-nested it by hand) is read as the record; anything else is kept in a
// file of its own before the quit save replaces it, and is never taken for a first run.
TEST_F(PersistentDataManagerTest, AnEntryThatIsNotTextIsReadOrKeptAside) {
  struct Case {
    const char* entry;  // the JSON value under "GameData" in the file
    bool read;          // restored as the record
    int coins, levelCompleted;
  };
  const int assetCoins = GameData::DefaultAsset().Coins;
  const std::vector<Case> cases = {
      {R"({"LevelCompleted":6,"Coins":900,"CheckUnlockWeapon":[true,false,true]})", true, 900, 6},
      {"5", false, assetCoins, 0},
      {"[true,false]", false, assetCoins, 0},
      {"2.5", false, assetCoins, 0},
      {"true", false, assetCoins, 0},
      {R"({"data":"{\"Coins\":900}"})", false, assetCoins, 0},
  };
  const std::filesystem::path dir = dltest::FreshTestDir("pdm");
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json") << R"({"GameData":)" << c.entry << "}";
    ASSERT_EQ(dl::Prefs::Get().Open(dir / "prefs.json"), dl::Prefs::OpenResult::Loaded) << c.entry;
    *record = GameData::DefaultAsset();
    {
      const auto fresh = Launch();
      EXPECT_FALSE(dl::Log::Contains("Game is played first time")) << c.entry;
      EXPECT_EQ(dl::Log::Contains("GameData loaded from the store."), c.read) << c.entry;
      EXPECT_EQ(record->Coins, c.coins) << c.entry;
      EXPECT_EQ(record->LevelCompleted, c.levelCompleted) << c.entry;
      fresh->Quit();
      fresh->Tick(dltest::kStep);
    }
    ASSERT_TRUE(dl::Prefs::Get().Flush());
    const std::vector<std::string> kept = KeptAside(dir);
    if (c.read) {
      EXPECT_TRUE(kept.empty()) << c.entry;
      EXPECT_EQ(record->CheckUnlockWeapon, (std::vector<bool>{true, false, true}));
    } else {
      ASSERT_EQ(kept.size(), 1u) << c.entry;
      EXPECT_EQ(nlohmann::json::parse(kept[0]), nlohmann::json::parse(c.entry)) << "kept as it stood";
    }
    // The quit save stores the record as text again, with the progress that was read.
    std::ifstream in(dir / "prefs.json");
    const nlohmann::json file = nlohmann::json::parse(in);
    ASSERT_TRUE(file["GameData"].is_string()) << c.entry;
    const auto saved = GameData::FromJson(file["GameData"].get<std::string>());
    ASSERT_TRUE(saved) << c.entry;
    EXPECT_EQ(saved->Coins, c.coins) << c.entry;
  }
  dl::Prefs::Get().OpenInMemory();
  std::filesystem::remove_all(dir);
}

TEST_F(PersistentDataManagerTest, NegativeLevelCompletedReadsAsNone) {
  for (const char* stored : {R"({"LevelCompleted":-4})", R"({"LevelCompleted":-2147483648})"}) {
    dl::Prefs::Get().SetString("GameData", stored);
    record->LevelCompleted = 5;
    const auto fresh = Launch();
    EXPECT_EQ(record->LevelCompleted, 0) << stored << ": level 1 stays open";
  }
}

TEST_F(PersistentDataManagerTest, QuitSavesTheWholeRecordAndLogsExactlyTheStoredText) {
  Boot();
  record->FirstPriorityBanner = "Unity";
  record->PlayerName = "Kim";
  engine.Quit();
  // Quit only asks for the end; the save is expected once the next frame has run.
  Frames(1);
  const std::string stored = dl::Prefs::Get().GetString("GameData");
  auto back = GameData::FromJson(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FirstPriorityBanner, "Unity");
  EXPECT_EQ(back->PlayerName, "Kim");
  // The save message has to be the last line logged, so anything that logs after it on the way out
  // breaks this check.
  EXPECT_EQ(dl::Log::Captured().back(), "GameData saved in the store: " + stored);
}

TEST_F(PersistentDataManagerTest, LaterCopyIsDestroyedAndDoesNotReload) {
  Boot();
  dl::Handle<PersistentDataManager> first = PersistentDataManager::instance;
  record->Coins = 5;  // a reload would put the asset's coins back
  // The record holds 5 and the store 42, so a second load would show up as 42.
  dl::Prefs::Get().SetString("GameData", R"({"Coins": 42})");
  engine.LoadScene("Loading");
  // The first frame switches the scene and brings the second manager; the next one passes the
  // switch point where it is destroyed.
  Frames(2);
  EXPECT_EQ(PersistentDataManager::instance, first);
  EXPECT_EQ(record->Coins, 5);
  int managers = 0;
  for (const auto& o : engine.objects()) managers += o->GetComponent<PersistentDataManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

}  // namespace
