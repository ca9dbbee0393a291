// Fuzzes the command line: the input is split at NUL bytes into arguments and read the way the
// program reads them (display options first, then the program's own and the game's flags). Any
// arguments give a go-on or an exit code, never a crash, and what is accepted is in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/render/DisplayOptions.h"

namespace {
std::FILE* Sink() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

// Flags of the same shapes as the game's: one that takes a value, one that does not, one that
// does its job and exits.
dl::AppConfig GameLikeConfig() {
  dl::AppConfig config;
  config.flags.push_back({"--ad-config", true, "address", [](const std::string&) { return -1; }});
  config.flags.push_back({"--autoplay", false, "bot", [](const std::string&) { return -1; }});
  config.flags.push_back(
      {"--inspect-ad-config", true, "inspect", [](const std::string& v) { return v.empty() ? 1 : 0; }});
  return config;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;  // after the program name
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);

  dl::DisplayOptions display;
  const dl::DisplayParseResult dp = dl::ParseDisplayOptions(args, display);
  if (dp.status == dl::DisplayParseResult::Status::Error) {
    if (dp.error.empty()) std::abort();
    return 0;
  }
  if (display.width < dl::kMinWidth || display.height < dl::kMinHeight || display.width > dl::kMaxSide ||
      display.height > dl::kMaxSide || display.screenshotAt < 0.0 || dp.rest.size() > args.size())
    std::abort();

  std::vector<const char*> argv{"deadline"};
  if (dp.status == dl::DisplayParseResult::Status::Help) argv.push_back("--help");
  for (const auto& a : dp.rest) argv.push_back(a.c_str());
  static const dl::AppConfig config = GameLikeConfig();
  dl::AppOptions options;
  const int code =
      dl::ParseAppOptions(static_cast<int>(argv.size()), argv.data(), config, options, Sink(), Sink());
  if (code != -1 && code != 0 && code != 1 && code != 2) std::abort();
  if (code == -1 && (options.seconds < -1.0 || options.seconds >= 1e7)) std::abort();
  return 0;
}
