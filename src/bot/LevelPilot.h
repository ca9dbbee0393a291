#pragma once
// The bot in a level: confirms the objectives, then plays until a result panel shows. It fights
// what it sees (turns to the nearest enemy in view, fires when the crosshair is on it, backs off
// from one that comes close), and otherwise explores: it looks round, then walks to the least
// visited part of the level along the navigation mesh, and goes to where it last saw an enemy
// or to the nearest enemy dot the mini-map shows.
// Once a panel shows it reads the result off the screen and taps the button it is told to.
// An attempt that runs past its limit (the level's time as the HUD first shows it, plus time
// for the panels, on the clock that runs on behind a stopped level) is Stuck.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "bot/Autoplay.h"
#include "bot/BotHands.h"
#include "bot/BotSenses.h"

namespace dl {
class Engine;
}

namespace bot {

class LevelPilot {
 public:
  enum class Status { Playing, Over, Stuck };

  // A new level scene (a restart reloads the scene too). `coins` is the balance last seen.
  void Begin(dl::Engine& engine, int level, uint32_t seed, std::optional<int> coins,
             const SkillTraits& skill);
  // One frame; Over once, on the frame the result is read (see attempt()); Stuck on every frame
  // past the attempt's limit (read() tells whether Over came first).
  Status Step(dl::Engine& engine);
  const LevelAttempt& attempt() const { return attempt_; }
  std::optional<int> coins() const { return coins_; }
  bool read() const { return phase_ == Phase::Leaving; }
  // After Over on a completed level: its panel offers the next level.
  bool nextLevelOffered() const { return nextLevelOffered_; }

  // After Over: the button to leave by, tapped as soon as the panel offers it.
  void Restart() { leaveBy_ = "RestartButton"; }
  void NextLevel() { leaveBy_ = "NextLevelButton"; }
  void ToMainMenu() { leaveBy_ = "MainMenuButton"; }
  BotHands& Hands() { return hands_; }

 private:
  enum class Phase { Objectives, Playing, Result, Leaving };

  void Play(dl::Engine& engine, const Eye& eye, const Hud& hud);
  void Fight(dl::Engine& engine, const Eye& eye, const SeenEnemy& target);
  void Explore(dl::Engine& engine, const Eye& eye);
  std::optional<glm::vec3> NearestDot(dl::Engine& engine, const Eye& eye) const;
  bool WalkTo(dl::Engine& engine, const Eye& eye, glm::vec3 goal);
  void TurnTowards(dl::Engine& engine, const Eye& eye, float yaw, float elevation, float maxStep);
  void PickGoal(dl::Engine& engine, const Eye& eye);
  void Learn(const Eye& eye);
  void Remember(const Eye& eye);
  bool ReadResult(dl::Engine& engine);
  bool PastLimit() const;
  // The level number the objectives panel shows ("LEVEL 9").
  static std::optional<int> ShownLevel(dl::Engine& engine);

  BotHands hands_;
  std::mt19937 rng_;
  SkillTraits skill_ = TraitsOf(Skill::Expert);
  double sceneSince_ = 0.0;          // real time the level scene began
  std::optional<int> levelSeconds_;  // the level's time, as the HUD's timer first showed it
  Phase phase_ = Phase::Objectives;
  LevelAttempt attempt_;
  std::optional<int> coins_;
  std::string leaveBy_;
  bool nextLevelOffered_ = false;
  double now_ = 0.0, realNow_ = 0.0;
  double phaseSince_ = 0.0;  // real time the phase began
  double startedAt_ = 0.0;   // game time of the objectives' OK
  Hud lastHud_;              // the HUD as last seen while playing
  float lastHealth_ = 1.0f;

  // Looking: degrees per pixel of mouse motion, learned from what each motion turned.
  glm::vec2 degreesPerPixel_{1.0f, -1.0f};
  glm::vec2 sentPixels_{0.0f};
  float lastYaw_ = 0.0f, lastElevation_ = 0.0f;
  bool haveLast_ = false;
  bool fireDown_ = false;
  // A person's aim: a moment to react to a new enemy, and a hand that is a little off.
  double seenSince_ = -1.0;
  glm::vec3 aimOffset_{0.0f};
  double aimOffsetUntil_ = -1.0;

  // Walking and exploring.
  std::vector<glm::vec3> visited_;
  double lastVisit_ = -1.0;
  std::vector<glm::vec3> path_;
  size_t corner_ = 0;
  std::optional<glm::vec3> goal_;
  std::optional<glm::vec3> lastSeen_;
  std::optional<glm::vec3> mapDot_;  // the enemy dot the mini-map last showed, on the ground
  double lastSeenAt_ = -1.0;
  double scanUntil_ = -1.0, nextScanAt_ = 0.0;
  glm::vec3 stuckFrom_{0.0f};
  double stuckCheckAt_ = 0.0;
  double backOffUntil_ = -1.0;
};

}  // namespace bot
