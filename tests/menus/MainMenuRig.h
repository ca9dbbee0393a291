#pragma once
// The main menu as the game builds it, over stand-ins of the first scene's long-lived objects
// (flow object, ad manager without a configuration, clip holder) and an empty "Loading".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/MonetizationManager.h"
#include "core/AudioClipsSource.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "menus/MainMenuHandler.h"
#include "menus/Share.h"
#include "menus/TutorialPannelHandler.h"
#include "platform/audio/AudioUtility.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainMenuScene.h"
#include "support/EngineTest.h"
#include "support/RecordedAudio.h"

namespace menutest {

using dltest::Clip;

class MainMenuTest : public dltest::EngineTest {
 protected:
  std::shared_ptr<GameData> gdata = std::make_shared<GameData>();
  dl::AudioClipPtr menuMusic = Clip("MainMenuClip");

  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    ConfigureSilentAudio();
    GameDataAsset::Reset(gdata);
    engine.RegisterScene("Boot", [this](dl::Engine& e) {
      e.CreateObject("GameManager")->AddComponent<GameManager>()->Gdata = gdata;
      e.CreateObject("MonetizationManager")->AddComponent<MonetizationManager>()->Gdata = gdata;
      dl::GameObject* holder = e.CreateObject("AudioClipsSource");
      // The holder has to survive the change from "Boot" to the menu, which plays its music and
      // clicks from these clips.
      holder->DontDestroyOnLoad();
      auto* clips = holder->AddComponent<AudioClipsSource>();
      clips->MainMenuClip = menuMusic;
      clips->GenericButtonClip = Clip("GenericButtonClip");
      clips->PlayButtonClick = Clip("PlayButtonClick");
    });
    engine.RegisterScene("MainMenu", BuildMainMenuScene);
    engine.RegisterScene("Loading", [](dl::Engine&) {});
    Load("Boot");
    // Switches as a configuration would leave them (the manager had none to copy).
    gdata->OtherBanner = gdata->MainMenuScreenNativeAd = gdata->MenuButtonInstertial = true;
    gdata->FirstPriorityBanner = gdata->FirstPriorityGamePlayToMainMenu = "Admob";
    gdata->SecondPriorityGamePlayToMainMenu = "Unity";
  }
  void TearDown() override {
    dl::AudioUtility::Shutdown();
    GameDataAsset::Reset();
    EngineTest::TearDown();
  }
  static void ConfigureSilentAudio() {
    dl::AudioOptions silent;
    silent.silent = true;
    dl::AudioUtility::Configure(silent);
    dl::AudioUtility::Shutdown();
  }

  // A scene loads at the end of a frame; its components start in the next one.
  void Load(const char* scene) {
    engine.LoadScene(scene);
    Frames(2);
  }
  void OpenMenu() { Load("MainMenu"); }

  MainMenuHandler& Menu() { return *MainMenuHandler::Instance; }
  GameManager& Flow() { return *GameManager::Instance; }
  MonetizationManager& Ads() { return *MonetizationManager::instance; }
  dl::AudioUtility& Audio() { return dl::AudioUtility::Instance(); }
  dl::DeviceServices& Device() { return engine.GetSystem<dl::DeviceServices>(); }
  dl::UiSystem& Ui() { return engine.GetSystem<dl::UiSystem>(); }

  void Press(const char* name) {
    // A failed ASSERT leaves only this helper, not the test that called it, so later checks still
    // run after a refused press.
    ASSERT_EQ(Ui().PressByName(name), dl::UiSystem::PressResult::Pressed) << name;
  }
  dl::GameObject* Obj(const char* name) {
    // Inactive objects are found as well, which the tests need to ask about hidden panels. With
    // several objects of one name the first in the engine's list wins, and those waiting to be
    // destroyed are passed over.
    for (const auto& o : engine.objects())
      if (o->name() == name && !o->destroyPending()) return o.get();
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }
  // This one also needs every parent to be active; ActiveSelf below reads the object's own switch,
  // which can be on inside a hidden panel.
  bool Active(const char* name) { return Obj(name)->activeInHierarchy(); }
  bool ActiveSelf(const char* name) { return Obj(name)->activeSelf(); }
  float Scale(const char* name) { return Obj(name)->transform().localScale.x; }
  int Clicks() {
    // The list keeps growing during a test, so tests note the count beforehand and compare the
    // difference.
    const auto& played = Audio().effectsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), "GenericButtonClip"));
  }
  bool BigBannerShowing() { return Ads().BB->BigBanner && Ads().BB->BigBanner->visible(); }
  // Real seconds with the game clock frozen or running alike (fixed steps advance both).
  void RealSeconds(double s) { Seconds(s); }
};

}  // namespace menutest
