/*
 * Builds people, zombies, weapons and scenery out of coloured primitive shapes. A FigureLook
 * chooses colours and extras, and BuildFigure turns it into a tree of pivots with parts hung on
 * them; animation moves the pivots and the parts follow. Weapons are chosen by kind, with name
 * tables indexed by the enum's value. Props go through a table that pairs a name with a size and a
 * function adding the parts, so callers look up a shape first and then hand it to BuildProp.
 */
#include "scenes/art/Figures.h"

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"

namespace art {

using namespace dl;

namespace {

using K = PrimitiveKind;

glm::quat Euler(glm::vec3 deg) {
  return glm::quat(glm::radians(deg));
}

Material Mat(glm::vec4 c, float smooth = 0.12f) {
  return Material::Colored(c, smooth);
}

// A material that shows its own colour without light falling on it. Emission is colour times
// strength, so a channel of 0.5 at strength 2 emits 1.0; alpha plays no part in it.
Material Glow(glm::vec4 c, float strength = 1.0f) {
  Material m = Material::Colored(c, 0.0f);
  m.emission = glm::vec3(c) * strength;
  return m;
}

}  // namespace

// Sets only what differs from the default look; skin and hair keep their defaults, and the helmet
// makes BuildFigure leave the hair out.
FigureLook FigureLook::Soldier() {
  FigureLook l;
  l.shirt = Rgb(0x4B5A3C);
  l.pants = Rgb(0x3A4030);
  l.shoes = Rgb(0x2A2420);
  l.helmet = true;
  l.vest = true;
  return l;
}

FigureLook FigureLook::Zombie(int variant) {
  static const glm::vec4 kShirts[] = {Rgb(0x5B5F4A), Rgb(0x6B3F3A), Rgb(0x3F4E5E), Rgb(0x7A6A4E)};
  static const glm::vec4 kSkins[] = {Rgb(0x8FA27A), Rgb(0x9AA889), Rgb(0x7E9470), Rgb(0xA3A98C)};
  // Wraps any integer into 0 to 3. In C++ -1 % 4 is -1, so 4 is added before the second remainder,
  // giving 3; 5 gives 1. One index picks both shirt and skin, so there are four fixed pairings.
  const int v = ((variant % 4) + 4) % 4;
  FigureLook l;
  l.zombie = true;
  l.skin = kSkins[v];
  l.shirt = kShirts[v];
  l.pants = Rgb(0x3B3A36);
  l.hair = Rgb(0x2E2A22);
  return l;
}

// The root is at the feet. Pivots carry joints and parts carry shapes: no part is the parent of
// another object, so a part's stretch never distorts a limb. The pivot names and their nesting
// must match the paths in namespace pivot and the names AddRagdoll looks up, or clips and bodies
// lose their limbs.
GameObject* BuildFigure(Engine& e, const FigureLook& look, GameObject* parent, std::string name) {
  GameObject* root = e.CreateObject(std::move(name), parent);
  // All measures below are for a figure of height 1.8. The scale goes on "Body", so the root's own
  // scale is left alone; a height of 0.9 gives 0.5.
  const float s = look.height / 1.8f;
  GameObject* body = MakePivot(e, root, "Body", {0, 0, 0});
  body->transform().localScale = glm::vec3(s);

  const Material skin = Mat(look.skin, 0.1f), shirt = Mat(look.shirt), pants = Mat(look.pants),
                 shoes = Mat(look.shoes, 0.3f), hair = Mat(look.hair, 0.05f);
  // Zombies stoop: the spine leans forward and the head hangs to one side.
  GameObject* hips = MakePivot(e, body, "Hips", {0, 0.95f, 0});
  MakePart(e, hips, "Pelvis", K::Box, {0, 0.02f, 0}, {0.36f, 0.18f, 0.22f}, pants);
  GameObject* spine = MakePivot(e, hips, "Spine", {0, 0.08f, 0});
  // Head and arms are children of the spine and lean with it; the legs hang from the hips and stay
  // upright.
  if (look.zombie) spine->transform().localRotation = Euler({14, 0, 4});
  MakePart(e, spine, "Torso", K::Box, {0, 0.27f, 0}, {0.42f, 0.5f, 0.24f}, shirt);
  // Turned a quarter about Z, so the capsule lies across the chest: its long Y axis now runs from
  // side to side and the first size is the upright one.
  MakePart(e, spine, "Chest", K::Capsule, {0, 0.36f, 0}, {0.44f, 0.16f, 0.26f}, shirt, {0, 0, 90});
  // Larger than the torso on each side, 0.45 by 0.28 against 0.42 by 0.24, so the shirt does not
  // show through.
  if (look.vest)
    MakePart(e, spine, "Vest", K::Box, {0, 0.28f, 0}, {0.45f, 0.38f, 0.28f}, Mat(Rgb(0x2F3527), 0.2f));
  if (look.zombie) {
    // Torn shirt shows skin and a wound.
    MakePart(e, spine, "Tear", K::Box, {0.08f, 0.18f, 0.121f}, {0.14f, 0.12f, 0.01f}, skin);
    // Flattened to 0.02 deep and centred at 0.118, so it breaks the torso's front face at 0.12 by
    // less than 0.01.
    MakePart(e, spine, "Wound", K::Sphere, {-0.1f, 0.34f, 0.118f}, {0.1f, 0.08f, 0.02f},
             Mat(Rgb(0x5A0A0A), 0.6f));
  }
  MakePart(e, spine, "Neck", K::Cylinder, {0, 0.56f, 0}, {0.11f, 0.05f, 0.11f}, skin);
  GameObject* head = MakePivot(e, spine, "Head", {0, 0.62f, 0});
  // Adds to the spine's stoop, so the head tips about 26 degrees forward in all.
  if (look.zombie) head->transform().localRotation = Euler({12, 0, -14});
  MakePart(e, head, "Skull", K::Sphere, {0, 0.12f, 0}, {0.24f, 0.27f, 0.25f}, skin);
  MakePart(e, head, "Nose", K::Box, {0, 0.1f, 0.125f}, {0.04f, 0.06f, 0.04f}, skin);
  const Material eye = look.zombie ? Glow(Rgb(0xE8F04A), 1.6f) : Mat(Rgb(0x1A1A1A), 0.8f);
  MakePart(e, head, "LeftEye", K::Sphere, {-0.055f, 0.15f, 0.115f}, glm::vec3(0.04f), eye);
  MakePart(e, head, "RightEye", K::Sphere, {0.055f, 0.15f, 0.115f}, glm::vec3(0.04f), eye);
  if (look.zombie)
    MakePart(e, head, "Mouth", K::Box, {0, 0.04f, 0.118f}, {0.09f, 0.025f, 0.02f}, Mat(Rgb(0x2A0A0A)));
  // Helmet and hair occupy the same place on the skull, so only one of them is built.
  if (look.helmet) {
    MakePart(e, head, "Helmet", K::Sphere, {0, 0.19f, -0.005f}, {0.29f, 0.22f, 0.3f},
             Mat(Rgb(0x465236), 0.25f));
    MakePart(e, head, "Brim", K::Cylinder, {0, 0.17f, 0}, {0.31f, 0.01f, 0.32f}, Mat(Rgb(0x3C472E), 0.25f));
  } else {
    MakePart(e, head, "Hair", K::Sphere, {0, 0.19f, -0.02f}, {0.25f, 0.18f, 0.25f}, hair);
  }

  // Arms hang from the shoulders; a zombie's reach forward.
  for (int side = -1; side <= 1; side += 2) {
    const bool left = side < 0;
    // The side is -1 for left and +1 for right, and multiplying by it mirrors the offset:
    // shoulders at -0.27 and 0.27.
    GameObject* arm = MakePivot(e, spine, left ? "LeftArm" : "RightArm", {0.27f * side, 0.47f, 0});
    // A zombie's left arm gets -88 degrees and its right -72, so one hand is held lower than the
    // other. Other figures' arms lean 6 degrees outwards on both sides.
    arm->transform().localRotation =
        look.zombie ? Euler({-80.0f + 8.0f * side, 0, -4.0f * side}) : Euler({0, 0, 6.0f * side});
    // BuildZombieFigure finds this part by the name "Sleeve" to hide it on the left arm.
    MakePart(e, arm, "Sleeve", K::Capsule, {0, -0.13f, 0}, {0.13f, 0.14f, 0.13f}, shirt);
    MakePart(e, arm, "Forearm", K::Capsule, {0, -0.4f, 0}, {0.1f, 0.16f, 0.1f}, skin);
    MakePart(e, arm, "Hand", K::Sphere, {0, -0.6f, 0}, {0.1f, 0.11f, 0.08f}, skin);
  }
  for (int side = -1; side <= 1; side += 2) {
    const bool left = side < 0;
    GameObject* leg = MakePivot(e, hips, left ? "LeftLeg" : "RightLeg", {0.1f * side, -0.02f, 0});
    // A staggered stance, left leg forward and right leg back; relative walk and run clips swing
    // around these angles.
    if (look.zombie) leg->transform().localRotation = Euler({left ? -8.0f : 10.0f, 0, 0});
    MakePart(e, leg, "Thigh", K::Capsule, {0, -0.22f, 0}, {0.16f, 0.22f, 0.17f}, pants);
    MakePart(e, leg, "Shin", K::Capsule, {0, -0.6f, 0}, {0.13f, 0.2f, 0.14f}, pants);
    // The sole meets the root's ground level: hips 0.95, less 0.02 for the leg pivot, 0.88 for the
    // shoe's centre and 0.05 for half its height, is 0. Changing a leg measure means adjusting the
    // others.
    MakePart(e, leg, "Shoe", K::Box, {0, -0.88f, 0.05f}, {0.13f, 0.1f, 0.27f}, shoes);
  }
  return root;
}

namespace {
// Indexed by the enum's value, so the order must follow WeaponKind. These spellings are the ones
// WeaponKindNamed accepts.
constexpr const char* kWeaponKindNames[kWeaponKindCount] = {"pistol",  "smg",     "rifle",
                                                            "carbine", "shotgun", "sniper"};
}  // namespace

// There is no range check; the kind must be one of the declared enumerators.
const char* WeaponKindName(WeaponKind kind) {
  return kWeaponKindNames[static_cast<int>(kind)];
}

// The match is exact and case-sensitive: "rifle" is found, while "Rifle" and unknown names give
// nullopt.
std::optional<WeaponKind> WeaponKindNamed(std::string_view name) {
  for (int i = 0; i < kWeaponKindCount; ++i)
    if (name == kWeaponKindNames[i]) return static_cast<WeaponKind>(i);
  return std::nullopt;
}

// The separator is left out while the result is still empty, giving "pistol, smg, rifle" and so on
// with no comma at either end.
std::string WeaponKindList() {
  std::string out;
  for (const char* n : kWeaponKindNames) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// Each weapon has its origin by the grip and its barrel along +Z, so any kind can be put in a hand
// the same way. A new kind needs an entry in both name tables, in enum order, and a case below.
GameObject* BuildWeapon(Engine& e, WeaponKind kind, GameObject* parent) {
  static const char* kNames[] = {"Pistol", "Smg", "Rifle", "Carbine", "Shotgun", "Sniper"};
  GameObject* root = e.CreateObject(kNames[static_cast<int>(kind)], parent);
  const Material metal = Mat(Rgb(0x2B2D30), 0.55f), dark = Mat(Rgb(0x1B1C1E), 0.4f),
                 wood = Mat(Rgb(0x6B4428), 0.2f), olive = Mat(Rgb(0x4A5138), 0.2f);
  // Each case replaces this with the distance to its own barrel's end; a kind without a case would
  // keep 0.2.
  float muzzleZ = 0.2f;
  switch (kind) {
    case WeaponKind::kPistol:
      MakePart(e, root, "Slide", K::Box, {0, 0.07f, 0.07f}, {0.035f, 0.04f, 0.2f}, metal);
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.032f, 0.12f, 0.05f}, dark, {-12, 0, 0});
      MakePart(e, root, "Guard", K::Box, {0, 0.02f, 0.05f}, {0.01f, 0.01f, 0.06f}, dark);
      muzzleZ = 0.18f;
      break;
    case WeaponKind::kSmg:
      MakePart(e, root, "Body", K::Box, {0, 0.07f, 0.08f}, {0.05f, 0.07f, 0.3f}, metal);
      // A cylinder stands along Y and its Y size is half its length. Turned 90 degrees about X it
      // lies along Z, here from 0.23 to 0.35.
      MakePart(e, root, "Barrel", K::Cylinder, {0, 0.08f, 0.29f}, {0.022f, 0.06f, 0.022f}, dark, {90, 0, 0});
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.035f, 0.11f, 0.05f}, dark, {-12, 0, 0});
      MakePart(e, root, "Magazine", K::Box, {0, -0.05f, 0.12f}, {0.03f, 0.16f, 0.04f}, dark);
      MakePart(e, root, "Stock", K::Box, {0, 0.06f, -0.14f}, {0.03f, 0.05f, 0.16f}, dark);
      muzzleZ = 0.36f;
      break;
    case WeaponKind::kRifle:
      MakePart(e, root, "Receiver", K::Box, {0, 0.07f, 0.12f}, {0.05f, 0.08f, 0.36f}, metal);
      MakePart(e, root, "Handguard", K::Box, {0, 0.07f, 0.4f}, {0.055f, 0.06f, 0.22f}, wood);
      MakePart(e, root, "Barrel", K::Cylinder, {0, 0.085f, 0.58f}, {0.02f, 0.1f, 0.02f}, dark, {90, 0, 0});
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.035f, 0.11f, 0.05f}, wood, {-15, 0, 0});
      MakePart(e, root, "Magazine", K::Box, {0, -0.06f, 0.17f}, {0.035f, 0.18f, 0.06f}, metal, {12, 0, 0});
      MakePart(e, root, "Stock", K::Box, {0, 0.05f, -0.2f}, {0.045f, 0.09f, 0.26f}, wood);
      MakePart(e, root, "Sight", K::Box, {0, 0.125f, 0.05f}, {0.015f, 0.03f, 0.04f}, dark);
      // The barrel ends at 0.58 + 0.1 = 0.68, and the muzzle point sits 0.01 in front of it. Move
      // it along when the barrel changes.
      muzzleZ = 0.69f;
      break;
    case WeaponKind::kCarbine:
      MakePart(e, root, "Receiver", K::Box, {0, 0.07f, 0.1f}, {0.05f, 0.08f, 0.34f}, dark);
      MakePart(e, root, "Handguard", K::Box, {0, 0.075f, 0.38f}, {0.058f, 0.065f, 0.22f}, metal);
      MakePart(e, root, "Barrel", K::Cylinder, {0, 0.085f, 0.56f}, {0.018f, 0.09f, 0.018f}, dark, {90, 0, 0});
      MakePart(e, root, "CarryHandle", K::Box, {0, 0.13f, 0.08f}, {0.02f, 0.03f, 0.16f}, dark);
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.035f, 0.11f, 0.05f}, dark, {-15, 0, 0});
      MakePart(e, root, "Magazine", K::Box, {0, -0.06f, 0.15f}, {0.032f, 0.17f, 0.055f}, metal, {8, 0, 0});
      MakePart(e, root, "Stock", K::Box, {0, 0.055f, -0.2f}, {0.04f, 0.08f, 0.24f}, dark);
      muzzleZ = 0.65f;
      break;
    case WeaponKind::kShotgun:
      MakePart(e, root, "Receiver", K::Box, {0, 0.07f, 0.1f}, {0.055f, 0.07f, 0.26f}, metal);
      MakePart(e, root, "Barrel", K::Cylinder, {0, 0.09f, 0.5f}, {0.03f, 0.28f, 0.03f}, dark, {90, 0, 0});
      MakePart(e, root, "Tube", K::Cylinder, {0, 0.05f, 0.45f}, {0.026f, 0.22f, 0.026f}, dark, {90, 0, 0});
      MakePart(e, root, "Pump", K::Box, {0, 0.05f, 0.42f}, {0.05f, 0.05f, 0.14f}, wood);
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.035f, 0.11f, 0.05f}, wood, {-18, 0, 0});
      MakePart(e, root, "Stock", K::Box, {0, 0.04f, -0.2f}, {0.05f, 0.1f, 0.28f}, wood, {-4, 0, 0});
      muzzleZ = 0.79f;
      break;
    case WeaponKind::kSniper:
      MakePart(e, root, "Receiver", K::Box, {0, 0.07f, 0.12f}, {0.05f, 0.07f, 0.4f}, olive);
      MakePart(e, root, "Barrel", K::Cylinder, {0, 0.08f, 0.62f}, {0.018f, 0.3f, 0.018f}, dark, {90, 0, 0});
      MakePart(e, root, "Scope", K::Cylinder, {0, 0.15f, 0.12f}, {0.04f, 0.13f, 0.04f}, dark, {90, 0, 0});
      // The scope ends at 0.12 + 0.13 = 0.25. The lens is centred there, so a sliver of 0.003
      // shows in front.
      MakePart(e, root, "Lens", K::Cylinder, {0, 0.15f, 0.25f}, {0.036f, 0.003f, 0.036f},
               Glow(Rgb(0x3A6EA5), 0.4f), {90, 0, 0});
      MakePart(e, root, "Grip", K::Box, {0, -0.02f, 0}, {0.035f, 0.11f, 0.05f}, olive, {-15, 0, 0});
      MakePart(e, root, "Stock", K::Box, {0, 0.05f, -0.24f}, {0.05f, 0.11f, 0.3f}, olive);
      MakePart(e, root, "Bipod", K::Box, {0, 0.02f, 0.5f}, {0.08f, 0.01f, 0.01f}, dark);
      muzzleZ = 0.93f;
      break;
  }
  // The pistol's point is at the middle of its slide. The long guns share one height, within 0.005
  // of each barrel's own.
  const float muzzleY = kind == WeaponKind::kPistol ? 0.07f : 0.085f;
  // An empty pivot marking where the barrel ends, found by its name; it turns and moves with the
  // weapon.
  MakePivot(e, root, "Muzzle", {0, muzzleY, muzzleZ});
  return root;
}

namespace {

// Like the other props, it is modelled with its origin on the ground, so it can be placed directly
// at a floor position.
void CrateParts(Engine& e, GameObject* root) {
  const Material wood = Mat(Rgb(0x8A6238), 0.1f), slat = Mat(Rgb(0x6E4B2A), 0.1f);
  MakePart(e, root, "Box", K::Box, {0, 0.5f, 0}, glm::vec3(1.0f), wood);
  for (int side = -1; side <= 1; side += 2) {
    // Diagonal slats on the four upright faces. At 0.51 with a thickness of 0.03 they run from
    // 0.495 to 0.525, biting into the box and standing out from its face at 0.5.
    MakePart(e, root, "Slat", K::Box, {0, 0.5f, 0.51f * side}, {0.14f, 1.0f, 0.03f}, slat, {0, 0, 45});
    MakePart(e, root, "Slat", K::Box, {0.51f * side, 0.5f, 0}, {0.03f, 1.0f, 0.14f}, slat, {45, 0, 0});
  }
}

void BarrelParts(Engine& e, GameObject* root) {
  // Half-length 0.45 centred at 0.45 makes a drum from 0 to 0.9; the lid rests on that upper end.
  MakePart(e, root, "Drum", K::Cylinder, {0, 0.45f, 0}, {0.6f, 0.45f, 0.6f}, Mat(Rgb(0x9E3B22), 0.35f));
  for (float y : {0.15f, 0.75f})
    MakePart(e, root, "Hoop", K::Cylinder, {0, y, 0}, {0.62f, 0.02f, 0.62f}, Mat(Rgb(0x5B2415), 0.4f));
  MakePart(e, root, "Lid", K::Cylinder, {0, 0.905f, 0}, {0.5f, 0.005f, 0.5f}, Mat(Rgb(0x6E2A18), 0.4f));
}

void TreeParts(Engine& e, GameObject* root) {
  MakePart(e, root, "Trunk", K::Cylinder, {0, 1.2f, 0}, {0.35f, 1.2f, 0.35f}, Mat(Rgb(0x4E3826), 0.05f));
  const Material leaves = Mat(Rgb(0x2F4A2A), 0.05f), leaves2 = Mat(Rgb(0x3A5A31), 0.05f);
  // The crown's lowest point is at 2.0 and the trunk ends at 2.4, so the two overlap without a
  // gap.
  MakePart(e, root, "Crown", K::Sphere, {0, 3.0f, 0}, {2.4f, 2.0f, 2.4f}, leaves);
  MakePart(e, root, "Crown", K::Sphere, {0.6f, 3.6f, 0.3f}, {1.6f, 1.4f, 1.6f}, leaves2);
  MakePart(e, root, "Crown", K::Sphere, {-0.5f, 3.4f, -0.4f}, {1.5f, 1.3f, 1.5f}, leaves2);
}

void StreetLampParts(Engine& e, GameObject* root) {
  const Material pole = Mat(Rgb(0x30343A), 0.5f);
  MakePart(e, root, "Pole", K::Cylinder, {0, 2.0f, 0}, {0.12f, 2.0f, 0.12f}, pole);
  MakePart(e, root, "Arm", K::Box, {0, 3.95f, 0.35f}, {0.08f, 0.08f, 0.8f}, pole);
  MakePart(e, root, "Head", K::Box, {0, 3.88f, 0.7f}, {0.3f, 0.12f, 0.4f}, pole);
  // Reaches 0.025 below the lamp head, so it is seen from underneath. It only glows: no light
  // component is created here.
  MakePart(e, root, "Bulb", K::Box, {0, 3.81f, 0.7f}, {0.24f, 0.03f, 0.32f}, Glow(Rgb(0xFFD98A), 2.0f));
  MakePart(e, root, "Base", K::Cylinder, {0, 0.15f, 0}, {0.3f, 0.15f, 0.3f}, pole);
}

void WreckedCarParts(Engine& e, GameObject* root) {
  const Material paint = Mat(Rgb(0x6A2F2A), 0.45f), rust = Mat(Rgb(0x5A3B26), 0.1f),
                 glass = Mat(Rgb(0x1E2A33, 0.8f), 0.9f), tyre = Mat(Rgb(0x151515), 0.1f);
  // Body, cabin, windshield and rust share a 3 degree tilt for a car that has sagged to one side;
  // the wheels stay level and touch the ground.
  MakePart(e, root, "Body", K::Box, {0, 0.6f, 0}, {1.8f, 0.6f, 4.2f}, paint, {0, 0, 3});
  MakePart(e, root, "Cabin", K::Box, {0, 1.15f, -0.2f}, {1.6f, 0.55f, 2.2f}, paint, {0, 0, 3});
  MakePart(e, root, "Windshield", K::Box, {0, 1.15f, 0.92f}, {1.45f, 0.45f, 0.02f}, glass, {-25, 0, 3});
  MakePart(e, root, "Rust", K::Box, {0.4f, 0.92f, 1.4f}, {0.7f, 0.02f, 0.9f}, rust, {0, 10, 3});
  for (int x = -1; x <= 1; x += 2)
    for (int z = -1; z <= 1; z += 2)
      MakePart(e, root, "Wheel", K::Cylinder, {0.85f * x, 0.35f, 1.35f * z}, {0.7f, 0.12f, 0.7f}, tyre,
               {0, 0, 90});
}

void FenceParts(Engine& e, GameObject* root) {
  const Material wood = Mat(Rgb(0x6A5A44), 0.05f);
  // Posts stand at -1.2 to 1.2 in steps of 0.6 and lean with their index, from -3 to 3 degrees.
  for (int i = -2; i <= 2; ++i)
    MakePart(e, root, "Post", K::Box, {i * 0.6f, 0.6f, 0}, {0.1f, 1.2f, 0.1f}, wood, {0, 0, i * 1.5f});
  MakePart(e, root, "Rail", K::Box, {0, 0.9f, 0.06f}, {2.6f, 0.12f, 0.04f}, wood);
  MakePart(e, root, "Rail", K::Box, {0, 0.4f, 0.06f}, {2.6f, 0.12f, 0.04f}, wood, {0, 0, -2});
}

void TombstoneParts(Engine& e, GameObject* root) {
  const Material stone = Mat(Rgb(0x7C8082), 0.1f);
  MakePart(e, root, "Slab", K::Box, {0, 0.45f, 0}, {0.6f, 0.9f, 0.15f}, stone, {-4, 0, 2});
  // A disc on edge that rounds off the slab: its diameter of 0.6 matches the slab's width and
  // twice 0.075 its depth. The 86 degrees are the quarter turn less the slab's 4 degree lean, so
  // change both together.
  MakePart(e, root, "Top", K::Cylinder, {0, 0.9f, -0.03f}, {0.6f, 0.075f, 0.6f}, stone, {86, 0, 2});
  // Centred at ground level, so only the upper half shows.
  MakePart(e, root, "Mound", K::Sphere, {0, 0.0f, 0.7f}, {0.8f, 0.25f, 1.5f}, Mat(Rgb(0x4A3E30), 0.0f));
}

void RockParts(Engine& e, GameObject* root) {
  const Material rock = Mat(Rgb(0x6B6A64), 0.08f);
  // Both stones reach a little below the ground, so no gap shows under their curved undersides.
  MakePart(e, root, "Rock", K::Sphere, {0, 0.3f, 0}, {1.4f, 0.8f, 1.1f}, rock, {8, 20, 5});
  MakePart(e, root, "Rock", K::Sphere, {0.6f, 0.2f, 0.3f}, {0.7f, 0.5f, 0.6f}, rock, {-10, 50, 0});
}

void HouseParts(Engine& e, GameObject* root) {
  const Material wall = Mat(Rgb(0x8C8273), 0.05f), roof = Mat(Rgb(0x4A2E28), 0.1f),
                 window = Glow(Rgb(0xE8B860), 0.9f), door = Mat(Rgb(0x3B2A1E), 0.1f);
  MakePart(e, root, "Walls", K::Box, {0, 1.6f, 0}, {6.0f, 3.2f, 5.0f}, wall);
  // Each slab is 1.8 from centre to edge, which at 32 degrees covers about 1.53 sideways and 0.95
  // upwards. From centres at 1.55 the inner edges therefore meet near the middle at a height of
  // about 4.8.
  MakePart(e, root, "RoofLeft", K::Box, {-1.55f, 3.85f, 0}, {3.6f, 0.2f, 5.6f}, roof, {0, 0, 32});
  MakePart(e, root, "RoofRight", K::Box, {1.55f, 3.85f, 0}, {3.6f, 0.2f, 5.6f}, roof, {0, 0, -32});
  MakePart(e, root, "Gable", K::Box, {0, 3.55f, 0}, {2.2f, 2.2f, 4.9f}, wall, {0, 0, 45});
  // The front is the +Z side. Door and windows are centred at 2.51, just proud of the wall's face
  // at 2.5.
  MakePart(e, root, "Door", K::Box, {0, 1.0f, 2.51f}, {1.0f, 2.0f, 0.05f}, door);
  MakePart(e, root, "Window", K::Box, {-1.9f, 1.8f, 2.51f}, {1.0f, 0.9f, 0.05f}, window);
  MakePart(e, root, "Window", K::Box, {1.9f, 1.8f, 2.51f}, {1.0f, 0.9f, 0.05f}, window);
}

}  // namespace

// A row holds the lookup name, the object's name, the footprint and the function that adds the
// parts. The tree's footprint covers the trunk and not the crown. The table is built once and
// never changes, so pointers to its rows stay valid.
const std::vector<PropShape>& PropShapes() {
  // A street lamp has no footprint: a thin pole the player brushes past.
  static const std::vector<PropShape> kShapes = {
      {"crate", "Crate", {1.0f, 1.0f, 1.0f}, CrateParts},
      {"barrel", "Barrel", {0.6f, 0.9f, 0.6f}, BarrelParts},
      {"tree", "Tree", {0.5f, 2.4f, 0.5f}, TreeParts},
      {"street_lamp", "StreetLamp", glm::vec3(0.0f), StreetLampParts},
      {"wrecked_car", "WreckedCar", {1.8f, 1.4f, 4.2f}, WreckedCarParts},
      {"fence", "Fence", {2.6f, 1.2f, 0.2f}, FenceParts},
      {"tombstone", "Tombstone", {0.6f, 0.9f, 0.2f}, TombstoneParts},
      {"rock", "Rock", {1.4f, 0.6f, 1.1f}, RockParts},
      {"house", "House", {6.0f, 3.2f, 5.0f}, HouseParts},
  };
  return kShapes;
}

// Gives null for a name not in the table, so test the result before passing it to BuildProp, which
// takes a reference.
const PropShape* FindPropShape(std::string_view name) {
  for (const PropShape& s : PropShapes())
    if (s.name == name) return &s;
  return nullptr;
}

// Position and yaw, in degrees, are relative to the parent. They go on the root alone, so the
// parts keep the offsets they were modelled with. The footprint is not read here.
GameObject* BuildProp(Engine& e, const PropShape& shape, glm::vec3 position, float yaw, GameObject* parent) {
  GameObject* root = e.CreateObject(shape.objectName, parent);
  root->transform().localPosition = position;
  root->transform().localRotation = Euler({0, yaw, 0});
  shape.parts(e, root);
  return root;
}

}  // namespace art
