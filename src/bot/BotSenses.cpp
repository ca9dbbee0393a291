#include "bot/BotSenses.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fpskit/FpsLayers.h"
#include "platform/fpskit/PlayerLook.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bot {
namespace {
constexpr float kDegrees = 180.0f / glm::pi<float>();
constexpr float kChest = 1.1f;  // metres above an enemy's feet

bool IsPartOf(const dl::GameObject* part, const dl::GameObject* whole) {
  for (const dl::GameObject* o = part; o; o = o->parent())
    if (o == whole) return true;
  return false;
}

// The objects with an enabled walker, met in the order of the engine's object list as a scan of
// every object would meet them (who is seen first decides between two at the same distance). A
// level holds thousands of objects and a few walkers: the scan cost more than the sight lines.
std::vector<const dl::GameObject*> Walkers(dl::Engine& engine) {
  std::vector<const dl::GameObject*> out;
  // No navigation: no walker was ever enabled (enabling one starts it).
  auto* nav = engine.FindSystem<dl::NavigationSystem>();
  if (!nav) return out;
  for (const dl::NavMeshAgent* a : nav->Agents()) out.push_back(a->gameObject());
  std::sort(out.begin(), out.end(),
            [](const dl::GameObject* a, const dl::GameObject* b) { return a->listIndex() < b->listIndex(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
}  // namespace

dl::GameObject* ShownObject(dl::Engine& engine, std::string_view name) {
  for (dl::GameObject* o : engine.ObjectsNamed(name))
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

std::string ShownText(dl::Engine& engine, std::string_view name) {
  for (dl::GameObject* o : engine.ObjectsNamed(name)) {
    if (!o->activeInHierarchy()) continue;
    if (const auto* t = o->GetComponent<dl::Text>()) return t->text;
  }
  return {};
}

std::optional<int> LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  // Text without digits and a number too large for int both end here, so a caller can't mistake
  // them for 0.
  if (ec != std::errc() || end == text.data() + i) return std::nullopt;
  return v;
}

// Both sides of the first colon must be whole numbers to their last character. "01:30" gives 1 *
// 60 + 30 = 90; "1:05:00" fails, as "05:00" is no whole number.
std::optional<int> ClockSeconds(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto whole = [](std::string_view part) -> std::optional<int> {
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return v;
  };
  const auto m = whole(text.substr(0, colon));
  const auto s = whole(text.substr(colon + 1));
  if (!m || !s) return std::nullopt;
  return *m * 60 + *s;
}

Hud ReadHud(dl::Engine& engine) {
  Hud hud;
  hud.secondsLeft = ClockSeconds(ShownText(engine, "TimerText"));
  hud.kills = LeadingNumber(ShownText(engine, "KillCount")).value_or(0);
  const std::string target = ShownText(engine, "KillTarget");  // "/ 4"
  const size_t slash = target.find('/');
  // The number is read after the slash, since LeadingNumber skips spaces but would stop at "/" and
  // give nothing.
  hud.killTarget = LeadingNumber(slash == std::string::npos ? target : target.substr(slash + 1)).value_or(0);
  if (dl::GameObject* bar = ShownObject(engine, "HealthBar"))
    if (const auto* image = bar->GetComponent<dl::Image>()) hud.health = image->fillAmount();
  const std::string ammo = ShownText(engine, "Ammo");
  hud.reloading = ammo == "RELOADING";
  hud.ammo = LeadingNumber(ammo);
  return hud;
}

float YawOf(glm::vec3 d) {
  return std::atan2(d.x, d.z) * kDegrees;
}

float ElevationOf(glm::vec3 d) {
  const float len = glm::length(d);
  // A zero vector has no direction and would divide by zero, so it counts as level. The clamp
  // keeps rounding from pushing asin out of its range.
  return len > 0.0f ? std::asin(glm::clamp(d.y / len, -1.0f, 1.0f)) * kDegrees : 0.0f;
}

float AngleDelta(float a, float b) {
  // fmod leaves a value between -360 and 360, so one correction is enough: 170 - (-170) = 340
  // becomes -20, the short way round.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

std::optional<Eye> ReadEye(dl::Engine& engine) {
  dl::GameObject* camera = engine.FindWithTag("MainCamera");
  dl::GameObject* body = engine.FindWithTag("Player");
  if (!camera || !body) return std::nullopt;
  Eye eye;
  eye.position = camera->transform().position();
  eye.forward = glm::normalize(camera->transform().forward());
  // Where the shots go: a kicked view (recoil, a blow) settles back by itself, and a player holds
  // the aim through it rather than chasing the shaking picture.
  if (const auto* look = body->GetComponent<dl::PlayerLook>())
    eye.forward = glm::normalize(look->AimForward());
  eye.feet = body->transform().position();
  eye.yaw = YawOf(eye.forward);
  eye.elevation = ElevationOf(eye.forward);
  return eye;
}

std::vector<SeenEnemy> SeeEnemies(dl::Engine& engine, const Eye& eye, float halfWidth, float halfHeight,
                                  float range) {
  std::vector<SeenEnemy> seen;
  auto* physics = engine.FindSystem<dl::PhysicsWorld>();
  if (!physics) return seen;
  for (const dl::GameObject* o : Walkers(engine)) {
    // A standing character: a walker on the character layer (a dead body lies, it does not walk).
    if (o->layer != dl::kNpcLayer || !o->activeInHierarchy()) continue;
    const auto* walker = o->GetComponent<dl::NavMeshAgent>();
    if (!walker || !walker->enabled()) continue;
    const dl::GameObject* enemy = o;
    const glm::vec3 aim = enemy->transform().position() + glm::vec3(0.0f, kChest, 0.0f);
    const glm::vec3 to = aim - eye.position;
    const float distance = glm::length(to);
    if (distance < 0.1f || distance > range) continue;
    if (std::fabs(AngleDelta(YawOf(to), eye.yaw)) > halfWidth ||
        std::fabs(ElevationOf(to) - eye.elevation) > halfHeight)
      continue;
    dl::RaycastHit hit;
    const uint32_t mask = dl::kDefaultRaycastLayers & ~dl::LayerBit(dl::kPlayerLayer);
    if (!physics->Raycast(eye.position, to / distance, distance + 0.5f, mask, hit)) continue;
    if (!IsPartOf(hit.gameObject.Get(), enemy)) continue;  // something is in the way
    seen.push_back({aim, distance});
  }
  return seen;
}

}  // namespace bot
