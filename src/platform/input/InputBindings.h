#pragma once
// Which keys (or mouse buttons) play each in-level action: one table of defaults, the player's
// changes from the settings file, and the conflicts between them. The input system builds its
// virtual controls from it: "Horizontal" and "Vertical" (the move keys), the look keys on top
// of the pad's "Pad Look X/Y", "Fire1", "Reload", "Run" and "Pause". Gamepad buttons are fixed
// (FixedPadControls) and never rebound.
//
//   InputBindings b = InputBindings::Defaults();
//   b.Set("reload", 0, Binding::OfKey(Key::T));
//   for (auto& other : b.ConflictsOf("reload")) ...;   // actions sharing one of its keys
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputCodes.h"

namespace dl {

struct Binding {
  enum class Kind { None, Key, Mouse };
  Kind kind = Kind::None;
  int code = 0;

  static Binding OfKey(Key k) { return {Kind::Key, static_cast<int>(k)}; }
  static Binding OfMouse(MouseButton b) { return {Kind::Mouse, static_cast<int>(b)}; }
  bool bound() const { return kind != Kind::None; }
  // What the settings file and the options screen call it: "W", "Left Shift", "Mouse Left";
  // "None" when unbound.
  std::string Name() const;
  // The inverse of Name(); nullopt for a name no control has.
  static std::optional<Binding> Parse(std::string_view name);
  bool operator==(const Binding&) const = default;
};

struct ActionBinding {
  std::string id;               // "moveForward": the settings file's key
  std::string label;            // "Move forward": what the options screen shows
  std::array<Binding, 2> keys;  // a main and a second key
  bool operator==(const ActionBinding&) const = default;
};

// The pad's controls, shown on the options screen as they are: control, then what it does.
const std::vector<std::pair<std::string, std::string>>& FixedPadControls();

class InputBindings {
 public:
  static constexpr size_t kSlots = 2;

  static const InputBindings& Defaults();

  const std::vector<ActionBinding>& actions() const { return actions_; }
  // The action with this id; asserts that it exists.
  const ActionBinding& Get(std::string_view id) const;
  bool Has(std::string_view id) const;
  void Set(std::string_view id, size_t slot, Binding key);
  void ResetToDefaults() { *this = Defaults(); }

  // Other actions that share one of this action's keys.
  std::vector<std::string> ConflictsOf(std::string_view id) const;
  bool AnyConflict() const;

  // As the settings file keeps them: action id -> key names. Reading skips unknown actions and
  // keeps the default for a name that is no control (each logged); a missing action keeps its
  // default too.
  std::map<std::string, std::vector<std::string>> ToNames() const;
  static InputBindings FromNames(const std::map<std::string, std::vector<std::string>>& names);

  bool operator==(const InputBindings&) const = default;

 private:
  ActionBinding* Find(std::string_view id);
  std::vector<ActionBinding> actions_;
};

}  // namespace dl
