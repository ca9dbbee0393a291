#include "bot/LevelPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "bot/MapSense.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavigationSystem.h"

namespace bot {
namespace {
constexpr double kReadPause = 0.8;    // seconds a person takes to read a panel before tapping
constexpr float kSightRange = 45.0f;  // metres: farther figures are lost in the haze
// Seconds an attempt may take beyond the level's own time: the objectives (which start by
// themselves after 10 s), the level's ads, the complete panel's delay, cascade and ad.
constexpr double kPanelsTime = 60.0;
constexpr float kScanPerFrame = 3.0f;  // degrees: a full look round in two seconds
constexpr float kCornerReached = 0.7f;

float Flat(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

void LevelPilot::Begin(dl::Engine& engine, int level, uint32_t seed, std::optional<int> coins,
                       const SkillTraits& skill) {
  hands_.Release(engine);
  *this = LevelPilot();
  rng_.seed(seed);
  skill_ = skill;
  sceneSince_ = engine.time().realtime;
  coins_ = coins;
  attempt_.level = level;
  phaseSince_ = engine.time().realtime;
}

LevelPilot::Status LevelPilot::Step(dl::Engine& engine) {
  now_ = engine.time().time;
  realNow_ = engine.time().realtime;
  if (PastLimit()) {
    hands_.Release(engine);
    if (!read()) {
      attempt_.complete = false;
      attempt_.reason = "stuck";
      attempt_.seconds = now_ - startedAt_;
    }
    return Status::Stuck;
  }
  const bool panelUp = ShownObject(engine, "LevelCompletePannel") || ShownObject(engine, "LevelFailedPannel");
  switch (phase_) {
    case Phase::Objectives:
      // The level it really plays is the one the objectives name (`--level` may have chosen it).
      if (const auto shown = ShownLevel(engine)) attempt_.level = *shown;
      if (realNow_ - phaseSince_ >= kReadPause && BotHands::Tap(engine, "ObjectiveOkButton")) {
        phase_ = Phase::Playing;
        startedAt_ = now_;
      }
      return Status::Playing;
    case Phase::Playing: {
      if (panelUp) {
        hands_.Release(engine);
        attempt_.seconds = now_ - startedAt_;
        phase_ = Phase::Result;
        phaseSince_ = realNow_;
        return Status::Playing;
      }
      const std::optional<Eye> eye = ReadEye(engine);
      if (!eye) return Status::Playing;
      lastHud_ = ReadHud(engine);
      if (!levelSeconds_ && lastHud_.secondsLeft) levelSeconds_ = *lastHud_.secondsLeft;
      Play(engine, *eye, lastHud_);
      return Status::Playing;
    }
    case Phase::Result:
      // The panel's buttons come in one after another; the result is read once they are there.
      if (realNow_ - phaseSince_ < kReadPause || !BotHands::CanTap(engine, "RestartButton"))
        return Status::Playing;
      ReadResult(engine);
      phase_ = Phase::Leaving;
      phaseSince_ = realNow_;
      return Status::Over;
    case Phase::Leaving:
      if (!leaveBy_.empty() && realNow_ - phaseSince_ >= 0.3) BotHands::Tap(engine, leaveBy_);
      return Status::Playing;
  }
  return Status::Playing;
}

bool LevelPilot::PastLimit() const {
  return realNow_ - sceneSince_ > kPanelsTime + levelSeconds_.value_or(0);
}

std::optional<int> LevelPilot::ShownLevel(dl::Engine& engine) {
  constexpr std::string_view kCaption = "LEVEL ";
  const std::string text = ShownText(engine, "ObjectiveLevel");
  if (text.rfind(kCaption, 0) != 0) return std::nullopt;
  return LeadingNumber(std::string_view(text).substr(kCaption.size()));
}

bool LevelPilot::ReadResult(dl::Engine& engine) {
  attempt_.complete = ShownObject(engine, "LevelCompletePannel") != nullptr;
  // A level played without being open (through its video) offers no next level.
  nextLevelOffered_ = attempt_.complete && BotHands::CanTap(engine, "NextLevelButton");
  attempt_.kills = lastHud_.kills;
  attempt_.killTarget = lastHud_.killTarget;
  attempt_.health = static_cast<int>(std::lround(lastHud_.health * 100.0f));
  if (!attempt_.complete)
    attempt_.reason = lastHud_.health <= 0.005f                            ? "died"
                      : lastHud_.secondsLeft && *lastHud_.secondsLeft <= 1 ? "time up"
                                                                           : "the level ended";
  if (const auto balance = LeadingNumber(ShownText(engine, "CoinText"))) {
    attempt_.coinsGained = coins_ ? *balance - *coins_ : 0;
    coins_ = balance;
  }
  return attempt_.complete;
}

// What the last mouse motion turned tells how far a pixel turns (the player's sensitivity and
// inversion included).
void LevelPilot::Learn(const Eye& eye) {
  if (haveLast_) {
    const glm::vec2 turned{AngleDelta(eye.yaw, lastYaw_), eye.elevation - lastElevation_};
    for (int i = 0; i < 2; ++i) {
      if (std::fabs(sentPixels_[i]) < 1.0f || std::fabs(turned[i]) < 0.05f) continue;
      const float estimate = turned[i] / sentPixels_[i];
      if (!std::isfinite(estimate) || std::fabs(estimate) > 50.0f || std::fabs(estimate) < 0.001f) continue;
      degreesPerPixel_[i] =
          (estimate > 0) == (degreesPerPixel_[i] > 0) ? 0.5f * (degreesPerPixel_[i] + estimate) : estimate;
    }
  }
  haveLast_ = true;
  lastYaw_ = eye.yaw;
  lastElevation_ = eye.elevation;
  sentPixels_ = glm::vec2(0.0f);
}

// Turns at most maxStep degrees per axis in one call. At 0.1 degrees per pixel, a 5 degree step
// sends 50 pixels; a negative vertical ratio turns "up" into negative y.
void LevelPilot::TurnTowards(dl::Engine& engine, const Eye& eye, float yaw, float elevation, float maxStep) {
  const float dYaw = std::clamp(AngleDelta(yaw, eye.yaw), -maxStep, maxStep);
  const float dUp = std::clamp(elevation - eye.elevation, -maxStep, maxStep);
  sentPixels_ = {dYaw / degreesPerPixel_.x, dUp / degreesPerPixel_.y};
  hands_.Look(engine, sentPixels_);
}

void LevelPilot::Remember(const Eye& eye) {
  // Leaves at most one point per second of game time. The first call stores one at once, so
  // PickGoal has something to measure against.
  if (lastVisit_ >= 0.0 && now_ - lastVisit_ < 1.0) return;
  lastVisit_ = now_;
  visited_.push_back(eye.feet);
}

void LevelPilot::Play(dl::Engine& engine, const Eye& eye, const Hud& hud) {
  Learn(eye);
  Remember(eye);
  if (hud.ammo && *hud.ammo == 0 && !hud.reloading) hands_.PressKey(engine, dl::Key::R);

  // Hurt by something out of sight: look round for it.
  if (hud.health < lastHealth_ - 0.001f && now_ >= scanUntil_) nextScanAt_ = now_;
  lastHealth_ = hud.health;

  const std::vector<SeenEnemy> seen = SeeEnemies(engine, eye, 52.0f, 36.0f, kSightRange);
  if (seen.empty())
    seenSince_ = -1.0;
  else if (seenSince_ < 0.0)
    seenSince_ = now_;
  if (!seen.empty() && now_ - seenSince_ < skill_.reaction) {
    // Something came into view: the eye stops on it while the hand catches up.
    hands_.HoldFire(engine, false);
    fireDown_ = false;
    hands_.Walk(engine, {0, 0});
    scanUntil_ = std::min(scanUntil_, now_);
    return;
  }
  if (!seen.empty()) {
    const auto nearest =
        std::min_element(seen.begin(), seen.end(),
                         [](const SeenEnemy& a, const SeenEnemy& b) { return a.distance < b.distance; });
    lastSeen_ = nearest->aim;
    lastSeenAt_ = now_;
    Fight(engine, eye, *nearest);
    return;
  }
  hands_.HoldFire(engine, false);
  fireDown_ = false;
  // An enemy just lost from view: go where it was and look round there.
  if (lastSeen_ && now_ - lastSeenAt_ < 8.0) {
    if (WalkTo(engine, eye, *lastSeen_)) {
      lastSeen_.reset();
      nextScanAt_ = now_;
    }
    return;
  }
  // Nothing in sight, but the mini-map shows one: head for the nearest dot, and on to where it
  // was last shown when it leaves the map's edge (going back and forth between it and an
  // exploring goal would get nowhere).
  if (const std::optional<glm::vec3> dot = NearestDot(engine, eye)) {
    mapDot_ = dot;
    goal_.reset();
  }
  if (mapDot_) {
    if (WalkTo(engine, eye, *mapDot_)) {
      mapDot_.reset();
      nextScanAt_ = now_;
    }
    return;
  }
  Explore(engine, eye);
}

std::optional<glm::vec3> LevelPilot::NearestDot(dl::Engine& engine, const Eye& eye) const {
  std::optional<glm::vec3> best;
  for (const glm::vec3& d : MapDots(engine)) {
    const glm::vec3 ground{d.x, eye.feet.y, d.z};
    if (!best || Flat(ground, eye.feet) < Flat(*best, eye.feet)) best = ground;
  }
  return best;
}

void LevelPilot::Fight(dl::Engine& engine, const Eye& eye, const SeenEnemy& target) {
  if (now_ >= aimOffsetUntil_) {
    std::normal_distribution<float> shake(0.0f, skill_.handShake);
    aimOffset_ = {shake(rng_), shake(rng_), shake(rng_)};
    aimOffsetUntil_ = now_ + 0.5;
  }
  const glm::vec3 to = target.aim + aimOffset_ - eye.position;
  TurnTowards(engine, eye, YawOf(to), ElevationOf(to), skill_.turnPerFrame);
  const float off =
      glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), eye.forward), -1.0f, 1.0f)));
  const float tolerance = glm::degrees(std::atan(0.3f / target.distance));
  // Press and let go on alternate frames: a semi-automatic weapon fires on each press.
  const bool press = off <= tolerance && !fireDown_;
  hands_.HoldFire(engine, press);
  fireDown_ = press;
  path_.clear();
  goal_.reset();
  mapDot_.reset();
  if (target.distance < skill_.backOff) backOffUntil_ = now_ + 0.6;
  hands_.Walk(engine, {0, now_ < backOffUntil_ ? -1 : 0});
}

void LevelPilot::Explore(dl::Engine& engine, const Eye& eye) {
  if (now_ < scanUntil_) {
    hands_.Walk(engine, {0, 0});
    TurnTowards(engine, eye, eye.yaw + kScanPerFrame, 0.0f, kScanPerFrame);
    return;
  }
  if (now_ >= nextScanAt_) {
    // 360 / 3 / 60 = 2 seconds, which makes a full turn at 60 frames a second. The next look round
    // is due 9 seconds after this one ends.
    scanUntil_ = now_ + 360.0f / kScanPerFrame / 60.0f;
    nextScanAt_ = scanUntil_ + 9.0;
    return;
  }
  if (!goal_) PickGoal(engine, eye);
  // Arriving, finding no path and finding no goal end alike: the goal is dropped and a new look
  // round starts.
  if (!goal_ || WalkTo(engine, eye, *goal_)) {
    goal_.reset();
    path_.clear();
    nextScanAt_ = now_;
  }
}

// Walks one frame along a path to the goal; true once there.
bool LevelPilot::WalkTo(dl::Engine& engine, const Eye& eye, glm::vec3 goal) {
  auto* nav = engine.FindSystem<dl::NavigationSystem>();
  if (!nav || !nav->hasNavMesh()) return true;
  if (path_.empty() || Flat(path_.back(), goal) > 1.0f) {
    const dl::NavPath p = nav->FindPath(eye.feet, goal);
    if (p.status == dl::NavPathStatus::Invalid || p.corners.size() < 2) {
      hands_.Walk(engine, {0, 0});
      return true;
    }
    path_ = p.corners;
    corner_ = 1;
    stuckFrom_ = eye.feet;
    stuckCheckAt_ = now_ + 1.5;
  }
  while (corner_ < path_.size() && Flat(path_[corner_], eye.feet) < kCornerReached) ++corner_;
  if (corner_ >= path_.size()) {
    hands_.Walk(engine, {0, 0});
    return true;
  }
  const float yaw = YawOf(path_[corner_] - eye.feet);
  TurnTowards(engine, eye, yaw, 0.0f, skill_.turnPerFrame);
  const bool facing = std::fabs(AngleDelta(yaw, eye.yaw)) < 35.0f;
  // Stuck on a corner the mesh rounds more tightly than the body: sidestep and plan again.
  int strafe = 0;
  if (now_ >= stuckCheckAt_) {
    if (Flat(eye.feet, stuckFrom_) < 0.4f) {
      path_.clear();
      goal_.reset();
      strafe = std::uniform_int_distribution<int>(0, 1)(rng_) ? 1 : -1;
    }
    stuckFrom_ = eye.feet;
    stuckCheckAt_ = now_ + 1.5;
  }
  hands_.Walk(engine, {strafe, facing ? 1 : 0});
  return false;
}

// The reachable point farthest from everywhere the bot has been, out of a few random ones.
void LevelPilot::PickGoal(dl::Engine& engine, const Eye& eye) {
  auto* nav = engine.FindSystem<dl::NavigationSystem>();
  if (!nav || !nav->navMesh()) return;
  const glm::vec3 lo = nav->navMesh()->boundsMin(), hi = nav->navMesh()->boundsMax();
  std::uniform_real_distribution<float> ux(lo.x, hi.x), uz(lo.z, hi.z);
  // Scores of -1 or less are not taken. If no sample beats it, goal_ stays empty and Explore looks
  // round before trying again.
  float best = -1.0f;
  for (int i = 0; i < 16; ++i) {
    dl::NavHit hit;
    if (!nav->SamplePosition({ux(rng_), eye.feet.y, uz(rng_)}, 4.0f, hit)) continue;
    // Points closer than 6 m would hardly show anything new.
    if (Flat(hit.position, eye.feet) < 6.0f) continue;
    const dl::NavPath p = nav->FindPath(eye.feet, hit.position);
    if (p.status != dl::NavPathStatus::Complete) continue;
    float nearest = std::numeric_limits<float>::max();
    for (const glm::vec3& v : visited_) nearest = std::min(nearest, Flat(v, hit.position));
    // Distance from the nearest visited point, less a fifth of the walk: 20 m away with a 30 m
    // path scores 20 - 6 = 14, so of two equally new places the one with the shorter path wins.
    const float score = nearest - 0.2f * p.Length();
    if (score > best) {
      best = score;
      goal_ = hit.position;
      // The path is stored with its goal, and the corner and stuck check start afresh as in
      // WalkTo, so remains of an older walk can't count against this one.
      path_ = p.corners;
      corner_ = 1;
      stuckFrom_ = eye.feet;
      stuckCheckAt_ = now_ + 1.5;
    }
  }
}

}  // namespace bot
