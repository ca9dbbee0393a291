#pragma once
// The level controller of "GameplayZ": runs the level from its start to the moment a result panel
// takes over. At its start it sets up the level's banners, skips the intro and shows the
// objectives; their OK starts the timer and wakes the enemies (GamePlayHandler). It owns pause and
// resume, the navigation buttons (main menu, restart, next level), both result panels, and the
// continue-by-video prompt a timed-out player may take for 10 more seconds.
//
// Combat reaches it through Instance: DelayLevelComplete when the zombie target is met,
// OnLevelCompletePannelShow on the other kill roads. The timer and the player's death call
// OnLevelFailedPannelShow.
//
// Panels: each root's first child is the animated box. For the level-complete panel the box's
// first child is the next-level button.
//
// A level visit has one result at a time: the first of "complete" (from the moment the complete
// road starts, the last kill's second included) and "failed" (a time-out or the player's death)
// stands, the timer stops with it, and the other road is refused until a continue by video puts
// the player back into play. While a result stands or is on its way the level cannot be paused;
// the back key, P and the pad's Start close the pause panel again.
#include <functional>
#include <memory>
#include <vector>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

class TimerScript;

class UIManager : public dl::Component {
 public:
  UIManager() { Think(dl::ThinkUpdate); }

  dl::Handle<dl::GameObject> ObjectivePannel;
  dl::Handle<dl::GameObject> LevelCompletePannel;
  dl::Handle<dl::GameObject> LevelFailedPannel;
  dl::Handle<dl::GameObject> PausePannel;
  dl::Handle<dl::GameObject> AchivementPannel;  // not used by code
  dl::Handle<dl::GameObject> InventoryPannel;   // not used by code
  dl::Handle<dl::GameObject> WatchVideoPannel;
  std::shared_ptr<GameData> Gdata;
  dl::Handle<dl::GameObject> TimerObject;
  // Never raised by the game; a scene may listen.
  std::vector<std::function<void()>> OnTimesUp, OnWatchVideoSuccessfully;
  dl::Handle<dl::GameObject> card;  // not used by code
  dl::Handle<dl::GameObject> hud;
  dl::Handle<dl::GameObject> cf;  // the on-screen controls
  // The ten pieces of the level intro.
  dl::Handle<dl::GameObject> intro1, intro2, intro3, intro4, intro5, intro6, intro7, intro8, intro9, intro10;
  dl::Handle<dl::GameObject> fpsMain;  // the player body; carries the kit's input component
  dl::Handle<dl::GameObject> fpsPlayer;
  dl::Prefab victoryReplacement;
  dl::Handle<dl::GameObject> fpsweapon, visiblBody;
  dl::Handle<dl::Text> CoinText;
  // The level-failed panel's "continue +10 s" control: shown when the panel opens after a
  // time-out, hidden after a death. It opens the prompt (onWaitchVideoPanelShow).
  dl::Handle<dl::GameObject> ContinueButton;
  // One line under each result panel's title: why the level failed (time up or killed), the kills,
  // the coins this visit paid ("+150") and, on a win, the time left.
  dl::Handle<dl::Text> CompleteDetails, FailedDetails;
  bool pause = false;  // not used by code
  // The number of the last level: next level stops there, and its complete panel has no next.
  int lastLevel = 10;
  // The level's zombie kills (EnemyHandler::enemykiled), for AddCoinsGamePlay. Bound by the
  // scene builder, so this controller never reaches into combat.
  std::function<int()> zombieKills;
  // Whether the player's body has died (no continue after a death). Bound by the scene builder.
  std::function<bool()> playerDead;

  static inline dl::Handle<UIManager> Instance;

  void Awake() override;
  void Start() override;
  void Update() override;

  // --- The level's start and pause --------------------------------------------------------------
  void Skip();
  void OnObjectivePannelShow();
  void ObjectPannelOKBtnClick();
  void PauseButton();
  void OnGamePausePannelShow();
  void OnGameResume();

  // --- Navigation -----------------------------------------------------------------------------
  void OnMainMenuButtonClick();
  void OnRestartLevel();
  void OnNextLevel();

  // --- Level end (UIManagerLevelEnd.cpp) ------------------------------------------------------
  void OnLevelCompletePannelShow();
  void DelayLevelComplete();
  void OnLevelFailedPannelShow();
  void onWaitchVideoPanelShow();
  void OnWatchVideoSuccessfullyReward();
  void ShowVictory();
  void AddScore();
  void AddCoinsGamePlay();
  // The level-failed panel offers "continue +10 s" only after a time-out, never after a death.
  bool ContinueOffered() const;
  // A result stands or is on its way (the complete road has started, the player has died, the
  // level has failed): nothing may hurt the player any more.
  bool ResultDecided() const;
  // The same, or the timer is in its last second: the level cannot pause (the time-out would
  // open its panel under the pause's opening).
  bool ResultOnItsWay() const;
  // The pause panel is open or opening.
  bool PauseUp() const;

 private:
  enum class Result { None, Complete, Failed };
  void ContinueAfterVideo();
  void StopTimer(bool stopped);
  void ClosePause();
  void ShowDetails(bool won);
  bool ResultPanelUp() const;
  TimerScript* Timer() const;
  dl::Task DelayLevelCompleteSequence();
  void winlevel(int level);
  GameData& Data() const;

  Result result_ = Result::None;
  bool completeShown_ = false;
  // A kill met the target while the level stood failed: a continue lets the complete road run.
  bool completionOwed_ = false;
};
