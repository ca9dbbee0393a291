#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "ads/AdConfigInspector.h"
#include "ads/AdConfigUrl.h"
#include "bot/Autoplay.h"
#include "core/SceneNames.h"
#include "platform/app/App.h"
#include "scenes/EnemyKinds.h"
#include "scenes/GameIcon.h"
#include "scenes/GameWeapons.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelJump.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  dl::AppConfig config;
  // The game's name: messages, the window, ~/.local/share/deadline and $DEADLINE_DATA_DIR.
  config.title = "Deadline";
  config.programName = "deadline";
  config.dataFolder = "deadline";
  config.envPrefix = "DEADLINE";
  config.firstScene = scenes::kLoading;
  auto autoplay = std::make_shared<bot::AutoplayRun>();
  for (int i = 1; i < argc; ++i) autoplay->options.keepLog |= !std::strcmp(argv[i], "--trace");
  config.registerScenes = [autoplay](dl::Engine& engine) {
    // The content has been checked by now: the bot plays every level the file holds.
    if (const int levels = GameLevelCount(); levels > 0 && autoplay->options.enabled)
      autoplay->options.lastLevel = autoplay->options.levelsToPlay = levels;
    RegisterGameScenes(engine);
    bot::InstallAutoplay(engine, autoplay);
  };
  config.exitStatus = [autoplay] { return bot::AutoplayExitStatus(*autoplay); };
  for (dl::AppFlag& flag : bot::AutoplayFlags(autoplay)) config.flags.push_back(std::move(flag));
  config.version = DL_VERSION;
  config.keysNote = "change them in Settings > Controls & display";
  config.contentMarker = "gamedata.json";
  config.icon = scenes::DrawGameIcon;
  // A broken level or weapon file is found before play, with the level or weapon and the field
  // it is about, not mid-game (options that answer and exit need no content).
  config.checkContent = [] {
    std::string error;
    if (!enemykinds::GameEnemyKinds(&error)) {
      std::cerr << "deadline: data/enemies.json: " << error << "\n";
      return 2;
    }
    if (!GameLevels(&error)) {
      std::cerr << "deadline: data/levels.json: " << error << "\n";
      return 2;
    }
    if (!GameWeapons(&error)) {
      std::cerr << "deadline: data/weapons.json: " << error << "\n";
      return 2;
    }
    return -1;
  };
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
  // The level screen's lock holds: a locked level is played the way its rewarded video opens it.
  const char* levelHelp =
      "start straight into level N (1 to the level count of data/levels.json) with the saved weapon; a level "
      "the saved record has not opened "
      "plays as through its video: once, recording nothing";
  config.flags.push_back({"--level", true, levelHelp,
                          [](const std::string& value) {
                            const int n = ParseLevelOption(value.c_str());
                            if (n < 0) {
                              const int count = GameLevelCount();
                              std::cerr << "deadline: --level wants a level number from 1 to "
                                        << (count > 0 ? count : leveldata::kMaxLevels) << ", got '" << value
                                        << "'\n";
                              return 2;
                            }
                            RequestStartLevel(n);
                            return -1;
                          },
                          false, "N"});
  return dl::RunApp(argc, argv, config);
}
