#pragma once
// The screens that take a paid-out rewarded video: the level controller (while the level scene
// is active) and the level-selection screen (while "LevelSelection" is). Each screen registers
// its handler from its own instance logic (the level controller when it becomes the instance,
// the level-selection screen on every start, newest wins). A handler whose owner has been
// destroyed reads as absent, so a screen left behind by a scene load is never called.
#include <functional>

namespace dl {
class Component;
}

namespace AdRewardHandlers {

// UIManager::OnWatchVideoSuccessfullyReward.
void SetOnWatchVideoSuccessfullyReward(dl::Component* owner, std::function<void()> handler);
// LevelSelectionHandler::OnSucessfullyWatchVideo.
void SetOnSucessfullyWatchVideo(dl::Component* owner, std::function<void()> handler);

// Call the registered handler if its owner lives; true when one ran.
bool OnWatchVideoSuccessfullyReward();
bool OnSucessfullyWatchVideo();

}  // namespace AdRewardHandlers
