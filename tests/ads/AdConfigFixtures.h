#pragma once
// What the ad configuration's keys mean, written out independently of the code under test, and
// a few documents and records shared by the ad configuration tests.
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/GameData.h"

namespace dltest {

// A key of the document and the one GameData field it drives (text or flag).
struct KeyMeaning {
  const char* key;
  OptString GameData::*text;
  bool GameData::*flag;
};

inline const KeyMeaning kKeyMeanings[] = {
    {"FirstPriorityMainMenuToLevel", &GameData::FirstPriorityMainMenuToLevel, nullptr},
    {"SecondPriorityMainMenuToLevel", &GameData::SecondPriorityMainMenuToLevel, nullptr},
    {"FirstPriorityLevelToLoading", &GameData::FirstPriorityLevelToLoading, nullptr},
    {"SecondPriorityLevelToLoading", &GameData::SecondPriorityLevelToLoading, nullptr},
    {"FirstPriorityPause", &GameData::FirstPriorityPause, nullptr},
    {"SecondPriorityPause", &GameData::SecondPriorityPause, nullptr},
    {"FirstPriorityLevelComplete", &GameData::FirstPriorityLevelComplete, nullptr},
    {"SecondPriorityLevelComplete", &GameData::SecondPriorityLevelComplete, nullptr},
    {"FirstPriorityLevelFail", &GameData::FirstPriorityLevelFail, nullptr},
    {"SecondPriorityLevelFail", &GameData::SecondPriorityLevelFail, nullptr},
    {"FirstPriorityGamePlayToMainMenu", &GameData::FirstPriorityGamePlayToMainMenu, nullptr},
    {"SecondPriorityGamePlayToMainMenu", &GameData::SecondPriorityGamePlayToMainMenu, nullptr},
    {"FirstPriorityRewarded", &GameData::FirstPriorityRewarded, nullptr},
    {"SecondPriorityRewarded", &GameData::SecondPriorityRewarded, nullptr},
    {"FirstPriorityBanner", &GameData::FirstPriorityBanner, nullptr},
    {"SecondPriorityBanner", &GameData::SecondPriorityBanner, nullptr},
    {"PlayButtonInstertitial", nullptr, &GameData::PlayButtonInstertial},
    {"LevelButtonInstertitial", nullptr, &GameData::LevelButtonInstertitial},
    {"PauseButtonInstertitial", nullptr, &GameData::PauseButtonInstertial},
    {"LevelCompleteInstertitial", nullptr, &GameData::LevelCompleteInstertial},
    {"LevelFailInstertitial", nullptr, &GameData::LevelFailInstertial},
    {"MainMenuInstertitial", nullptr, &GameData::MenuButtonInstertial},
    {"Rewarded", nullptr, &GameData::RewardedVideoServer},
    {"GamePlayBanner", nullptr, &GameData::GamePlayBanner},
    {"OtherBanner", nullptr, &GameData::OtherBanner},
    {"FirstLoadingScreenNativeAd", nullptr, &GameData::FirstLoadingScreenNativeAd},
    {"MainMenuScreenNativeAd", nullptr, &GameData::MainMenuScreenNativeAd},
    {"CharacterSelectionScreenNativeAd", nullptr, &GameData::CharacterSelectionScreenNativeAd},
    {"SecondLoadingScreenNativeAd", nullptr, &GameData::SecondLoadingScreenNativeAd},
    {"PausePanelNativeAd", nullptr, &GameData::PausePanelNativeAd},
    {"LevelCompletePanelNativeAd", nullptr, &GameData::LevelCompletePanelNativeAd},
    {"LevelFailPanelNativeAd", nullptr, &GameData::LevelFailPanelNativeAd},
    {"ExitPanelNativeAd", nullptr, &GameData::ExitPanelNativeAd},
    {"CompaignName", &GameData::CompaignName, nullptr},
    {"CompaignURL", &GameData::CompaignURL, nullptr},
    {"CompaignImgURL", &GameData::CompaignImgUrl, nullptr},
    {"ShowCompaign", nullptr, &GameData::ShowCompaign},
    {"GPtoMM", nullptr, &GameData::GPtoMM},
};

// The record as it stood before a download: progress of a player who has played a while, and ad
// fields that differ from anything a document below writes, so every overwrite shows.
inline GameData PreviousRecord() {
  GameData g = GameData::DefaultAsset();
  g.Coins = 700;
  g.LevelCompleted = 3;
  g.PlayerName = "Ana";
  for (const auto& m : kKeyMeanings) {
    if (m.text) g.*m.text = std::string("previous ") + m.key;
    if (m.flag) g.*m.flag = true;
  }
  return g;
}

// What the record must read after a document with these string members was copied.
inline GameData AfterCopy(GameData g, const std::map<std::string, std::string>& members) {
  for (const auto& m : kKeyMeanings) {
    const auto it = members.find(m.key);
    const OptString v = it == members.end() ? OptString{} : OptString{it->second};
    if (m.text) g.*m.text = v;
    if (m.flag) g.*m.flag = v && *v == "true";
  }
  return g;
}

// A complete document with every switch on and both networks in use.
inline std::map<std::string, std::string> FullMembers() {
  std::map<std::string, std::string> m;
  bool admob = true;
  for (const auto& k : kKeyMeanings) {
    if (k.flag) m[k.key] = "true";
    if (k.text) m[k.key] = (admob = !admob) ? "Admob" : "Unity";
  }
  m["CompaignName"] = "Night Shift";
  m["CompaignURL"] = "https://example.com/night-shift";
  m["CompaignImgURL"] = "http://127.0.0.1/campaign.png";
  return m;
}

inline std::string ToDocument(const std::map<std::string, std::string>& members) {
  return nlohmann::json(members).dump(2);
}

// Field-by-field comparison with a readable diff on failure.
inline ::testing::AssertionResult SameRecord(const GameData& want, const GameData& got) {
  const auto a = nlohmann::json::parse(want.ToJson());
  const auto b = nlohmann::json::parse(got.ToJson());
  if (a == b) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "record differs: " << nlohmann::json::diff(a, b).dump();
}

}  // namespace dltest
