/*
 * Turns the command-line flags of a bot run into options, starts the bot and judges the outcome.
 * The flag handlers write into one shared AutoplayRun, so they must have run before
 * InstallAutoplay reads it and hands the same object to AutoplaySystem. AutoplayExitStatus later
 * reads that run's report, and AttemptLine words a single attempt.
 */
#include "bot/Autoplay.h"

#include <charconv>
#include <cstdio>

#include "bot/AutoplaySystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bot {

// Requiring at least one completed level keeps a run that played nothing (0 equal to 0) from
// counting as a success.
bool AutoplayReport::allComplete() const {
  return finished && levelsComplete > 0 && levelsComplete == levelsPlayed;
}

bool ParseSeed(const std::string& text, uint32_t& seed) {
  uint32_t v = 0;
  // from_chars takes no leading space or plus sign and reports 4294967296 as out of range. It
  // stops quietly at the first non-digit, so "12x" is caught only by comparing end with the end of
  // the text.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  seed = v;
  return true;
}

SkillTraits TraitsOf(Skill skill) {
  switch (skill) {
    case Skill::Novice:
      return {0.8, 0.8f, 2.5f, 0.0f};
    case Skill::Normal:
      return {0.6, 0.5f, 3.5f, 2.5f};
    case Skill::Expert:
      break;
  }
  // Expert shares this return with any value outside the enum, so the function always yields
  // usable traits.
  return {0.4, 0.3f, 5.0f, 3.5f};  // 300 degrees a second, a quick human turn
}

bool ParseSkill(const std::string& text, Skill& skill) {
  if (text == "novice")
    skill = Skill::Novice;
  else if (text == "normal")
    skill = Skill::Normal;
  else if (text == "expert")
    skill = Skill::Expert;
  else
    return false;
  return true;
}

std::vector<dl::AppFlag> AutoplayFlags(const std::shared_ptr<AutoplayRun>& run) {
  std::vector<dl::AppFlag> flags;
  flags.push_back({"--autoplay", false,
                   "a bot plays every level of data/levels.json in order as a player would, then quits",
                   [run](const std::string&) {
                     // The lambda holds its own shared_ptr, so the run outlives the caller's
                     // reference for as long as the flag exists.
                     run->options.enabled = true;
                     return -1;
                   },
                   true});
  flags.push_back({"--seed", true, "with --autoplay: the bot's choices, so a run can be repeated",
                   [run](const std::string& v) {
                     if (ParseSeed(v, run->options.seed)) return -1;
                     std::fprintf(stderr, "deadline: --seed wants a whole number, got '%s'\n", v.c_str());
                     return 2;
                   },
                   true, "S"});
  flags.push_back({"--skill", true, "with --autoplay: novice, normal or expert (the default)",
                   [run](const std::string& v) {
                     if (ParseSkill(v, run->options.skill)) return -1;
                     std::fprintf(stderr, "deadline: --skill wants novice, normal or expert, got '%s'\n",
                                  v.c_str());
                     return 2;
                   },
                   true, "NAME"});
  return flags;
}

void InstallAutoplay(dl::Engine& engine, const std::shared_ptr<AutoplayRun>& run) {
  if (!run->options.enabled) return;
  if (!run->options.print)
    run->options.print = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      // Flushing per line lets progress show at once even when stdout is a pipe or a file.
      std::fflush(stdout);
    };
  if (!run->options.keepLog) dl::Log::SetEcho(false);
  engine.GetSystem<AutoplaySystem>().Start(run);
}

int AutoplayExitStatus(const AutoplayRun& run) {
  if (!run.options.enabled) return 0;
  // Completing every level played is not enough: 3 of 3 with levelsToPlay at 5 still gives 1.
  return run.report.allComplete() && run.report.levelsPlayed >= run.options.levelsToPlay ? 0 : 1;
}

std::string AttemptLine(const LevelAttempt& a) {
  char buf[200];
  if (a.complete) {
    std::snprintf(buf, sizeof buf,
                  "autoplay: level %d complete in %.1f s (kills %d/%d, health %d, coins %+d)", a.level,
                  a.seconds, a.kills, a.killTarget, a.health, a.coinsGained);
  } else {
    // snprintf cuts a long reason so that the line never exceeds 199 characters.
    std::snprintf(buf, sizeof buf, "autoplay: level %d failed: %s", a.level, a.reason.c_str());
  }
  return buf;
}

}  // namespace bot
