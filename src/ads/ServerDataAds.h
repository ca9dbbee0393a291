#pragma once
// The remote ad configuration: one JSON object of text members that switches every ad placement,
// names the networks tried first and second, and carries the cross-promotion campaign. The
// document's keys are the member names below, letter for letter and case-sensitive.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameData.h"

struct ServerDataAds {
  // Network choices: "Admob" (network A) or "Unity" (network B); copied unchanged.
  OptString FirstPriorityMainMenuToLevel;
  OptString SecondPriorityMainMenuToLevel;
  OptString FirstPriorityLevelToLoading;
  OptString SecondPriorityLevelToLoading;
  OptString FirstPriorityPause;
  OptString SecondPriorityPause;
  OptString FirstPriorityLevelComplete;
  OptString SecondPriorityLevelComplete;
  OptString FirstPriorityLevelFail;
  OptString SecondPriorityLevelFail;
  OptString FirstPriorityGamePlayToMainMenu;
  OptString SecondPriorityGamePlayToMainMenu;
  OptString FirstPriorityRewarded;
  OptString SecondPriorityRewarded;
  OptString FirstPriorityBanner;
  OptString SecondPriorityBanner;
  // Switches: on only for the exact text "true".
  OptString PlayButtonInstertitial;
  OptString LevelButtonInstertitial;
  OptString PauseButtonInstertitial;
  OptString LevelCompleteInstertitial;
  OptString LevelFailInstertitial;
  OptString MainMenuInstertitial;
  OptString Rewarded;
  OptString GamePlayBanner;
  OptString OtherBanner;
  OptString FirstLoadingScreenNativeAd;
  OptString MainMenuScreenNativeAd;
  OptString CharacterSelectionScreenNativeAd;
  OptString SecondLoadingScreenNativeAd;
  OptString PausePanelNativeAd;
  OptString LevelCompletePanelNativeAd;
  OptString LevelFailPanelNativeAd;
  OptString ExitPanelNativeAd;
  // Campaign: three texts copied unchanged, then two switches.
  OptString CompaignName;
  OptString CompaignURL;
  OptString CompaignImgURL;
  OptString ShowCompaign;
  OptString GPtoMM;
};

// How one key of the document lands in GameData.
struct AdConfigKey {
  enum class Kind { kNetwork, kSwitch, kText };
  const char* key;
  OptString ServerDataAds::*source;
  Kind kind;
  OptString GameData::*text;  // kNetwork and kText
  bool GameData::*flag;       // kSwitch
};

// Every key in the record's declaration order, which is also the order of the copy.
extern const std::array<AdConfigKey, 38> kAdConfigKeys;

struct ServerDataAdsParse {
  // Absent when the document is refused: not JSON, the literal null, not an object, nested too
  // deeply, or a known key holding an object or array. `error` then says why in one line.
  std::optional<ServerDataAds> record;
  std::string error;
  // Diagnostics for the people who write the document (the game itself ignores both).
  std::vector<std::string> missingKeys;
  std::vector<std::string> unknownKeys;
};

// More levels of objects and arrays than this refuse the document: the configuration is flat, and
// a cap keeps copies and destruction of the parsed tree from recursing without bound.
inline constexpr int kAdConfigMaxDepth = 16;

// Reads the document. A value that is not a string is taken as its JSON text: a bare true reads
// as "true" (so it turns a switch on), false as "false", a number as its digits, and null as an
// absent key. Survives any input.
ServerDataAdsParse ParseServerDataAds(std::string_view text);

// Writes all 38 GameData fields from the record, each by the rule of its kind; every field is
// overwritten, also when the new value is absent (network, text) or false (switch).
void CopyServerDataAds(const ServerDataAds& record, GameData& gdata);

// The exact, case-sensitive switch rule.
inline bool IsSwitchOn(const OptString& v) {
  return v && *v == "true";
}
