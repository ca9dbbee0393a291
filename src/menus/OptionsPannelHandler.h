#pragma once
// The options screen behind the settings panel's "Controls & display": a page of display and
// sound settings (a row per SettingDescriptor: sliders, on/off and stepping buttons), a page of key bindings
// and a page listing the fixed game-pad controls. Every change goes to dl::Settings at once (saved with its
// atomic writer at the end of the frame; while a slider is dragged, once the drag ends) and takes effect at
// once: volumes through the audio utility, look and keys through the input system, the window and the 3D
// render scale through the app.
//
// A key button waits for the next key or mouse button (Esc cancels, Backspace clears the key);
// keys shared by two actions are shown in red with a line naming them.
#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "menus/SettingDescriptor.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class OptionsPannelHandler : public dl::Component {
 public:
  static constexpr int kPages = 3;

  dl::Handle<dl::GameObject> OptionsPanel;  // root
  std::array<dl::Handle<dl::GameObject>, kPages> pages;
  std::array<dl::Handle<dl::Button>, kPages> tabs;
  dl::Handle<dl::Text> keyHint;  // conflicts, or what the waiting key button wants
  glm::vec4 tabOn{0.72f, 0.12f, 0.1f, 1.0f}, tabOff{0.32f, 0.32f, 0.35f, 1.0f};
  glm::vec4 keyNormal{0.32f, 0.32f, 0.35f, 1.0f}, keyConflict{0.72f, 0.12f, 0.1f, 1.0f},
      keyWaiting{0.85f, 0.6f, 0.15f, 1.0f};

  OptionsPannelHandler() { Think(dl::ThinkUpdate); }

  // The scene's widgets for a setting's row (`setting` outlives the screen: the descriptors are
  // static). A slider's range is set here from the descriptor.
  void AddSlider(const SettingDescriptor& setting, dl::Slider* slider, dl::Text* value);
  // An on/off button, or a button that steps through a choice's values.
  void AddToggle(const SettingDescriptor& setting, dl::Button* button);
  void AddKeyButton(const std::string& action, size_t slot, dl::Button* button);

  // Button operations.
  void OnOptionsPannelOpen();
  void OnOptionsPannelClose();
  void ShowPage(int page);
  void ResetDisplayAndSound();
  void ResetKeys();
  void BeginRebind(const std::string& action, size_t slot);

  int page() const { return page_; }
  bool waitingForKey() const { return !waitAction_.empty(); }
  bool dragging() const { return dragging_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct SliderRow {
    const SettingDescriptor* setting;
    dl::Handle<dl::Slider> slider;
    dl::Handle<dl::Text> value;
  };
  struct ToggleRow {
    const SettingDescriptor* setting;
    dl::Handle<dl::Button> button;
  };
  struct KeyRow {
    std::string action;
    size_t slot;
    dl::Handle<dl::Button> button;
  };
  void Toggle(const SettingDescriptor& s);
  void Refresh();
  void RefreshKeys();
  void SaveBindings(const dl::InputBindings& b);
  dl::InputBindings Bindings() const;
  void EndRebind();
  void HoldSavingWhileDragging();

  std::vector<SliderRow> sliders_;
  std::vector<ToggleRow> toggles_;
  std::vector<KeyRow> keys_;
  int page_ = 0;
  int framesSinceRefresh_ = 0;
  bool dragging_ = false;
  std::string waitAction_;
  size_t waitSlot_ = 0;
};
