/*
 * Holds the table that ties in-level actions to keys and mouse buttons, and converts it to and
 * from the names used in the settings. Defaults builds the table once, and FromNames starts from a
 * copy of it and replaces the actions whose key names all parse. Name and Parse share the two name
 * tables, which are indexed by the enum values, so a binding survives being written and read back.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>

#include "platform/engine/Assert.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

// In the order of dl::Key.
constexpr const char* kKeyNames[] = {
    "None",      "Escape", "Enter", "Space",      "Backspace",   "Tab",       "Delete",     "Left",
    "Right",     "Up",     "Down",  "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
    "Right Alt", "A",      "B",     "C",          "D",           "E",         "F",          "G",
    "H",         "I",      "J",     "K",          "L",           "M",         "N",          "O",
    "P",         "Q",      "R",     "S",          "T",           "U",         "V",          "W",
    "X",         "Y",      "Z",     "0",          "1",           "2",         "3",          "4",
    "5",         "6",      "7",     "8",          "9",           "F1",        "F2",         "F3",
    "F4",        "F5",     "F6",    "F7",         "F8",          "F9",        "F10",        "F11",
    "F12"};
// The assert compares counts only. A name put in the wrong place still compiles but gives two or
// more keys the wrong names, so a new key must go at the same position in both lists.
static_assert(std::size(kKeyNames) == CountOf<Key>(), "a name for every key");

constexpr const char* kMouseNames[] = {"Mouse Left", "Mouse Right", "Mouse Middle"};
static_assert(std::size(kMouseNames) == CountOf<MouseButton>(), "a name for every mouse button");

Binding K(Key k) {
  return Binding::OfKey(k);
}

}  // namespace

std::string Binding::Name() const {
  switch (kind) {
    case Kind::Key:
      // Code 0 is Key::Unknown and reads as "None", whereas mouse code 0 is the left button and is
      // valid. The range checks keep a bad code from indexing past the table.
      return code > 0 && code < static_cast<int>(CountOf<Key>()) ? kKeyNames[code] : "None";
    case Kind::Mouse:
      return code >= 0 && code < static_cast<int>(CountOf<MouseButton>()) ? kMouseNames[code] : "None";
    case Kind::None:
      break;
  }
  return "None";
}

std::optional<Binding> Binding::Parse(std::string_view name) {
  if (name == "None") return Binding{};
  // Starts at 1 because "None" was handled above as an unbound binding, not as a key. The match is
  // exact, so "w" is not found while "W" is.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) return Binding::OfKey(static_cast<Key>(i));
  for (size_t i = 0; i < std::size(kMouseNames); ++i)
    if (name == kMouseNames[i]) return Binding::OfMouse(static_cast<MouseButton>(i));
  return std::nullopt;
}

const std::vector<std::pair<std::string, std::string>>& FixedPadControls() {
  static const std::vector<std::pair<std::string, std::string>> kPad = {
      {"Left stick", "move"},
      {"Right stick", "look"},
      {"Right trigger", "fire"},
      {"X", "reload"},
      {"Left stick press", "run"},
      {"Start", "pause"},
      {"D-pad", "move in menus"},
      {"A", "press in menus"},
      {"Back", "back"},
  };
  return kPad;
}

const InputBindings& InputBindings::Defaults() {
  // The lambda runs on the first call only. The order written here is the order actions() lists
  // and ConflictsOf reports, and an empty second entry leaves that slot unbound.
  static const InputBindings kDefaults = [] {
    InputBindings b;
    b.actions_ = {
        {"moveForward", "Move forward", {K(Key::W), K(Key::Up)}},
        {"moveBack", "Move back", {K(Key::S), K(Key::Down)}},
        {"moveLeft", "Move left", {K(Key::A), K(Key::Left)}},
        {"moveRight", "Move right", {K(Key::D), K(Key::Right)}},
        // Keys to look with, for a touchpad; the mouse always looks.
        {"lookLeft", "Look left", {K(Key::J), {}}},
        {"lookRight", "Look right", {K(Key::L), {}}},
        {"lookUp", "Look up", {K(Key::I), {}}},
        {"lookDown", "Look down", {K(Key::K), {}}},
        {"fire", "Fire", {Binding::OfMouse(MouseButton::Left), K(Key::LeftCtrl)}},
        {"reload", "Reload", {K(Key::R), {}}},
        {"run", "Run", {K(Key::LeftShift), K(Key::RightShift)}},
        {"pause", "Pause", {K(Key::Escape), K(Key::P)}},
    };
    return b;
  }();
  return kDefaults;
}

ActionBinding* InputBindings::Find(std::string_view id) {
  for (auto& a : actions_)
    if (a.id == id) return &a;
  return nullptr;
}

bool InputBindings::Has(std::string_view id) const {
  return std::any_of(actions_.begin(), actions_.end(), [&](const ActionBinding& a) { return a.id == id; });
}

const ActionBinding& InputBindings::Get(std::string_view id) const {
  for (const auto& a : actions_)
    if (a.id == id) return a;
  // Callers pass ids they know to exist; Has is the way to ask about one that may not.
  DL_ASSERT(false, "no input action of that name");
  return actions_.front();
}

void InputBindings::Set(std::string_view id, size_t slot, Binding key) {
  ActionBinding* a = Find(id);
  DL_ASSERT(a && slot < kSlots, "no such input action or slot");
  // With two slots, 1 - slot is the other one. Putting Right Shift in slot 0 of "run" clears slot
  // 1, which held it by default, and leaves the action with one key.
  a->keys[slot] = key;
  // The same key twice on one action says nothing more: keep one.
  if (key.bound() && a->keys[1 - slot] == key) a->keys[1 - slot] = {};
}

std::vector<std::string> InputBindings::ConflictsOf(std::string_view id) const {
  const ActionBinding& me = Get(id);
  std::vector<std::string> out;
  for (const auto& other : actions_) {
    if (other.id == me.id) continue;
    bool shared = false;
    // Unbound slots are skipped; otherwise two actions with an empty second key would count as
    // sharing one. With "reload" set to W, the result is "moveForward", and asking about
    // "moveForward" gives "reload".
    for (const Binding& k : me.keys)
      shared =
          shared || (k.bound() && std::find(other.keys.begin(), other.keys.end(), k) != other.keys.end());
    if (shared) out.push_back(other.id);
  }
  return out;
}

bool InputBindings::AnyConflict() const {
  return std::any_of(actions_.begin(), actions_.end(),
                     [this](const ActionBinding& a) { return !ConflictsOf(a.id).empty(); });
}

std::map<std::string, std::vector<std::string>> InputBindings::ToNames() const {
  std::map<std::string, std::vector<std::string>> out;
  // Both slots are written, an unbound one as "None", which Parse turns back into an unbound
  // binding.
  for (const auto& a : actions_) out[a.id] = {a.keys[0].Name(), a.keys[1].Name()};
  return out;
}

InputBindings InputBindings::FromNames(const std::map<std::string, std::vector<std::string>>& names) {
  InputBindings b = Defaults();
  for (const auto& [id, keys] : names) {
    ActionBinding* a = b.Find(id);
    if (!a) {
      Log::Write("settings: bindings." + id + " is no action; dropped");
      continue;
    }
    // Names are read into a spare array first, so a list that fails half way leaves the defaults
    // alone. For "reload" with "T" and an unknown second name, T is dropped as well and R stays.
    std::array<Binding, kSlots> read{};
    bool ok = keys.size() <= kSlots;
    for (size_t i = 0; ok && i < keys.size(); ++i) {
      const std::optional<Binding> k = Binding::Parse(keys[i]);
      ok = k.has_value();
      if (ok) read[i] = *k;
    }
    if (!ok) {
      Log::Write("settings: bindings." + id + " names a key the game does not know; using the default");
      continue;
    }
    // Slots the list did not name become unbound, so an empty list leaves the action without keys.
    a->keys = read;
  }
  return b;
}

}  // namespace dl
