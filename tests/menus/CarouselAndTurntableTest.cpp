// The plain weapon carousel and the model turntable.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "MenuRig.h"
#include "menus/WeaponRotation.h"
#include "menus/WeaponSelection.h"

namespace {

using menutest::MenuRig;

// The models become children of the stand before the carousel component is added, so they are
// there when it starts. The carousel pointer is set by the scene's builder and is usable only
// after Enter.
class PlainCarousel : public MenuRig {
 protected:
  void SetUp() override {
    MenuRig::SetUp();
    Boot();
    engine.RegisterScene("Carousel", [this](dl::Engine& e) {
      dl::GameObject* stand = e.CreateObject("Stand");
      for (int i = 0; i < 3; ++i) e.CreateObject("Model" + std::to_string(i), stand);
      carousel = stand->AddComponent<WeaponSelection>();
    });
    Enter("Carousel");
  }
  // Gives the index of the active model only if exactly one is active. None or several give -1, so
  // a toggle that forgets to hide the old model fails the test.
  int Shown() {
    int shown = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (Active("Model" + std::to_string(i))) shown = i, ++count;
    return count == 1 ? shown : -1;
  }
  WeaponSelection* carousel = nullptr;
};

TEST_F(PlainCarousel, TogglesWrapBothWays) {
  EXPECT_EQ(Shown(), 0);
  const int expectRight[] = {1, 2, 0};
  for (int want : expectRight) {
    carousel->ToggleRight();
    EXPECT_EQ(Shown(), want);
  }
  // The right turns ended back on 0, so the first left step wraps to 2 and the last one wraps
  // again.
  const int expectLeft[] = {2, 1, 0, 2};
  for (int want : expectLeft) {
    carousel->ToggleLeft();
    EXPECT_EQ(Shown(), want);
  }
  EXPECT_EQ(Clicks(), 0) << "the plain carousel makes no sound";
}

TEST_F(PlainCarousel, ConfirmGoesStraightToLevelSelection) {
  const GameData before = *gdata;
  // Moving to model 1 first makes the stored choice differ from both the starting model and the -1
  // fallback.
  carousel->ToggleRight();
  carousel->Confirm();
  Frames(1);
  EXPECT_EQ(engine.activeScene(), scenes::kLevelSelection);
  EXPECT_EQ(dl::Prefs::Get().GetInt("WeaponSelected", -1), 1);
  EXPECT_EQ(gdata->ToJson(), before.ToJson()) << "no GameData change";
}

TEST_F(MenuRig, TurntableTurnsInGameTime) {
  engine.RegisterScene("Stand",
                       [](dl::Engine& e) { e.CreateObject("Model")->AddComponent<WeaponRotation>(); });
  Enter("Stand");
  dl::GameObject* model = Find("Model");
  const glm::quat start = model->transform().localRotation;
  Seconds(2.0);
  // Multiplying by the inverse of the start leaves only the turn made since then, whatever way the
  // model first faced.
  const glm::quat turned = model->transform().localRotation * glm::inverse(start);
  // Two seconds at 15 degrees each make 30. The angle carries no sign, so the direction is read
  // from the axis below.
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), 30.0f, 0.5f);
  EXPECT_LT(glm::axis(turned).y, -0.99f) << "-15 degrees a second about its own up axis";

  // With the time scale at 0 frames still run, but game time stands still and the model must keep
  // its pose.
  engine.SetTimeScale(0.0f);
  const glm::quat paused = model->transform().localRotation;
  Seconds(1.0);
  EXPECT_LT(glm::angle(model->transform().localRotation * glm::inverse(paused)), 1e-4f);
}

}  // namespace
