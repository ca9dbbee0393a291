// Pads through SDL's own game-controller layer: a virtual pad plugged in after the start is
// opened from its arrival event, its buttons reach the input model, and unplugging it closes
// it by instance id and releases what it held. A second pad plugged in meanwhile stays open.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"

namespace dl {
namespace {

class PadHotPlug : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    std::string error;
    if (!StartSdlGameControllers(&error)) GTEST_SKIP() << "no SDL game-controller support: " << error;
    SDL_GameControllerEventState(SDL_ENABLE);
    Pump();  // pads of the machine, if any, are opened and forgotten here
  }
  void TearDown() override {
    for (int index = SDL_NumJoysticks() - 1; index >= 0; --index)
      if (SDL_JoystickIsVirtual(index)) SDL_JoystickDetachVirtual(index);
    Pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Feeds every SDL event queued so far to the input model, then plays a frame.
  std::vector<Uint32> Pump() {
    std::vector<Uint32> types;
    SDL_GameControllerUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      types.push_back(e.type);
      FeedSdlEvent(input(), e, {1280, 720});
    }
    engine.Tick(1.0f / 60);
    return types;
  }
  static bool Saw(const std::vector<Uint32>& types, Uint32 type) {
    return std::find(types.begin(), types.end(), type) != types.end();
  }
  // A virtual pad with a standard layout; returns its instance id, or -1.
  static SDL_JoystickID PlugVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(index);
  }
  static void Unplug(SDL_JoystickID id) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
  }
  static void Press(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), b, down ? 1 : 0);
  }
  InputSystem& input() { return engine.GetSystem<InputSystem>(); }

  Engine engine;
};

TEST_F(PadHotPlug, APadPluggedInLaterIsOpenedPressedAndClosedByInstanceId) {
  const SDL_JoystickID first = PlugVirtualPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  EXPECT_TRUE(Saw(Pump(), SDL_CONTROLLERDEVICEADDED));
  ASSERT_NE(SDL_GameControllerFromInstanceID(first), nullptr) << "the arrival opened the pad";

  Press(first, SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_TRUE(Saw(Pump(), SDL_CONTROLLERBUTTONDOWN));
  EXPECT_TRUE(input().BackDown());
  EXPECT_TRUE(input().GetPadButton(PadButton::Back));

  // A second pad arrives while the first is held; unplugging the first closes only it.
  const SDL_JoystickID second = PlugVirtualPad();
  ASSERT_GE(second, 0) << SDL_GetError();
  Pump();
  ASSERT_NE(SDL_GameControllerFromInstanceID(second), nullptr);
  Unplug(first);
  EXPECT_TRUE(Saw(Pump(), SDL_CONTROLLERDEVICEREMOVED));
  EXPECT_EQ(SDL_GameControllerFromInstanceID(first), nullptr);
  EXPECT_NE(SDL_GameControllerFromInstanceID(second), nullptr);
  EXPECT_FALSE(input().GetPadButton(PadButton::Back)) << "an unplugged pad must not leave Back held";

  Press(second, SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  EXPECT_TRUE(input().GetPadButtonDown(PadButton::A));
  Unplug(second);
  Pump();
  EXPECT_EQ(SDL_GameControllerFromInstanceID(second), nullptr);
}

}  // namespace
}  // namespace dl
