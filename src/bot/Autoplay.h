#pragma once
// The autoplay bot: `--autoplay` plays the game the way a player does, from whatever record the
// data folder holds: through the menus by taps, a weapon, then every level of data/levels.json in
// order through the input system (walk, look and fire as input events), closing test ads, confirming the
// objectives and restarting a failed level up to three times. It prints one line per attempt
// and a last line with the count; the program's exit status is 0 only when every level was
// completed. Each line names the level its objectives showed: with `--level N` the bot begins in
// level N, and a level it played without the record opening it ends the run, since the next
// one stays locked. `--seed S` picks the bot's own choices (where it looks and walks), so two runs
// with one seed print the same lines. `--skill` picks how good a player it is (how fast it reacts,
// turns and how true it aims).
//
// Every attempt has a limit: the level's time plus time for its panels, on the fixed clock (which
// runs on behind a stopped level). An attempt that passes it is given up as "stuck" and the run
// ends there, so a level that never lets the bot go still ends with the last line.
//
// What the bot knows is what the screen shows: the buttons on top, the HUD's texts and bars, what
// the eye sees of the world (enemies in view and not hidden behind something), plus the
// navigation mesh to plan its walk. It never moves the player or hurts anyone directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"

namespace dl {
class Engine;
}

namespace bot {

// How good a player the bot is. Expert is a quick, sure hand that steps back from a zombie at
// its face; a novice sees an enemy, takes a moment to act, turns slowly, sprays round it and
// stands its ground.
enum class Skill { Novice, Normal, Expert };

struct SkillTraits {
  double reaction;     // seconds from first seeing an enemy to acting on it
  float handShake;     // metres (one standard deviation) the aim wanders off the middle of a body
  float turnPerFrame;  // degrees the view turns at most in a frame
  float backOff;       // metres: steps back from an enemy nearer than this; 0: stands its ground
};
SkillTraits TraitsOf(Skill skill);
// "novice", "normal" or "expert".
bool ParseSkill(const std::string& text, Skill& skill);

struct AutoplayOptions {
  bool enabled = false;
  uint32_t seed = 1;
  Skill skill = Skill::Expert;
  int firstLevel = 1;
  int lastLevel = 10;
  // Levels played in all; more than the level count goes round again from the first (soak runs).
  int levelsToPlay = 10;
  int attemptsPerLevel = 3;
  // The game's log lines stay on stderr (--trace); otherwise the bot's lines stand alone.
  bool keepLog = false;
  // Where the lines go (stdout by default).
  std::function<void(const std::string&)> print;
};

struct LevelAttempt {
  int level = 0;
  bool complete = false;
  std::string reason;    // why it failed ("time up", "died", "stuck": over the attempt's limit)
  double seconds = 0.0;  // of game time, from the objectives' OK to the result
  int kills = 0, killTarget = 0;
  int health = 0;
  int coinsGained = 0;
};

struct AutoplayReport {
  std::vector<LevelAttempt> attempts;
  int levelsComplete = 0;  // distinct levels passed in this run
  int levelsPlayed = 0;    // levels finished (complete, or given up after the last attempt)
  bool finished = false;   // the bot has printed its last line
  bool allComplete() const;
};

// One autoplay run: its options (filled by the flags) and what came of it.
struct AutoplayRun {
  AutoplayOptions options;
  AutoplayReport report;
};

// --autoplay, --seed S and --skill NAME for the program's command line.
std::vector<dl::AppFlag> AutoplayFlags(const std::shared_ptr<AutoplayRun>& run);
// Parses --seed's value: a whole number 0 to 4294967295.
bool ParseSeed(const std::string& text, uint32_t& seed);
// Starts the bot on this engine when the run asks for it (call after the scenes are registered).
void InstallAutoplay(dl::Engine& engine, const std::shared_ptr<AutoplayRun>& run);
// The exit status the run earned: 0 when every level asked for was completed, 1 otherwise.
int AutoplayExitStatus(const AutoplayRun& run);

// The line printed for one attempt, e.g.
// "autoplay: level 3 complete in 74.2 s (kills 4/4, health 150, coins +200)".
std::string AttemptLine(const LevelAttempt& attempt);

}  // namespace bot
