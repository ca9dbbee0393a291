#include "scenes/EnemyPrefabs.h"

#include <functional>

#include "combat/AiScript.h"
#include "combat/CharacterDamage.h"
#include "combat/EnemyScript.h"
#include "combat/PlayerWeaponHits.h"
#include "combat/RayCastShootingOfEnemy.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/BodyRemover.h"
#include "platform/fpskit/BodySettle.h"
#include "platform/fpskit/FpsLayers.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/PlayClipAtPosition.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshParts.h"
#include "platform/render/ParticleBurst.h"
#include "scenes/EnemyKinds.h"
#include "scenes/SoundAssets.h"
#include "scenes/art/EnemyArt.h"
#include "scenes/art/FigureClips.h"
#include "scenes/art/FigureCulling.h"
#include "scenes/art/Figures.h"

namespace {

constexpr float kStepHearing = 12.0f;  // metres: footsteps further off are not played

glm::quat Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

int Variant(const std::string& name) {
  return static_cast<int>(std::hash<std::string>{}(name)&3u);
}

// The spawn point moved onto the walkable surface when there is one near it.
glm::vec3 OnMesh(dl::Engine& e, glm::vec3 p) {
  if (const auto* nav = e.FindSystem<dl::NavigationSystem>()) {
    dl::NavHit hit;
    if (nav->SamplePosition(p, 3.0f, hit)) return hit.position;
  }
  return p;
}

void Place(dl::Engine& e, dl::GameObject& root, const EnemySpawn& spawn) {
  root.transform().localPosition = OnMesh(e, spawn.position);
  root.transform().localRotation = Yaw(spawn.yawDegrees);
}

dl::NavMeshAgent* Agent(dl::GameObject& root, float speed) {
  auto* a = root.AddComponent<dl::NavMeshAgent>();
  a->radius = 0.4f;
  a->height = 1.8f;
  a->speed = speed;
  a->angularSpeed = 300.0f;
  a->acceleration = 10.0f;
  return a;
}

dl::CapsuleCollider* Body(dl::GameObject& root) {
  auto* c = root.AddComponent<dl::CapsuleCollider>();
  c->radius = 0.35f;
  c->height = 1.8f;
  c->center = {0.0f, 0.9f, 0.0f};
  return c;
}

void PlayNear(dl::GameObject* at, const dl::AudioClipPtr& clip, float volume, float hearing) {
  if (!at || !clip) return;
  dl::PlayClipAtPosition(at->engine(), clip, at->transform().position(), volume, 1.0f, 1.0f, 1.0f, hearing);
}

dl::GameObject* Figure(dl::Engine& e, enemykinds::Look look, const std::string& name) {
  if (look == enemykinds::Look::kSoldier) return art::BuildSoldierFigure(e, name);
  return art::BuildZombieFigure(e, Variant(name), name);
}

// A zombie's dead body: its own figure (the look and variant of the living one, so the pose
// copied by limb names fits) with its limbs as a ragdoll, simulated from the first frame so it
// falls from where the zombie stood, and lies still (no longer simulated) once it has fallen. It
// lies on the "Ignore Raycast" layer: shots, the eye and the player's body go through it. Its
// remover starts off; the death hands it the stay time.
dl::Prefab ZombieBody(enemykinds::Look look, std::string name) {
  return [look, name](dl::Engine& e) {
    dl::GameObject* body = look == enemykinds::Look::kSoldier
                               ? art::BuildSoldierFigure(e, name + " body")
                               : art::BuildZombieFigure(e, Variant(name), name + " body");
    art::AddRagdoll(e, *body, dl::kIgnoreRaycastLayer);
    for (dl::Rigidbody* rb : body->GetComponentsInChildren<dl::Rigidbody>()) rb->SetKinematic(false);
    // The joints hold the limbs together; limbs that overlap in the living pose (arms against
    // the hips) would push each other for ever and the body would never come to rest.
    auto& physics = e.GetSystem<dl::PhysicsWorld>();
    const std::vector<dl::Collider*> limbs = body->GetComponentsInChildren<dl::Collider>();
    for (size_t i = 0; i < limbs.size(); ++i)
      for (size_t j = i + 1; j < limbs.size(); ++j) physics.IgnoreCollision(limbs[i], limbs[j]);
    body->AddComponent<dl::BodySettle>();
    body->AddComponent<dl::BodyRemover>()->SetEnabled(false);
    return body;
  };
}

// The catch radius is measured from the zombie's feet to the middle of the player's capsule
// (0.9 m up), and a running zombie stops over v^2 / 2a (its agent's 10 m/s^2) after it decides
// to stand: the shipped radii leave it 1.3-1.4 m from the player's eye, at arm's length.
dl::GameObject* BuildZombie(dl::Engine& e, const EnemySpawn& spawn, const EnemyWiring& wiring,
                            const enemykinds::EnemyKind& t) {
  dl::GameObject* root = Figure(e, t.look, spawn.name);
  root->tag = "Enemy";
  root->layer = dl::kNpcLayer;
  Place(e, *root, spawn);
  Agent(*root, t.walkSpeed);
  Body(*root);
  auto* rb = root->AddComponent<dl::Rigidbody>();
  rb->SetMass(70.0f);
  rb->SetKinematic(true);  // the agent moves it; it only stands in the way
  auto* animator = root->AddComponent<dl::Animator>();
  animator->SetController(art::ZombieController());
  e.GetSystem<art::FigureCulling>().Add(animator);

  const dl::SoundBank& sounds = GameSounds();
  auto* hp = root->AddComponent<CharacterDamage>();
  hp->bloodPartical = art::BloodSplash;
  hp->blood = art::BloodPool;
  hp->dieSound = sounds.Get("zombiegroan");
  hp->enemyCount = wiring.killCountLabel;
  hp->hitPoints = t.hitPoints;
  hp->deadReplacement = ZombieBody(t.look, spawn.name);
  hp->removeBody = true;
  hp->bodyStayTime = t.bodyStayTime;

  auto* brain = root->AddComponent<EnemyScript>();
  brain->AreaToChase = t.chaseRadius;
  brain->AreaToCatch = t.catchRadius;
  brain->enemy = rb;
  brain->objectToChase = wiring.player;
  brain->agentWalkSpeed = t.walkSpeed;
  brain->agentRunSpeed = t.runSpeed;
  brain->blowDamage = t.attackDamage;
  brain->hearingRadius = t.hearingRadius;
  brain->DestroyPartical = art::DeathPuff(e, root);

  // The blow lands when the arms come down in the attack motion.
  const dl::Handle<EnemyScript> self(brain);
  const dl::AudioClipPtr swipe = sounds.Get("zombiattack"), step = sounds.Get("footstep");
  animator->OnEvent("Hit", [self, swipe] {
    if (!self) return;
    self->applayDamg();
    PlayNear(self->gameObject(), swipe, 0.8f, 30.0f);
  });
  animator->OnEvent("Step", [self, step] {
    if (self) PlayNear(self->gameObject(), step, 0.35f, kStepHearing);
  });
  return root;
}

dl::GameObject* BuildShooter(dl::Engine& e, const EnemySpawn& spawn, const EnemyWiring& wiring,
                             const enemykinds::EnemyKind& t) {
  dl::GameObject* root = Figure(e, t.look, spawn.name);
  root->layer = dl::kNpcLayer;
  Place(e, *root, spawn);
  // It keeps its distance: the agent stops short of the player instead of running into it.
  Agent(*root, t.runSpeed)->stoppingDistance = t.stopDistance;
  Body(*root);
  auto* anim = root->AddComponent<dl::Animation>();
  anim->playAutomatically = false;
  anim->AddClip(art::FigureClip(art::FigureMotion::kRun), "run");
  anim->AddClip(art::FigureClip(art::FigureMotion::kShoot), "shoot");
  anim->AddClip(art::FigureClip(art::FigureMotion::kDie), "Die");

  // Where the raised rifle's muzzle is: level, at chest height, clear of its own capsule.
  dl::GameObject* muzzle = dl::MakePivot(e, root, "GunPoint", {0.27f, 1.45f, 1.2f});
  auto* gun = root->AddComponent<RayCastShootingOfEnemy>();
  gun->GunPoint = muzzle;
  gun->Muzzelflash = art::MuzzleFlash(e, muzzle, glm::vec3(0.0f));
  gun->shotSound = GameSounds().Get("Shot");
  gun->range = t.gunRange;
  gun->damage = t.attackDamage;
  auto* ai = root->AddComponent<AiScript>();
  ai->target = wiring.player;
  ai->enemyCount = wiring.killCountLabel;
  // The shipped range fires only at a player who can see it through the levels' haze.
  ai->ShootingRange = t.shootingRange;
  ai->startHealth = static_cast<int>(t.hitPoints);
  return root;
}

// A rifle that falls to the ground and is picked up by walking over it.
dl::GameObject* RiflePickup(dl::Engine& e) {
  dl::GameObject* root = e.CreateObject("RiflePickup");
  art::BuildWeapon(e, art::WeaponKind::kRifle, root);
  auto* solid = root->AddComponent<dl::BoxCollider>();
  solid->size = {0.08f, 0.16f, 0.9f};
  solid->center = {0.0f, 0.04f, 0.2f};
  root->AddComponent<dl::Rigidbody>()->SetMass(3.5f);
  auto* zone = root->AddComponent<dl::SphereCollider>();
  zone->radius = 0.7f;
  zone->isTrigger = true;
  auto* pickup = root->AddComponent<dl::WeaponPickup>();
  pickup->weaponIndex = 0;
  pickup->rounds = 60;
  return root;
}

dl::GameObject* BuildGunman(dl::Engine& e, const EnemySpawn& spawn, const EnemyWiring& wiring,
                            const enemykinds::EnemyKind& t) {
  dl::GameObject* root = Figure(e, t.look, spawn.name);
  Place(e, *root, spawn);
  art::AddRagdoll(e, *root, dl::kNpcLayer);
  for (const char* part : {"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"})
    if (dl::GameObject* limb = root->FindChild(part)) {
      auto* relay = limb->AddComponent<dl::BodyPartRelay>();
      relay->owner = root;
      relay->damageMultiplier = std::string_view(part) == "Head" ? 3.0f : 1.0f;
    }
  Agent(*root, t.runSpeed);
  auto* anim = root->AddComponent<dl::Animation>();
  anim->AddClip(art::FigureClip(art::FigureMotion::kRun), "run");
  anim->clip = "run";
  dl::GameObject* rifle = root->FindChild("Rifle");
  dl::GameObject* muzzle = rifle ? rifle->FindChild("Muzzle") : nullptr;
  auto* attack = root->AddComponent<dl::NpcAttack>();
  attack->melee = false;
  attack->range = t.attackRange;
  attack->damage = t.attackDamage;
  attack->interval = t.attackInterval;
  if (muzzle) attack->muzzleFlash = art::MuzzleFlash(e, muzzle, glm::vec3(0.0f));
  auto* brain = root->AddComponent<dl::NpcBrain>();
  brain->huntPlayer = true;
  brain->playerObject = wiring.player;
  auto* remover = root->AddComponent<dl::BodyRemover>();
  remover->SetEnabled(false);
  auto* hp = root->AddComponent<CharacterDamage>();
  hp->gunObj = rifle;
  hp->gunItem = RiflePickup;
  hp->removeBody = true;
  hp->hitPoints = t.hitPoints;
  hp->dieSound = GameSounds().Get("soldiercry");
  hp->bloodPartical = art::BloodSplash;
  hp->enemyCount = wiring.killCountLabel;
  return root;
}

void RouteHits(const EnemyWiring& wiring) {
  if (dl::GameObject* player = wiring.player.Get())
    if (auto* holder = player->GetComponentInChildren<dl::WeaponHolder>(true)) RoutePlayerWeaponHits(*holder);
}

}  // namespace

bool IsKnownEnemyKind(std::string_view kind) {
  return enemykinds::FindEnemyKind(kind) != nullptr;
}

bool CountsAsZombie(std::string_view kind) {
  const enemykinds::EnemyKind* k = enemykinds::FindEnemyKind(kind);
  return k && k->counter == enemykinds::Counter::kZombies;
}

dl::GameObject* BuildEnemy(dl::Engine& engine, const EnemySpawn& spawn, const EnemyWiring& wiring) {
  const enemykinds::EnemyKind* kind = enemykinds::FindEnemyKind(spawn.kind);
  if (!kind) {
    dl::Log::Write("enemy: unknown kind '" + spawn.kind + "'");
    return nullptr;
  }
  return BuildEnemy(engine, spawn, wiring, *kind);
}

dl::GameObject* BuildEnemy(dl::Engine& engine, const EnemySpawn& spawn, const EnemyWiring& wiring,
                           const enemykinds::EnemyKind& kind) {
  // Fields are filled before any component wakes; the enemy then sleeps until it is woken.
  engine.BeginBatch();
  dl::GameObject* root = nullptr;
  switch (kind.archetype) {
    case enemykinds::Archetype::kZombie:
      root = BuildZombie(engine, spawn, wiring, kind);
      break;
    case enemykinds::Archetype::kShooter:
      root = BuildShooter(engine, spawn, wiring, kind);
      break;
    case enemykinds::Archetype::kGunman:
      root = BuildGunman(engine, spawn, wiring, kind);
      break;
  }
  root->SetActive(false);
  engine.EndBatch();
  RouteHits(wiring);
  return root;
}
