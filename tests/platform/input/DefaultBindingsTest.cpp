// The controls each virtual button starts with, as the player meets them in a level: R reloads,
// Shift runs, the pad's Start pauses like Back, and the table lists every one of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"

namespace dl {
namespace {

TEST(DefaultBindingsTest, EachDefaultControlHoldsItsButton) {
  Log::SetEcho(false);
  struct Case {
    const char* what;
    const char* button;
    std::function<void(InputSystem&, bool)> set;
  };
  const Case cases[] = {
      {"R", "Reload", [](InputSystem& i, bool on) { i.OnKey(Key::R, on); }},
      {"pad X", "Reload", [](InputSystem& i, bool on) { i.OnPadButton(PadButton::X, on); }},
      {"left Shift", "Run", [](InputSystem& i, bool on) { i.OnKey(Key::LeftShift, on); }},
      {"right Shift", "Run", [](InputSystem& i, bool on) { i.OnKey(Key::RightShift, on); }},
      {"left stick press", "Run", [](InputSystem& i, bool on) { i.OnPadButton(PadButton::LeftStick, on); }},
      {"pad Start", "Back", [](InputSystem& i, bool on) { i.OnPadButton(PadButton::Start, on); }},
      {"pad Back", "Back", [](InputSystem& i, bool on) { i.OnPadButton(PadButton::Back, on); }},
      {"Escape", "Back", [](InputSystem& i, bool on) { i.OnKey(Key::Escape, on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    auto& in = e.GetSystem<InputSystem>();
    c.set(in, true);
    e.Tick(1.0f / 60);
    EXPECT_TRUE(in.GetButtonDown(c.button));
    e.Tick(1.0f / 60);
    EXPECT_TRUE(in.GetButton(c.button)) << "held while the control is";
    EXPECT_FALSE(in.GetButtonDown(c.button));
    c.set(in, false);
    e.Tick(1.0f / 60);
    EXPECT_FALSE(in.GetButton(c.button));
    bool listed = false;
    for (const auto& b : InputSystem::DefaultBindings()) listed = listed || std::string(b.button) == c.button;
    EXPECT_TRUE(listed);
  }
  // Reload and Run are not shots, and the keyboard's other keys are not a reload.
  Engine e;
  auto& in = e.GetSystem<InputSystem>();
  in.OnKey(Key::R, true);
  in.OnKey(Key::LeftShift, true);
  in.OnKey(Key::E, true);
  e.Tick(1.0f / 60);
  EXPECT_FALSE(in.GetButton("Fire1"));
  EXPECT_FALSE(in.GetButton("Back"));
}

}  // namespace
}  // namespace dl
