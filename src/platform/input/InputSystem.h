#pragma once
// The input model: keyboard, mouse, pad and touch state, the virtual buttons the game polls,
// and pointer taps handed to the UI. Backends (SdlInput.cpp, the script player, tests) feed
// events with the On* calls at any time; the system applies them in order at the start of the
// next frame (PreUpdate), so "went down this frame" holds for that whole frame and a press and
// release between two frames still counts as one press.
//
// Virtual buttons (keys from the player's bindings, InputBindings; pad, touch and the back key
// fixed, one table: DefaultBindings):
//   "Fire1":  the fire keys (left mouse button, left Ctrl), the pad's right trigger, a touch, the
//             script's `fire`;
//   "Reload": the reload key (R), the pad's X;  "Run": the run keys (either Shift), the left stick press;
//   "Pause":  the pause keys (Escape, P), the pad's Start;
//   "Back":   Escape (a phone's back key arrives as Escape), the pad's Back and Start buttons, the
//             script's `back`.
// An overlay drawn over the game (the ads) comes first: see SetModalOverlay and TakenByOverlay.
// Axes: "Horizontal", "Vertical" (the move keys, left stick), "Mouse X", "Mouse Y" (mouse motion
// this frame, times the player's sensitivity; up is positive unless mouse Y is inverted),
// "Pad Look X", "Pad Look Y" (the right stick and the look keys, -1..1, a rate; up is positive
// unless pad Y is inverted). The look settings and bindings come from the player's settings
// (the app keeps them current).
// Menus: arrows and the D-pad move the UI's focus, Enter, Space and the pad's A press it, mouse
// motion lights up what it is over (not while the pointer is captured for looking around).
//
//   auto& input = engine.GetSystem<dl::InputSystem>();
//   if (input.BackDown()) OpenPause();
//   if (input.GetButtonDown("Fire1")) Shoot();
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/System.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputCodes.h"
#include "platform/input/InputEvent.h"
#include "platform/input/ScriptCommands.h"

namespace dl {

class ScriptPlayer;

// A control a virtual button listens to.
struct InputSource {
  enum class Kind { Key, Mouse, Pad, Trigger, Touch, Scripted };
  Kind kind;
  int code = 0;  // Key, MouseButton, PadButton or PadAxis value; Scripted: a script channel
};

// How the player wants to look around.
struct LookSettings {
  float mouseSensitivity = 1.0f;
  bool invertMouseY = false;
  bool invertPadY = false;
};

class InputSystem : public System {
 public:
  InputSystem();
  ~InputSystem() override;

  // --- Feeding (backends) ---------------------------------------------------------------------
  void OnKey(Key key, bool down);
  void OnMouseButton(MouseButton button, bool down, glm::vec2 windowPos);
  void OnMouseMove(glm::vec2 windowPos, glm::vec2 delta);
  void OnMouseWheel(float dy);
  void OnPadButton(PadButton button, bool down);
  void OnPadAxis(PadAxis axis, float value);
  // Only the first finger down drives the UI pointer; every new finger is a Fire1 press.
  void OnTouch(int64_t finger, TouchPhase phase, glm::vec2 windowPos);
  // Text editing for the focused input field: typed text (UTF-8), and the erase key (sent on
  // every key repeat too, unlike OnKey).
  void OnText(std::string utf8);
  void OnBackspace();

  // Presses from scripts and tests: down for one frame, released the next. Called while the
  // frame's input is applied (the script player), the press is seen this frame; called between
  // frames, it waits in the queue for the next one like any device event. False when that
  // button already went down this frame (a second press has to wait a frame to be seen as one).
  bool PressBack();
  bool PressFire();

  // --- Polling (game code) ------------------------------------------------------------------
  bool GetKey(Key k) const { return keys_[Idx(k)].held; }
  bool GetKeyDown(Key k) const { return keys_[Idx(k)].down; }
  bool GetKeyUp(Key k) const { return keys_[Idx(k)].up; }
  bool GetMouseButton(MouseButton b) const { return mouse_[Idx(b)].held; }
  bool GetMouseButtonDown(MouseButton b) const { return mouse_[Idx(b)].down; }
  bool GetMouseButtonUp(MouseButton b) const { return mouse_[Idx(b)].up; }
  glm::vec2 mousePosition() const { return mousePos_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }
  float mouseWheel() const { return wheel_; }
  bool GetPadButton(PadButton b) const { return pad_[Idx(b)].held; }
  bool GetPadButtonDown(PadButton b) const { return pad_[Idx(b)].down; }
  float GetPadAxis(PadAxis a) const { return axes_[Idx(a)]; }
  int touchCount() const { return static_cast<int>(touches_.size() + steering_.size()); }

  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  bool BackDown() const { return GetButtonDown("Back"); }
  bool FireDown() const { return GetButtonDown("Fire1"); }
  // A pointer press this frame went to a UI element (a button, a slider, a field): for the
  // screen, not the trigger, even if the element has gone by the time the game looks.
  bool pressWentToUi() const { return pressToUi_; }

  void SetLookSettings(const LookSettings& look) { look_ = look; }
  const LookSettings& lookSettings() const { return look_; }

  // --- On-screen controls (touch) ------------------------------------------------------------
  // Regions of the window (pixels, y down: x0, y0, x1, y1) where a finger steers the player
  // instead of tapping. A finger that lands in `move` walks: its offset from where it landed,
  // over `moveRadius` pixels, is added to "Horizontal"/"Vertical". One that lands in `look` turns:
  // its motion is added to "Mouse X"/"Mouse Y" like the mouse's. One that lands in `fire` holds
  // "Fire1". A touch anywhere else is an ordinary tap (and a "Fire1" press). Regions apply to
  // fingers that land after they are set; clearing them lets steering fingers go.
  struct OnScreenControls {
    glm::vec4 move{0.0f}, look{0.0f}, fire{0.0f};
    float moveRadius = 80.0f;
  };
  void SetOnScreenControls(const OnScreenControls& controls);
  void ClearOnScreenControls();
  // The move finger's offset as it adds to the axes (x right, y forward), length at most 1.
  glm::vec2 onScreenMove() const;

  // Adds a control to a virtual button (a new name makes a new button). It stays when the
  // bindings change.
  void MapButton(std::string name, InputSource source);

  // The player's keys for the in-level actions (the defaults until set).
  void SetBindings(const InputBindings& bindings);
  const InputBindings& bindings() const { return bindings_; }

  // An options screen waiting for "press the new key": the next key or mouse-button press goes
  // to TakeCapturedPress alone (no virtual button, menu or UI sees it).
  void CaptureNextPress() { capturing_ = true, captured_.reset(); }
  void CancelCapture() { capturing_ = false, captured_.reset(); }
  bool capturing() const { return capturing_; }
  std::optional<Binding> TakeCapturedPress() { return std::exchange(captured_, std::nullopt); }

  // The fixed controls every virtual button starts with, in the order they are mapped.
  struct DefaultBinding {
    const char* button;
    InputSource source;
  };
  static const std::vector<DefaultBinding>& DefaultBindings();

  // --- Overlays ------------------------------------------------------------------------------
  // Something drawn over the whole game that takes the input first while `active` says so (a
  // full-screen ad): every press goes to it, and Escape, the pad's Back and the script's `back`
  // call `back` instead of reaching the game. Releases still pass, so nothing stays held.
  // `what` names it in script messages ("an ad"). One overlay; a later call replaces it.
  struct ModalOverlay {
    std::string what;
    std::function<bool()> active;
    std::function<void()> back;
  };
  void SetModalOverlay(ModalOverlay overlay);
  bool ModalOverlayUp() const;
  const std::string& modalOverlayName() const { return overlay_.what; }

  // --- Headless scripts ---------------------------------------------------------------------
  ScriptCommandRegistry& scriptCommands() { return commands_; }
  // Scripts are typed by hand; anything larger was named by mistake.
  static constexpr size_t kMaxScriptBytes = size_t{4} << 20;
  // Parses the whole script first; on a parse error nothing runs and `error` names the line.
  // A folder, or a file over kMaxScriptBytes, is refused.
  bool LoadScript(const std::string& path, std::string* error);
  bool LoadScriptText(std::string_view text, std::string_view sourceName, std::string* error);
  bool scriptRunning() const;

  // --- Session recording and replay ---------------------------------------------------------
  // The events waiting for the next frame, in the order they were fed. A recorder notes the count
  // when a frame ends, so that what arrives after it came from the devices between two frames;
  // a replay feeds those back with Feed.
  size_t queuedEvents() const { return queue_.size(); }
  // Those from the `from`th on, where they lie: valid until the queue next changes.
  std::span<const InputEvent> QueuedSince(size_t from) const {
    return from < queue_.size() ? std::span<const InputEvent>(queue_).subspan(from)
                                : std::span<const InputEvent>();
  }
  void Feed(InputEvent event) { queue_.push_back(std::move(event)); }

  void PreUpdate(Engine& engine) override;

 private:
  struct State {
    bool held = false, down = false, up = false;
    void Set(bool on) {
      if (on && !held) down = true;
      if (!on && held) up = true;
      held = on;
    }
  };
  using Event = InputEvent;
  struct VirtualButton {
    std::string name;
    std::vector<InputSource> sources;
  };
  enum ScriptChannel { ScriptBack = 0, ScriptFire = 1, ScriptChannels = 2 };
  static_assert(ScriptChannels == kScriptPressChannels, "the recorded press channels are the script's");

  template <class E>
  static size_t Idx(E e) {
    return static_cast<size_t>(e);
  }
  void Apply(Engine& engine, const Event& ev);
  void FollowCapture(Engine& engine);
  void MenuKey(Engine& engine, Key key);
  void MenuPadButton(Engine& engine, PadButton button);
  // True when `ev` went to the modal overlay, or is a pointer press on the UI's overlay
  // (UiSystem::OverlayAt: a banner), which takes it alone.
  bool TakenByOverlay(Engine& engine, const Event& ev);
  void OverlayBack();
  bool Press(size_t scripted, const char* button);
  const State* SourceState(const InputSource& s) const;
  bool Steer(const Event& ev);
  const VirtualButton* FindButton(std::string_view name) const;
  void RebuildButtons();
  float HeldAxis(std::string_view action) const;
  bool Captured(const Event& ev);

  std::array<State, CountOf<Key>()> keys_{};
  std::array<State, CountOf<MouseButton>()> mouse_{};
  std::array<State, CountOf<PadButton>()> pad_{};
  std::array<State, CountOf<PadAxis>()> triggers_{};
  std::array<float, CountOf<PadAxis>()> axes_{};
  std::array<State, ScriptChannels> scripted_{};
  State touchPress_;
  bool pressToUi_ = false;
  std::vector<int64_t> touches_;  // tapping fingers down, first one drives the UI pointer
  struct Steering {
    int64_t finger;
    enum class Role { Move, Look } role;
    glm::vec2 start, last;
  };
  std::vector<Steering> steering_;  // fingers on the on-screen stick or look area
  bool onScreen_ = false;
  OnScreenControls controls_;
  glm::vec2 touchLook_{0.0f};  // look motion this frame, window pixels
  glm::vec2 mousePos_{0.0f};
  glm::vec2 mouseDelta_{0.0f};
  // The capture as last seen, and how many more frames drop the mouse's motion since it came on:
  // the motion made while the cursor was free (its travel to the Resume button) and the jump the
  // window reports as it recentres the captured cursor must not turn the view.
  bool lookCaptured_ = false;
  int settleFrames_ = 0;
  float wheel_ = 0.0f;
  LookSettings look_;
  std::vector<Event> queue_;
  bool applying_ = false;     // inside PreUpdate: presses land in this frame
  Engine* engine_ = nullptr;  // set only while PreUpdate runs
  ModalOverlay overlay_;
  std::vector<VirtualButton> buttons_;
  std::vector<VirtualButton> mapped_;  // MapButton's controls, kept across binding changes
  InputBindings bindings_ = InputBindings::Defaults();
  bool capturing_ = false;
  std::optional<Binding> captured_;
  ScriptCommandRegistry commands_;
  std::unique_ptr<ScriptPlayer> script_;
};

}  // namespace dl
