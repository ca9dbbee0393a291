/*
 * Two function-local slots each pair a handler with its owner; the setters overwrite a slot whole,
 * and the call functions run what it holds, returning false when either half is missing.
 */
#include "ads/AdRewardHandlers.h"

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace AdRewardHandlers {
namespace {

struct Slot {
  dl::Handle<dl::Component> owner;
  std::function<void()> handler;

  bool Run() {
    if (!owner || !handler) return false;
    // Running a copy keeps the callable alive even when the slot is overwritten during the call.
    auto fn = handler;  // the handler may register a new one
    fn();
    return true;
  }
};

Slot& LevelController() {
  static Slot s;
  return s;
}
Slot& LevelSelection() {
  static Slot s;
  return s;
}

}  // namespace

void SetOnWatchVideoSuccessfullyReward(dl::Component* owner, std::function<void()> handler) {
  LevelController() = {owner, std::move(handler)};
}
void SetOnSucessfullyWatchVideo(dl::Component* owner, std::function<void()> handler) {
  LevelSelection() = {owner, std::move(handler)};
}

bool OnWatchVideoSuccessfullyReward() {
  return LevelController().Run();
}
bool OnSucessfullyWatchVideo() {
  return LevelSelection().Run();
}

}  // namespace AdRewardHandlers
