/*
 * Turns a timed script into a checked list of commands and plays it against the engine's real
 * clock. Parse reads the text line by line into a local list and installs that list only when the
 * whole script is valid. Run then moves one cursor through it, across as many frames as the script
 * lasts. Both look commands up by name, so Run needs a registry that still holds the names Parse
 * accepted; it passes over a name it cannot find.
 */
#include "platform/input/ScriptPlayer.h"

#include <charconv>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {
// Newline is absent because Parse has already split the text on it.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Takes the next word of `rest` (skipping blanks before it); empty at the end of the line.
std::string_view NextWord(std::string_view& rest) {
  // The returned word is a view into the script text, and `rest` is left starting at the blank
  // that ended the word, which the text commands rely on.
  size_t i = 0;
  while (i < rest.size() && IsSpace(rest[i])) ++i;
  size_t j = i;
  while (j < rest.size() && !IsSpace(rest[j])) ++j;
  std::string_view word = rest.substr(i, j - i);
  rest.remove_prefix(j);
  return word;
}

// What an error line quotes of the script: a short, printable excerpt, so a binary or huge file
// named by mistake still gives one readable line.
std::string Excerpt(std::string_view word) {
  constexpr size_t kMax = 32;
  std::string out;
  for (size_t i = 0; i < word.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (word.size() > kMax) out += "...";
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}
}  // namespace

bool ScriptPlayer::Parse(std::string_view text, std::string_view sourceName,
                         const ScriptCommandRegistry& registry, std::string* error) {
  // Reset before parsing, so a failed script leaves nothing to run and a second Parse starts from
  // the first line.
  lines_.clear();
  next_ = 0;
  reportedEnd_ = false;
  std::vector<ScriptLine> parsed;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = std::string(sourceName) + " line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++number;
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline gives npos; npos + 1 would wrap to 0 and loop forever.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view rest = line;
    const std::string_view timeWord = NextWord(rest);
    if (timeWord.empty() || timeWord.front() == '#') continue;

    ScriptLine out;
    out.number = number;
    // The whole word must be consumed, so "1.5s" fails although 1.5 was read. from_chars also
    // accepts "inf" and "nan", hence the finite check.
    const auto [end, ec] = std::from_chars(timeWord.data(), timeWord.data() + timeWord.size(), out.time);
    if (ec != std::errc() || end != timeWord.data() + timeWord.size() || !std::isfinite(out.time) ||
        out.time < 0.0)
      return fail("\"" + Excerpt(timeWord) + "\" is not a time in seconds");
    // Equal times are allowed. Run stops at the first line not yet due, so an earlier time further
    // down would be held back.
    if (!parsed.empty() && out.time < parsed.back().time)
      return fail("time " + Excerpt(timeWord) + " is earlier than the line before");

    const std::string_view name = NextWord(rest);
    if (name.empty() || name.front() == '#') return fail("a time needs a command after it");
    const ScriptCommand* cmd = registry.Find(name);
    if (!cmd)
      return fail("unknown command \"" + Excerpt(name) + "\" (known: " + Join(registry.Names()) + ")");
    out.command = std::string(name);

    for (int a = 0; a < cmd->args; ++a) {
      const std::string_view word = NextWord(rest);
      // A '#' where an argument belongs starts a comment, so the argument counts as missing.
      if (word.empty() || word.front() == '#') return fail("usage: " + cmd->usage);
      out.args.emplace_back(word);
    }
    if (cmd->takesText) {
      // Exactly one blank separates the text, so " " (a single space) can be typed.
      if (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
      out.text = std::string(rest);
    } else {
      const std::string_view extra = NextWord(rest);
      if (!extra.empty() && extra.front() != '#')
        return fail("unexpected \"" + Excerpt(extra) + "\" (usage: " + cmd->usage + ")");
    }
    parsed.push_back(std::move(out));
  }
  lines_ = std::move(parsed);
  return true;
}

void ScriptPlayer::Run(Engine& engine, InputSystem& input, const ScriptCommandRegistry& registry) {
  // A little slack: a line at 1.0 runs on the frame whose clock reads 1.0, whatever the rounding
  // of summed 1/60 s steps.
  const double now = engine.time().realtime + 1e-6;
  while (next_ < lines_.size() && lines_[next_].time <= now) {
    const ScriptLine& line = lines_[next_];
    const ScriptCommand* cmd = registry.Find(line.command);
    ScriptCall call{engine, input, line};
    // Returning without moving the cursor repeats this same line next frame and holds back those
    // after it.
    if (cmd && cmd->run && cmd->run(call) == ScriptStep::RetryNextFrame) return;
    ++next_;
  }
  // The flag keeps this to one log line, as Run may be called again after the end.
  if (finished() && !reportedEnd_ && !lines_.empty()) {
    reportedEnd_ = true;
    Log::Write("script: all " + std::to_string(lines_.size()) + " commands played");
  }
}

}  // namespace dl
