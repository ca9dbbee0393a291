#include "scenes/LevelJump.h"

#include <cstring>

#include "ads/MonetizationManager.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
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
    gm.forLevelWatchVideo = false;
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
