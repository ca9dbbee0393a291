/*
 * Builds the option rows once and puts dl::Settings and the audio utility behind plain float
 * functions, so the caller need not know a setting's own type. The rows hold functions, not
 * values: read, write and text go to the live settings, which keeps the static table current. The
 * window-size row also depends on the screen room kept here; its count, read and write each derive
 * the list from it, so the room must stay the same from reading an index to writing one.
 */
#include "menus/SettingDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioUtility.h"
#include "platform/prefs/Settings.h"

namespace {

using Kind = SettingDescriptor::Kind;

// The frame cap slider: its lowest notch means "follow the display".
constexpr float kFrameCapAuto = 20.0f;
constexpr float kFrameCapMax = 240.0f;

dl::Settings& S() {
  return dl::Settings::Get();
}

// Rounds instead of cutting off, so 0.5499 reads as 55 %.
std::string Percent(float v) {
  return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

std::string OnOff(bool on) {
  return on ? "ON" : "OFF";
}

SettingDescriptor Slider(std::string id, std::string label, float min, float max, float step,
                         std::function<float()> read, std::function<void(float)> write,
                         std::function<std::string()> text) {
  SettingDescriptor d;
  d.id = std::move(id);
  d.label = std::move(label);
  d.kind = Kind::kSlider;
  d.min = min, d.max = max, d.step = step;
  d.read = std::move(read);
  d.write = std::move(write);
  d.text = std::move(text);
  return d;
}

// An on/off setting read and written through a dl::Settings getter and setter.
SettingDescriptor Switch(std::string id, std::string label, bool (dl::Settings::*get)() const,
                         void (dl::Settings::*set)(bool)) {
  SettingDescriptor d;
  d.id = std::move(id);
  d.label = std::move(label);
  d.kind = Kind::kToggle;
  d.read = [get] { return (S().*get)() ? 1.0f : 0.0f; };
  d.write = [set](float v) { (S().*set)(v != 0.0f); };
  d.text = [get] { return OnOff((S().*get)()); };
  return d;
}

// Starts at 0 x 0, the unknown room, under which every size is offered.
glm::vec2& WindowSizeRoom() {
  static glm::vec2 room{0.0f, 0.0f};
  return room;
}

SettingDescriptor WindowSize() {
  SettingDescriptor d;
  d.id = "WindowSizeButton";
  d.label = "Window size";
  d.kind = Kind::kChoice;
  d.buttonWidth = 260.0f;
  // An index has meaning only for the current room: index 3 is 1280 x 800 while the room is
  // unknown, but 1366 x 768 on a screen of 1366 x 768, where 1280 x 800 is too tall.
  d.choices = [] { return static_cast<int>(WindowSizesFitting(WindowSizeRoom()).size()); };
  d.read = [] {
    const dl::Resolution r = S().resolution();
    const auto sizes = WindowSizesFitting(WindowSizeRoom());
    const auto it = std::find(sizes.begin(), sizes.end(), std::pair<int, int>{r.width, r.height});
    // The -1 lets the options handler's step, which adds one, start at index 0.
    return it == sizes.end() ? -1.0f : static_cast<float>(it - sizes.begin());
  };
  d.write = [](float index) {
    const auto sizes = WindowSizesFitting(WindowSizeRoom());
    // The index has to lie in 0 to choices() - 1 for the room now set; at() throws past the end.
    const auto& [w, h] = sizes.at(static_cast<size_t>(index));
    S().SetResolution(w, h);
  };
  // Reads the stored resolution rather than the list, so a size that is not in the list still
  // shows.
  d.text = [] {
    return std::to_string(S().resolution().width) + " x " + std::to_string(S().resolution().height);
  };
  return d;
}

std::vector<SettingDescriptor> Build() {
  using St = dl::Settings;
  std::vector<SettingDescriptor> rows;
  rows.push_back(Slider(
      "MusicVolumeSlider", "Music volume", 0.0f, 1.0f, 0.05f, [] { return S().musicVolume(); },
      [](float v) { dl::AudioUtility::Instance().SetMusicVolume(v); },  // saves it in the settings too
      [] { return Percent(S().musicVolume()); }));
  rows.push_back(Slider(
      "EffectsVolumeSlider", "Effects volume", 0.0f, 1.0f, 0.05f, [] { return S().effectsVolume(); },
      [](float v) { dl::AudioUtility::Instance().SetEffectsVolume(v); },
      [] { return Percent(S().effectsVolume()); }));
  rows.push_back(Slider(
      "SensitivitySlider", "Mouse sensitivity", St::kMinSensitivity, 4.0f, 0.05f,
      [] { return S().mouseSensitivity(); }, [](float v) { S().SetMouseSensitivity(v); },
      [] {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%.2f", S().mouseSensitivity());
        return std::string(buf);
      }));
  rows.push_back(Switch("InvertMouseYButton", "Invert mouse Y", &St::invertMouseY, &St::SetInvertMouseY));
  rows.push_back(Switch("InvertPadYButton", "Invert pad Y", &St::invertPadY, &St::SetInvertPadY));
  rows.push_back(Slider(
      "FieldOfViewSlider", "Field of view", St::kMinFieldOfView, St::kMaxFieldOfView, 1.0f,
      [] { return S().fieldOfView(); }, [](float v) { S().SetFieldOfView(v); },
      [] { return std::to_string(static_cast<int>(std::lround(S().fieldOfView()))) + "\xC2\xB0"; }));
  // Has to follow its own push_back directly, since back() is whichever row was added last.
  rows.back().wholeNumbers = true;
  rows.push_back(Switch("FullscreenButton", "Full screen (F11)", &St::fullscreen, &St::SetFullscreen));
  rows.push_back(WindowSize());
  rows.push_back(Switch("VsyncButton", "Vsync", &St::vsync, &St::SetVsync));
  // dl::Settings stores Auto as 0, which lies off the slider, so it is mapped to the lowest notch:
  // 0 reads as 20, and 20 is written as 0 as long as St::kMinFrameCap is above 20. A stored 60
  // reads as 60 and shows "60 fps".
  rows.push_back(Slider(
      "FrameCapSlider", "Frame cap", kFrameCapAuto, kFrameCapMax, 10.0f,
      [] { return S().frameCap() == 0 ? kFrameCapAuto : static_cast<float>(S().frameCap()); },
      [](float v) { S().SetFrameCap(v < St::kMinFrameCap ? 0 : static_cast<int>(std::lround(v))); },
      [] { return S().frameCap() == 0 ? std::string("Auto") : std::to_string(S().frameCap()) + " fps"; }));
  rows.back().wholeNumbers = true;
  rows.push_back(Slider(
      "RenderScaleSlider", "3D resolution", St::kMinRenderScale, St::kMaxRenderScale, 0.05f,
      [] { return S().renderScale(); }, [](float v) { S().SetRenderScale(v); },
      [] { return Percent(S().renderScale()); }));
  rows.push_back(Switch("FrameTimeButton", "Frame time (F3)", &St::showFrameTime, &St::SetShowFrameTime));
  rows.push_back(Switch("FocusPauseButton", "Pause when in background", &St::pauseOnFocusLoss,
                        &St::SetPauseOnFocusLoss));
  rows.push_back(Switch("ScreenShakeButton", "Screen shake", &St::screenShake, &St::SetScreenShake));
  return rows;
}

}  // namespace

// Built on the first call and never changed, so pointers to its rows stay valid; the options
// handler's rows and listeners keep such pointers.
const std::vector<SettingDescriptor>& DisplayAndSoundSettings() {
  static const std::vector<SettingDescriptor> kRows = Build();
  return kRows;
}

const SettingDescriptor* FindSetting(std::string_view id) {
  for (const SettingDescriptor& d : DisplayAndSoundSettings())
    if (d.id == id) return &d;
  return nullptr;
}

// The smallest must stay first: WindowSizesFitting falls back on front().
const std::vector<std::pair<int, int>>& WindowSizes() {
  static const std::vector<std::pair<int, int>> kSizes = {{800, 600},   {1024, 768},  {1280, 720},
                                                          {1280, 800},  {1366, 768},  {1600, 900},
                                                          {1920, 1080}, {2560, 1440}, {3840, 2160}};
  return kSizes;
}

std::vector<std::pair<int, int>> WindowSizesFitting(glm::vec2 room) {
  std::vector<std::pair<int, int>> out;
  for (const auto& size : WindowSizes())
    if (room.x <= 0 || room.y <= 0 || (size.first <= room.x && size.second <= room.y)) out.push_back(size);
  // In a room of 640 x 480 nothing fits and 800 x 600 alone is returned, so the list is never
  // empty.
  if (out.empty()) out.push_back(WindowSizes().front());
  return out;
}

void SetWindowSizeRoom(glm::vec2 room) {
  WindowSizeRoom() = room;
}
