// The level's kill counter: the target of the level being played, and one registered counter per
// level scene.
#include <gtest/gtest.h>

#include <vector>

#include "combat/EnemyHandler.h"
#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

class EnemyHandlerTest : public dltest::EngineTest {
 protected:
  // Read when the scene is built, so a test that wants two handlers must set it before loading the
  // level.
  int handlers = 1;
  void SetUp() override {
    EngineTest::SetUp();
    engine.RegisterScene("Boot",
                         [](dl::Engine& e) { e.CreateObject("GameManager")->AddComponent<GameManager>(); });
    engine.RegisterScene("GameplayZ", [this](dl::Engine& e) {
      for (int i = 0; i < handlers; ++i) {
        dl::GameObject* o = e.CreateObject("EnemyHandler");
        auto* h = o->AddComponent<EnemyHandler>();
        // One target per level, ten in all, with level 1 at index 0. The label sits on the same
        // object, so it is rebuilt with the scene.
        h->enemies = {3, 5, 6, 8, 9, 10, 12, 14, 15, 18};
        h->total = o->AddComponent<dl::Text>();
      }
    });
    Load("Boot");
  }
  void Load(const char* scene) {
    engine.LoadScene(scene);
    Frames(2);
  }
};

TEST_F(EnemyHandlerTest, TheHudShowsTheTargetOfTheLevelBeingPlayed) {
  struct Case {
    int level;
    int target;
    const char* label;
  };
  // Level 4 reads index 3, which holds 8. Levels 0 and 11 fall just outside the ten entries and
  // must give a target of 0 and a log entry, not a read past the list.
  const Case kCases[] = {{1, 3, "/ 3"}, {4, 8, "/ 8"}, {10, 18, "/ 18"}, {0, 0, "/ 0"}, {11, 0, "/ 0"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.level);
    // Empties the log so that a missing target reported for one level is not found again for the
    // next.
    dl::Log::Clear();
    // The level is chosen before the scene loads because the handler takes its target while
    // starting. The manager comes from the boot scene and has to outlive each change of scene.
    GameManager::Instance->SelectedLevel = c.level;
    Load("GameplayZ");
    EXPECT_EQ(EnemyHandler::instance->totalEnemies, c.target);
    EXPECT_EQ(EnemyHandler::instance->total->text, c.label);
    EXPECT_EQ(dl::Log::Contains("no kill target"), c.target == 0);
  }
}

TEST_F(EnemyHandlerTest, EachLevelSceneCountsFromZeroAndTheFirstHandlerStaysRegistered) {
  handlers = 2;
  GameManager::Instance->SelectedLevel = 2;
  Load("GameplayZ");
  std::vector<EnemyHandler*> made;
  // Collects the handlers in the order the engine lists its objects; the registered one must be
  // the first found.
  for (const auto& o : engine.objects())
    if (auto* h = o->GetComponent<EnemyHandler>()) made.push_back(h);
  ASSERT_EQ(made.size(), 2u);
  EnemyHandler* first = EnemyHandler::instance.Get();
  EXPECT_EQ(first, made[0]) << "a second handler does not replace the first";
  // Both counters get values other than 0, so a count carried over the reload would show.
  first->enemykiled = 4;
  first->enemykill = 2;
  // Two handlers are built again, and the registration must now point to a live one with fresh
  // counters.
  Load("GameplayZ");  // a restart reloads the scene
  ASSERT_NE(EnemyHandler::instance.Get(), nullptr);
  EXPECT_EQ(EnemyHandler::instance->enemykiled, 0);
  EXPECT_EQ(EnemyHandler::instance->enemykill, 0);
}

}  // namespace
