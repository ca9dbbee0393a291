#include "bot/AutoplaySystem.h"

#include "bot/BotHands.h"
#include "bot/BotSenses.h"
#include "platform/engine/Engine.h"

namespace bot {
namespace {
// Seconds of the fixed clock the menus may take between a level and the next (interstitials,
// the loading screens, shopping); past it the run ends.
constexpr double kMenusTime = 120.0;
}  // namespace

void AutoplaySystem::Start(std::shared_ptr<AutoplayRun> run) {
  run_ = std::move(run);
  rng_.seed(run_->options.seed);
  levelNumber_ = run_->options.firstLevel;
  attempt_ = 1;
}

void AutoplaySystem::Print(const std::string& line) const {
  if (run_->options.print) run_->options.print(line);
}

void AutoplaySystem::OnSceneLoaded(dl::Engine& engine, const std::string& name) {
  if (!run_) return;
  scene_ = name;
  sceneSince_ = engine.time().realtime;
  menus_.Reset(name);
  inLevel_ = name == "GameplayZ";
  if (inLevel_)
    level_.Begin(engine, levelNumber_, static_cast<uint32_t>(rng_()), coins_, TraitsOf(run_->options.skill));
}

void AutoplaySystem::LateUpdate(dl::Engine& engine) {
  if (!run_ || run_->report.finished) return;
  // A full-screen ad hides the game: close it as soon as its button is offered.
  if (BotHands::AdOnScreen(engine)) {
    level_.Hands().Release(engine);
    BotHands::CloseAd(engine);
    return;
  }
  if (!inLevel_) {
    if (engine.time().realtime - sceneSince_ > kMenusTime) {
      Finish(engine);
      return;
    }
    // The purse as the menus show it, so a level's result can say what it paid.
    const char* purse = scene_ == "LevelSelection"    ? "CoinLabel"
                        : scene_ == "WeaponSelection" ? "CoinText"
                                                      : nullptr;
    if (purse)
      if (const auto shown = LeadingNumber(ShownText(engine, purse))) coins_ = shown;
    menus_.Step(engine, levelNumber_);
    return;
  }
  switch (level_.Step(engine)) {
    case LevelPilot::Status::Playing:
      return;
    case LevelPilot::Status::Over:
      coins_ = level_.coins();
      OnAttemptOver(engine, level_.attempt());
      return;
    case LevelPilot::Status::Stuck:
      OnStuck(engine);
      return;
  }
}

// Past the attempt's limit: an attempt not yet read is given up as stuck; the run ends either
// way, since no button can be trusted to lead on.
void AutoplaySystem::OnStuck(dl::Engine& engine) {
  if (!level_.read()) {
    run_->report.attempts.push_back(level_.attempt());
    ++run_->report.levelsPlayed;
    Print(AttemptLine(level_.attempt()));
  }
  Finish(engine);
}

void AutoplaySystem::OnAttemptOver(dl::Engine& engine, const LevelAttempt& attempt) {
  AutoplayReport& report = run_->report;
  report.attempts.push_back(attempt);
  Print(AttemptLine(attempt));
  levelNumber_ = attempt.level;  // what the level showed, whatever the bot expected
  const AutoplayOptions& o = run_->options;
  if (attempt.complete) {
    ++report.levelsPlayed;
    ++report.levelsComplete;
  } else if (attempt_ >= o.attemptsPerLevel) {
    ++report.levelsPlayed;
    Finish(engine);  // the next levels stay locked
    return;
  }
  if (report.levelsPlayed >= o.levelsToPlay) {
    Finish(engine);
    return;
  }
  if (!attempt.complete) {
    ++attempt_;
    level_.Restart();
    return;
  }
  attempt_ = 1;
  if (levelNumber_ < o.lastLevel && !level_.nextLevelOffered()) {
    // A level played without being open (`--level` past the record): nothing was recorded, so
    // the next one stays locked.
    Finish(engine);
    return;
  }
  if (levelNumber_ < o.lastLevel) {
    ++levelNumber_;
    level_.NextLevel();
  } else {
    // Round again from the first level through the main menu (soak runs).
    levelNumber_ = o.firstLevel;
    level_.ToMainMenu();
  }
}

void AutoplaySystem::Finish(dl::Engine& engine) {
  AutoplayReport& report = run_->report;
  report.finished = true;
  level_.Hands().Release(engine);
  Print("autoplay: " + std::to_string(report.levelsComplete) + "/" +
        std::to_string(run_->options.levelsToPlay) + " levels complete");
  engine.Quit();
}

}  // namespace bot
