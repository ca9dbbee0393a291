/*
 * Resets what a level may have left behind, then answers the menu's buttons by switching whole
 * game objects on and off. Widgets are reached through handles that may be empty, and ads, clips
 * and game data may be absent too; such steps are skipped. GameManager::Instance is the exception:
 * it is dereferenced unchecked, so it must exist before Start and before Play is clicked. Work
 * that finishes later, such as entry tweens and cascades, holds its own handle and tests it again
 * when it resumes.
 */
#include "menus/MainMenuHandler.h"

#include "core/AudioClipsSource.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "menus/ExitPannelHandler.h"
#include "menus/InfoPannelHandler.h"
#include "menus/MenuAds.h"
#include "menus/MenuClick.h"
#include "menus/PanelTween.h"
#include "menus/SettingPannelHandler.h"
#include "platform/audio/AudioUtility.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"

namespace {

// An empty handle is skipped, so a scene may leave out any panel without the callers having to
// check.
void SetActive(const dl::Handle<dl::GameObject>& obj, bool on) {
  if (dl::GameObject* o = obj.Get()) o->SetActive(on);
}
template <class C>
void SetActive(const dl::Handle<C>& c, bool on) {
  // Switches the component's whole game object, not just the component, so the widget's children
  // go with it.
  if (C* p = c.Get()) p->gameObject()->SetActive(on);
}

// A group's own button, disabled while its cascade runs. A group without one is only walked.
void SetGroupButton(const dl::Handle<dl::GameObject>& group, bool on) {
  if (dl::GameObject* g = group.Get())
    if (auto* b = g->GetComponent<dl::Button>()) b->SetEnabled(on);
}

}  // namespace

void MainMenuHandler::Awake() {
  // The first menu keeps the slot; a later one takes it only if the handle is empty by then.
  if (!Instance) Instance = this;
}

void MainMenuHandler::Start() {
  // Runs before the pulses below are started, so the menu does not begin on a time scale left by a
  // level.
  engine().SetTimeScale(1.0f);
  dl::AudioUtility& audio = dl::AudioUtility::Instance();
  audio.SetPaused(false);

  if (dl::GameObject* play = PlayButton.Get())
    dl::Tween::Scale(play, kPlayPulseScale, kPlayPulseSeconds).Loops(-1, dl::LoopType::Yoyo);
  if (dl::Image* logo = Logo.Get())
    dl::Tween::Scale(logo, kLogoPulseScale, kLogoPulseSeconds).Loops(-1, dl::LoopType::Yoyo);

  GameManager& gm = *GameManager::Instance;
  if (gm.FromGamePlay) {
    // Cleared at once, so that one return from a level is handled once and the next start of the
    // menu does not ask for the interstitial again.
    gm.FromGamePlay = false;
    if (MonetizationManager* ads = MenuAds()) {
      ads->ShowInterstitialMediationGamePlayToMainMenu();
      ads->HideBigBanner();
    }
    // These flags are settled before Play can be clicked, because the loading screen chooses its
    // next scene from GameManager's flow flags.
    gm.LoadingCheckOff();
    gm.CheckMainMenutoGunSelection = true;
  }

  if (MonetizationManager* ads = MenuAds()) {
    // The old banner goes first, then a new one is requested. Without game data the switch passed
    // on is false.
    ads->DestroyBanner();
    ads->ShowBanner(Gdata && Gdata->OtherBanner);
  }
  if (AudioClipsSource* clips = AudioClipsSource::Instance.Get())
    audio.PlayBackgroundMusic(clips->MainMenuClip);

  ShowTogglesFromSoundFlag();
}

void MainMenuHandler::ShowTogglesFromSoundFlag() {
  // One flag decides both pairs, and each pair gets opposite values, so either the on button or
  // the off button of a pair is shown, not both.
  const bool on = dl::AudioUtility::Instance().IsSoundEnabled();
  SetActive(MusicButton, on);
  SetActive(EffectsButton, on);
  SetActive(MusicButtonDisable, !on);
  SetActive(EffectButtonDisable, !on);
}

void MainMenuHandler::ShowLargeBanner() {
  if (MonetizationManager* ads = MenuAds()) ads->ShowBigBanner(Gdata && Gdata->MainMenuScreenNativeAd);
}

void MainMenuHandler::OpenAddress(const std::string& address) {
  engine().GetSystem<dl::DeviceServices>().OpenURL(address);
}

// --- Play and panels ---------------------------------------------------------------------------

void MainMenuHandler::PlayButtonClick() {
  GameManager::Instance->ChangeScene(scenes::kLoading);
  if (AudioClipsSource* clips = AudioClipsSource::Instance.Get())
    dl::AudioUtility::Instance().PlayEffect(clips->PlayButtonClick);
}

// Swaps the settings panel in directly, with no entry tween and without calling
// OnSettingPannelOpen; SettingBtn is the way that does both.
void MainMenuHandler::SettingsButtonClick() {
  ShowLargeBanner();
  PlayMenuClick();
  SetActive(SettingPanel, true);
  SetActive(MainMenuPannel, false);
  SetActive(Socialmediabutton, false);
  SetActive(InfoPannel, false);
  SetActive(Logo, false);
  SetActive(ChangeNamePannel, false);
}

void MainMenuHandler::SettingBtn() {
  ShowLargeBanner();
  PlayMenuClick();
  OnGameSettingPannelShow();
}

// Activates the panel before its tween starts. The panel's handler is told only when the entry is
// done, and the menu panel behind stays as it was.
void MainMenuHandler::OnGameSettingPannelShow() {
  SetActive(SettingPanel, true);
  ShowLargeBanner();
  // The callback captures a copy of the handle instead of this, because it runs later, when the
  // menu or the panel may already be gone.
  dl::Handle<dl::GameObject> panel = SettingPanel;
  panels::Entry(panel, panels::kMenuEntrySeconds, [panel] {
    if (!panel) return;
    if (auto* h = panel->GetComponent<SettingPannelHandler>()) h->OnSettingPannelOpen();
  });
}

// The common way back to the menu from the settings, info and link groups; it also takes down the
// large banner those screens put up.
void MainMenuHandler::Cross() {
  SetActive(Logo, true);
  SetActive(MainMenuPannel, true);
  SetActive(SettingPanel, false);
  SetActive(InfoPannel, false);
  SetActive(Socialmediabutton, false);
  PlayMenuClick();
  if (MonetizationManager* ads = MenuAds()) ads->HideBigBanner();
}

void MainMenuHandler::ShareButtonClick() {
  PlayMenuClick();
  SetActive(Socialmediabutton, true);
  SetActive(SettingButton, false);
  SetActive(InfoPannel, false);
  SetActive(ChangeNamePannel, false);
}

void MainMenuHandler::InfoButtonClick() {
  PlayMenuClick();
  SetActive(InfoPannel, true);
  SetActive(MainMenuPannel, false);
  SetActive(SettingPanel, false);
  SetActive(Socialmediabutton, false);
  SetActive(ChangeNamePannel, false);
  ShowLargeBanner();
  // Same pattern as the settings panel: the copied handle is tested again when the entry tween
  // ends.
  dl::Handle<dl::GameObject> panel = InfoPannel;
  panels::Entry(panel, panels::kMenuEntrySeconds, [panel] {
    if (!panel) return;
    if (auto* h = panel->GetComponent<InfoPannelHandler>()) h->OnInfoPannelOpen();
  });
}

void MainMenuHandler::ExitButtonClick() {
  PlayMenuClick();
  SetActive(ExitPanel, true);
  SetActive(MainMenuPannel, false);
  ShowLargeBanner();
  dl::Handle<dl::GameObject> panel = ExitPanel;
  panels::Entry(panel, panels::kMenuEntrySeconds, [panel] {
    if (!panel) return;
    if (auto* h = panel->GetComponent<ExitPannelHandler>()) h->OnExitPannelOpen();
  });
}

void MainMenuHandler::OnClickExitYes() {
  PlayMenuClick();
  engine().GetSystem<dl::DeviceServices>().QuitApplication(engine());
}

// --- Name, tutorial, leaderboard ---------------------------------------------------------------

void MainMenuHandler::ChangeNameButtonClick() {
  PlayMenuClick();
  SetActive(ChangeNamePannel, true);
  SetActive(Logo, false);
}

// Keeps the name in three places: the label, the shared game data and the preferences. The
// preferences are written even when there is no label or game data.
void MainMenuHandler::UpdatePlayerName(const std::string& playerName) {
  if (dl::Text* label = NameText.Get()) label->text = playerName;
  if (Gdata) {
    Gdata->PlayerName = playerName;
    Gdata->SetPlayerName = true;
  }
  dl::Prefs::Get().SetString("PlayerName", playerName);
}

void MainMenuHandler::TutorialButtonClick() {
  SetActive(TutorialPannel, true);
}

void MainMenuHandler::LeaderBoardButtonClick() {
  // Activates the parent rather than the board itself; a board without a parent changes nothing.
  if (dl::GameObject* board = LeaderBoardPannel.Get())
    if (dl::GameObject* parent = board->parent()) parent->SetActive(true);
}

void MainMenuHandler::OnLeaderboardReadyToShow() {
  if (dl::Button* b = LeaderboardButton.Get()) b->interactable = true;
}

// --- Addresses ---------------------------------------------------------------------------------

void MainMenuHandler::MoreGamesButtonClick() {
  PlayMenuClick();
  OpenAddress(MoreAppAndriod);
}

void MainMenuHandler::RateUsButtonClick() {
  OpenAddress(RateUsAndriod);
}
void MainMenuHandler::Fb() {
  OpenAddress(FacebookPage);
}
void MainMenuHandler::Twitter() {
  OpenAddress(TwitterPage);
}
void MainMenuHandler::YouTube() {
  OpenAddress(YouTubePage);
}
void MainMenuHandler::Privacy() {
  OpenAddress(PrivacyPolicyPage);
}

// --- Sound toggles -----------------------------------------------------------------------------

void MainMenuHandler::MusicEnable() {
  // The old value drives both buttons. With musicStatus true, a click stores false, shows the off
  // button, hides the on button and then disables music in the audio utility.
  const bool old = musicStatus;
  musicStatus = !old;
  SetActive(MusicButtonDisable, old);
  SetActive(MusicButton, !old);
  dl::AudioUtility::Instance().SetMusicEnabled(musicStatus);
  dl::Log::Write(std::string("Music Status") + (musicStatus ? "True" : "False"));
}

// Works as MusicEnable does, but on the effects pair and the effects channel.
void MainMenuHandler::EffectsEnable() {
  const bool old = effectStatus;
  effectStatus = !old;
  SetActive(EffectButtonDisable, old);
  SetActive(EffectsButton, !old);
  dl::AudioUtility::Instance().SetEffectsEnabled(effectStatus);
  dl::Log::Write(std::string("Effects Status") + (effectStatus ? "True" : "False"));
}

// --- Button cascades ---------------------------------------------------------------------------

dl::Task MainMenuHandler::Reveal(dl::Handle<dl::GameObject> group) {
  // The handle is taken by value so the coroutine keeps its own copy across the waits. With three
  // children they appear at about 0.05, 0.10 and 0.15 s, and the group's button comes back at
  // about 0.20 s.
  SetGroupButton(group, false);
  co_await dl::WaitForSeconds(kCascadeStepSeconds);
  // The group may be destroyed during a wait, so the handle is tested before each step; the child
  // count is read afresh too.
  for (size_t i = 0; group && i < group->childCount(); ++i) {
    group->GetChild(i)->SetActive(true);
    co_await dl::WaitForSeconds(kCascadeStepSeconds);
  }
  SetGroupButton(group, true);
}

dl::Task MainMenuHandler::Conceal(dl::Handle<dl::GameObject> group, bool waitFirst) {
  SetGroupButton(group, false);
  if (waitFirst) co_await dl::WaitForSeconds(kCascadeStepSeconds);
  // Hides from the last child to the first. The counter stays one above the index, so with three
  // children it visits 2, 1, 0 and the unsigned value never drops below zero.
  for (size_t i = group ? group->childCount() : 0; group && i > 0; --i) {
    if (dl::GameObject* child = group->GetChild(i - 1)) child->SetActive(false);
    co_await dl::WaitForSeconds(kCascadeStepSeconds);
  }
  SetGroupButton(group, true);
}

void MainMenuHandler::CountDown() {
  StartCoroutine(Reveal(Socialmediabutton));
}
void MainMenuHandler::CountDownSettingButtonON() {
  StartCoroutine(Reveal(SettingButton));
}
void MainMenuHandler::CountDownSettingButtonOFF() {
  StartCoroutine(Conceal(SettingButton, true));
}
// Starts hiding immediately, whereas the settings cascade waits one step first.
void MainMenuHandler::CountDownSocialMediaOff() {
  StartCoroutine(Conceal(Socialmediabutton, false));
}
