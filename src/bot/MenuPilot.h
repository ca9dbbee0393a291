#pragma once
// The bot on the front-end screens: main menu Play, a weapon (the best it owns or can buy), and
// the level to play, each a tap on what the screen shows, at a person's pace.
#include <string>

namespace dl {
class Engine;
}

namespace bot {

class MenuPilot {
 public:
  // A new screen: forget what was done on the last one.
  void Reset(const std::string& scene);
  // One frame on the current screen; `level` is the level to open from the level screen.
  void Step(dl::Engine& engine, int level);

 private:
  bool Ready(dl::Engine& engine);  // a person's pause since the last tap has passed
  bool TapNow(dl::Engine& engine, const std::string& name);
  void StepWeaponScreen(dl::Engine& engine);

  std::string scene_;
  double lastTap_ = -1.0;
  int weaponStep_ = 0;
  int weaponTried_ = 4;
  bool levelTapped_ = false;
};

}  // namespace bot
