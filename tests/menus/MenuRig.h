#pragma once
// A small run of the game for the selection screens: a boot scene with the long-lived objects
// (flow object, save manager, clip holder and, when asked, the ad manager with the cross
// promotion), empty stand-ins for the loading screen, the main menu and the level, and the real
// weapon and level screens. Buttons are pressed by object name through the UI model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/CrossPromotion.h"
#include "ads/MonetizationManager.h"
#include "core/AudioClipsSource.h"
#include "core/GameData.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "core/SceneNames.h"
#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelSelectionScene.h"
#include "scenes/WeaponSelectionScene.h"
#include "support/EngineTest.h"

namespace menutest {

inline dl::AudioClipPtr RigClip(const char* name, bool music = false) {
  auto c = std::make_shared<dl::AudioClip>();
  c->name = name;
  c->music = music;
  c->samples.assign(220, 0);
  return c;
}

class MenuRig : public dltest::EngineTest {
 protected:
  std::shared_ptr<GameData> gdata;
  bool withAds = false;  // put the ad manager (with the cross promotion) in the boot scene

  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    dl::AudioUtility::Shutdown();
    dl::AudioOptions silent;
    silent.silent = true;
    dl::AudioUtility::Configure(silent);
    gdata = std::make_shared<GameData>(GameData::FromAsset(dl::ContentPath("gamedata.json").string()));
    GameDataAsset::Reset(gdata);

    engine.RegisterScene("Boot", [this](dl::Engine& e) {
      auto* gm = e.CreateObject("GameManager")->AddComponent<GameManager>();
      gm->Gdata = gdata;
      e.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>()->gameData = gdata;
      dl::GameObject* clips = e.CreateObject("AudioClipsSource");
      clips->DontDestroyOnLoad();
      auto* holder = clips->AddComponent<AudioClipsSource>();
      holder->GenericButtonClip = RigClip("click");
      holder->MainMenuClip = RigClip("menu-music", true);
      if (withAds) {
        dl::GameObject* ads = e.CreateObject("MonetizationManager");
        auto* m = ads->AddComponent<MonetizationManager>();
        m->Gdata = gdata;
        m->url = "";  // no configuration: the tests set the switches themselves
        m->AdmobInterstitialId = "unit-interstitial";
        m->AdmobRewardedId = "unit-rewarded";
        m->AdmobBannerId = "unit-banner";
        m->BigBannerAdId = "unit-big-banner";
        m->UnityId = "game-1";
        ads->AddComponent<CrossPromotion>();
      }
    });
    for (const char* s : {scenes::kLoading, scenes::kMainMenu, scenes::kGameplay})
      engine.RegisterScene(s, [](dl::Engine&) {});
    engine.RegisterScene(scenes::kWeaponSelection, BuildWeaponSelectionScene);
    engine.RegisterScene(scenes::kLevelSelection, BuildLevelSelectionScene);
  }

  void TearDown() override {
    dl::AudioUtility::Shutdown();
    GameDataAsset::Reset();
    EngineTest::TearDown();
  }

  void Boot() {
    engine.LoadScene("Boot");
    Frames(2);
  }
  // Loads a scene and runs its start.
  void Enter(const char* scene) {
    engine.LoadScene(scene);
    Frames(2);
  }
  // Builds the scene but stops before its components start, so a test can set the stage.
  void BuildOnly(const char* scene) {
    engine.LoadScene(scene);
    Frames(1);
  }

  dl::UiSystem::PressResult Press(const std::string& name) {
    auto r = engine.GetSystem<dl::UiSystem>().PressByName(name);
    Frames(1);  // a scene load asked for by the button happens at the frame's end
    return r;
  }
  void MustPress(const std::string& name) {
    ASSERT_EQ(Press(name), dl::UiSystem::PressResult::Pressed) << name;
  }

  GameManager& GM() { return *GameManager::Instance; }
  dl::GameObject* Find(const std::string& name, bool includeInactive = true) {
    for (const auto& o : engine.objects())
      if (o->name() == name && !o->destroyPending() && (includeInactive || o->activeInHierarchy()))
        return o.get();
    return nullptr;
  }
  bool Active(const std::string& name) {
    dl::GameObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  int Clicks() {
    int n = 0;
    for (const auto& s : dl::AudioUtility::Instance().effectsPlayed()) n += s == "click";
    return n;
  }
  // The record as the last save stored it; nullopt while nothing was saved.
  std::optional<GameData> Saved() {
    return GameData::FromJson(dl::Prefs::Get().GetString(PersistentDataManager::kKey));
  }
};

}  // namespace menutest
