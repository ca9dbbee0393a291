#include <iostream>

#include "ads/AdConfigInspector.h"
#include "ads/AdConfigUrl.h"
#include "core/SceneNames.h"
#include "platform/app/App.h"
#include "scenes/GameIcon.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  dl::AppConfig config;
  // The game's name: messages, the window, ~/.local/share/deadline and $DEADLINE_DATA_DIR.
  config.title = "Deadline";
  config.programName = "deadline";
  config.dataFolder = "deadline";
  config.envPrefix = "DEADLINE";
  config.firstScene = scenes::kLoading;
  config.registerScenes = RegisterGameScenes;
  config.version = DL_VERSION;
  config.keysNote = "change them in Settings > Controls & display";
  config.contentMarker = "gamedata.json";
  config.icon = scenes::DrawGameIcon;
  config.flags.push_back({"--ad-config", true, "fetch the remote ad configuration from this address",
                          [](const std::string& url) {
                            SetAdConfigUrlOverride(url);
                            return -1;
                          },
                          true, "URL"});
  config.flags.push_back({"--inspect-ad-config", true,
                          "print what an ad configuration switches on, then exit (non-zero if unreadable)",
                          [](const std::string& url) { return InspectAdConfig(url, std::cout, std::cerr); },
                          true, "URL"});
  return dl::RunApp(argc, argv, config);
}
