/*
 * Turns device events into the button, axis and pointer state that the game polls by name. The On*
 * calls only queue; PreUpdate then clears the one-frame state, applies the queue in order and runs
 * the script, so a frame's polls see one settled picture. Each event passes the overlay first,
 * then a waiting key capture, and only then reaches the state arrays and the UI. Polling goes from
 * a virtual button's name to its list of sources and from there to those arrays. The sources are
 * fixed ones (mapped_) plus the player's keys (bindings_), merged into buttons_ whenever either
 * changes.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/PointerCapture.h"
#include "platform/input/ScriptPlayer.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {
// A trigger pulled past half way counts as a press.
constexpr float kTriggerPress = 0.5f;
// Mouse pixels to look-axis units.
constexpr float kMouseAxisScale = 0.1f;
constexpr int kCaptureSettleFrames = 3;

using K = InputSource::Kind;
}  // namespace

// Each MapButton call rebuilds buttons_ from bindings_ as well, so bindings_ has to be a
// constructed member before this body runs.
InputSystem::InputSystem() : commands_(&SharedScriptCommands()) {
  for (const DefaultBinding& b : DefaultBindings()) MapButton(b.button, b.source);
  RegisterBuiltinScriptCommands(commands_);
}

// Pad Start feeds both "Back" and "Pause", so one press answers a poll for either name. The code
// of the touch source is not used: SourceState has a single touch state.
const std::vector<InputSystem::DefaultBinding>& InputSystem::DefaultBindings() {
  // The controls no player rebinds, in one place. The keys and mouse buttons of the in-level
  // actions come from InputBindings (its defaults, then the player's settings).
  static const std::vector<DefaultBinding> kDefaults{
      {"Fire1", {K::Trigger, static_cast<int>(PadAxis::TriggerRight)}},
      {"Fire1", {K::Touch, 0}},
      {"Fire1", {K::Scripted, ScriptFire}},
      {"Back", {K::Key, static_cast<int>(Key::Escape)}},
      {"Back", {K::Pad, static_cast<int>(PadButton::Back)}},
      {"Back", {K::Pad, static_cast<int>(PadButton::Start)}},
      {"Back", {K::Scripted, ScriptBack}},
      {"Reload", {K::Pad, static_cast<int>(PadButton::X)}},
      {"Run", {K::Pad, static_cast<int>(PadButton::LeftStick)}},
      {"Pause", {K::Pad, static_cast<int>(PadButton::Start)}},
  };
  return kDefaults;
}

InputSystem::~InputSystem() = default;

// Adds a source to the button of that name, or makes the button. The same source given twice is
// stored twice, which does not change what a poll answers.
void InputSystem::MapButton(std::string name, InputSource source) {
  auto it =
      std::find_if(mapped_.begin(), mapped_.end(), [&](const VirtualButton& b) { return b.name == name; });
  if (it != mapped_.end())
    it->sources.push_back(source);
  else
    mapped_.push_back({std::move(name), {source}});
  RebuildButtons();
}

// Only the lists of sources change here; the key states stay. A key already held when it becomes
// bound therefore counts as held for its new action at once.
void InputSystem::SetBindings(const InputBindings& bindings) {
  if (bindings == bindings_) return;
  bindings_ = bindings;
  RebuildButtons();
}

namespace {
// The virtual button each bound action feeds (moving and looking are axes).
constexpr std::pair<const char*, const char*> kActionButtons[] = {
    {"fire", "Fire1"}, {"reload", "Reload"}, {"run", "Run"}, {"pause", "Pause"}};

// An unbound Binding would come out as key code 0, so callers test bound() first.
InputSource SourceOf(const Binding& b) {
  return b.kind == Binding::Kind::Mouse ? InputSource{K::Mouse, b.code} : InputSource{K::Key, b.code};
}
}  // namespace

// Starts again from the fixed sources, so keys from the previous bindings drop out instead of
// piling up. "Fire1", for example, ends with its trigger, touch and scripted sources followed by
// at most two bound keys or mouse buttons. Each action id in kActionButtons must exist in
// bindings_, since Get asserts it.
void InputSystem::RebuildButtons() {
  buttons_ = mapped_;
  for (const auto& [action, button] : kActionButtons) {
    const auto& name = button;  // clang 14 cannot capture a structured binding
    auto it = std::find_if(buttons_.begin(), buttons_.end(),
                           [&](const VirtualButton& b) { return b.name == name; });
    // Needed already during construction: after the first MapButton only "Fire1" is mapped, so the
    // other three are made here. The iterator comes from insert because growing the vector
    // invalidates the old one.
    if (it == buttons_.end()) it = buttons_.insert(buttons_.end(), VirtualButton{button, {}});
    for (const Binding& k : bindings_.Get(action).keys)
      if (k.bound()) it->sources.push_back(SourceOf(k));
  }
}

// Gives 1 or 0, so holding both keys of an action is no faster than holding one.
float InputSystem::HeldAxis(std::string_view action) const {
  for (const Binding& k : bindings_.Get(action).keys)
    if (k.bound())
      if (const State* s = SourceState(SourceOf(k)); s && s->held) return 1.0f;
  return 0.0f;
}

// While an options screen waits for a new key, the press is its alone.
bool InputSystem::Captured(const Event& ev) {
  // Releases go on to the normal path, so a key held since before the capture can still come up.
  // An unknown key or a pad press does not end the wait. The captured press itself sets no key
  // state, so it cannot also fire the action it is being bound to.
  if (!capturing_ || !ev.down) return false;
  if (ev.type == Event::Type::Key && static_cast<Key>(ev.code) != Key::Unknown)
    captured_ = Binding::OfKey(static_cast<Key>(ev.code));
  else if (ev.type == Event::Type::Mouse)
    captured_ = Binding::OfMouse(static_cast<MouseButton>(ev.code));
  else
    return false;
  capturing_ = false;
  return true;
}

// --- Feeding ----------------------------------------------------------------------------------

void InputSystem::OnKey(Key key, bool down) {
  // Like the other On* calls, this changes no state yet. An event fed while PreUpdate is applying
  // its batch waits for the next frame.
  queue_.push_back(Event(Event::Type::Key, static_cast<int>(key), down));
}
void InputSystem::OnMouseButton(MouseButton button, bool down, glm::vec2 windowPos) {
  Event e{Event::Type::Mouse, static_cast<int>(button), down};
  e.pos = windowPos;
  queue_.push_back(std::move(e));
}
void InputSystem::OnMouseMove(glm::vec2 windowPos, glm::vec2 delta) {
  Event e{Event::Type::Move};
  e.pos = windowPos;
  e.delta = delta;
  queue_.push_back(std::move(e));
}
void InputSystem::OnMouseWheel(float dy) {
  Event e{Event::Type::Wheel};
  e.value = dy;
  queue_.push_back(std::move(e));
}
void InputSystem::OnPadButton(PadButton button, bool down) {
  queue_.push_back(Event(Event::Type::Pad, static_cast<int>(button), down));
}
void InputSystem::OnPadAxis(PadAxis axis, float value) {
  Event e{Event::Type::Axis, static_cast<int>(axis)};
  e.value = value;
  queue_.push_back(std::move(e));
}
void InputSystem::OnTouch(int64_t finger, TouchPhase phase, glm::vec2 windowPos) {
  Event e{Event::Type::Touch};
  e.finger = finger;
  e.phase = phase;
  e.pos = windowPos;
  queue_.push_back(std::move(e));
}
void InputSystem::OnText(std::string utf8) {
  Event e{Event::Type::Text};
  e.text = std::move(utf8);
  queue_.push_back(std::move(e));
}

void InputSystem::OnBackspace() {
  queue_.push_back(Event(Event::Type::Erase));
}

// Answers false only when the button already went down this frame, so a scripted press and a real
// one do not count twice: with Escape applied earlier in the frame, PressBack returns false. A
// press that is queued or taken by the overlay answers true. The scripted argument is both the
// channel in scripted_ and the event code.
bool InputSystem::Press(size_t scripted, const char* button) {
  if (!applying_) {
    // Between frames the next PreUpdate would wipe a state set now, before anyone polled it.
    queue_.push_back(Event(Event::Type::Press, static_cast<int>(scripted), true));
    return true;
  }
  if (engine_ && TakenByOverlay(*engine_, Event(Event::Type::Press, static_cast<int>(scripted), true)))
    return true;
  if (GetButtonDown(button)) return false;
  scripted_[scripted].Set(true);
  return true;
}

void InputSystem::SetModalOverlay(ModalOverlay overlay) {
  overlay_ = std::move(overlay);
}

bool InputSystem::ModalOverlayUp() const {
  return overlay_.active && overlay_.active();
}

void InputSystem::OverlayBack() {
  if (overlay_.back) overlay_.back();
}

// True means the event stops here. A fullscreen overlay takes presses anywhere; otherwise only
// mouse and touch presses that land on a UI overlay are taken.
bool InputSystem::TakenByOverlay(Engine& engine, const Event& ev) {
  const bool fullscreen = ModalOverlayUp();
  const UiSystem& ui = engine.GetSystem<UiSystem>();
  switch (ev.type) {
    case Event::Type::Key:
      if (!fullscreen || !ev.down) return false;  // releases pass: nothing stays held
      if (static_cast<Key>(ev.code) == Key::Escape) OverlayBack();
      return true;
    case Event::Type::Pad:
      if (!fullscreen || !ev.down) return false;
      if (static_cast<PadButton>(ev.code) == PadButton::Back) OverlayBack();
      return true;
    case Event::Type::Press:
      if (!fullscreen) return false;
      if (ev.code == ScriptBack) OverlayBack();
      return true;
    case Event::Type::Mouse:
      if (!ev.down) return false;
      if (!fullscreen && !ui.OverlayAt(ev.pos)) return false;
      // Apply returns before its own update of the position, so it is stored here.
      mousePos_ = ev.pos;
      return true;
    case Event::Type::Touch:
      // Only the landing is taken. The finger then enters neither steering_ nor touches_, so its
      // later moves and its lift find no entry and do nothing.
      return ev.phase == TouchPhase::Began && (fullscreen || ui.OverlayAt(ev.pos));
    case Event::Type::Axis:
      if (!fullscreen) return false;
      // Sticks and triggers rest while the overlay is up.
      axes_[static_cast<size_t>(ev.code)] = 0.0f;
      // The event is swallowed, so the trigger state is let go here; otherwise a trigger held as
      // the overlay opened would stay held.
      triggers_[static_cast<size_t>(ev.code)].Set(false);
      return true;
    case Event::Type::Wheel:
    case Event::Type::Text:
    case Event::Type::Erase:
      return fullscreen;
    case Event::Type::Move:
      return false;
  }
  return false;
}

bool InputSystem::PressBack() {
  return Press(ScriptBack, "Back");
}
bool InputSystem::PressFire() {
  return Press(ScriptFire, "Fire1");
}

void InputSystem::Apply(Engine& engine, const Event& ev) {
  if (TakenByOverlay(engine, ev)) return;
  if (Captured(ev)) return;
  UiSystem& ui = engine.GetSystem<UiSystem>();
  switch (ev.type) {
    case Event::Type::Key: {
      keys_[static_cast<size_t>(ev.code)].Set(ev.down);
      if (ev.down) MenuKey(engine, static_cast<Key>(ev.code));
      break;
    }
    case Event::Type::Mouse: {
      mousePos_ = ev.pos;
      State& s = mouse_[static_cast<size_t>(ev.code)];
      // Compared below so that a repeated down or up of the left button reaches the UI once.
      const bool wasHeld = s.held;
      s.Set(ev.down);
      if (static_cast<MouseButton>(ev.code) == MouseButton::Left && ev.down != wasHeld) {
        // While looking around the cursor is hidden: its last place (a HUD button, say) takes
        // no press.
        if (ev.down && !lookCaptured_)
          pressToUi_ = ui.PointerDown(ev.pos) || pressToUi_;
        else if (!ev.down)
          ui.PointerUp(ev.pos);
      }
      break;
    }
    case Event::Type::Move:
      mousePos_ = ev.pos;
      // Several moves in one frame add up: deltas of 4 and 6 pixels read as 10. Moves during the
      // settling frames are dropped, but the position is still followed.
      if (settleFrames_ == 0) mouseDelta_ += ev.delta;
      if (!PointerCaptured(engine)) ui.PointerMove(ev.pos);
      break;
    case Event::Type::Wheel:
      wheel_ += ev.value;
      break;
    case Event::Type::Pad:
      pad_[static_cast<size_t>(ev.code)].Set(ev.down);
      if (ev.down) MenuPadButton(engine, static_cast<PadButton>(ev.code));
      break;
    case Event::Type::Axis: {
      const size_t i = static_cast<size_t>(ev.code);
      axes_[i] = std::clamp(ev.value, -1.0f, 1.0f);
      // Every axis passes through here, sticks included, though only the right trigger is mapped
      // to a button by default. Exactly 0.5 is not yet a press.
      triggers_[i].Set(axes_[i] > kTriggerPress);
      break;
    }
    case Event::Type::Touch: {
      // Comes first so that a steering finger stays out of touches_ and can neither fire nor press
      // the UI.
      if (Steer(ev)) break;
      auto it = std::find(touches_.begin(), touches_.end(), ev.finger);
      // The UI follows one finger, the front of touches_. This is worked out before the erase
      // below, which changes the front.
      const bool primary = !touches_.empty() && touches_.front() == ev.finger;
      switch (ev.phase) {
        case TouchPhase::Began:
          if (it != touches_.end()) break;  // a repeated down of a finger already down
          touches_.push_back(ev.finger);
          touchPress_.down = true;  // every new finger is a press, even with others held
          touchPress_.held = true;
          // PointerDown stands on the left of || because it must be called even when an earlier
          // press this frame already set the flag.
          if (touches_.size() == 1) pressToUi_ = ui.PointerDown(ev.pos) || pressToUi_;
          break;
        case TouchPhase::Moved:
          break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
          if (it == touches_.end()) break;
          touches_.erase(it);
          if (primary) {
            if (ev.phase == TouchPhase::Ended)
              ui.PointerUp(ev.pos);
            else
              ui.PointerCancel();
          }
          // With two fingers down, lifting one keeps the touch source held; it lets go with the
          // last.
          if (touches_.empty()) touchPress_.Set(false);
          break;
      }
      break;
    }
    case Event::Type::Text:
      ui.TypeText(ev.text);
      break;
    case Event::Type::Erase:
      ui.Backspace();
      break;
    case Event::Type::Press:
      scripted_[static_cast<size_t>(ev.code)].Set(true);
      break;
  }
}

// Arrows, Enter and Space drive the menus while the player is not looking around in a level.
// While a text field is being typed into, Space and the side arrows belong to the text.
void InputSystem::MenuKey(Engine& engine, Key key) {
  // While the pointer is captured these keys belong to the game, and the UI hears nothing of them.
  if (PointerCaptured(engine)) return;
  UiSystem& ui = engine.GetSystem<UiSystem>();
  const bool typing = ui.focused() != nullptr;
  switch (key) {
    case Key::Up:
      ui.Navigate(NavDirection::Up);
      break;
    case Key::Down:
      ui.Navigate(NavDirection::Down);
      break;
    case Key::Left:
      if (!typing) ui.Navigate(NavDirection::Left);
      break;
    case Key::Right:
      if (!typing) ui.Navigate(NavDirection::Right);
      break;
    case Key::Return:
      ui.Submit();
      break;
    case Key::Space:
      if (!typing) ui.Submit();
      break;
    default:
      break;
  }
}

void InputSystem::MenuPadButton(Engine& engine, PadButton button) {
  if (PointerCaptured(engine)) return;
  UiSystem& ui = engine.GetSystem<UiSystem>();
  switch (button) {
    case PadButton::DpadUp:
      ui.Navigate(NavDirection::Up);
      break;
    case PadButton::DpadDown:
      ui.Navigate(NavDirection::Down);
      break;
    case PadButton::DpadLeft:
      ui.Navigate(NavDirection::Left);
      break;
    case PadButton::DpadRight:
      ui.Navigate(NavDirection::Right);
      break;
    case PadButton::A:
      ui.Submit();
      break;
    default:
      break;
  }
}

// Runs before the frame's polls. The order matters: one-frame flags are cleared first, then the
// capture is brought up to date, then events are applied, then the script runs. Held flags, stick
// positions and fingers carry over from frame to frame.
void InputSystem::PreUpdate(Engine& engine) {
  auto clear = [](auto& states) {
    for (State& s : states) s.down = s.up = false;
  };
  clear(keys_);
  clear(mouse_);
  clear(pad_);
  clear(triggers_);
  clear(scripted_);
  touchPress_.down = touchPress_.up = false;
  pressToUi_ = false;
  for (State& s : scripted_) s.Set(false);  // a scripted press lasts one frame
  mouseDelta_ = glm::vec2(0.0f);
  touchLook_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
  // Set to 3 in frame N, the counter reads 2 in N+1, 1 in N+2 and 0 in N+3, the first frame whose
  // mouse motion counts again.
  if (settleFrames_ > 0) --settleFrames_;
  FollowCapture(engine);

  engine.GetSystem<UiSystem>().SetNavSuspended(PointerCaptured(engine));
  // Events may be fed while they are applied (a click that opens a text prompt): take them first.
  std::vector<Event> events = std::move(queue_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  queue_.clear();
  // From here until the end of the batch, Press acts at once instead of queueing; it uses engine_
  // to ask the overlay.
  applying_ = true;
  engine_ = &engine;
  for (const Event& ev : events) {
    Apply(engine, ev);
    FollowCapture(engine);  // a click on Resume captures the mouse mid-queue
  }
  // After the device events, so the script sees this frame's input, and a press it makes through
  // Press can be polled in the same frame.
  if (script_) script_->Run(engine, *this, commands_);
  FollowCapture(engine);
  engine_ = nullptr;
  applying_ = false;
}

// Acts on the change from free to captured. Motion gathered in the menu is thrown away, so the
// view does not jump as play resumes. Called after each event because the capture can begin in the
// middle of the queue, and later events must already see it.
void InputSystem::FollowCapture(Engine& engine) {
  const bool now = PointerCaptured(engine);
  if (now && !lookCaptured_) {
    mouseDelta_ = glm::vec2(0.0f);
    // This frame, the next (when the window takes the capture) and the one after (when it
    // reports the recentred cursor).
    settleFrames_ = kCaptureSettleFrames;
  }
  lookCaptured_ = now;
}

// --- On-screen controls -------------------------------------------------------------------------

namespace {
// The rectangle is left, top, right, bottom, with the edges counted as inside.
bool Inside(const glm::vec4& r, glm::vec2 p) {
  return p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w;
}
}  // namespace

void InputSystem::SetOnScreenControls(const OnScreenControls& controls) {
  onScreen_ = true;
  controls_ = controls;
}

// Fingers still down lose their role; their later moves and lifts match no entry and are ignored.
void InputSystem::ClearOnScreenControls() {
  onScreen_ = false;
  steering_.clear();
}

// The stick's centre is where the finger landed, not the middle of the move area. With a radius of
// 80, a drag of 40 pixels to the right gives (0.5, 0), and one of 120 gives 1.5, cut back to
// length 1. If two fingers landed in the area, the earlier one steers.
glm::vec2 InputSystem::onScreenMove() const {
  for (const Steering& s : steering_)
    if (s.role == Steering::Role::Move) {
      // The floor of 1 keeps a zero radius from dividing by zero.
      glm::vec2 v = (s.last - s.start) / std::max(controls_.moveRadius, 1.0f);
      v.y = -v.y;  // up the screen walks forward
      const float len = glm::length(v);
      // Scaling the whole vector keeps its direction, so a diagonal is no faster than a straight
      // push.
      return len > 1.0f ? v / len : v;
    }
  return glm::vec2(0.0f);
}

// A finger on the stick or the look area: handled here and never a tap. False for the others.
bool InputSystem::Steer(const Event& ev) {
  auto it = std::find_if(steering_.begin(), steering_.end(),
                         [&](const Steering& s) { return s.finger == ev.finger; });
  // A finger keeps the role it landed with until it lifts, even when it slides out of its area or
  // over the fire button.
  if (it != steering_.end()) {
    if (ev.phase == TouchPhase::Moved) {
      // Must read last before the next line overwrites it. Steps add up until PreUpdate clears
      // them, so several moves in a frame are not lost.
      if (it->role == Steering::Role::Look) touchLook_ += ev.pos - it->last;
      it->last = ev.pos;
    } else if (ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled) {
      steering_.erase(it);
    }
    return true;
  }
  if (!onScreen_ || ev.phase != TouchPhase::Began) return false;
  // Tested before the other two areas, so where they overlap the fire button wins; the move area
  // likewise wins over the look area.
  if (Inside(controls_.fire, ev.pos)) return false;  // the fire button is an ordinary press
  if (Inside(controls_.move, ev.pos)) {
    steering_.push_back({ev.finger, Steering::Role::Move, ev.pos, ev.pos});
    return true;
  }
  if (Inside(controls_.look, ev.pos)) {
    steering_.push_back({ev.finger, Steering::Role::Look, ev.pos, ev.pos});
    return true;
  }
  return false;
}

// --- Polling ----------------------------------------------------------------------------------

const InputSystem::State* InputSystem::SourceState(const InputSource& s) const {
  // A negative code becomes a huge index here and fails the range checks below, giving null like
  // one past the end.
  const size_t i = static_cast<size_t>(s.code);
  switch (s.kind) {
    case K::Key:
      return i < keys_.size() ? &keys_[i] : nullptr;
    case K::Mouse:
      return i < mouse_.size() ? &mouse_[i] : nullptr;
    case K::Pad:
      return i < pad_.size() ? &pad_[i] : nullptr;
    case K::Trigger:
      return i < triggers_.size() ? &triggers_[i] : nullptr;
    case K::Touch:
      return &touchPress_;
    case K::Scripted:
      return i < scripted_.size() ? &scripted_[i] : nullptr;
  }
  return nullptr;
}

// Names are unique in buttons_, since MapButton and RebuildButtons add to an existing entry, so
// the first match is the only one. An unknown name makes the three button polls answer false.
const InputSystem::VirtualButton* InputSystem::FindButton(std::string_view name) const {
  for (const auto& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

bool InputSystem::GetButton(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  if (!b) return false;
  for (const auto& src : b->sources)
    if (const State* s = SourceState(src); s && s->held) return true;
  return false;
}

// True if any one source went down this frame, even while another source of the same button is
// already held.
bool InputSystem::GetButtonDown(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  if (!b) return false;
  for (const auto& src : b->sources)
    if (const State* s = SourceState(src); s && s->down) return true;
  return false;
}

// With "Fire1" held by both mouse and trigger, letting go of the mouse answers false; the release
// is reported when the trigger comes up too.
bool InputSystem::GetButtonUp(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  if (!b) return false;
  // Released this frame, and no other control of the button still holds it.
  bool up = false;
  for (const auto& src : b->sources)
    if (const State* s = SourceState(src)) {
      if (s->held) return false;
      up = up || s->up;
    }
  return up;
}

// Keys, pad and on-screen stick are summed and clamped: a move key with the stick at 0.6 gives
// 1.6, read as 1. Opposite keys cancel out. The mouse axes return early, unclamped, because they
// are distances moved this frame and not positions. An unknown name gives 0.
float InputSystem::GetAxis(std::string_view name) const {
  float v = 0.0f;
  if (name == "Horizontal") {
    v = HeldAxis("moveRight") - HeldAxis("moveLeft") + axes_[Idx(PadAxis::LeftX)] + onScreenMove().x;
  } else if (name == "Vertical") {
    // The pad reports down as positive, so its value is subtracted: a stick pushed fully up reads
    // -1 and adds 1.
    v = HeldAxis("moveForward") - HeldAxis("moveBack") - axes_[Idx(PadAxis::LeftY)] + onScreenMove().y;
  } else if (name == "Mouse X") {
    // At sensitivity 1, 30 pixels to the right give 3.0. Look fingers share the mouse's scale and
    // sensitivity.
    return (mouseDelta_.x + touchLook_.x) * kMouseAxisScale * look_.mouseSensitivity;
  } else if (name == "Mouse Y") {
    const float dy = mouseDelta_.y + touchLook_.y;
    // Window y grows downward, so moving up 10 pixels gives dy = -10 and, without inversion, +1.0
    // at sensitivity 1.
    return (look_.invertMouseY ? dy : -dy) * kMouseAxisScale * look_.mouseSensitivity;
  } else if (name == "Pad Look X") {
    v = axes_[Idx(PadAxis::RightX)] + HeldAxis("lookRight") - HeldAxis("lookLeft");
  } else if (name == "Pad Look Y") {
    // SDL: down is positive. The look keys follow the pad's inversion.
    const float y = axes_[Idx(PadAxis::RightY)] + HeldAxis("lookDown") - HeldAxis("lookUp");
    v = look_.invertPadY ? y : -y;
  }
  return std::clamp(v, -1.0f, 1.0f);
}

// --- Scripts ----------------------------------------------------------------------------------

bool InputSystem::LoadScript(const std::string& path, std::string* error) {
  // A null error pointer is allowed; the caller then learns only that loading failed.
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot read the script " + path + ": " + why;
    return false;
  };
  std::error_code ec;
  // The error_code form does not throw. A path that cannot be examined counts as no folder here
  // and is left for the open below to refuse.
  if (std::filesystem::is_directory(path, ec)) return fail("it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the script " + path;
    return false;
  }
  // Read in pieces up to the cap: a device (/dev/zero) or a huge file must not fill memory.
  std::string text;
  char buf[16384];
  // The last, short piece makes read fail while gcount is still above zero; without the second
  // test the file's tail would be lost. A file of 20000 bytes arrives as 16384 and then 3616.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Checked after each piece, so the text exceeds the cap by at most one buffer before reading
    // stops.
    if (text.size() > kMaxScriptBytes)
      return fail("larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
  }
  return LoadScriptText(text, path, error);
}

// Parses into a new player and swaps it in only on success, so a script that fails to parse leaves
// the current one in place.
bool InputSystem::LoadScriptText(std::string_view text, std::string_view sourceName, std::string* error) {
  auto player = std::make_unique<ScriptPlayer>();
  if (!player->Parse(text, sourceName, commands_, error)) return false;
  script_ = std::move(player);
  return true;
}

bool InputSystem::scriptRunning() const {
  return script_ && !script_->finished();
}

}  // namespace dl
