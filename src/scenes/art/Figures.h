#pragma once
// Figures composed of primitive meshes: people and zombies (with named limb pivots that
// animation can turn), the weapons, and props for the levels. Each builder returns the
// root object; children carry MeshRenderers and can be found by name.
//
// A figure's root stands at its feet facing +Z. Limb pivots: "Hips", "Spine", "Head",
// "LeftArm", "RightArm" (at the shoulders), "LeftLeg", "RightLeg" (at the hips). A weapon's
// root is its grip, barrel along +Z; its "Muzzle" child marks where shots and flashes leave.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace dl {
class Engine;
class GameObject;
}  // namespace dl

namespace art {

struct FigureLook {
  glm::vec4 skin = dl::Rgb(0xC99A7A);
  glm::vec4 shirt = dl::Rgb(0x3E5A3A);
  glm::vec4 pants = dl::Rgb(0x2E3440);
  glm::vec4 shoes = dl::Rgb(0x1E1E1E);
  glm::vec4 hair = dl::Rgb(0x2B211B);
  float height = 1.8f;
  bool zombie = false;  // arms reach forward, head hangs, eyes glow
  bool helmet = false;  // soldiers
  bool vest = false;

  static FigureLook Soldier();
  static FigureLook Zombie(int variant = 0);  // a few shirt and skin tints
};

dl::GameObject* BuildFigure(dl::Engine& e, const FigureLook& look, dl::GameObject* parent = nullptr,
                            std::string name = "Figure");

// The weapon figures, drawn the same on the weapon screen's stand and in the player's hands.
// data/weapons.json names them by WeaponKindName.
enum class WeaponKind { kPistol, kSmg, kRifle, kCarbine, kShotgun, kSniper };
inline constexpr int kWeaponKindCount = 6;
const char* WeaponKindName(WeaponKind kind);  // "pistol", "smg", "rifle", "carbine", "shotgun", "sniper"
std::optional<WeaponKind> WeaponKindNamed(std::string_view name);
std::string WeaponKindList();  // "pistol, smg, ..." for messages
dl::GameObject* BuildWeapon(dl::Engine& e, WeaponKind kind, dl::GameObject* parent = nullptr);

// A scenery piece of the levels' "decor": its kind name in data/levels.json, the object's name,
// the solid box it stands in (its collider and its hole in the navigation mesh, centred over its
// feet; zero for none) and the builder of its parts under the root.
struct PropShape {
  std::string_view name;
  const char* objectName;
  glm::vec3 footprint;
  void (*parts)(dl::Engine& e, dl::GameObject* root);
};
// Every piece; a new one is a row here and its parts builder.
const std::vector<PropShape>& PropShapes();
const PropShape* FindPropShape(std::string_view name);  // null for an unknown kind
dl::GameObject* BuildProp(dl::Engine& e, const PropShape& shape, glm::vec3 position, float yawDegrees = 0.0f,
                          dl::GameObject* parent = nullptr);

}  // namespace art
