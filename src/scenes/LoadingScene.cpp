#include "scenes/LoadingScene.h"

#include "ads/AdManagerSettings.h"
#include "core/DoNotDestroyOnLoad_perName.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "platform/engine/Engine.h"
#include "scenes/LoadingScreenUi.h"

void BuildLoadingScene(dl::Engine& engine) {
  auto record = GameDataAsset::Shared();

  auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->Gdata = record;

  auto* pdm = engine.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>();
  pdm->gameData = record;

  // The ad manager with its adapters; it fetches the remote configuration when it starts.
  CreateMonetizationManager(engine, record);

  BuildLoadingScreenUi(engine, record);
}
