#pragma once
// The level screen ("LevelSelection"): a button per level, open up to one past the last completed
// level. A locked level can still be played once through a rewarded video: its video button
// asks for one, and the paid-out reward starts the level as if its own button had been pressed,
// leaving it locked on this screen.
//
// Each entry of LevelObjs carries a Button and an Image, and its first child is the lock overlay.
// Level numbers are 1-based: entry i belongs to level i + 1.
#include <memory>
#include <vector>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class LevelSelectionHandler : public dl::Component {
 public:
  // The newest level screen: every new one overwrites it when it is created.
  static inline dl::Handle<LevelSelectionHandler> instance;

  std::vector<dl::Handle<dl::GameObject>> LevelObjs;
  std::shared_ptr<GameData> Gdata;
  int tempvalue = 0;  // the level waiting for a rewarded video; 0 while none is

  void Awake() override;
  void Start() override;

  void LevelButtonPressed(int val);
  void NextButtonClick();
  void BackButtonClick();
  void WatchVideoButton(int value);
  // The ad layer's reward for a video this screen asked for.
  void OnSucessfullyWatchVideo();
};
