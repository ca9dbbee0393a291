/*
 * Turns command-line arguments into display options, checking each value as it is read and the
 * combinations once all are known. Arguments it does not recognise are not errors; they are handed
 * back in rest, in order. The output is filled in along the way, so after an error it may hold the
 * options read before it, and the caller must look at the status first.
 */
#include "platform/render/DisplayOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dl {
namespace {

bool ParseInt(std::string_view s, int& out) {
  // Six characters at most keeps the value far inside int's range. Unlike a direct from_chars into
  // out, the local v leaves out untouched on failure.
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& s, double& out) {
  // Needed because strtod consumes nothing from an empty string, so the end check below would pass
  // and give 0.
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The end check refuses trailing text such as "1.5s", and the finite check refuses "inf" and
  // "nan", which strtod accepts.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < 0.0) return false;
  // A day of game time is far beyond any scene; a bigger number is a typo.
  if (v > 86400.0) return false;
  out = v;
  return true;
}

}  // namespace

// Takes either case of x and writes w and h only when both sides are valid, so a failed call keeps
// the earlier size. Unlike a clamp, a size out of range is refused: "100x720" returns false.
bool ParseResolution(const std::string& text, int& w, int& h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int pw = 0, ph = 0;
  if (!ParseInt(std::string_view(text).substr(0, x), pw)) return false;
  if (!ParseInt(std::string_view(text).substr(x + 1), ph)) return false;
  if (pw < kMinWidth || ph < kMinHeight || pw > kMaxSide || ph > kMaxSide) return false;
  w = pw;
  h = ph;
  return true;
}

const char* DisplayOptionsHelp() {
  return "  --windowed            play in a resizable window (default)\n"
         "  --fullscreen          play full screen\n"
         "  --resolution WxH      window or screen size, e.g. 1280x720 (320x200 to 8192x8192)\n"
         "  --screenshot FILE     render one frame offscreen to a PNG file and exit\n"
         "  --at SECONDS          game time of the --screenshot frame\n"
         "  --help                show this help\n";
}

DisplayParseResult ParseDisplayOptions(const std::vector<std::string>& args, DisplayOptions& out) {
  DisplayParseResult r;
  // Returns a copy of r, so the arguments already put in rest go along with the error.
  auto fail = [&](std::string msg) {
    r.status = DisplayParseResult::Status::Error;
    r.error = std::move(msg);
    return r;
  };
  // --help wins over whatever else is given; the rest goes on, for the folders it names.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      // This pass comes before any parsing, so help works even next to a faulty option and leaves
      // out unchanged. Here rest receives everything but the help flags, display options included.
      r.status = DisplayParseResult::Status::Help;
      for (const std::string& b : args)
        if (b != "--help" && b != "-h") r.rest.push_back(b);
      return r;
    }
  bool sawWindowed = false, sawFullscreen = false, sawAt = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A following option is never taken as a value, so "--at --help" reports the missing value.
    auto value = [&]() -> const std::string* {
      // Only a double dash marks an option. "--at -5" therefore takes "-5" as its value and fails
      // with the range message, not as a missing value.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return nullptr;
      // Advancing i uses up the value, so the loop does not read it again as an argument of its
      // own.
      return &args[++i];
    };
    if (a == "--windowed") {
      sawWindowed = true;
      out.mode = DisplayOptions::Mode::Windowed;
    } else if (a == "--fullscreen") {
      sawFullscreen = true;
      out.mode = DisplayOptions::Mode::Fullscreen;
    } else if (a == "--resolution") {
      const std::string* v = value();
      if (!v) return fail("--resolution needs a value like 1280x720");
      if (!ParseResolution(*v, out.width, out.height))
        return fail("--resolution '" + *v + "' is not WxH with 320x200 to 8192x8192 pixels");
      out.resolutionGiven = true;
    } else if (a == "--screenshot") {
      const std::string* v = value();
      if (!v || v->empty()) return fail("--screenshot needs a file name");
      out.screenshotPath = *v;
    } else if (a == "--at") {
      const std::string* v = value();
      if (!v) return fail("--at needs a number of seconds");
      if (!ParseSeconds(*v, out.screenshotAt))
        return fail("--at '" + *v + "' is not a number of seconds from 0 to 86400");
      sawAt = true;
    } else {
      r.rest.push_back(a);
    }
  }
  // The combination checks wait until the loop is done, so the order of options does not matter.
  // Repeating one option is allowed and the last value wins.
  if (sawWindowed && sawFullscreen) return fail("choose one of --windowed and --fullscreen");
  if (out.screenshot() && !sawAt) return fail("--screenshot needs --at SECONDS");
  if (sawAt && !out.screenshot()) return fail("--at is only used with --screenshot FILE");
  return r;
}

DisplayParseResult ParseDisplayOptions(int argc, const char* const* argv, DisplayOptions& out) {
  std::vector<std::string> args;
  // Starts at 1 because argv[0] is by convention the program name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseDisplayOptions(args, out);
}

}  // namespace dl
