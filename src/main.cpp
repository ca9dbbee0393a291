#include "core/SceneNames.h"
#include "platform/app/App.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  dl::AppConfig config;
  config.firstScene = scenes::kLoading;
  config.registerScenes = RegisterGameScenes;
  return dl::RunApp(argc, argv, config);
}
