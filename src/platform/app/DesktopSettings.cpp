#include "platform/app/DesktopSettings.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/render/RenderWorld.h"

namespace dl {

DisplayOptions DisplayOptionsWithSettings(const Settings& settings, int argc, const char* const* argv) {
  DisplayOptions d;
  const Resolution r = settings.resolution();
  // The settings allow sizes the window code refuses; keep to what it takes.
  d.width = std::clamp(r.width, kMinWidth, kMaxSide);
  d.height = std::clamp(r.height, kMinHeight, kMaxSide);
  d.mode = settings.fullscreen() ? DisplayOptions::Mode::Fullscreen : DisplayOptions::Mode::Windowed;
  d.vsync = settings.vsync();
  // resolutionGiven stays false: full screen from the settings uses the desktop's size, as
  // switching the monitor's mode for a remembered window size would surprise a player.
  ParseDisplayOptions(argc, argv, d);
  return d;
}

void SettingsBridge::PreUpdate(Engine& engine) {
  const Settings& s = Settings::Get();
  engine.GetSystem<InputSystem>().SetLookSettings({.mouseSensitivity = s.mouseSensitivity(),
                                                   .invertMouseY = s.invertMouseY(),
                                                   .invertPadY = s.invertPadY()});
  engine.GetSystem<RenderWorld>().playerFieldOfView = s.fieldOfView();
  if (s.bindings() != bindingNames_) {
    bindingNames_ = s.bindings();
    engine.GetSystem<InputSystem>().SetBindings(InputBindings::FromNames(bindingNames_));
  }
}

}  // namespace dl
