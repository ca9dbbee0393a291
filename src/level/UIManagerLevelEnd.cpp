// The level controller's level-end flows: the two result panels, the delayed completion, progress,
// and the continue-by-video prompt.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/MonetizationManager.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "level/FinishPannelHandler.h"
#include "level/GameOverHandler.h"
#include "level/GamePlayHandler.h"
#include "level/LevelAudio.h"
#include "level/LevelCoinReward.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "menus/PanelTween.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"

namespace {

// The box and its two buttons move one after another, so a full opening or closing takes three
// steps, 0.75 s.
constexpr float kPromptStepSeconds = 0.25f;
// Replaces the timer's remaining time when the player continues; it is not added to what was left.
constexpr float kContinueSeconds = 10.0f;

// Null when no ad manager exists. Callers test for that, so the level-end flows run the same
// without ads.
MonetizationManager* Ads() {
  return MonetizationManager::instance.Get();
}

void SetActive(const dl::Handle<dl::GameObject>& obj, bool on) {
  if (dl::GameObject* o = obj.Get()) o->SetActive(on);
}

// Returns the panel's content, which the tweens scale, as opposed to the root, which is switched
// on and off. The root must be alive and have a child; the text names the panel in the assertion.
dl::GameObject* Box(const dl::Handle<dl::GameObject>& root, const char* what) {
  dl::GameObject* r = root.Get();
  DL_ASSERT(r && r->childCount() > 0, what);
  return r->GetChild(0);
}

// The prompt's moves: real time, so they play while the level is frozen.
dl::Tween PromptTween(dl::GameObject* obj, float target, dl::Ease ease) {
  DL_ASSERT(obj, "the continue prompt's box needs its two buttons as its first children");
  return dl::Tween::Scale(obj, target, kPromptStepSeconds).Ease(ease).Realtime();
}

}  // namespace

TimerScript* UIManager::Timer() const {
  dl::GameObject* t = TimerObject.Get();
  return t ? t->GetComponent<TimerScript>() : nullptr;
}

void UIManager::StopTimer(bool stopped) {
  if (TimerScript* timer = Timer()) timer->LevelCompleteOrFailed = stopped;
}

bool UIManager::ResultDecided() const {
  return result_ != Result::None || (playerDead && playerDead());
}

bool UIManager::ResultOnItsWay() const {
  if (ResultDecided()) return true;
  const TimerScript* timer = Timer();
  return timer && timer->clock && timer->timeLeft <= 0.0f;  // the last second is running out
}

void UIManager::OnLevelCompletePannelShow() {
  // The first result of the visit stands, and the complete road runs once.
  if (completeShown_ || result_ == Result::Failed || (result_ == Result::None && playerDead && playerDead()))
    return;
  completeShown_ = true;
  result_ = Result::Complete;
  StopTimer(true);
  ClosePause();
  levelaudio::SetPaused(true);
  SetActive(LevelCompletePannel, true);
  SetActive(fpsweapon, false);
  SetActive(visiblBody, false);
  dl::GameObject* box = Box(LevelCompletePannel, "the level-complete panel needs its box as its first child");
  GameManager& gm = *GameManager::Instance;
  if (gm.forLevelWatchVideo) {
    if (dl::GameObject* next = box->GetChild(0)) next->SetActive(false);
  } else {
    winlevel(gm.SelectedLevel - 1);
  }
  dl::Handle<UIManager> self(this);
  panels::Entry(LevelCompletePannel, panels::kLevelEntrySeconds, [self] {
    if (!self) return;
    dl::Log::Write("LEVEL COMPLETE");
    self->ShowDetails(true);
    if (dl::GameObject* p = self->LevelCompletePannel.Get())
      if (auto* h = p->GetComponent<FinishPannelHandler>()) h->OnFinishPannelOpen();
    if (MonetizationManager* ads = Ads()) {
      ads->ShowInterstitialMediationLevelComplete();
      ads->ShowBigBanner(self->Data().LevelCompletePanelNativeAd);
    }
  });
  if (gm.SelectedLevel == lastLevel)
    if (dl::GameObject* next = box->GetChild(0)) next->SetActive(false);
}

void UIManager::ShowDetails(bool won) {
  dl::Text* label = (won ? CompleteDetails : FailedDetails).Get();
  if (!label) return;
  int kills = zombieKills ? zombieKills() : 0;
  if (const GamePlayHandler* gp = GamePlayHandler::SharedInstance.Get()) kills += gp->EnemyKilledCounter;
  std::string line;
  if (!won) line = playerDead && playerDead() ? "KILLED   " : "TIME UP   ";
  line += "KILLS " + std::to_string(kills) + "   +" + std::to_string(LevelCoinsPaid());
  if (const TimerScript* timer = Timer(); won && timer)
    line += "   TIME LEFT " + TimerScript::Format(std::max(timer->timeLeft, 0.0f));
  label->text = line;
}

// The index is 0-based while LevelCompleted is a count of finished levels. Finishing level 3 for
// the first time passes 2 with the count at 2; 2 < 2 is false, so the count becomes 3. Replaying
// level 2 then passes 1, which is below 3, and returns before anything is written, so progress
// never drops.
void UIManager::winlevel(int level) {
  GameData& data = Data();
  if (level < data.LevelCompleted) return;  // an earlier level replayed
  dl::Prefs::Get().SetInt("LevelReached", level + 1);
  data.LevelCompleted = level + 1;
  if (PersistentDataManager::instance) PersistentDataManager::instance->SaveData();
}

void UIManager::DelayLevelComplete() {
  if (result_ == Result::Failed && !(playerDead && playerDead())) completionOwed_ = true;
  if (ResultDecided()) return;  // on its way already, or the level stands failed
  // A kill in the last second (the clock shows 00:00) still comes before the time-out.
  result_ = Result::Complete;
  StopTimer(true);
  StartCoroutine(DelayLevelCompleteSequence());
}

dl::Task UIManager::DelayLevelCompleteSequence() {
  co_await dl::WaitForSeconds(1.0);
  OnLevelCompletePannelShow();
}

void UIManager::OnLevelFailedPannelShow() {
  if (result_ == Result::Complete) return;  // the level was won first
  result_ = Result::Failed;
  StopTimer(true);
  ClosePause();
  levelaudio::SetPaused(true);
  SetActive(LevelFailedPannel, true);
  SetActive(ContinueButton, ContinueOffered());
  // Its start pays only when the panel first shows; opened again after a continue, the kills
  // made since are paid too (each kill is paid once, whichever panel pays it).
  if (dl::GameObject* failed = LevelFailedPannel.Get())
    if (auto* h = failed->GetComponent<GameOverHandler>()) h->AddCoinsGamePlay();
  dl::Handle<UIManager> self(this);
  panels::Entry(LevelFailedPannel, panels::kLevelEntrySeconds, [self] {
    if (!self) return;
    if (MonetizationManager* ads = Ads()) {
      ads->ShowInterstitialMediationLevelFail();
      ads->ShowBigBanner(self->Data().LevelFailPanelNativeAd);
    }
    dl::Log::Write("Level Failed");
    self->ShowDetails(false);
    if (dl::GameObject* p = self->LevelFailedPannel.Get())
      if (auto* h = p->GetComponent<GameOverHandler>()) h->OnGOverPannelOpen();
  });
}

void UIManager::onWaitchVideoPanelShow() {
  if (!ContinueOffered()) return;  // after a death the video would buy nothing
  SetActive(WatchVideoPannel, true);
  dl::GameObject* box = Box(WatchVideoPannel, "the continue prompt needs its box as its first child");
  dl::Handle<dl::GameObject> boxH(box);
  PromptTween(box, 1.0f, dl::Ease::OutBack).OnComplete([boxH] {
    if (!boxH) return;
    PromptTween(boxH->GetChild(0), 1.0f, dl::Ease::OutBack).OnComplete([boxH] {
      if (boxH) PromptTween(boxH->GetChild(1), 1.0f, dl::Ease::OutBack);
    });
  });
  levelaudio::SetPaused(true);
}

// Plays the opening backwards: second button, first button, box. The level resumes only from the
// last callback, so the prompt has shrunk away before play goes on. If the box is destroyed
// midway, the chain stops there and ContinueAfterVideo is not called.
void UIManager::OnWatchVideoSuccessfullyReward() {
  dl::GameObject* box = Box(WatchVideoPannel, "the continue prompt needs its box as its first child");
  dl::Handle<dl::GameObject> boxH(box);
  dl::Handle<UIManager> self(this);
  PromptTween(box->GetChild(1), 0.0f, dl::Ease::InBounce).OnComplete([boxH, self] {
    if (!boxH) return;
    PromptTween(boxH->GetChild(0), 0.0f, dl::Ease::InBounce).OnComplete([boxH, self] {
      if (!boxH) return;
      PromptTween(boxH.Get(), 0.0f, dl::Ease::InBounce).OnComplete([self] {
        if (self) self->ContinueAfterVideo();
      });
    });
  });
}

void UIManager::ContinueAfterVideo() {
  if (TimerScript* timer = Timer()) {
    timer->timeLeft = kContinueSeconds;
    timer->clock = false;
    timer->LevelCompleteOrFailed = false;
  }
  result_ = Result::None;
  SetActive(WatchVideoPannel, false);
  // The failed panel's large banner would cover the mini-map for the rest of the level.
  if (MonetizationManager* ads = Ads()) ads->HideBigBanner();
  // The failed panel stays up otherwise and hides the level the player goes back to. It is put
  // straight back at rest (box and elements at scale 0, for its next opening) rather than
  // through its close, whose end sets the time scale half a second later: over a pause the
  // player opened meanwhile, that would start the level again behind the pause panel.
  if (dl::GameObject* failed = LevelFailedPannel.Get()) {
    std::vector<dl::GameObject*> rest{failed->GetChild(0)};
    if (auto* h = failed->GetComponent<GameOverHandler>())
      for (const auto& el : {h->panel, h->Restart, h->MainMenu, h->CoinImage}) rest.push_back(el.Get());
    for (dl::GameObject* o : rest)
      if (o) {
        dl::Tween::Kill(o);
        o->transform().localScale = glm::vec3(0.0f);
      }
    failed->SetActive(false);
  }
  engine().SetTimeScale(1.0f);
  levelaudio::SetPaused(false);
  if (std::exchange(completionOwed_, false)) DelayLevelComplete();
}

bool UIManager::ContinueOffered() const {
  const TimerScript* timer = Timer();
  if (!timer || !timer->expired()) return false;
  return !playerDead || !playerDead();
}

// The replacement takes the player's position and rotation, and fpsPlayer then points at it, so
// later uses of the handle reach the new object. Without a live player or a replacement nothing
// changes, and the weapon and body stay visible.
void UIManager::ShowVictory() {
  dl::GameObject* player = fpsPlayer.Get();
  if (!player || !victoryReplacement) return;
  const dl::Transform& t = player->transform();
  fpsPlayer = engine().Instantiate(victoryReplacement, t.position(), t.rotation());
  SetActive(fpsweapon, false);
  SetActive(visiblBody, false);
}

void UIManager::AddScore() {
  Data().TotalScores += 10;
}

void UIManager::AddCoinsGamePlay() {
  GameData& data = Data();
  data.Coins = (zombieKills ? zombieKills() : 0) * kCoinsPerZombie;
  if (dl::Text* label = CoinText.Get()) label->text = std::to_string(data.Coins);
}
