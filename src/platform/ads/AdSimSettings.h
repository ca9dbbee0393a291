#pragma once
// How the simulated ad networks behave: load latency, whether a load fills, what a shown
// video does and how long it runs. Kept as data (data/ad_networks.json) and overridable by
// "path=value" options, so tests and QA can script every road. All times are real seconds:
// ads run while the game is paused.
//
// Scripts: a format's `fillScript` / `outcomeScript` is consumed one entry per load / show;
// once empty, `fill` / `outcome` apply.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace dl::ads {

struct FormatSettings {
  double latency = 1.0;  // from a load request to its result
  bool fill = true;
  std::deque<bool> fillScript;
  double duration = 5.0;       // how long a video plays
  double closableAfter = 5.0;  // when the close (or skip) button appears
  // What a show does. Network A rewarded: "earned" (watched to the end) or "closed" (closed
  // early, no reward). Network B: "finished", "skipped" or "failed".
  std::string outcome;
  std::deque<std::string> outcomeScript;
  double abandonAfter = 2.0;  // when a "closed"/"skipped" show ends (headless)

  bool NextFill();
  std::string NextOutcome();
};

struct NetworkASettings {
  FormatSettings interstitial;
  FormatSettings rewarded;
  FormatSettings banner;
};

struct PlacementSettings : FormatSettings {
  AdKind kind = AdKind::Interstitial;
};

struct NetworkBSettings {
  double initLatency = 0.5;
  std::string defaultPlacement = "video";
  double retryDelay = 5.0;  // a placement that failed to fill loads again after this
  std::map<std::string, PlacementSettings, std::less<>> placements;
};

struct AdSimSettings {
  // Headless runs: a shown ad ends by itself (after its video plus `endCardSeconds`, or at
  // `abandonAfter` for a closed/skipped show). A windowed run sets this off and lets the
  // player press the close button (PressAdClose).
  bool autoClose = true;
  double endCardSeconds = 0.5;
  NetworkASettings admob;
  NetworkBSettings unity;

  // Defaults: every load fills after about 1 s, rewarded videos pay out.
  static AdSimSettings Defaults();
};

// Parses settings over the defaults; unknown keys and wrongly typed values are errors (a typo in
// a QA script must not pass silently). Returns false and sets *error on failure.
bool ParseAdSimSettings(const std::string& jsonText, AdSimSettings& out, std::string* error);
// The largest settings file read; a bigger one, or anything but a regular file, is refused.
constexpr std::size_t kMaxAdSimSettingsBytes = std::size_t{1} << 20;
// Reads a settings file, then applies overrides like "unity.placements.rewardedVideo.outcome=skipped"
// or "admob.interstitial.fillScript=[false,true]" (the value is JSON, or a bare word taken as text).
bool LoadAdSimSettings(const std::string& path, const std::vector<std::string>& overrides, AdSimSettings& out,
                       std::string* error);
// Overrides alone, over `base` written back to JSON.
bool ApplyAdSimOverrides(const std::vector<std::string>& overrides, AdSimSettings& inOut, std::string* error);

}  // namespace dl::ads
