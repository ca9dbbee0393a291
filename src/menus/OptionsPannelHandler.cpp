#include "menus/OptionsPannelHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menus/MenuClick.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Image.h"

namespace {

using Setting = OptionsPannelHandler::Setting;

// The frame cap slider: its lowest notch means "follow the display".
constexpr float kFrameCapAuto = 20.0f;
constexpr float kFrameCapMax = 240.0f;

bool IsToggle(Setting s) {
  switch (s) {
    case Setting::InvertMouseY:
    case Setting::InvertPadY:
    case Setting::Fullscreen:
    case Setting::Vsync:
    case Setting::ShowFrameTime:
    case Setting::PauseOnFocusLoss:
      return true;
    default:
      return false;
  }
}

std::string Percent(float v) {
  return std::to_string(static_cast<int>(std::lround(v * 100))) + " %";
}

void SetLabel(dl::Button* b, const std::string& text) {
  if (auto* t = b->gameObject()->GetComponentInChildren<dl::Text>(true)) t->text = text;
}

void SetColour(dl::Button* b, glm::vec4 c) {
  if (auto* img = b->gameObject()->GetComponent<dl::Image>()) img->color = c;
}

std::string LabelOf(const dl::InputBindings& b, const std::string& id) {
  return b.Has(id) ? b.Get(id).label : id;
}

}  // namespace

const std::vector<std::pair<int, int>>& OptionsPannelHandler::WindowSizes() {
  static const std::vector<std::pair<int, int>> kSizes = {{800, 600},   {1024, 768},  {1280, 720},
                                                          {1280, 800},  {1366, 768},  {1600, 900},
                                                          {1920, 1080}, {2560, 1440}, {3840, 2160}};
  return kSizes;
}

std::vector<std::pair<int, int>> OptionsPannelHandler::WindowSizesFitting(glm::vec2 room) {
  std::vector<std::pair<int, int>> out;
  for (const auto& size : WindowSizes())
    if (room.x <= 0 || room.y <= 0 || (size.first <= room.x && size.second <= room.y)) out.push_back(size);
  // A screen smaller than every size still gets one, which the window code fits to it.
  if (out.empty()) out.push_back(WindowSizes().front());
  return out;
}

float OptionsPannelHandler::Get(Setting s) {
  const dl::Settings& st = dl::Settings::Get();
  switch (s) {
    case Setting::MusicVolume:
      return st.musicVolume();
    case Setting::EffectsVolume:
      return st.effectsVolume();
    case Setting::MouseSensitivity:
      return st.mouseSensitivity();
    case Setting::FieldOfView:
      return st.fieldOfView();
    case Setting::FrameCap:
      return st.frameCap() == 0 ? kFrameCapAuto : static_cast<float>(st.frameCap());
    case Setting::RenderScale:
      return st.renderScale();
    case Setting::InvertMouseY:
      return st.invertMouseY();
    case Setting::InvertPadY:
      return st.invertPadY();
    case Setting::Fullscreen:
      return st.fullscreen();
    case Setting::Vsync:
      return st.vsync();
    case Setting::ShowFrameTime:
      return st.showFrameTime();
    case Setting::PauseOnFocusLoss:
      return st.pauseOnFocusLoss();
    case Setting::WindowSize:
      return 0.0f;
  }
  return 0.0f;
}

void OptionsPannelHandler::Set(Setting s, float v) {
  dl::Settings& st = dl::Settings::Get();
  switch (s) {
    case Setting::MusicVolume:
      dl::AudioUtility::Instance().SetMusicVolume(v);  // saves it in the settings too
      break;
    case Setting::EffectsVolume:
      dl::AudioUtility::Instance().SetEffectsVolume(v);
      break;
    case Setting::MouseSensitivity:
      st.SetMouseSensitivity(v);
      break;
    case Setting::FieldOfView:
      st.SetFieldOfView(v);
      break;
    case Setting::FrameCap:
      st.SetFrameCap(v < dl::Settings::kMinFrameCap ? 0 : static_cast<int>(std::lround(v)));
      break;
    case Setting::RenderScale:
      st.SetRenderScale(v);
      break;
    case Setting::InvertMouseY:
      st.SetInvertMouseY(v != 0.0f);
      break;
    case Setting::InvertPadY:
      st.SetInvertPadY(v != 0.0f);
      break;
    case Setting::Fullscreen:
      st.SetFullscreen(v != 0.0f);
      break;
    case Setting::Vsync:
      st.SetVsync(v != 0.0f);
      break;
    case Setting::ShowFrameTime:
      st.SetShowFrameTime(v != 0.0f);
      break;
    case Setting::PauseOnFocusLoss:
      st.SetPauseOnFocusLoss(v != 0.0f);
      break;
    case Setting::WindowSize:
      break;
  }
}

std::string OptionsPannelHandler::Describe(Setting s) {
  const dl::Settings& st = dl::Settings::Get();
  char buf[48];
  switch (s) {
    case Setting::MusicVolume:
    case Setting::EffectsVolume:
    case Setting::RenderScale:
      return Percent(Get(s));
    case Setting::MouseSensitivity:
      std::snprintf(buf, sizeof buf, "%.2f", st.mouseSensitivity());
      return buf;
    case Setting::FieldOfView:
      return std::to_string(static_cast<int>(std::lround(st.fieldOfView()))) + "\xC2\xB0";
    case Setting::FrameCap:
      return st.frameCap() == 0 ? "Auto" : std::to_string(st.frameCap()) + " fps";
    case Setting::WindowSize:
      return std::to_string(st.resolution().width) + " x " + std::to_string(st.resolution().height);
    default:
      return Get(s) != 0.0f ? "ON" : "OFF";
  }
}

void OptionsPannelHandler::AddSlider(Setting s, dl::Slider* slider, dl::Text* value) {
  switch (s) {
    case Setting::MusicVolume:
    case Setting::EffectsVolume:
      slider->minValue = 0.0f, slider->maxValue = 1.0f, slider->step = 0.05f;
      break;
    case Setting::MouseSensitivity:
      slider->minValue = dl::Settings::kMinSensitivity, slider->maxValue = 4.0f, slider->step = 0.05f;
      break;
    case Setting::FieldOfView:
      slider->minValue = dl::Settings::kMinFieldOfView, slider->maxValue = dl::Settings::kMaxFieldOfView;
      slider->step = 1.0f, slider->wholeNumbers = true;
      break;
    case Setting::FrameCap:
      slider->minValue = kFrameCapAuto, slider->maxValue = kFrameCapMax, slider->step = 10.0f;
      slider->wholeNumbers = true;
      break;
    case Setting::RenderScale:
      slider->minValue = dl::Settings::kMinRenderScale, slider->maxValue = dl::Settings::kMaxRenderScale;
      slider->step = 0.05f;
      break;
    default:
      break;
  }
  sliders_.push_back({s, slider, value});
  dl::Handle<OptionsPannelHandler> self(this);
  slider->onValueChanged.AddListener([self, s](float v) {
    if (OptionsPannelHandler* h = self.Get()) {
      h->Set(s, v);
      h->Refresh();
    }
  });
}

void OptionsPannelHandler::AddToggle(Setting s, dl::Button* button) {
  toggles_.push_back({s, button});
  dl::Handle<OptionsPannelHandler> self(this);
  button->onClick.AddListener([self, s] {
    if (OptionsPannelHandler* h = self.Get()) h->Toggle(s);
  });
}

void OptionsPannelHandler::AddKeyButton(const std::string& action, size_t slot, dl::Button* button) {
  keys_.push_back({action, slot, button});
  dl::Handle<OptionsPannelHandler> self(this);
  button->onClick.AddListener([self, action, slot] {
    if (OptionsPannelHandler* h = self.Get()) h->BeginRebind(action, slot);
  });
}

void OptionsPannelHandler::Toggle(Setting s) {
  PlayMenuClick();
  if (s == Setting::WindowSize) {
    const auto sizes = WindowSizesFitting(engine().GetSystem<dl::UiSystem>().screenRoom());
    const dl::Resolution r = dl::Settings::Get().resolution();
    auto it = std::find(sizes.begin(), sizes.end(), std::pair<int, int>{r.width, r.height});
    const auto next = (it == sizes.end() || std::next(it) == sizes.end()) ? sizes.begin() : std::next(it);
    dl::Settings::Get().SetResolution(next->first, next->second);
  } else if (IsToggle(s)) {
    Set(s, Get(s) != 0.0f ? 0.0f : 1.0f);
  }
  Refresh();
}

void OptionsPannelHandler::Refresh() {
  for (const SliderRow& r : sliders_) {
    if (dl::Slider* s = r.slider.Get()) s->SetValueWithoutNotify(Get(r.setting));
    if (dl::Text* t = r.value.Get()) t->text = Describe(r.setting);
  }
  for (const ToggleRow& r : toggles_)
    if (dl::Button* b = r.button.Get()) {
      SetLabel(b, Describe(r.setting));
      if (IsToggle(r.setting))
        SetColour(b, Get(r.setting) != 0.0f ? glm::vec4(0.2f, 0.66f, 0.28f, 1) : keyNormal);
    }
  for (int i = 0; i < kPages; ++i) {
    if (dl::GameObject* p = pages[i].Get()) p->SetActive(i == page_);
    if (dl::Button* t = tabs[i].Get()) SetColour(t, i == page_ ? tabOn : tabOff);
  }
  RefreshKeys();
}

dl::InputBindings OptionsPannelHandler::Bindings() const {
  return dl::InputBindings::FromNames(dl::Settings::Get().bindings());
}

void OptionsPannelHandler::SaveBindings(const dl::InputBindings& b) {
  // Only what differs from the defaults is written, so a later change of a default reaches
  // players who never touched that action.
  dl::Settings::BindingNames changed;
  const auto defaults = dl::InputBindings::Defaults().ToNames();
  for (const auto& [id, names] : b.ToNames())
    if (defaults.at(id) != names) changed[id] = names;
  dl::Settings::Get().SetBindings(std::move(changed));
}

void OptionsPannelHandler::RefreshKeys() {
  const dl::InputBindings b = Bindings();
  std::string conflicts;
  for (const dl::ActionBinding& a : b.actions()) {
    const auto with = b.ConflictsOf(a.id);
    if (with.empty() || conflicts.find(a.label) != std::string::npos) continue;
    if (conflicts.size() < 120)
      conflicts += (conflicts.empty() ? "" : "; ") + a.label + " shares a key with " + LabelOf(b, with[0]);
  }
  for (const KeyRow& r : keys_) {
    dl::Button* button = r.button.Get();
    if (!button || !b.Has(r.action)) continue;
    const dl::Binding& k = b.Get(r.action).keys[r.slot];
    const bool waiting = r.action == waitAction_ && r.slot == waitSlot_;
    bool shared = false;
    for (const std::string& other : b.ConflictsOf(r.action))
      for (const dl::Binding& ok : b.Get(other).keys) shared = shared || (k.bound() && ok == k);
    SetLabel(button, waiting ? "press a key" : k.bound() ? k.Name() : "-");
    SetColour(button, waiting ? keyWaiting : shared ? keyConflict : keyNormal);
  }
  if (dl::Text* hint = keyHint.Get()) {
    if (waitingForKey())
      hint->text = "Press the new key for " + LabelOf(b, waitAction_) + ".  Esc cancels, Backspace clears.";
    else if (!conflicts.empty())
      hint->text = conflicts + ".";
    else
      hint->text = "Choose a key to change it.";
    hint->color = !waitingForKey() && !conflicts.empty() ? glm::vec4(1.0f, 0.45f, 0.4f, 1)
                                                         : glm::vec4(0.78f, 0.76f, 0.74f, 1);
  }
}

void OptionsPannelHandler::BeginRebind(const std::string& action, size_t slot) {
  PlayMenuClick();
  waitAction_ = action;
  waitSlot_ = slot;
  engine().GetSystem<dl::InputSystem>().CaptureNextPress();
  RefreshKeys();
}

void OptionsPannelHandler::EndRebind() {
  waitAction_.clear();
  engine().GetSystem<dl::InputSystem>().CancelCapture();
  RefreshKeys();
}

void OptionsPannelHandler::HoldSavingWhileDragging() {
  // A drag changes the value every frame; the file is written once, when the pointer lets go.
  bool pressed = false;
  for (const SliderRow& r : sliders_)
    if (dl::Slider* s = r.slider.Get()) pressed = pressed || s->pressed();
  if (pressed == dragging_) return;
  dragging_ = pressed;
  dl::Settings::Get().HoldSaving(pressed);
}

void OptionsPannelHandler::Update() {
  HoldSavingWhileDragging();
  if (!waitingForKey()) {
    // F11 and F3 change settings behind the screen's back: show them a moment later.
    if (++framesSinceRefresh_ >= 15) {
      framesSinceRefresh_ = 0;
      Refresh();
    }
    return;
  }
  dl::InputSystem& input = engine().GetSystem<dl::InputSystem>();
  const std::optional<dl::Binding> key = input.TakeCapturedPress();
  if (!key) {
    if (!input.capturing()) EndRebind();  // someone else ended the wait
    return;
  }
  if (*key != dl::Binding::OfKey(dl::Key::Escape)) {
    dl::InputBindings b = Bindings();
    b.Set(waitAction_, waitSlot_, *key == dl::Binding::OfKey(dl::Key::Backspace) ? dl::Binding{} : *key);
    SaveBindings(b);
  }
  EndRebind();
}

void OptionsPannelHandler::ShowPage(int page) {
  PlayMenuClick();
  if (waitingForKey()) EndRebind();
  page_ = std::clamp(page, 0, kPages - 1);
  Refresh();
}

void OptionsPannelHandler::ResetDisplayAndSound() {
  PlayMenuClick();
  dl::Settings& st = dl::Settings::Get();
  const dl::Settings::BindingNames keys = st.bindings();
  st.ResetToDefaults();
  st.SetBindings(keys);
  dl::AudioUtility::Instance().SetMusicVolume(st.musicVolume());
  dl::AudioUtility::Instance().SetEffectsVolume(st.effectsVolume());
  Refresh();
}

void OptionsPannelHandler::ResetKeys() {
  PlayMenuClick();
  if (waitingForKey()) EndRebind();
  dl::Settings::Get().SetBindings({});
  Refresh();
}

void OptionsPannelHandler::OnOptionsPannelOpen() {
  PlayMenuClick();
  if (dl::GameObject* p = OptionsPanel.Get()) p->SetActive(true);
  Refresh();
}

void OptionsPannelHandler::OnOptionsPannelClose() {
  PlayMenuClick();
  if (waitingForKey()) EndRebind();
  if (dl::GameObject* p = OptionsPanel.Get()) p->SetActive(false);
}

void OptionsPannelHandler::Start() {
  Refresh();
}

void OptionsPannelHandler::OnDisable() {
  if (dragging_) {
    dragging_ = false;
    dl::Settings::Get().HoldSaving(false);
  }
  if (waitingForKey()) {
    waitAction_.clear();
    engine().GetSystem<dl::InputSystem>().CancelCapture();
  }
}
