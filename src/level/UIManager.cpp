#include "level/UIManager.h"

#include <algorithm>

#include "ads/AdRewardHandlers.h"
#include "ads/MonetizationManager.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "level/GamePlayHandler.h"
#include "level/LevelAudio.h"
#include "level/ObjectiveHandler.h"
#include "menus/PanelTween.h"
#include "menus/PausePannelHandler.h"
#include "platform/engine/Assert.h"
#include "platform/fpskit/FpsInput.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/Tween.h"

namespace {

MonetizationManager* Ads() {
  return MonetizationManager::instance.Get();
}

// Does nothing when the handle yields no object, so a scene may leave pieces unset.
void SetActive(const dl::Handle<dl::GameObject>& obj, bool on) {
  if (dl::GameObject* o = obj.Get()) o->SetActive(on);
}

}  // namespace

// The controller's own record takes precedence over the flow object's.
GameData& UIManager::Data() const {
  if (Gdata) return *Gdata;
  DL_ASSERT(GameManager::Instance && GameManager::Instance->Gdata,
            "the level controller needs the game record (its own or the flow object's)");
  return *GameManager::Instance->Gdata;
}

void UIManager::Awake() {
  // Returning early also leaves the video reward callback bound to the controller already
  // registered.
  if (Instance) return;
  Instance = this;
  AdRewardHandlers::SetOnWatchVideoSuccessfullyReward(this, [this] { OnWatchVideoSuccessfullyReward(); });
}

void UIManager::Start() {
  GameManager::Instance->FromGamePlay = true;
  if (MonetizationManager* ads = Ads()) {
    ads->DestroyBanner();
    // Reads the flow object's record directly, so a Gdata set on this controller has no effect
    // here, unlike in the pause panel's banner.
    ads->ShowBanner(GameManager::Instance->Gdata->GamePlayBanner);
    ads->HideBigBanner();
  }
  engine().SetTimeScale(1.0f);
  Skip();
}

void UIManager::Update() {
  // A continue buys nothing once the player has died (a death can follow a time-out).
  if (dl::GameObject* c = ContinueButton.Get(); c && c->activeSelf() && playerDead && playerDead())
    c->SetActive(false);
  const auto* input = engine().FindSystem<dl::InputSystem>();
  // The back key, or a pause key of the player's (P unless rebound, the pad's Start).
  if (!input || !(input->BackDown() || input->GetButtonDown("Pause"))) return;
  // On the pause panel the same keys resume, as in every game on a desktop.
  if (PauseUp()) {
    OnGameResume();
    return;
  }
  // Pausing over a result panel would let its resume restart the level's clock behind it (a
  // completed level could then still time out): the back key waits for the panel to go.
  if (ResultPanelUp() || ResultOnItsWay()) return;
  levelaudio::SetPaused(true);
  OnGamePausePannelShow();
}

bool UIManager::PauseUp() const {
  const dl::GameObject* p = PausePannel.Get();
  return p && p->activeSelf();
}

bool UIManager::ResultPanelUp() const {
  for (const auto* panel : {&LevelCompletePannel, &LevelFailedPannel, &WatchVideoPannel})
    if (*panel && (*panel)->activeSelf()) return true;
  return false;
}

void UIManager::Skip() {
  StopAllCoroutines();
  SetActive(hud, true);
  SetActive(cf, true);
  for (const auto* piece :
       {&intro1, &intro2, &intro3, &intro4, &intro5, &intro6, &intro7, &intro8, &intro9, &intro10})
    SetActive(*piece, false);
  OnObjectivePannelShow();
}

namespace {
void EnableInput(const dl::Handle<dl::GameObject>& fpsMain) {
  if (dl::GameObject* body = fpsMain.Get())
    if (auto* input = body->GetComponent<dl::FpsInput>()) input->SetEnabled(true);
}
}  // namespace

// Reached from Skip at the start and from DisableIntro after an intro, so it turns time and input
// on itself instead of counting on the caller.
void UIManager::OnObjectivePannelShow() {
  engine().SetTimeScale(1.0f);
  EnableInput(fpsMain);
  levelaudio::PlayButtonClick();
  SetActive(ObjectivePannel, true);
  if (ObjectiveHandler::Instance) ObjectiveHandler::Instance->ObjText();
}

void UIManager::ObjectPannelOKBtnClick() {
  engine().SetTimeScale(1.0f);
  EnableInput(fpsMain);
  dl::GameObject* panel = ObjectivePannel.Get();
  DL_ASSERT(panel && panel->childCount() > 0, "the objectives panel needs its box as its first child");
  // The tween can finish after this controller is destroyed, so the callback tests a handle
  // instead of using a raw pointer.
  dl::Handle<UIManager> self(this);
  dl::Tween::Scale(panel->GetChild(0), 0.0f, panels::kLevelEntrySeconds)
      .Ease(dl::Ease::InBack)
      .OnComplete([self] {
        if (!self) return;
        levelaudio::PlayButtonClick();
        SetActive(self->ObjectivePannel, false);
        // Runs when the tween ends, so the timer object is not activated while the box is still
        // shrinking.
        if (GamePlayHandler::SharedInstance) GamePlayHandler::SharedInstance->LevelStart();
      });
}

void UIManager::PauseButton() {
  levelaudio::PlayButtonClick();
  OnGamePausePannelShow();
}

void UIManager::OnGamePausePannelShow() {
  // Already open (its ads asked for once), or a result on its way whose panel would open under
  // a half-open pause and be left frozen there.
  if (PauseUp() || ResultPanelUp() || ResultOnItsWay()) return;
  levelaudio::SetPaused(true);
  if (MonetizationManager* ads = Ads()) {
    ads->ShowInterstitialMediationPauseBtn();
    ads->ShowBigBanner(Data().PausePanelNativeAd);
  }
  SetActive(PausePannel, true);
  dl::Handle<UIManager> self(this);
  panels::Entry(PausePannel, panels::kLevelEntrySeconds, [self] {
    if (!self) return;
    self->engine().SetTimeScale(0.0f);
    if (dl::GameObject* p = self->PausePannel.Get())
      if (auto* h = p->GetComponent<PausePannelHandler>()) h->OnPausePannelOpen();
  });
}

namespace {
// Ends the pause panel's opening and cascade where they stand: a completion left over would
// freeze the level again after the player has gone back to it.
void KillPauseTweens(dl::GameObject& pause) {
  if (pause.childCount() > 0) dl::Tween::Kill(pause.GetChild(0));
  if (auto* h = pause.GetComponent<PausePannelHandler>())
    for (const auto& el : {h->Resume, h->Restart, h->MainMenu, h->panel})
      if (dl::GameObject* o = el.Get()) dl::Tween::Kill(o);
}
}  // namespace

void UIManager::OnGameResume() {
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  engine().SetTimeScale(1.0f);
  levelaudio::PlayButtonClick();
  if (dl::GameObject* p = PausePannel.Get()) {
    KillPauseTweens(*p);
    if (auto* h = p->GetComponent<PausePannelHandler>()) h->OnPausePannelClose();
  }
  SetActive(PausePannel, false);
  levelaudio::SetPaused(false);
}

void UIManager::ClosePause() {
  dl::GameObject* p = PausePannel.Get();
  if (!p || !p->activeSelf()) return;
  // Straight back at rest, ready for its next opening; the result panel takes the screen.
  KillPauseTweens(*p);
  if (p->childCount() > 0) p->GetChild(0)->transform().localScale = glm::vec3(0.0f);
  if (auto* h = p->GetComponent<PausePannelHandler>())
    for (const auto& el : {h->Resume, h->Restart, h->MainMenu})
      if (dl::GameObject* o = el.Get()) o->transform().localScale = glm::vec3(0.0f);
  p->SetActive(false);
}

void UIManager::OnMainMenuButtonClick() {
  GameManager& gm = *GameManager::Instance;
  // Clears the loading flags before one is raised. In the reverse order LoadingCheckOff would wipe
  // the flag just set, and the loading screen would lose its route.
  gm.LoadingCheckOff();
  gm.CheckMainMenutoGunSelection = true;
  levelaudio::PlayButtonClick();
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  // The pause panel may have left time at 0 and the audio paused; both are restored before the
  // scene changes.
  engine().SetTimeScale(1.0f);
  levelaudio::SetPaused(false);
  gm.ChangeScene(scenes::kMainMenu);
}

void UIManager::OnRestartLevel() {
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  engine().SetTimeScale(1.0f);
  levelaudio::SetPaused(false);
  levelaudio::PlayButtonClick();
  // SelectedLevel is untouched, so the same level is played again.
  GameManager::Instance->ChangeScene(scenes::kGameplay);
}

void UIManager::OnNextLevel() {
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  engine().SetTimeScale(1.0f);
  levelaudio::PlayButtonClick();
  GameManager& gm = *GameManager::Instance;
  gm.SelectedLevel = std::min(gm.SelectedLevel + 1, lastLevel);
  levelaudio::SetPaused(false);
  gm.ChangeScene(scenes::kGameplay);
}
