#pragma once
// The settings of the options screen's display & sound page, one descriptor each: the page is
// the list of their rows, in this order, and the options handler reads, writes and describes a
// setting only through its descriptor. Adding a setting is adding a descriptor to
// DisplayAndSoundSettings() (and its field to dl::Settings).
//
//   kSlider  a slider over [min, max] in steps of `step`; read and write the value.
//   kToggle  an ON/OFF button; read gives 0 or 1, write receives 0 or 1.
//   kChoice  a button that steps through `choices()` values; read gives the current one's index
//            (-1 when it is none of them), write receives the index to take.
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SettingDescriptor {
  enum class Kind { kSlider, kToggle, kChoice };

  std::string id;     // the row's widget name, which scripts and tests press ("VsyncButton")
  std::string label;  // the row's caption ("Vsync")
  Kind kind = Kind::kToggle;
  float min = 0.0f, max = 1.0f, step = 0.05f;  // kSlider
  bool wholeNumbers = false;                   // kSlider
  std::function<int()> choices;                // kChoice: how many values it steps through
  std::function<float()> read;
  std::function<void(float)> write;
  std::function<std::string()> text;  // what the value reads as ("80 %", "Auto", "1280 x 720", "ON")
  float buttonWidth = 140.0f;         // kToggle and kChoice
};

const std::vector<SettingDescriptor>& DisplayAndSoundSettings();
// The descriptor with this id, or null.
const SettingDescriptor* FindSetting(std::string_view id);

// The window sizes there are.
const std::vector<std::pair<int, int>>& WindowSizes();
// Those a screen with this much room holds (all when the room is unknown, 0 x 0); a screen
// smaller than every size still gets the smallest, which the window code fits to it.
std::vector<std::pair<int, int>> WindowSizesFitting(glm::vec2 room);
// The room of the screen the options are shown on: the window-size row steps through the sizes
// that fit it. The options handler sets it before it steps the row.
void SetWindowSizeRoom(glm::vec2 room);
