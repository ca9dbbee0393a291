/*
 * Turns the bot's decisions into input events and button presses. Taps and ad closing act at once
 * and keep no state, while walking and firing remember what is held so that only changes are sent.
 */
#include "bot/BotHands.h"

#include <string>

#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace bot {
namespace {
// Headless runs keep a 1280 x 720 window; the pointer rests in its middle while playing.
constexpr glm::vec2 kMiddle{640.0f, 360.0f};
}  // namespace

bool BotHands::CanTap(dl::Engine& engine, std::string_view name) {
  return engine.GetSystem<dl::UiSystem>().CanTap(name);
}

bool BotHands::Tap(dl::Engine& engine, std::string_view name) {
  // A button out of reach fails here without a press, so callers can simply try again each frame.
  if (!CanTap(engine, name)) return false;
  return engine.GetSystem<dl::UiSystem>().PressByName(name) == dl::UiSystem::PressResult::Pressed;
}

bool BotHands::AdOnScreen(dl::Engine& engine) {
  return dl::ads::AdScreenCovered(engine);
}

bool BotHands::CloseAd(dl::Engine& engine) {
  const dl::ads::AdScreenModel screen = dl::ads::QueryAdScreen(engine);
  // The order matters: back() is read only once the screen is known to be covered.
  if (!screen.covered() || !screen.fullscreen.back().closable) return false;
  return dl::ads::PressAdClose(engine);
}

void BotHands::Walk(dl::Engine& engine, glm::ivec2 keys) {
  auto& input = engine.GetSystem<dl::InputSystem>();
  // Each axis sends both its keys on a change: going from x 1 to -1 lets go of D, then presses A,
  // while an unchanged W stays held.
  if (keys.x != walking_.x) {
    input.OnKey(dl::Key::D, keys.x > 0);
    input.OnKey(dl::Key::A, keys.x < 0);
  }
  if (keys.y != walking_.y) {
    input.OnKey(dl::Key::W, keys.y > 0);
    input.OnKey(dl::Key::S, keys.y < 0);
  }
  walking_ = keys;
}

void BotHands::Look(dl::Engine& engine, glm::vec2 pixels) {
  if (pixels == glm::vec2(0.0f)) return;
  engine.GetSystem<dl::InputSystem>().OnMouseMove(kMiddle, pixels);
}

void BotHands::HoldFire(dl::Engine& engine, bool down) {
  if (down == firing_) return;
  engine.GetSystem<dl::InputSystem>().OnMouseButton(dl::MouseButton::Left, down, kMiddle);
  firing_ = down;
}

void BotHands::PressKey(dl::Engine& engine, dl::Key key) {
  // Bypasses walking_, so a walking key sent through here would be let go while Walk still counts
  // it as held.
  auto& input = engine.GetSystem<dl::InputSystem>();
  input.OnKey(key, true);
  input.OnKey(key, false);
}

void BotHands::Release(dl::Engine& engine) {
  Walk(engine, {0, 0});
  HoldFire(engine, false);
}

}  // namespace bot
