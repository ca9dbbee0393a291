// Mouse clicks in a level on the real level scene: a click meant for a panel fires no shot, and
// a click while looking around fires and presses no HUD button.
#include <gtest/gtest.h>

#include "core/GameDataAsset.h"
#include "level/UIManager.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/input/PointerCapture.h"
#include "support/LevelScene.h"

namespace {

class LevelClickTest : public dltest::LevelSceneTest {
 public:
  GameData& Record() { return *GameDataAsset::Shared(); }
};

// A click on a panel's button is for the screen, even when the mouse was pressed and let go
// between two frames (a touchpad tap) and the panel has closed by the time the gun looks.
TEST_F(LevelClickTest, AClickThatClosesAPanelFiresNoShot) {
  StartLevel(2);
  Record().PauseButtonInstertial = false;
  auto clickOn = [&](const char* name) {
    const glm::vec2 middle = ScreenMiddle(name);
    Input().OnMouseButton(dl::MouseButton::Left, true, middle);
    Input().OnMouseButton(dl::MouseButton::Left, false, middle);
    Frames(1);
  };
  const dl::Weapon& gun = *E().FindObjectOfType<dl::WeaponHolder>()->currentWeapon();
  ASSERT_TRUE(gun.data.automatic) << "the first gun fires while held";
  clickOn("ObjectiveOkButton");
  Seconds(1.0);
  EXPECT_FALSE(Up(&UIManager::ObjectivePannel));
  EXPECT_EQ(gun.shotsFired(), 0) << "the objectives' OK";
  Key(dl::Key::Escape);
  Seconds(1.5);
  ASSERT_TRUE(Up(&UIManager::PausePannel));
  clickOn("ResumeButton");
  Seconds(1.0);
  EXPECT_FALSE(Up(&UIManager::PausePannel));
  EXPECT_EQ(gun.shotsFired(), 0) << "the pause panel's resume";
}

// While the pointer is captured the cursor is hidden: a click fires, whatever HUD button the
// cursor was last left on (the pause button, after pausing with it and resuming with Escape).
TEST_F(LevelClickTest, AClickWhileLookingAroundFiresWhereverTheHiddenCursorWasLeft) {
  StartLevel(2);
  Record().PauseButtonInstertial = false;
  Confirm();
  ASSERT_TRUE(dl::PointerCaptured(E()));
  const glm::vec2 middle = ScreenMiddle("PauseButton");
  const dl::Weapon& gun = *E().FindObjectOfType<dl::WeaponHolder>()->currentWeapon();
  Input().OnMouseMove(middle, {0.0f, 0.0f});
  Input().OnMouseButton(dl::MouseButton::Left, true, middle);
  Frames(3);
  Input().OnMouseButton(dl::MouseButton::Left, false, middle);
  Seconds(1.0);
  EXPECT_FALSE(Up(&UIManager::PausePannel));
  EXPECT_GE(gun.shotsFired(), 1);
}

}  // namespace
