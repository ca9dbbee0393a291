#pragma once
// The game's own scenes in a test, started the way the program starts them: in-memory preferences
// and settings, silent audio, a fresh record, the simulated ad networks as data/ad_networks.json
// sets them, and the first scene requested. For test programs that link the scenes.
//
// Process-wide state (the record asset, the audio utility, the names kept across loads) outlives
// an engine, so every run starts with StartGameScenes and ends with EndGameScenes.
#include <gtest/gtest.h>

#include <string>

#include "core/DoNotDestroyOnLoad_perName.h"
#include "core/GameDataAsset.h"
#include "core/SceneNames.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "scenes/Scenes.h"

namespace dltest {

inline ::testing::AssertionResult StartGameScenes(dl::Engine& engine) {
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  DoNotDestroyOnLoad_perName::list.clear();  // names kept by an earlier run in this process
  dl::ads::AdSimSettings sim;
  std::string error;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, &error))
    return ::testing::AssertionFailure() << "ad network settings: " << error;
  dl::ads::ConfigureAdSdks(engine, sim);
  RegisterGameScenes(engine);
  engine.LoadScene(scenes::kLoading);
  return ::testing::AssertionSuccess();
}

inline void EndGameScenes() {
  dl::AudioUtility::Shutdown();
  GameDataAsset::Reset();
}

}  // namespace dltest
