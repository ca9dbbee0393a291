/*
 * Turns a level's prop records into game objects. The record's kind is looked up in one table, and
 * the row's builder places a root at the spawn point and hangs meshes, trigger zones and a
 * behaviour component on it. The known-kind check uses the same lookup, so it cannot disagree with
 * what can be built.
 */
#include "scenes/PropPrefabs.h"

#include "combat/EdgeClimbTriggerActivate.h"
#include "combat/FoodInteraction.h"
#include "combat/RingLift.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"

namespace {

using K = dl::PrimitiveKind;

dl::Material Mat(uint32_t rgb, float smooth = 0.2f) {
  return dl::Material::Colored(dl::Rgb(rgb), smooth);
}

// Emission is the base colour times strength, so a strength above 1, like the glint's 1.5, makes
// the part emit more than its own colour.
dl::Material Glow(uint32_t rgb, float strength) {
  dl::Material m = dl::Material::Colored(dl::Rgb(rgb), 0.3f);
  m.emission = glm::vec3(dl::Rgb(rgb)) * strength;
  return m;
}

// Parts are placed relative to this root, so position and yaw carry the whole prop with them. Yaw
// turns about the vertical axis only.
dl::GameObject* Root(dl::Engine& e, const char* name, const PropSpawn& s) {
  dl::GameObject* root = e.CreateObject(name);
  root->transform().localPosition = s.position;
  root->transform().localRotation = glm::angleAxis(glm::radians(s.yawDegrees), glm::vec3(0, 1, 0));
  return root;
}

dl::GameObject* Food(dl::Engine& e, const PropSpawn& s) {
  dl::GameObject* root = Root(e, "Food", s);
  // The first child is the food you see; eating hides it.
  dl::GameObject* tin = dl::MakePivot(e, root, "Tin", {0, 0, 0});
  dl::MakePart(e, tin, "Can", K::Cylinder, {0, 0.09f, 0}, {0.16f, 0.09f, 0.16f}, Mat(0xB8BCC2, 0.7f));
  // Slightly wider than the can, 0.165 against 0.16, and shorter, so it shows as a band around it
  // instead of sharing its surface.
  dl::MakePart(e, tin, "Label", K::Cylinder, {0, 0.09f, 0}, {0.165f, 0.05f, 0.165f}, Mat(0xC8402E));
  dl::MakePart(e, tin, "Glint", K::Sphere, {0, 0.3f, 0}, glm::vec3(0.06f), Glow(0xFFE08A, 1.5f));
  // The zone and the behaviour sit on the root, not under the tin, so hiding the tin leaves them
  // in place. The sphere reaches from 0.2 below the ground to 1.2 above it.
  auto* zone = root->AddComponent<dl::SphereCollider>();
  zone->radius = 0.7f;
  zone->center = {0, 0.5f, 0};
  zone->isTrigger = true;
  root->AddComponent<FoodInteraction>();
  return root;
}

dl::GameObject* Ring(dl::Engine& e, const PropSpawn& s) {
  dl::GameObject* root = Root(e, "RingLift", s);
  for (int i = 0; i < 12; ++i) {
    const float a = glm::radians(30.0f * static_cast<float>(i));
    dl::MakePart(e, root, "Segment", K::Box, {1.2f * std::sin(a), 0, 1.2f * std::cos(a)},
                 {0.66f, 0.12f, 0.14f}, Glow(0x4FC3F7, 0.8f), {0, glm::degrees(a) + 90.0f, 0});
  }
  root->AddComponent<RingLift>();
  return root;
}

dl::GameObject* ClimbSpot(dl::Engine& e, const PropSpawn& s) {
  dl::GameObject* root = Root(e, "ClimbTrigger", s);
  dl::MakePart(e, root, "Mark", K::Box, {0, 0.01f, 0}, {1.2f, 0.02f, 1.2f}, Glow(0xE0B040, 0.3f));
  auto* step = root->AddComponent<dl::BoxCollider>();
  step->size = {1.2f, 2.0f, 1.2f};
  // Half the box's height, so its underside rests on the ground.
  step->center = {0, 1.0f, 0};
  step->isTrigger = true;
  // The ledge ahead, with its own climb trigger waiting to be armed.
  dl::GameObject* ledge =
      dl::MakePart(e, root, "Ledge", K::Box, {0, 0.75f, 1.6f}, {2.0f, 1.5f, 1.0f}, Mat(0x6B6660));
  // Unit size, because the part's own 2 x 1.5 x 1 scale already stretches the collider to the
  // visible block.
  ledge->AddComponent<dl::BoxCollider>()->size = {1, 1, 1};
  // Spans 0.7 to 1.3 along z: clear of the stepping box, which ends at 0.6, and reaching into the
  // ledge, whose face is at 1.1.
  dl::GameObject* zoneObj = dl::MakePivot(e, root, "ClimbZone", {0, 1.0f, 1.0f});
  auto* zone = zoneObj->AddComponent<dl::BoxCollider>();
  zone->size = {2.0f, 2.0f, 0.6f};
  zone->isTrigger = true;
  zone->SetEnabled(false);
  root->AddComponent<EdgeClimbTriggerActivate>()->triggerToActivate = zone;
  return root;
}

struct PropRecipe {
  std::string_view kind;  // the kind's name in a level's "props"
  dl::GameObject* (*build)(dl::Engine&, const PropSpawn&);
};

// Every prop a level may place; a new one is a row here and its builder.
constexpr PropRecipe kRecipes[] = {{"food", Food}, {"ring_lift", Ring}, {"climb_trigger", ClimbSpot}};

// The match is exact, so "Food" is not found. The result points into the constant table and stays
// valid for the whole run.
const PropRecipe* Find(std::string_view kind) {
  for (const PropRecipe& r : kRecipes)
    if (r.kind == kind) return &r;
  return nullptr;
}

}  // namespace

bool IsKnownPropKind(std::string_view kind) {
  return Find(kind) != nullptr;
}

dl::GameObject* BuildProp(dl::Engine& engine, const PropSpawn& spawn,
                          const dl::Handle<dl::GameObject>& /*player*/) {
  const PropRecipe* recipe = Find(spawn.kind);
  if (!recipe) {
    dl::Log::Write("prop: unknown kind '" + spawn.kind + "'");
    return nullptr;
  }
  // Opened only after the kind is known, so the early return above cannot leave a batch without
  // its end.
  engine.BeginBatch();
  dl::GameObject* root = recipe->build(engine, spawn);
  engine.EndBatch();
  return root;
}
