#pragma once
// The armed enemy: runs at its target over the navigation mesh and, each time its fire
// permission comes on (it flips every 2 s of real time, and each shot clears it) with the target
// within ShootingRange, stands, faces the target and fires one shot through the
// RayCastShootingOfEnemy on its object. Its health is its own: every hit of the player's weapon
// takes 30, and at 0 or below it plays "Die", stops shooting and 2 s later counts its kill on the
// level's GamePlayHandler (and on the HUD's kill label, when one is wired) and is removed. Legacy clips
// "run", "shoot" and "Die".
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {
class Animation;
class NavMeshAgent;
class Text;
}  // namespace dl

class AiScript : public dl::Component {
 public:
  AiScript() { Think(dl::ThinkUpdate); }

  dl::Handle<dl::GameObject> target;
  float ShootingRange = 200.0f;
  bool shootingCheck = false;
  int EnemyHealth = 100;
  int startHealth = 100;                      // EnemyHealth when it starts
  dl::Handle<dl::NavMeshAgent> navMeshAgent;  // looked up at start
  float distanceToTarget = std::numeric_limits<float>::infinity();
  dl::Handle<dl::Animation> anim;   // looked up at start
  dl::Handle<dl::Text> enemyCount;  // HUD kill label; optional, left alone when unset

  void EnemyDamage();
  void EnemyDie();
  void DestroyEnemy();

  bool removalScheduled() const { return removing_; }

  void Start() override;
  void Update() override;

 private:
  dl::Task FirePermission();
  void FaceTarget(const glm::vec3& at);
  bool removing_ = false;
};
