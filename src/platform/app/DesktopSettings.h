#pragma once
// The player's desktop settings reaching the engine: the display settings under the command
// line's display options, and a system that keeps the look settings of the input model and the
// field of view of cameras without their own and the key bindings in step with dl::Settings
// every frame (so a settings screen's change shows at once).
#include "platform/engine/System.h"
#include "platform/prefs/Settings.h"
#include "platform/render/DisplayOptions.h"

namespace dl {

// Resolution, full screen and vsync from the settings, then every display option of the
// command line over them (argv as given to the program; it parsed before, so it parses again).
DisplayOptions DisplayOptionsWithSettings(const Settings& settings, int argc, const char* const* argv);

class SettingsBridge : public System {
 public:
  void PreUpdate(Engine& engine) override;

 private:
  Settings::BindingNames bindingNames_;
};

}  // namespace dl
