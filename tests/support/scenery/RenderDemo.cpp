/*
 * Generates tileable noise textures in code and assembles a fixed street scene from them, together
 * with props, posed figures, particles, a camera and a HUD. A hash feeds smoothed lattice noise,
 * four octaves of that noise are summed, and the sum blends two colours into each ground texture.
 * The scene builder then creates every object in the engine it is given. Placement comes from
 * constants and loop indices, and texture variation from seeds, so no random state is involved.
 */
#include "support/scenery/RenderDemo.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/art/Figures.h"

namespace dl {

using namespace art;

namespace {

// Mixes the coordinates and seed with wrapping unsigned arithmetic, then keeps the low 16 bits, so
// the result lies in 0 to 1 with both ends possible. The same inputs give the same value, which is
// what lets neighbouring noise cells agree on their shared corners.
float Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Tileable value noise on a `period`-cell grid.
float Noise(float x, float y, int period, uint32_t seed) {
  // Floor, not truncation, keeps the fractions in 0 to 1 for negative coordinates too.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) {
    // The double modulo wraps negative indices as well: with period 8, -1 becomes 7 and 8 becomes
    // 0, so opposite edges read the same corners.
    return Hash(static_cast<uint32_t>(((i % period) + period) % period),
                static_cast<uint32_t>(((j % period) + period) % period), seed);
  };
  // Smoothstep weights have zero slope at both ends, which hides creases along the cell borders.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Sums four octaves, each with half the amplitude and twice the cells of the one before.
// Coordinates are scaled by the same period that Noise wraps at, so every octave repeats exactly
// when u or v grows by 1.
float Fbm(float u, float v, uint32_t seed) {
  float sum = 0, amp = 0.5f;
  int period = 8;
  for (int o = 0; o < 4; ++o, amp *= 0.5f, period *= 2)
    sum += amp * Noise(u * period, v * period, period, seed + o);
  // The amplitudes add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by that brings the
  // range back to 0 to 1. Changing the octave count means changing this divisor.
  return sum / 0.9375f;
}

std::shared_ptr<Texture> MakeNoiseTexture(int size, uint32_t seed, glm::vec3 a, glm::vec3 b, float contrast) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Dividing by size, not size - 1, means u stops one texel short of 1, so the first column
      // follows the last without a duplicate when tiled.
      const float n = Fbm(static_cast<float>(x) / size, static_cast<float>(y) / size, seed);
      // Contrast stretches the noise around 0.5: 0.6 at contrast 2.2 becomes 0.72. The clamp keeps
      // the blend between the two colours.
      const float t = glm::clamp((n - 0.5f) * contrast + 0.5f, 0.0f, 1.0f);
      // Per-texel grain scales brightness by 0.92 to 1.08; the shifted seed keeps it separate from
      // the octave seeds.
      const glm::vec3 c = glm::mix(a, b, t) * (0.92f + 0.16f * Hash(x, y, seed + 99));
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(glm::clamp(c[k], 0.0f, 1.0f) * 255.0f);
      p[3] = 255;
    }
  // The 1 x 1 size is a placeholder; the real dimensions go in with the pixels, whose buffer is
  // moved and must not be used afterwards.
  auto tex = Texture::Create(1, 1);
  tex->SetPixels(size, size, std::move(px));
  return tex;
}

}  // namespace

std::shared_ptr<Texture> MakeGroundTexture(uint32_t seed) {
  // At contrast 2.2, noise below about 0.27 is pure first colour and above about 0.73 pure second,
  // giving distinct patches.
  return MakeNoiseTexture(256, seed, {0.36f, 0.4f, 0.26f}, {0.42f, 0.35f, 0.25f}, 2.2f);
}

std::shared_ptr<Texture> MakeAsphaltTexture(uint32_t seed) {
  return MakeNoiseTexture(256, seed, {0.2f, 0.2f, 0.21f}, {0.3f, 0.3f, 0.3f}, 1.6f);
}

void BuildRenderDemoScene(Engine& e) {
  GameObject* env = e.CreateObject("Environment");
  auto* rs = env->AddComponent<RenderSettings>();
  rs->skyTop = Rgb(0x2A3A5A);
  rs->skyHorizon = Rgb(0xC8A07E);
  rs->groundColor = Rgb(0x4A4036);
  rs->fogColor = Rgb(0x8E8478);
  rs->fogDensity = 0.018f;
  rs->ambientSky = Rgb(0x6A7A98);
  rs->ambientGround = Rgb(0x3E342A);

  GameObject* sun = e.CreateObject("Sun");
  sun->transform().localRotation = glm::quat(glm::radians(glm::vec3(32.0f, -38.0f, 0.0f)));
  auto* light = sun->AddComponent<Light>();
  light->color = Rgb(0xFFC894);
  light->intensity = 1.15f;

  // Ground, a road with a dashed centre line, and kerbs.
  Material grass;
  grass.mainTexture = MakeGroundTexture();
  grass.textureScale = glm::vec2(24.0f);
  grass.smoothness = 0.02f;
  MakePart(e, nullptr, "Ground", PrimitiveKind::Plane, {0, 0, 0}, {160, 1, 160}, grass);
  Material asphalt;
  asphalt.mainTexture = MakeAsphaltTexture();
  asphalt.textureScale = glm::vec2(2.0f, 24.0f);
  asphalt.smoothness = 0.25f;
  // Centred at 0.01 and 0.04 thick, the road tops out at 0.03, just where the dashes' undersides
  // begin, so the surfaces don't fight with the ground plane.
  MakePart(e, nullptr, "Road", PrimitiveKind::Box, {0, 0.01f, 20}, {7, 0.04f, 120}, asphalt);
  for (int i = 0; i < 24; ++i)
    MakePart(e, nullptr, "Dash", PrimitiveKind::Box, {0, 0.035f, -30.0f + i * 5.0f}, {0.18f, 0.01f, 2.2f},
             Material::Colored(Rgb(0xD8D2B8), 0.3f));
  // Runs for -1 and 1 only; each kerb spans 3.5 to 3.9 from the centre, meeting the edge of the
  // 7-wide road.
  for (int side = -1; side <= 1; side += 2)
    MakePart(e, nullptr, "Kerb", PrimitiveKind::Box, {3.7f * side, 0.08f, 20}, {0.4f, 0.16f, 120},
             Material::Colored(Rgb(0x8A8A84), 0.1f));

  // The street: houses, lamps, trees, a wreck, and a graveyard corner.
  for (int i = 0; i < 4; ++i) {
    // The shape lookup is dereferenced directly, so each name used here must exist among the prop
    // shapes. The right-hand row starts 5 further on, staggering the houses.
    BuildProp(e, *FindPropShape("house"), {-10.5f, 0, 6.0f + i * 11.0f}, 90);
    BuildProp(e, *FindPropShape("house"), {10.5f, 0, 11.0f + i * 11.0f}, -90);
  }
  for (int i = 0; i < 6; ++i) {
    BuildProp(e, *FindPropShape("street_lamp"), {4.4f, 0, 4.0f + i * 9.0f}, -90);
    BuildProp(e, *FindPropShape("tree"), {-6.0f, 0, 1.0f + i * 8.5f}, i * 40.0f);
  }
  BuildProp(e, *FindPropShape("wrecked_car"), {1.6f, 0, 14.0f}, 12);
  BuildProp(e, *FindPropShape("crate"), {-2.6f, 0, 7.5f}, 20);
  BuildProp(e, *FindPropShape("crate"), {-2.9f, 1.0f, 7.7f}, 35)->transform().localScale = glm::vec3(0.7f);
  BuildProp(e, *FindPropShape("barrel"), {2.5f, 0, 6.5f});
  BuildProp(e, *FindPropShape("barrel"), {3.0f, 0, 7.3f}, 40);
  BuildProp(e, *FindPropShape("rock"), {-4.5f, 0, 24.0f}, 30);
  for (int i = 0; i < 3; ++i) {
    BuildProp(e, *FindPropShape("fence"), {6.5f, 0, 2.0f + i * 2.7f}, 90);
    BuildProp(e, *FindPropShape("tombstone"), {8.0f + (i % 2) * 1.4f, 0, 3.0f + i * 2.2f}, -90 + i * 7.0f);
  }

  // Zombies shambling up the road, a soldier holding the line.
  for (int i = 0; i < 5; ++i) {
    GameObject* z = BuildFigure(e, FigureLook::Zombie(i), nullptr, "Zombie");
    z->transform().localPosition = {-2.2f + i * 1.15f, 0, 9.0f + (i % 3) * 2.5f};
    // Yaws run from 156 to 204 degrees, turning the outer figures in towards the middle of the
    // road.
    z->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, 180.0f + (i - 2) * 12.0f, 0)));
  }
  GameObject* soldier = BuildFigure(e, FigureLook::Soldier(), nullptr, "Soldier");
  soldier->transform().localPosition = {1.8f, 0, 3.2f};
  soldier->transform().localRotation = glm::quat(glm::radians(glm::vec3(0, -10.0f, 0)));
  // Parented to the arm, so the offset and pitch below are in the arm's space and follow its pose.
  GameObject* rifle = BuildWeapon(e, WeaponKind::kRifle, soldier->FindChild("RightArm"));
  rifle->transform().localPosition = {0, -0.6f, 0.05f};
  rifle->transform().localRotation = glm::quat(glm::radians(glm::vec3(80.0f, 0, 0)));

  // A blood burst on the nearest zombie, playing from the first frame.
  GameObject* hit = e.CreateObject("BloodHit");
  hit->transform().localPosition = {0.1f, 1.4f, 9.0f};
  hit->transform().localRotation = glm::quat(glm::radians(glm::vec3(-20.0f, 180.0f, 0)));
  auto* blood = hit->AddComponent<ParticleBurst>(ParticleSettings::Blood());
  blood->playOnEnable = true;

  // The player's view: eye height, the weapon in hand.
  GameObject* cam = e.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0.6f, 1.65f, -1.5f};
  cam->transform().localRotation = glm::quat(glm::radians(glm::vec3(4.0f, 4.0f, 0)));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 62.0f;
  // As a child of the camera, the weapon keeps its place in view when the camera moves.
  GameObject* held = BuildWeapon(e, WeaponKind::kShotgun, cam);
  held->transform().localPosition = {0.17f, -0.17f, 0.36f};
  held->transform().localScale = glm::vec3(0.6f);  // a view model: small and near
  held->transform().localRotation = glm::quat(glm::radians(glm::vec3(1.0f, -4.0f, 0)));
  // Hand offsets are in weapon space and shrink with its 0.6 scale: 0.42 forward becomes about
  // 0.25.
  MakePart(e, held, "LeftHand", PrimitiveKind::Sphere, {0, 0.02f, 0.42f}, {0.09f, 0.08f, 0.12f},
           Material::Colored(Rgb(0x3A3A30), 0.1f));
  MakePart(e, held, "RightHand", PrimitiveKind::Sphere, {0.01f, -0.02f, 0.0f}, {0.09f, 0.09f, 0.11f},
           Material::Colored(Rgb(0x3A3A30), 0.1f));
  held->FindChild("Muzzle")->AddComponent<ParticleBurst>(ParticleSettings::MuzzleFlash());

  // A HUD in the game's type and palette.
  GameObject* canvas = ui::CreateCanvas(e, "HUD");
  Image* barBack =
      ui::CreateImage(e, canvas, "HealthBack", {0, 1}, {32, -32}, {320, 26}, Rgb(0x1B1F24, 0.8f));
  // 314 x 20 inside 320 x 26 leaves a border of 3 on each side.
  Image* bar =
      ui::CreateImage(e, barBack->gameObject(), "Health", {0, 0.5f}, {3, 0}, {314, 20}, Rgb(0xC8302C));
  bar->type = ImageType::Filled;
  // Matches the literal in the health text; the two are not linked, so change them together.
  bar->SetFillAmount(0.72f);
  Text* hp = ui::CreateText(e, canvas, "HealthText", {0, 1}, {32, -62}, {320, 30}, "HEALTH 72", 20);
  hp->bold = true;
  hp->alignment = TextAnchor::UpperLeft;
  hp->color = Rgb(0xF2EDE4);
  Text* kills = ui::CreateText(e, canvas, "Kills", {1, 1}, {-32, -28}, {360, 44}, "KILLS  3 / 10", 30);
  kills->bold = true;
  kills->alignment = TextAnchor::UpperRight;
  kills->color = Rgb(0xF2EDE4);
  Text* timer = ui::CreateText(e, canvas, "Timer", {0.5f, 1}, {0, -24}, {240, 48}, "01:42", 36);
  timer->bold = true;
  timer->color = Rgb(0xF4B43C);
  // Four bars centred 14 units from the middle; those offset sideways lie flat, the others stand
  // upright.
  for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)})
    ui::CreateImage(e, canvas, "Crosshair", {0.5f, 0.5f}, d * 14.0f,
                    d.x != 0 ? glm::vec2(12, 3) : glm::vec2(3, 12), Rgb(0xF2EDE4, 0.9f))
        ->raycastTarget = false;
}

}  // namespace dl
