/*
 * Ties the scene's widgets to setting descriptors and key slots and paints them from dl::Settings,
 * which holds the values. The Add calls store a row and hook a listener; a slider or toggle change
 * goes through its descriptor and ends in a full repaint. Rebinding is a small state machine: a
 * key button records the awaited action and starts a capture, Update polls for the press, and
 * EndRebind clears both. A non-empty waitAction_ is the waiting state, so leaving the page or the
 * screen has to end it.
 */
#include "menus/OptionsPannelHandler.h"

#include <algorithm>

#include "menus/MenuClick.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace {

using Kind = SettingDescriptor::Kind;

void SetLabel(dl::Button* b, const std::string& text) {
  if (auto* t = b->gameObject()->GetComponentInChildren<dl::Text>(true)) t->text = text;
}

void SetColour(dl::Button* b, glm::vec4 c) {
  if (auto* img = b->gameObject()->GetComponent<dl::Image>()) img->color = c;
}

// An action the binding table does not know shows its bare id, so Get is reached only for known
// ones.
std::string LabelOf(const dl::InputBindings& b, const std::string& id) {
  return b.Has(id) ? b.Get(id).label : id;
}

}  // namespace

void OptionsPannelHandler::AddSlider(const SettingDescriptor& setting, dl::Slider* slider, dl::Text* value) {
  slider->minValue = setting.min, slider->maxValue = setting.max, slider->step = setting.step;
  slider->wholeNumbers = setting.wholeNumbers;
  sliders_.push_back({&setting, slider, value});
  // The listener holds a handle, not `this`: a widget that outlives the handler then finds null
  // and does nothing.
  dl::Handle<OptionsPannelHandler> self(this);
  const SettingDescriptor* s = &setting;
  slider->onValueChanged.AddListener([self, s](float v) {
    if (OptionsPannelHandler* h = self.Get()) {
      s->write(v);
      // The repaint shows the value as stored, which may differ from v, and sets the slider
      // without notifying, so it does not re-enter this listener.
      h->Refresh();
    }
  });
}

void OptionsPannelHandler::AddToggle(const SettingDescriptor& setting, dl::Button* button) {
  toggles_.push_back({&setting, button});
  dl::Handle<OptionsPannelHandler> self(this);
  const SettingDescriptor* s = &setting;
  button->onClick.AddListener([self, s] {
    if (OptionsPannelHandler* h = self.Get()) h->Toggle(*s);
  });
}

void OptionsPannelHandler::AddKeyButton(const std::string& action, size_t slot, dl::Button* button) {
  keys_.push_back({action, slot, button});
  dl::Handle<OptionsPannelHandler> self(this);
  button->onClick.AddListener([self, action, slot] {
    if (OptionsPannelHandler* h = self.Get()) h->BeginRebind(action, slot);
  });
}

void OptionsPannelHandler::Toggle(const SettingDescriptor& s) {
  PlayMenuClick();
  if (s.kind == Kind::kChoice) {
    // The window-size choice keeps to the sizes the screen the options are on holds.
    SetWindowSizeRoom(engine().GetSystem<dl::UiSystem>().screenRoom());
    const int n = s.choices();
    // A size outside the list reads as -1, so the step gives (-1 + 1) % n = 0, the first; with n =
    // 4, index 3 gives 4 % 4 = 0.
    if (n > 0) s.write(static_cast<float>((static_cast<int>(s.read()) + 1) % n));  // past the last: the first
  } else if (s.kind == Kind::kToggle) {
    s.write(s.read() != 0.0f ? 0.0f : 1.0f);
  }
  Refresh();
}

void OptionsPannelHandler::Refresh() {
  for (const SliderRow& r : sliders_) {
    if (dl::Slider* s = r.slider.Get()) s->SetValueWithoutNotify(r.setting->read());
    if (dl::Text* t = r.value.Get()) t->text = r.setting->text();
  }
  for (const ToggleRow& r : toggles_)
    if (dl::Button* b = r.button.Get()) {
      SetLabel(b, r.setting->text());
      if (r.setting->kind == Kind::kToggle)
        SetColour(b, r.setting->read() != 0.0f ? glm::vec4(0.2f, 0.66f, 0.28f, 1) : keyNormal);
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
  // An action set back to its default drops out of the map. Every id in b must have a default,
  // since at() throws for an unknown one.
  for (const auto& [id, names] : b.ToNames())
    if (defaults.at(id) != names) changed[id] = names;
  dl::Settings::Get().SetBindings(std::move(changed));
}

void OptionsPannelHandler::RefreshKeys() {
  const dl::InputBindings b = Bindings();
  std::string conflicts;
  for (const dl::ActionBinding& a : b.actions()) {
    const auto with = b.ConflictsOf(a.id);
    // Once "Jump shares a key with Dash" is listed, Dash's label is found in the text and its turn
    // is skipped, so the pair shows once.
    if (with.empty() || conflicts.find(a.label) != std::string::npos) continue;
    // The length is tested before appending, so a text of 119 characters still takes one whole
    // entry and later ones are dropped.
    if (conflicts.size() < 120)
      conflicts += (conflicts.empty() ? "" : "; ") + a.label + " shares a key with " + LabelOf(b, with[0]);
  }
  for (const KeyRow& r : keys_) {
    dl::Button* button = r.button.Get();
    if (!button || !b.Has(r.action)) continue;
    const dl::Binding& k = b.Get(r.action).keys[r.slot];
    const bool waiting = r.action == waitAction_ && r.slot == waitSlot_;
    bool shared = false;
    // ConflictsOf names whole actions, so the keys are compared one by one: only the slot that is
    // really shared turns red. Two empty slots do not count as shared.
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
  // Cleared before the repaint, which would otherwise still draw the button as waiting.
  waitAction_.clear();
  engine().GetSystem<dl::InputSystem>().CancelCapture();
  RefreshKeys();
}

void OptionsPannelHandler::HoldSavingWhileDragging() {
  // A drag changes the value every frame; the file is written once, when the pointer lets go.
  bool pressed = false;
  for (const SliderRow& r : sliders_)
    if (dl::Slider* s = r.slider.Get()) pressed = pressed || s->pressed();
  // Only a change of state goes on, so HoldSaving is called once as a drag starts and once as it
  // ends.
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
  // Escape skips the save and keeps the old key; Backspace stores an empty binding. Neither can
  // therefore be bound here itself.
  if (*key != dl::Binding::OfKey(dl::Key::Escape)) {
    dl::InputBindings b = Bindings();
    b.Set(waitAction_, waitSlot_, *key == dl::Binding::OfKey(dl::Key::Backspace) ? dl::Binding{} : *key);
    SaveBindings(b);
  }
  EndRebind();
}

void OptionsPannelHandler::ShowPage(int page) {
  PlayMenuClick();
  // A wait left running would bind the next press while another page is shown.
  if (waitingForKey()) EndRebind();
  page_ = std::clamp(page, 0, kPages - 1);
  Refresh();
}

void OptionsPannelHandler::ResetDisplayAndSound() {
  PlayMenuClick();
  dl::Settings& st = dl::Settings::Get();
  // Taken by value before the reset and put back after it, so the player's keys survive.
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
  // An empty map means that no action differs from its default, the same form SaveBindings writes.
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

// Lets go of what a drag or a wait holds in shared services; a drag cut short could otherwise
// leave saving on hold. Unlike EndRebind it repaints nothing.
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
