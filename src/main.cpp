#include <iostream>

#include "ads/AdConfigInspector.h"
#include "ads/AdConfigUrl.h"
#include "core/SceneNames.h"
#include "platform/app/App.h"
#include "scenes/GameIcon.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  dl::AppConfig config;
  config.firstScene = scenes::kLoading;
  config.registerScenes = RegisterGameScenes;
  config.version = DEADLINE_VERSION;
  config.contentMarker = "gamedata.json";
  config.icon = scenes::DrawGameIcon;
  config.flags.push_back({"--ad-config", true, "fetch the remote ad configuration from this address", true,
                          "URL", [](const std::string& url) {
                            SetAdConfigUrlOverride(url);
                            return -1;
                          }});
  config.flags.push_back({"--inspect-ad-config", true,
                          "print what an ad configuration switches on, then exit (non-zero if unreadable)",
                          true, "URL", [](const std::string& url) { return InspectAdConfig(url, std::cout, std::cerr); }});
  return dl::RunApp(argc, argv, config);
}
