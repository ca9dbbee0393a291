// Every test level's enemies as the level scene builds them (tests/scenes/content): once the objectives
// are read they wake, each one hurts a player who comes near it, dies to the player's own weapon,
// and the kills complete the level (which may come before the last of them falls: zombie kills
// count towards a target that can be below the number woken). The player is carried from enemy to enemy and
// its shots are aimed at each one's chest; its hit points are raised so that a long level cannot fail first.
#include <gtest/gtest.h>

#include <string>

#include "level/GamePlayHandler.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/nav/NavigationSystem.h"
#include "support/LevelScene.h"

namespace {

class LevelEnemies : public dltest::LevelSceneTest {
 protected:
  // Each level as a first launch starts it, with its objectives read.
  void StartLevel(int n) {
    LaunchLevel(n, {});
    Confirm();
  }

  // A walkable spot `away` metres from the enemy, towards where the player stands if it can.
  bool Beside(const glm::vec3& enemy, const glm::vec3& from, float away, glm::vec3& spot) {
    const auto& nav = E().GetSystem<dl::NavigationSystem>();
    glm::vec3 dir = from - enemy;
    dir.y = 0.0f;
    const float start = glm::length(dir) > 0.1f ? std::atan2(dir.x, dir.z) : 0.0f;
    for (int k = 0; k < 16; ++k) {
      const float a = start + 0.3927f * static_cast<float>(k);
      dl::NavHit hit;
      const glm::vec3 want = enemy + away * glm::vec3(std::sin(a), 0.0f, std::cos(a));
      if (nav.SamplePosition(want, 0.5f, hit) && !nav.Raycast(enemy, hit.position).hit) {
        spot = hit.position;
        return true;
      }
    }
    return false;
  }
};

TEST_F(LevelEnemies, InEveryLevelTheWokenEnemiesHurtThePlayerDieToItsWeaponAndCompleteTheLevel) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartLevel(level);
    GamePlayHandler& gp = *GamePlayHandler::SharedInstance;
    UIManager& ui = *UIManager::Instance;
    ui.TimerObject->GetComponent<TimerScript>()->timeLeft = 900.0f;
    dl::GameObject* player = gp.Player1.Get();
    auto* body = player->GetComponent<dl::FpsPlayer>();
    body->hitPoints = 1e6f;
    int hurt = 0;
    auto before = body->onDamaged;
    body->onDamaged = [&, before](float d, dl::GameObject* a, bool m) {
      ++hurt;
      if (before) before(d, a, m);
    };
    dl::Weapon* gun = body->weapons->currentWeapon();
    ASSERT_NE(gun, nullptr);
    dl::GameObject* sight = E().CreateObject("TestSight");
    gun->aim = sight;

    const auto& group = level <= 5 ? gp.EnemyMode1 : gp.EnemyMode2;
    ASSERT_GE(static_cast<int>(group.size()), gp.EnemyActivated);
    // Once the target is met nothing hurts the player any more: the level is won.
    for (int i = 0; i < gp.EnemyActivated && !ui.ResultDecided(); ++i) {
      const dl::Handle<dl::GameObject> enemy = group[static_cast<size_t>(i)];
      SCOPED_TRACE(enemy ? enemy->name() : std::string("(gone)"));
      if (!enemy) continue;  // shot down on the way to another
      ASSERT_TRUE(enemy->activeSelf());
      glm::vec3 spot;
      ASSERT_TRUE(Beside(enemy->transform().position(), player->transform().position(), 4.0f, spot));
      player->transform().SetPosition(spot + glm::vec3(0.0f, 0.92f, 0.0f));
      const int hurtBefore = hurt;
      for (int f = 0; f < 60 * 8 && hurt == hurtBefore; ++f) Frames(1);
      EXPECT_GT(hurt, hurtBefore) << "it never hurt the player standing 4 m from it";
      const auto done = [&] { return !enemy || ui.LevelCompletePannel->activeSelf(); };
      for (int f = 0; f < 60 * 10 && !done(); ++f) {
        const dl::Transform& eye = body->cameraObject->transform();
        sight->transform().SetPosition(eye.position());
        sight->transform().LookAt(enemy->transform().position() + glm::vec3(0.0f, 1.2f, 0.0f));
        gun->TryFire();
        Frames(1);
      }
      EXPECT_TRUE(done()) << "still standing after 10 s of fire";
    }
    for (int f = 0; f < 60 * 3 && !ui.LevelCompletePannel->activeSelf(); ++f) Frames(1);
    EXPECT_TRUE(ui.LevelCompletePannel->activeSelf());
    EXPECT_FALSE(ui.LevelFailedPannel->activeSelf());
  }
}

}  // namespace
