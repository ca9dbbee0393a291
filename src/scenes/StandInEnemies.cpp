#include "scenes/StandInEnemies.h"

#include "combat/EnemyHandler.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsLayers.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Figures.h"

namespace standin {
namespace {

class StandInHealth : public dl::Component {
 public:
  StandInHealth() { Think(dl::kThinkUpdate); }
  float hitPoints = 100.0f;
  bool zombie = true;
  float sight = 18.0f;
  dl::Handle<dl::Text> label;

  void Update() override {
    auto* brain = gameObject()->GetComponent<dl::NpcBrain>();
    if (!brain || brain->huntPlayer || !brain->playerObject) return;
    const glm::vec3 d = brain->playerObject->transform().position() - transform().position();
    // Nothing in this class switches the hunt off again, so from here on Update returns early.
    if (glm::length(d) < sight) brain->huntPlayer = true;
  }

  void Hit(float damage) {
    // Further hits on an enemy already dead stop here, so one death is counted once. At 35 a hit
    // the points go 65, 30, -5 and the third hit kills.
    if (hitPoints <= 0.0f) return;
    hitPoints -= damage;
    if (auto* brain = gameObject()->GetComponent<dl::NpcBrain>()) brain->huntPlayer = true;
    if (hitPoints > 0.0f) return;
    Count();
    engine().Destroy(gameObject());
  }

 private:
  void Count() {
    // Runners count as zombies too, since BuildEnemy sets the flag for every kind but "shooter".
    if (zombie) {
      if (!EnemyHandler::instance) return;
      EnemyHandler& h = *EnemyHandler::instance;
      ++h.enemykiled;
      if (dl::Text* t = label.Get()) t->text = std::to_string(h.enemykiled);
      if (h.enemykiled >= h.totalEnemies && UIManager::Instance) UIManager::Instance->DelayLevelComplete();
    } else if (GamePlayHandler::SharedInstance) {
      ++GamePlayHandler::SharedInstance->EnemyKilledCounter;
      GamePlayHandler::SharedInstance->ChecklevelPass();
    }
  }
};

}  // namespace

bool IsKnownEnemyKind(std::string_view kind) {
  return kind == "zombie" || kind == "runner" || kind == "shooter";
}

bool IsKnownPropKind(std::string_view kind) {
  return kind == "food" || kind == "ring_lift" || kind == "climb_trigger";
}

dl::GameObject* BuildEnemy(dl::Engine& e, const EnemySpawn& s, const EnemyWiring& w) {
  const bool zombie = s.kind != "shooter";
  e.BeginBatch();
  dl::GameObject* root = e.CreateObject(s.name);
  root->layer = dl::kNpcLayer;
  root->transform().localPosition = s.position;
  root->transform().localRotation = glm::angleAxis(glm::radians(s.yawDegrees), glm::vec3(0, 1, 0));
  // The length of the name picks the zombie look, so names of equal length get the same one.
  dl::BuildFigure(e, zombie ? dl::FigureLook::Zombie(static_cast<int>(s.name.size())) : dl::FigureLook::Soldier(),
                  root, "Body");
  auto* cap = root->AddComponent<dl::CapsuleCollider>();
  cap->radius = 0.4f;
  cap->height = 1.8f;
  cap->center = {0.0f, 0.9f, 0.0f};
  auto* agent = root->AddComponent<dl::NavMeshAgent>();
  agent->speed = s.kind == "runner" ? 4.2f : zombie ? 1.6f : 2.4f;
  agent->radius = 0.4f;
  // Both stopping distances lie inside the attack range set below (1.2 of 1.8, 10 of 22), so an
  // enemy that has halted there can still reach the player.
  agent->stoppingDistance = zombie ? 1.2f : 10.0f;
  auto* attack = root->AddComponent<dl::NpcAttack>();
  attack->melee = zombie;
  attack->range = zombie ? 1.8f : 22.0f;
  attack->damage = 10.0f;
  attack->interval = zombie ? 1.5f : 2.0f;
  auto* brain = root->AddComponent<dl::NpcBrain>();
  brain->playerObject = w.player;
  auto* health = root->AddComponent<StandInHealth>();
  health->zombie = zombie;
  health->label = w.killCountLabel;
  health->sight = zombie ? 16.0f : 24.0f;
  // Handed back inactive, so the caller has to activate it.
  root->SetActive(false);
  e.EndBatch();
  return root;
}

dl::GameObject* BuildProp(dl::Engine& e, const PropSpawn& s, const dl::Handle<dl::GameObject>&) {
  dl::GameObject* root = e.CreateObject(s.kind);
  root->transform().localPosition = s.position;
  return root;
}

void OnPlayerHit(dl::GameObject* hit, float damage) {
  // The hit may be on a child object, so the search climbs to the nearest one with health and
  // stops there; a null hit does nothing.
  for (dl::GameObject* o = hit; o; o = o->parent())
    if (auto* h = o->GetComponent<StandInHealth>()) {
      h->Hit(damage);
      return;
    }
}

}  // namespace standin
