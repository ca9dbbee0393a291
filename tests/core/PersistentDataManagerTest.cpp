#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineTest.h"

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
  EXPECT_EQ(record->TotalScores, 0);
  EXPECT_FALSE(record->PlayerName.has_value());
  EXPECT_TRUE(record->PlayButtonInstertial) << "advertising fields are not restored";
}

TEST_F(PersistentDataManagerTest, InvalidStoredTextIsLoggedAndNothingCopied) {
  for (const char* bad : {R"({"Coins": 999, "LevelCompleted": "x"})", "{broken", "[true]"}) {
    dl::Engine fresh;
    fresh.RegisterScene("Loading", [this](dl::Engine& e) {
      e.CreateObject("pdm")->AddComponent<PersistentDataManager>()->gameData = record;
    });
    dl::Log::Clear();
    dl::Prefs::Get().SetString("GameData", bad);
    fresh.LoadScene("Loading");
    fresh.Tick(dltest::kStep);
    EXPECT_EQ(record->Coins, GameData::DefaultAsset().Coins) << bad;
    EXPECT_TRUE(dl::Log::Contains("couldn't be read")) << bad;
  }
}

TEST_F(PersistentDataManagerTest, QuitSavesTheWholeRecordAndLogsExactlyTheStoredText) {
  Boot();
  record->FirstPriorityBanner = "Unity";
  record->PlayerName = "Kim";
  engine.Quit();
  Frames(1);
  const std::string stored = dl::Prefs::Get().GetString("GameData");
  auto back = GameData::FromJson(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FirstPriorityBanner, "Unity");
  EXPECT_EQ(back->PlayerName, "Kim");
  EXPECT_EQ(dl::Log::Captured().back(), "GameData saved in the store: " + stored);
}

TEST_F(PersistentDataManagerTest, LaterCopyIsDestroyedAndDoesNotReload) {
  Boot();
  dl::Handle<PersistentDataManager> first = PersistentDataManager::instance;
  record->Coins = 5;  // a reload would put the asset's coins back
  dl::Prefs::Get().SetString("GameData", R"({"Coins": 42})");
  engine.LoadScene("Loading");
  Frames(2);
  EXPECT_EQ(PersistentDataManager::instance, first);
  EXPECT_EQ(record->Coins, 5);
  int managers = 0;
  for (const auto& o : engine.objects()) managers += o->GetComponent<PersistentDataManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

}  // namespace
