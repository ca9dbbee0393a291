#pragma once
// A small level around combat: physics and navigation on a flat 60 x 60 m floor, the flow object
// on a chosen level, the level's kill counter with its targets, the real level controller with
// its two result panels (each a root whose first child is the animated box), the gameplay
// handler, and the kit's player standing at the origin facing +Z with a rifle (weapon 0) and a
// knife (weapon 1).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/EnemyHandler.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/FpsPlayerRig.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace dltest {

class CombatRig : public EngineTest {
 protected:
  struct Wall {
    glm::vec3 center, half;
  };
  // Solid boxes cut out of the walkable floor; a fixture sets them before SetUp runs.
  std::vector<Wall> walls;

  void SetUp() override {
    EngineTest::SetUp();
    engine.GetSystem<dl::PhysicsWorld>();
    engine.GetSystem<dl::InputSystem>();
    auto* floor = engine.CreateObject("Ground");
    floor->transform().localPosition = {0, -0.5f, 0};
    floor->AddComponent<dl::BoxCollider>()->size = {60, 1, 60};
    dl::NavGeometry g;
    g.AddGround({0, 0, 0}, {60, 60});
    for (const Wall& w : walls) {
      g.AddObstacle(w.center, w.half);
      auto* o = engine.CreateObject("Wall");
      o->transform().localPosition = w.center;
      o->AddComponent<dl::BoxCollider>()->size = 2.0f * w.half;
    }
    ASSERT_TRUE(engine.GetSystem<dl::NavigationSystem>().Build(g).ok());

    gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Gdata = std::make_shared<GameData>();
    gm->SelectedLevel = 1;
    auto* counter = engine.CreateObject("EnemyHandler");
    kills = counter->AddComponent<EnemyHandler>();
    kills->enemies = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    label = engine.CreateObject("KillCount")->AddComponent<dl::Text>();

    auto* ctl = engine.CreateObject("UIManager");
    ui = ctl->AddComponent<UIManager>();
    ui->Gdata = gm->Gdata;
    ui->LevelCompletePannel = Panel("LevelCompletePannel");
    ui->LevelFailedPannel = Panel("LevelFailedPannel");
    handler = ctl->AddComponent<GamePlayHandler>();
    handler->GameLevel = {{60.0f, {}, 1}};  // level 1 wakes the first enemy of its group

    dl::FpsRigOptions o;
    o.position = {0.0f, 0.92f, 0.0f};
    o.inputEnabled = true;
    rig = dl::BuildFpsPlayer(engine, o);
    dl::WeaponData rifle;
    rifle.name = "Rifle";
    rifle.damage = 25.0f;
    dl::AddWeapon(engine, *rig.holder, rifle);
    dl::WeaponData knife;
    knife.name = "Knife";
    knife.melee = true;
    knife.range = 2.0f;
    knife.meleeSwingDelay = 0.2f;
    dl::AddWeapon(engine, *rig.holder, knife);
    handler->Player1 = rig.root;
    ui->fpsMain = rig.root;
    rig.player->onDeath = [] {
      if (UIManager::Instance) UIManager::Instance->OnLevelFailedPannelShow();
    };
    Frames(1);
  }

  void TearDown() override {
    UIManager::Instance.Reset();
    GamePlayHandler::SharedInstance.Reset();
    EnemyHandler::instance.Reset();
    GameManager::Instance.Reset();
    EngineTest::TearDown();
  }

  dl::GameObject* Panel(const char* name) {
    dl::GameObject* root = engine.CreateObject(name);
    dl::GameObject* box = engine.CreateObject("Box", root);
    box->transform().localScale = glm::vec3(0.0f);
    engine.CreateObject("Next", box);
    root->SetActive(false);
    return root;
  }
  bool CompleteShown() const { return ui->LevelCompletePannel->activeSelf(); }
  bool FailedShown() const { return ui->LevelFailedPannel->activeSelf(); }
  void HideComplete() { ui->LevelCompletePannel->SetActive(false); }

  GameManager* gm = nullptr;
  EnemyHandler* kills = nullptr;
  dl::Text* label = nullptr;
  UIManager* ui = nullptr;
  GamePlayHandler* handler = nullptr;
  dl::FpsRig rig;
};

}  // namespace dltest
