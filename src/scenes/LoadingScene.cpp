#include "scenes/LoadingScene.h"

#include "ads/AdManagerSettings.h"
#include "core/AudioClipsSource.h"
#include "core/DoNotDestroyOnLoad_perName.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "scenes/LevelJump.h"
#include "scenes/LoadingScreenUi.h"
#include "scenes/SoundAssets.h"

void BuildLoadingScene(dl::Engine& engine) {
  auto record = GameDataAsset::Shared();

  auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->Gdata = record;

  auto* pdm = engine.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>();
  pdm->gameData = record;

  // The clip holder must outlive this scene: the first one is kept by name across loads.
  auto* clips = engine.CreateObject("AudioClipsSource");
  clips->AddComponent<DoNotDestroyOnLoad_perName>();
  auto* holder = clips->AddComponent<AudioClipsSource>();
  AssignClips(*holder);
  // The first loading screen starts the menu tune and then the utility's own default tune, so
  // the default must be the menu tune too, or the menu music would be replaced at once.
  dl::AudioUtility::Instance().SetDefaultClip(holder->MainMenuClip);

  // The ad manager with its adapters; it fetches the remote configuration when it starts.
  CreateMonetizationManager(engine, record);

  // `--level N` goes straight into the level; later loading screens are the usual ones.
  if (RequestedStartLevel() > 0) {
    AddStartInLevel(engine);
    RequestStartLevel(0);
    return;
  }
  BuildLoadingScreenUi(engine, record);
}
