// The level's small pieces on a bare engine: the timer's label, the light's looping curve, the
// mini-map's fixed height, the objectives text on a tap and the objectives' own countdown.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "level/LightBehaviorAuto.h"
#include "level/MiniMap.h"
#include "level/ObjectiveCountdown.h"
#include "level/ObjectiveHandler.h"
#include "level/TimerScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Light.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

using dltest::EngineTest;

TEST(TimerLabelTest, MinutesAndSecondsWithLeadingZeros) {
  // 125 s is two full minutes and 5 s, hence 02:05; 59 and 60 lie on either side of the change of
  // minute.
  const std::pair<float, const char*> cases[] = {{59, "00:59"}, {60, "01:00"}, {125, "02:05"},
                                                 {0, "00:00"},  {9, "00:09"},  {600, "10:00"}};
  for (const auto& [seconds, label] : cases) EXPECT_EQ(TimerScript::Format(seconds), label) << seconds;
}

class LevelWidgetsTest : public EngineTest {};

TEST_F(LevelWidgetsTest, ALightRestartsItsPeriodOnTheFirstFrameAfterItEnds) {
  // Moves the clock away from 0, so a start time left at its default would not pass for the moment
  // of enabling.
  Seconds(10.0);
  dl::GameObject* lamp = engine.CreateObject("Lamp");
  // Inactive while the curve and its scales are set, so the period begins only when the lamp is
  // switched on.
  lamp->SetActive(false);
  auto* light = lamp->AddComponent<dl::Light>();
  auto* curve = lamp->AddComponent<LightBehaviorAuto>();
  // The curve runs from 0 to 4 over one unit, stretched to 2 s by GraphScaleX and divided by
  // GraphScaleY. After 1 s it is sampled at 0.5, which gives 2, and 2 / 2 is an intensity of 1.
  curve->LightCurve = dl::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 4.0f);
  curve->GraphScaleX = 2.0f;
  curve->GraphScaleY = 2.0f;
  lamp->SetActive(true);
  const double enabledAt = engine.time().time;
  EXPECT_NEAR(curve->startTime, enabledAt, 1e-4) << curve->startTime << " " << enabledAt;
  Seconds(1.0);
  EXPECT_NEAR(light->intensity, 1.0f, 0.05f) << "half way: curve 2 over the divisor 2";
  while (engine.time().time - enabledAt <= 2.0) Frames(1);
  // The new period counts from the frame that noticed the end, not from exactly 2 s after
  // enabling.
  EXPECT_NEAR(curve->startTime, engine.time().time, 1e-4) << "a new period began on this frame";
  EXPECT_GT(light->intensity, 2.0f - 1e-3f) << "that frame samples the curve just past its end";
}

TEST_F(LevelWidgetsTest, TheMiniMapFollowsThePlayerAtItsOwnHeight) {
  dl::GameObject* player = engine.CreateObject("Player");
  dl::GameObject* view = engine.CreateObject("MiniMapCamera");
  // The height of 18 is set before the component is added and must survive every move.
  view->transform().localPosition = {0, 18, 0};
  view->AddComponent<MiniMap>()->player = player;
  // The player's heights of 0, 6 and -20 must not reach the camera; only x and z are followed.
  for (const glm::vec3 at : {glm::vec3(4, 0, -3), glm::vec3(-10, 6, 2), glm::vec3(1, -20, 7)}) {
    player->transform().localPosition = at;
    Frames(1);
    EXPECT_EQ(view->transform().position(), glm::vec3(at.x, 18, at.z));
  }
}

TEST_F(LevelWidgetsTest, ATapShowsTheLevelsObjectiveAndItsOk) {
  engine.CreateObject("GameManager")->AddComponent<GameManager>()->SelectedLevel = 3;
  dl::GameObject* panel = engine.CreateObject("ObjectivePannel");
  auto* h = panel->AddComponent<ObjectiveHandler>();
  // Levels count from 1 and the list from 0, so level 3 shows the entry at index 2, "three".
  h->ObjectiveDescriptions = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  h->_text = panel->AddComponent<dl::Text>();
  dl::GameObject* ok = engine.CreateObject("Ok");
  ok->SetActive(false);
  h->OkButton = ok;
  h->ObjText();
  EXPECT_EQ(h->_text->text, "three");
  EXPECT_TRUE(ok->activeSelf());

  // Wipes what the direct call left behind, so the second round of checks can only pass through
  // the tap.
  h->_text->text.clear();
  ok->SetActive(false);
  engine.GetSystem<dl::InputSystem>().PressFire();
  Frames(1);
  EXPECT_EQ(h->_text->text, "three");
  EXPECT_TRUE(ok->activeSelf());
}

TEST_F(LevelWidgetsTest, TheObjectivesCountDownOnTheOkButtonAndStopWhenPressed) {
  dl::GameObject* panel = engine.CreateObject("ObjectivePannel");
  auto* label = panel->AddComponent<dl::Text>();
  auto* cd = panel->AddComponent<ObjectiveCountdown>();
  cd->label = label;
  // The count starts at 10 and drops once a second: 9 after 1.05 s, 1 after 9.05 s.
  Seconds(1.05);
  EXPECT_EQ(label->text, "OK  (9)");
  Seconds(8.0);
  EXPECT_EQ(label->text, "OK  (1)");
  // Cancelled with one second left, and the 2 s that follow would have carried a running count
  // past its end.
  cd->Cancel();
  Seconds(2.0);
  EXPECT_EQ(label->text, "OK  (1)") << "pressed: no more counting and no second press";
}

}  // namespace
