#include "scenes/Scenes.h"

#include "core/SceneNames.h"
#include "platform/engine/Engine.h"
#include "scenes/LoadingScene.h"

void RegisterGameScenes(dl::Engine& engine) { engine.RegisterScene(scenes::kLoading, BuildLoadingScene); }
