#pragma once
// Runs the bot once per frame, after the game's own updates: its input reaches the game at the
// start of the next frame, like a device's. It keeps no pointer into the scene between frames;
// each frame it looks at the screen afresh.
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bot/Autoplay.h"
#include "bot/LevelPilot.h"
#include "bot/MenuPilot.h"
#include "platform/engine/System.h"

namespace bot {

class AutoplaySystem : public dl::System {
 public:
  void Start(std::shared_ptr<AutoplayRun> run);
  void LateUpdate(dl::Engine& engine) override;
  void OnSceneLoaded(dl::Engine& engine, const std::string& name) override;

 private:
  void OnAttemptOver(dl::Engine& engine, const LevelAttempt& attempt);
  void OnStuck(dl::Engine& engine);
  void Finish(dl::Engine& engine);
  void Print(const std::string& line) const;

  std::shared_ptr<AutoplayRun> run_;
  std::mt19937 rng_;
  MenuPilot menus_;
  LevelPilot level_;
  std::string scene_;
  double sceneSince_ = 0.0;  // real time the screen was loaded
  int levelNumber_ = 1;      // the level being played
  int attempt_ = 1;          // of that level
  bool inLevel_ = false;
  std::optional<int> coins_;  // the purse as last shown
};

}  // namespace bot
