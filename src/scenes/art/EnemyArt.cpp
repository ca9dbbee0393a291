/*
 * Dresses the stock primitive figures as zombies and soldiers, gives them motion and physics, and
 * makes the particle effects around them. The clips drive limb pivots by path, while the figure
 * builders and the ragdoll look up the same pivots by name, so those names tie this code to
 * BuildFigure. Clips and the animator controller are built once and shared, whereas figures and
 * effects are created anew on each call. AddRagdoll needs a finished figure, because it attaches
 * to pivots that already exist.
 */
#include "scenes/art/EnemyArt.h"

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "scenes/art/FigureClips.h"
#include "scenes/art/Figures.h"

namespace art {
namespace {

using K = dl::PrimitiveKind;

using namespace pivot;

dl::Material Mat(glm::vec4 c, float smooth = 0.12f) {
  return dl::Material::Colored(c, smooth);
}

dl::ClipPtr BuildShamble() {
  // One leg strides, the other drags; the body rolls over the good leg and the head lolls.
  const float p = 1.3f;
  dl::AnimationClip c("walk", dl::WrapMode::Loop);
  // The curves are offsets on the figure's rest pose. Taken as absolute values they would drop the
  // hips from 0.95 to about 0 and undo the zombie's raised arms and stoop.
  c.relative = true;
  // Limbs hang along -Y, so a negative X angle swings them forward. On top of the left leg's rest
  // angle of -8 this runs from -36 to 14 degrees.
  c.AddCurve(kLeftLeg, dl::AnimProperty::EulerX, LoopCurve(p, {-28, -6, 22, 6, -28}));
  // With the rest angle of 10 this leg only moves between 20 and -2 degrees, so it hardly passes
  // the body and seems to drag.
  c.AddCurve(kRightLeg, dl::AnimProperty::EulerX, LoopCurve(p, {10, 4, -12, -2, 10}));
  c.AddCurve(kLeftArm, dl::AnimProperty::EulerX, LoopCurve(p, {6, 0, -6, 0, 6}));
  c.AddCurve(kRightArm, dl::AnimProperty::EulerX, LoopCurve(p, {-4, 0, 8, 0, -4}));
  c.AddCurve(kHips, dl::AnimProperty::PositionY, LoopCurve(p, {0, 0.03f, -0.02f, 0.01f, 0}));
  c.AddCurve(kSpine, dl::AnimProperty::EulerZ, LoopCurve(p, {-6, 0, 6, 0, -6}));
  c.AddCurve(kSpine, dl::AnimProperty::EulerX, LoopCurve(p, {8, 10, 8, 10, 8}));
  c.AddCurve(kHead, dl::AnimProperty::EulerZ, LoopCurve(p, {8, -4, -10, 4, 8}));
  c.AddEvent(0.05f, "Step");
  // Half a stride (0.65 s) after the first step. Each event comes 0.05 s after its leg is furthest
  // forward, so changing the period means moving both.
  c.AddEvent(0.7f, "Step");
  return std::make_shared<const dl::AnimationClip>(std::move(c));
}

// Same scheme as the shamble, but with the legs in mirror image and the spine bent 16 to 20
// degrees beyond its rest lean.
dl::ClipPtr BuildRun() {
  const float p = 0.7f;
  dl::AnimationClip c("run", dl::WrapMode::Loop);
  c.relative = true;
  c.AddCurve(kLeftLeg, dl::AnimProperty::EulerX, LoopCurve(p, {-40, 0, 40, 0, -40}));
  c.AddCurve(kRightLeg, dl::AnimProperty::EulerX, LoopCurve(p, {40, 0, -40, 0, 40}));
  // Arms stay reaching for the prey and only flail a little.
  c.AddCurve(kLeftArm, dl::AnimProperty::EulerX, LoopCurve(p, {10, 0, -10, 0, 10}));
  c.AddCurve(kRightArm, dl::AnimProperty::EulerX, LoopCurve(p, {-10, 0, 10, 0, -10}));
  // The hips rise twice per stride, at the moments when the legs pass each other.
  c.AddCurve(kHips, dl::AnimProperty::PositionY, LoopCurve(p, {0, 0.05f, 0, 0.05f, 0}));
  c.AddCurve(kSpine, dl::AnimProperty::EulerX, LoopCurve(p, {16, 20, 16, 20, 16}));
  c.AddCurve(kHead, dl::AnimProperty::EulerX, LoopCurve(p, {-6, 0, -6, 0, -6}));
  c.AddEvent(0.0f, "Step");
  // Half of the 0.7 s period, when the right leg is furthest forward; the left leg is there at 0.
  c.AddEvent(0.35f, "Step");
  return std::make_shared<const dl::AnimationClip>(std::move(c));
}

// Creates an effect at the scene's top level that bursts on being enabled and is destroyed after
// `stay` seconds. The returned pointer must not be kept beyond that time.
dl::GameObject* SelfRemoving(dl::Engine& e, const char* name, const dl::ParticleSettings& s, double stay) {
  dl::GameObject* o = e.CreateObject(name);
  auto* burst = o->AddComponent<dl::ParticleBurst>(s);
  burst->playOnEnable = true;
  e.Destroy(o, stay);
  return o;
}

}  // namespace

dl::ClipPtr ZombieShamble() {
  // Built on the first call and then shared by every caller; the clip is const, so no figure can
  // alter another's motion.
  static const dl::ClipPtr clip = BuildShamble();
  return clip;
}

dl::ClipPtr ZombieRun() {
  static const dl::ClipPtr clip = BuildRun();
  return clip;
}

dl::ClipPtr ZombieAttack() {
  return FigureClip(FigureMotion::kAttack);
}

dl::ControllerPtr ZombieController() {
  // One controller serves all zombies, so a change to its states or timings reaches each of them.
  static const dl::ControllerPtr controller = [] {
    auto c = std::make_shared<dl::AnimatorController>();
    for (const char* t : {"isWalking", "isRunning", "isAttacking", "isIdle"}) c->AddTrigger(t);
    c->AddState("walk", ZombieShamble());
    c->AddState("run", ZombieRun());
    // A heavy swing: one blow every 1.5 s, so a player caught by a pack has time to fight back.
    c->AddState("attack", ZombieAttack(), 1.0f / 1.5f);
    c->AddState("idle", FigureClip(FigureMotion::kIdle));
    c->defaultState = "walk";
    const struct {
      const char* trigger;
      const char* to;
    } moves[] = {{"isWalking", "walk"}, {"isRunning", "run"}, {"isAttacking", "attack"}, {"isIdle", "idle"}};
    // Links each state to the three others, twelve transitions in all. A state gets none to
    // itself, so the trigger of the state already playing has no transition to fire. The
    // comparison goes through string_view to compare text and not pointers.
    for (const char* from : {"walk", "run", "attack", "idle"})
      for (const auto& m : moves)
        if (std::string_view(from) != m.to) c->AddTriggerTransition(from, m.to, m.trigger, 0.2f);
    return dl::ControllerPtr(c);
  }();
  return controller;
}

dl::GameObject* BuildZombieFigure(dl::Engine& e, int variant, std::string name) {
  // The same variant colours the figure and the extra parts below, so the bare skin and the rags
  // match the body they are put on.
  const FigureLook look = FigureLook::Zombie(variant);
  dl::GameObject* root = BuildFigure(e, look, nullptr, std::move(name));
  dl::GameObject* spine = root->FindChild("Spine");
  const dl::Material blood = Mat(dl::Rgb(0x4A0808), 0.5f), skin = Mat(look.skin, 0.1f),
                     rag = Mat(look.shirt * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f));
  if (spine) {
    // A ragged hem: strips of shirt of uneven length hanging over the belt.
    const float drops[] = {0.07f, 0.12f, 0.05f, 0.1f};
    // Each strip's centre lies half its length below the spine pivot, so the upper ends line up
    // there whatever the length: the 0.12 strip is centred at -0.06. The tilt alternates between
    // -6 and 8 degrees.
    for (int i = 0; i < 4; ++i)
      dl::MakePart(e, spine, "Rag", K::Box,
                   {-0.15f + 0.1f * static_cast<float>(i), 0.0f - drops[i] * 0.5f, 0.11f},
                   {0.07f, drops[i], 0.02f}, rag, {0, 0, i % 2 ? 8.0f : -6.0f});
    // The torso's front face is at z 0.12; this thin box reaches 0.127 and so shows just above the
    // cloth. The tear on the back does the same at -0.126.
    dl::MakePart(e, spine, "Stain", K::Box, {0.02f, 0.42f, 0.122f}, {0.16f, 0.1f, 0.01f}, blood, {0, 0, 20});
    dl::MakePart(e, spine, "BackTear", K::Box, {0.05f, 0.3f, -0.121f}, {0.18f, 0.14f, 0.01f}, skin);
  }
  // The left sleeve is torn away: a bare, bloodied upper arm.
  if (dl::GameObject* arm = root->FindChild("LeftArm")) {
    // The bare arm has the sleeve's centre and length but is thinner, 0.11 against 0.13, so a
    // visible sleeve would swallow it.
    if (dl::GameObject* sleeve = arm->FindChild("Sleeve")) sleeve->SetActive(false);
    dl::MakePart(e, arm, "BareArm", K::Capsule, {0, -0.13f, 0}, {0.11f, 0.14f, 0.11f}, skin);
    dl::MakePart(e, arm, "Gash", K::Box, {0, -0.2f, 0.05f}, {0.06f, 0.1f, 0.02f}, blood);
  }
  return root;
}

dl::GameObject* BuildSoldierFigure(dl::Engine& e, std::string name) {
  dl::GameObject* root = BuildFigure(e, FigureLook::Soldier(), nullptr, std::move(name));
  if (dl::GameObject* arm = root->FindChild("RightArm")) {
    dl::GameObject* rifle = BuildWeapon(e, WeaponKind::kRifle, arm);
    rifle->SetName("Rifle");
    // The barrel follows the arm: down at the side while running, forward once the arm aims.
    rifle->transform().localPosition = {0.0f, -0.58f, 0.02f};
    // Weapons are modelled with the barrel along +Z. A quarter turn about X takes that to -Y, the
    // way the arm hangs, and the position puts the grip near the hand at -0.6.
    rifle->transform().localRotation = glm::quat(glm::radians(glm::vec3(90, 0, 0)));
  }
  return root;
}

// Works in two passes: bodies and colliders first, then joints, so each joint finds its parent's
// body whatever the order of the table. Missing pivots are skipped. Nothing checks for components
// added earlier, so call it once per figure.
void AddRagdoll(dl::Engine& /*e*/, dl::GameObject& figure, int layer) {
  struct Limb {
    const char* pivot;
    const char* parent;
    int shape;  // 0 capsule, 1 sphere, 2 box
    glm::vec3 center;
    float radius, height;
    float mass;
  };
  // Centres are relative to each pivot. Limbs hang downwards, so a leg 0.92 long is centred at
  // -0.46. The hips have no parent and are the root of the joint tree.
  static const Limb kLimbs[] = {
      {"Hips", nullptr, 2, {0, 0.02f, 0}, 0.16f, 0.2f, 12},
      {"Spine", "Hips", 0, {0, 0.3f, 0}, 0.2f, 0.62f, 18},
      {"Head", "Spine", 1, {0, 0.12f, 0}, 0.14f, 0, 5},
      {"LeftArm", "Spine", 0, {0, -0.3f, 0}, 0.07f, 0.66f, 4},
      {"RightArm", "Spine", 0, {0, -0.3f, 0}, 0.07f, 0.66f, 4},
      {"LeftLeg", "Hips", 0, {0, -0.46f, 0}, 0.09f, 0.92f, 8},
      {"RightLeg", "Hips", 0, {0, -0.46f, 0}, 0.09f, 0.92f, 8},
  };
  for (const Limb& l : kLimbs) {
    dl::GameObject* o = figure.FindChild(l.pivot);
    if (!o) continue;
    o->layer = layer;
    dl::Collider* c = nullptr;
    if (l.shape == 0) {
      auto* cap = o->AddComponent<dl::CapsuleCollider>();
      cap->radius = l.radius;
      cap->height = l.height;
      c = cap;
    } else if (l.shape == 1) {
      auto* s = o->AddComponent<dl::SphereCollider>();
      s->radius = l.radius;
      c = s;
    } else {
      auto* b = o->AddComponent<dl::BoxCollider>();
      b->size = {0.36f, l.height, 0.24f};
      c = b;
    }
    c->center = l.center;
    auto* rb = o->AddComponent<dl::Rigidbody>();
    rb->SetMass(l.mass);
    // Kinematic bodies follow the animated pivots instead of falling; the ragdoll starts when the
    // caller clears this.
    rb->SetKinematic(true);
    rb->SetDrag(0.05f, 0.3f);
  }
  for (const Limb& l : kLimbs) {
    dl::GameObject* o = figure.FindChild(l.pivot);
    dl::GameObject* p = l.parent ? figure.FindChild(l.parent) : nullptr;
    // The hips, and any limb whose parent pivot is missing, get no joint.
    if (!o || !p) continue;
    auto* j = o->AddComponent<dl::CharacterJoint>();
    j->connectedBody = p->GetComponent<dl::Rigidbody>();
    // Twist is about Y, the line along the limb, and is held tighter than the swings.
    j->axis = {0, 1, 0};
    j->swingAxis = {1, 0, 0};
    j->twistLimit = 15.0f;
    j->swing1Limit = 60.0f;
    j->swing2Limit = 30.0f;
  }
}

dl::GameObject* BloodSplash(dl::Engine& e) {
  return SelfRemoving(e, "BloodSplash", dl::ParticleSettings::Blood(), 1.2);
}

dl::GameObject* BloodPool(dl::Engine& e) {
  dl::GameObject* o = e.CreateObject("BloodPool");
  // The disc spans 0.005 to 0.015 above the object's origin, so with the origin on the floor it
  // does not flicker against the ground.
  dl::MakePart(e, o, "Stain", K::Cylinder, {0, 0.01f, 0}, {1.1f, 0.005f, 0.8f}, Mat(dl::Rgb(0x3A0505), 0.7f));
  auto* burst = o->AddComponent<dl::ParticleBurst>(dl::ParticleSettings::Blood());
  burst->playOnEnable = true;
  e.Destroy(o, 20.0);
  return o;
}

dl::GameObject* DeathPuff(dl::Engine& e, dl::GameObject* parent) {
  dl::GameObject* o = e.CreateObject("DeathPuff", parent);
  // Half the height of a 1.8 figure, so the burst comes from the middle of the body.
  o->transform().localPosition = {0, 0.9f, 0};
  auto* burst = o->AddComponent<dl::ParticleBurst>(dl::ParticleSettings::DeathPuff());
  burst->playOnEnable = true;
  // Switched off last, so that the caller's later SetActive(true) is what sets off the burst. No
  // timed removal is set here.
  o->SetActive(false);
  return o;
}

// Returns the component itself for the caller to play. It has no timed removal, so one flash can
// serve many shots.
dl::ParticleBurst* MuzzleFlash(dl::Engine& e, dl::GameObject* parent, glm::vec3 local) {
  dl::GameObject* o = e.CreateObject("MuzzleFlash", parent);
  o->transform().localPosition = local;
  return o->AddComponent<dl::ParticleBurst>(dl::ParticleSettings::MuzzleFlash());
}

}  // namespace art
