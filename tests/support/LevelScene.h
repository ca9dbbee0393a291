#pragma once
// A level scene as `--level N` starts it, in an engine of its own, ticked on the fixed clock, with
// the player's hands: taps on buttons by name, keys, pad buttons and waits. For test programs that
// link the scenes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/SceneNames.h"
#include "level/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelJump.h"
#include "support/EngineTest.h"
#include "support/GameScenes.h"

namespace dltest {

class LevelSceneTest : public ::testing::Test {
 public:
  void SetUp() override {
    dl::Log::SetEcho(false);
    dl::Log::Clear();
  }
  void TearDown() override {
    Stop();
    dl::Log::SetEcho(true);
  }
  void Stop() {
    if (!engine_) return;
    engine_.reset();
    EndGameScenes();
  }

  // Launches the program's first scene with `--level n` and waits for the level to stand. The
  // saved record has the level open (the levels before it completed), so a win is recorded as
  // a player who reached it would have it recorded.
  void StartLevel(int n) {
    LaunchLevel(n, [n] {
      if (n > 1) dl::Prefs::Get().SetString("GameData", "{\"LevelCompleted\":" + std::to_string(n - 1) + "}");
    });
  }
  // `--level n` with the stored preferences as `store` leaves them before the first frame (an
  // empty `store`: a first launch, where every level past the first is locked).
  void LaunchLevel(int n, const std::function<void()>& store) {
    Stop();
    dl::Log::Clear();
    engine_ = std::make_unique<dl::Engine>();
    RequestStartLevel(n);
    ASSERT_TRUE(StartGameScenes(E()));
    if (store) store();
    for (int i = 0; i < 10 && E().activeScene() != scenes::kGameplay; ++i) Frames(1);
    ASSERT_EQ(E().activeScene(), scenes::kGameplay);
    Frames(2);
  }
  // The objectives' OK, as the player presses it; the panel closes in 0.25 s of game time.
  void Confirm() {
    Tap("ObjectiveOkButton");
    Seconds(0.3);
  }
  void Tap(const char* name) {
    dl::GameObject* obj = E().Find(name);
    ASSERT_TRUE(obj) << name << " is not on screen";
    ASSERT_TRUE(obj->GetComponent<dl::Button>()->Press()) << name;
  }
  // The middle of a shown UI element, in window pixels, where a player would click it.
  glm::vec2 ScreenMiddle(const char* name) {
    glm::vec2 middle(0.0f);
    dl::GameObject* obj = E().Find(name);
    EXPECT_TRUE(obj) << name << " is not on screen";
    if (!obj) return middle;
    for (glm::vec2 p : E().GetSystem<dl::UiSystem>().ScreenCorners(*obj)) middle += 0.25f * p;
    return middle;
  }
  // A key pressed and let go within one frame, as a quick tap of it.
  void Key(dl::Key k) {
    Input().OnKey(k, true);
    Input().OnKey(k, false);
    Frames(1);
  }
  void Pad(dl::PadButton b) {
    Input().OnPadButton(b, true);
    Input().OnPadButton(b, false);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Tick(kStep);
  }
  void Seconds(double s) { RunFor(*engine_, s); }
  // Plays until `done` holds or `limit` seconds of real time have gone by.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += kStep) {
      if (done()) return true;
      engine_->Tick(kStep);
    }
    return done();
  }

  UIManager& Ui() { return *UIManager::Instance; }
  dl::GameObject* Panel(dl::Handle<dl::GameObject> UIManager::*which) { return (Ui().*which).Get(); }
  bool Up(dl::Handle<dl::GameObject> UIManager::*which) { return Panel(which)->activeSelf(); }
  // The scale of a panel's box (its first child): 1 once it has opened in full.
  float BoxScale(dl::Handle<dl::GameObject> UIManager::*which) {
    return Panel(which)->GetChild(0)->transform().localScale.x;
  }
  dl::InputSystem& Input() { return E().GetSystem<dl::InputSystem>(); }
  dl::Engine& E() { return *engine_; }

  std::unique_ptr<dl::Engine> engine_;
};

}  // namespace dltest
