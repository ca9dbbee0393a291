#pragma once
// Figures composed of primitive meshes: people and zombies (with named limb pivots that
// animation can turn), the five weapons, and props for the levels. Each builder returns the
// root object; children carry MeshRenderers and can be found by name.
//
// A figure's root stands at its feet facing +Z. Limb pivots: "Hips", "Spine", "Head",
// "LeftArm", "RightArm" (at the shoulders), "LeftLeg", "RightLeg" (at the hips). A weapon's
// root is its grip, barrel along +Z; its "Muzzle" child marks where shots and flashes leave.
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace dl {

class Engine;
class GameObject;

// One visible part: a child of `parent` with a MeshRenderer.
GameObject* MakePart(Engine& e, GameObject* parent, std::string name, PrimitiveKind kind, glm::vec3 position,
                     glm::vec3 scale, const Material& material, glm::vec3 eulerDegrees = glm::vec3(0.0f));
// An empty pivot to turn a group of parts about.
GameObject* MakePivot(Engine& e, GameObject* parent, std::string name, glm::vec3 position);

struct FigureLook {
  glm::vec4 skin = Rgb(0xC99A7A);
  glm::vec4 shirt = Rgb(0x3E5A3A);
  glm::vec4 pants = Rgb(0x2E3440);
  glm::vec4 shoes = Rgb(0x1E1E1E);
  glm::vec4 hair = Rgb(0x2B211B);
  float height = 1.8f;
  bool zombie = false;  // arms reach forward, head hangs, eyes glow
  bool helmet = false;  // soldiers
  bool vest = false;

  static FigureLook Soldier();
  static FigureLook Civilian();
  static FigureLook Zombie(int variant = 0);  // a few shirt and skin tints
};

GameObject* BuildFigure(Engine& e, const FigureLook& look, GameObject* parent = nullptr,
                        std::string name = "Figure");

// Indexes match the weapon list of the weapon screen.
enum class WeaponKind { kPistol = 0, kSmg = 1, kRifle = 2, kShotgun = 3, kSniper = 4 };
GameObject* BuildWeapon(Engine& e, WeaponKind kind, GameObject* parent = nullptr);

enum class PropKind { kCrate, kBarrel, kTree, kStreetLamp, kWreckedCar, kFence, kTombstone, kRock, kHouse };
GameObject* BuildProp(Engine& e, PropKind kind, glm::vec3 position, float yawDegrees = 0.0f,
                      GameObject* parent = nullptr);

}  // namespace dl
