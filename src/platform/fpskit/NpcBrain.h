#pragma once
// The base mind of a non-player character: whom it fights (the player or another faction's
// NPC), walking there over the navigation mesh, turning to face and attacking in range, and the
// state the game's damage handling reads and writes (alerted by a hit, the player standing
// behind it for a backstab, when it was last attacked, its voice).
//
// A brain hunts the player while huntPlayer or playerAttacked is set and otherwise keeps the
// target it was given; a target that dies or goes away is dropped. Brains are listed in the
// scene's NpcRegistry while enabled.
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioUtility.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {

class Animation;
class Animator;
class CapsuleCollider;
class Collider;
class FpsPlayer;
class GameObject;
class NavMeshAgent;
class NpcAttack;
class NpcRegistry;
class NpcSpawner;
class Weapon;

class NpcBrain : public Component {
 public:
  NpcBrain() { Think(ThinkUpdate); }

  // --- State the game's damage handling reads and writes -----------------------------------
  bool damaged = false;  // already alerted by a hit
  bool huntPlayer = false;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;  // the player hurt it: it hunts the player
  Handle<GameObject> target;
  float targetEyeHeight = 0.0f;
  Handle<NpcBrain> targetBrain;  // when the target is another NPC
  int factionNum = 1;
  float eyeHeight = 1.6f;
  bool playerIsBehind = false;   // refreshed every frame
  double lastAttackTime = -1.0;  // game time of the last hit it took
  AudioVoice voice;              // its last cry, so death can cut it short
  void StopVoice();

  // --- Parts ----------------------------------------------------------------------------------
  // The player's body; found by the "Player" tag at start when empty.
  Handle<GameObject> playerObject;
  bool spawned = false;
  Handle<NpcSpawner> spawner;
  bool useAnimator = false;
  Handle<Animator> animator;                // looked up when empty
  Handle<Animation> legacyAnimation;        // looked up when empty
  Handle<NpcAttack> attack;                 // looked up when empty
  Handle<NavMeshAgent> agent;               // looked up when empty
  std::vector<Handle<Collider>> colliders;  // its hierarchy's colliders, collected at start

  // --- Tuning ---------------------------------------------------------------------------------
  float behindDistance = 3.0f;   // how near the player must be to count as behind
  float repathInterval = 0.25f;  // seconds between new destinations while chasing
  float turnSpeed = 360.0f;      // degrees per second when facing its target in range

  // The scene's registry (the death code unregisters a falling character early).
  NpcRegistry& registry() const;
  FpsPlayer* player() const;
  GameObject* playerWalker() const { return playerObject.Get(); }
  CapsuleCollider* playerCapsule() const;
  Weapon* playerWeapon() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Face(const glm::vec3& point, float dt);
  double nextPath_ = 0.0;
};

}  // namespace dl
