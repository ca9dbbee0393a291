/*
 * Runs one decision per update: note whether the player is behind, settle on a target, then either
 * strike it or walk towards it. Outside code steers this through the public state, chiefly
 * huntPlayer, playerAttacked, target and targetBrain. Parts are looked up in Awake, the player and
 * the colliders in Start, and registry membership follows enabling and disabling.
 */
#include "platform/fpskit/NpcBrain.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/NpcRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"

namespace dl {

void NpcBrain::Awake() {
  GameObject* o = gameObject();
  if (!animator) animator = o->GetComponentInChildren<Animator>(true);
  if (!legacyAnimation) legacyAnimation = o->GetComponentInChildren<Animation>(true);
  if (!attack) attack = o->GetComponent<NpcAttack>();
  if (!agent) agent = o->GetComponent<NavMeshAgent>();
}

void NpcBrain::Start() {
  if (!playerObject) playerObject = engine().FindWithTag("Player");
  if (colliders.empty())
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
}

void NpcBrain::OnEnable() {
  engine().GetSystem<NpcRegistry>().Register(this);
}

void NpcBrain::OnDisable() {
  if (auto* reg = engine().FindSystem<NpcRegistry>()) reg->Unregister(this);
}

void NpcBrain::StopVoice() {
  if (!voice) return;
  if (AudioUtility* audio = AudioUtility::Existing()) audio->Stop(voice);
  // Clearing the voice makes a second call do nothing.
  voice = AudioVoice{};
}

NpcRegistry& NpcBrain::registry() const {
  return engine().GetSystem<NpcRegistry>();
}

FpsPlayer* NpcBrain::player() const {
  GameObject* p = playerObject.Get();
  return p ? p->GetComponent<FpsPlayer>() : nullptr;
}

CapsuleCollider* NpcBrain::playerCapsule() const {
  GameObject* p = playerObject.Get();
  return p ? p->GetComponent<CapsuleCollider>() : nullptr;
}

Weapon* NpcBrain::playerWeapon() const {
  FpsPlayer* p = player();
  return p ? p->currentWeapon() : nullptr;
}

void NpcBrain::Face(const glm::vec3& point, float dt) {
  Transform& t = transform();
  glm::vec3 d = point - t.position();
  d.y = 0.0f;
  // A point straight above or below gives no heading to turn to.
  if (glm::length(d) < 1e-4f) return;
  const float want = std::atan2(d.x, d.z);
  const glm::vec3 f = t.forward();
  const float have = std::atan2(f.x, f.z);
  // Wraps the difference into half a turn either way, so the short way round is taken: from 170 to
  // -170 degrees the raw -340 becomes +20. At 360 degrees per second and dt = 1/60 the clamp below
  // allows 6 of those per frame.
  float delta = std::remainder(want - have, 2.0f * glm::pi<float>());
  const float step = glm::radians(turnSpeed) * dt;
  delta = std::clamp(delta, -step, step);
  t.SetRotation(glm::angleAxis(have + delta, glm::vec3(0, 1, 0)));
}

void NpcBrain::Update() {
  const float dt = time().deltaTime;
  GameObject* walker = playerObject.Get();
  const FpsPlayer* body = player();
  // A player object without an FpsPlayer counts as alive while it is active.
  const bool playerAlive = walker && walker->activeInHierarchy() && (!body || !body->dead());

  // Behind: near, and on the far side of the plane through its shoulders.
  playerIsBehind = false;
  if (playerAlive) {
    const glm::vec3 to = walker->transform().position() - transform().position();
    const glm::vec3 flat(to.x, 0.0f, to.z);
    // Height is ignored. A negative dot product means more than 90 degrees off the facing
    // direction; a player 2 m directly behind gives -2.
    if (glm::length(flat) <= behindDistance && glm::dot(flat, transform().forward()) < 0.0f)
      playerIsBehind = true;
  }

  // A set targetBrain holds the hunt back, so a fight with another NPC goes on until that target
  // is dropped.
  if ((huntPlayer || playerAttacked) && playerAlive && !targetBrain) target = walker;
  GameObject* tgt = target.Get();
  if (tgt == walker && !playerAlive) tgt = nullptr;
  // An NPC target counts while its brain is on; a fallen one is let go.
  if (tgt && tgt != walker && targetBrain && !targetBrain->enabled()) tgt = nullptr;
  // Both handles are cleared together, since a leftover targetBrain would keep blocking the hunt
  // above. The hunt can then pick the player on the next update.
  if (!tgt || !tgt->activeInHierarchy()) {
    target.Reset();
    targetBrain.Reset();
    if (NavMeshAgent* a = agent.Get(); a && a->isActiveAndEnabled()) a->isStopped = true;
    return;
  }

  const glm::vec3 goal = tgt->transform().position();
  NpcAttack* strike = attack.Get();
  const float reach = strike ? strike->range : 0.0f;
  NavMeshAgent* a = agent.Get();
  // Within reach it stands, turns and tries every frame; TryAttack's own interval sets the pace.
  // Without an attack part it only follows.
  if (strike && glm::distance(goal, transform().position()) <= reach) {
    if (a && a->isActiveAndEnabled()) a->isStopped = true;
    Face(goal, dt);
    strike->TryAttack(tgt);
    return;
  }
  if (a && a->isActiveAndEnabled()) {
    a->isStopped = false;
    // Limits new destinations to one per repathInterval: at 60 frames per second and 0.25 s, about
    // every 15th frame.
    if (time().time >= nextPath_) {
      a->SetDestination(goal);
      nextPath_ = time().time + repathInterval;
    }
  }
}

}  // namespace dl
