#include "scenes/LevelJump.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ads/MonetizationManager.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelData.h"

namespace {

int& Requested() {
  static int level = 0;
  return level;
}

class StartInLevel : public dl::Component {
 public:
  int level = 1;
  void Start() override {
    if (MonetizationManager* ads = MonetizationManager::instance.Get()) {
      ads->LoadInterstitialMediation();
      ads->LoadRewardedVideoMediation();
      ads->LoadBanner();
      ads->LoadBigBanner();
    }
    GameManager& gm = *GameManager::Instance;
    gm.LoadingCheckOff();
    // The save manager of this scene has restored the record by now (it starts first). A level
    // the record has not opened yet plays the way the level screen's video opens it: once, with
    // nothing recorded, so the option never unlocks what the player has not earned.
    const int opened = gm.Gdata ? gm.Gdata->LevelCompleted + 1 : 1;
    gm.forLevelWatchVideo = level > opened;
    if (gm.forLevelWatchVideo)
      dl::Log::Write("--level " + std::to_string(level) + ": the saved record opens levels 1 to " +
                     std::to_string(std::min(opened, std::max(GameLevelCount(), 1))) + "; level " +
                     std::to_string(level) + " plays as through its video, recording nothing");
    gm.SelectedLevel = level;
    gm.ChangeScene(scenes::kGameplay);
  }
};

}  // namespace

void RequestStartLevel(int level) {
  Requested() = level;
}

int RequestedStartLevel() {
  return Requested();
}

int ParseLevelOption(const char* text) {
  if (!text || !*text || std::strlen(text) > 2) return -1;
  int n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return -1;
    n = n * 10 + (*c - '0');
  }
  const int count = GameLevelCount();
  return n >= 1 && n <= (count > 0 ? count : leveldata::kMaxLevels) ? n : -1;
}

void AddStartInLevel(dl::Engine& engine) {
  engine.CreateObject("StartInLevel")->AddComponent<StartInLevel>()->level = Requested();
}
