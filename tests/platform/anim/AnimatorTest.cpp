/*
 * Drives the Animator's state machine through parameters and elapsed time, then checks the current
 * state and the pose it writes. Most states hold the hips at a height of their own, so one number
 * tells which clip reached the figure. A controller is built in code, handed over with
 * SetController and then stepped frame by frame; triggers set between frames are judged in the
 * next one. The last test loads a controller from JSON, with clips found through a callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnimTestRig.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "support/EngineTest.h"

namespace dl {
namespace {

using dltest::HoldClip;

// The exit time is a fraction of the clip's length, not seconds: 1.0 on a half-second clip means
// 0.5 s. With the default duration of 0 the new state takes over without a blend.
AnimatorTransition ExitTransition(std::string from, std::string to, float exitTime, float duration = 0.0f) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.hasExitTime = true;
  t.exitTime = exitTime;
  t.duration = duration;
  return t;
}

// The duration is set to 0 so that a condition that is met shows as a new current state after a
// single frame.
AnimatorTransition OnCondition(std::string from, std::string to, std::string param, ConditionMode mode,
                               float threshold = 0.0f) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back({std::move(param), mode, threshold});
  t.duration = 0.0f;
  return t;
}

class AnimatorTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rig = dltest::MakeRig(engine);
    animator = rig.root->AddComponent<Animator>();
  }
  // Reads the height that the hold clips write, which stands for the state whose pose was applied.
  float HipsY() const { return rig.hips->transform().localPosition.y; }

  dltest::Rig rig;
  Animator* animator = nullptr;
};

// Idle -> Walk -> Run by their own triggers, Attack from anywhere, back to Idle from Attack.
AnimatorController ZombieController() {
  // Heights 1 to 4 tell the states apart. No default state is named, so the animator starts in
  // Idle, the first one added.
  AnimatorController c;
  c.AddTrigger("isWalking").AddTrigger("isRunning").AddTrigger("isAttacking").AddTrigger("isIdle");
  c.AddState("Idle", HoldClip("idle", 1)).AddState("Walk", HoldClip("walk", 2));
  c.AddState("Run", HoldClip("run", 3)).AddState("Attack", HoldClip("attack", 4));
  c.AddTriggerTransition("Idle", "Walk", "isWalking", 0);
  c.AddTriggerTransition("Walk", "Run", "isRunning", 0);
  // This must stay the third transition, because the restart test reaches it as transitions[2].
  c.AddTriggerTransition(std::string(kAnyState), "Attack", "isAttacking", 0);
  c.AddTriggerTransition("Attack", "Idle", "isIdle", 0);
  return c;
}

TEST_F(AnimatorTest, TriggersMoveStatesAndAreUsedUp) {
  animator->SetController(ZombieController());
  Frames(1);
  ASSERT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(HipsY(), 1.0f);

  struct Step {
    const char* set;    // trigger set before the frame (nullptr: none)
    const char* reset;  // trigger reset before the frame
    const char* state;  // state after the frame
    std::vector<const char*> stillSet;
  };
  // Each row starts from the state and triggers the previous one left, so the order matters. In
  // the second row isRunning is already waiting when Idle moves to Walk, yet Run is reached only a
  // frame later: one frame takes one transition.
  const Step steps[] = {
      {"isRunning", nullptr, "Idle", {"isRunning"}},        // no way from Idle: it waits
      {"isWalking", nullptr, "Walk", {"isRunning"}},        // used by Idle -> Walk
      {nullptr, nullptr, "Run", {}},                        // the waiting trigger fires next frame
      {"isAttacking", nullptr, "Attack", {}},               // from any state
      {"isAttacking", nullptr, "Attack", {"isAttacking"}},  // no self transition: stays set
      {nullptr, "isAttacking", "Attack", {}},
      {"isIdle", nullptr, "Idle", {}},
  };
  const char* all[] = {"isWalking", "isRunning", "isAttacking", "isIdle"};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    if (s.set) animator->SetTrigger(s.set);
    if (s.reset) animator->ResetTrigger(s.reset);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), s.state);
    for (const char* t : all) {
      // The names are compared as std::string, since comparing two char pointers would compare
      // addresses and not text.
      const bool expected = std::find_if(s.stillSet.begin(), s.stillSet.end(), [&](const char* x) {
                              return std::string(x) == t;
                            }) != s.stillSet.end();
      EXPECT_EQ(animator->GetTrigger(t), expected) << t;
    }
  }
  EXPECT_EQ(HipsY(), 1.0f);
}

TEST_F(AnimatorTest, AnyStateMayRestartItsTargetWhenAllowed) {
  AnimatorController c = ZombieController();
  // With this flag, a trigger for the state already playing is used up and restarts it. Without it
  // the trigger stays set, as the step table above shows.
  c.transitions[2].canTransitionToSelf = true;  // Any State -> Attack
  animator->SetController(std::move(c));
  animator->SetTrigger("isAttacking");
  Seconds(0.5);
  ASSERT_EQ(animator->currentStateName(), "Attack");
  // Half a second into a one-second clip is about 0.5; after the restart only a single frame has
  // been played, hence the bound of 0.1.
  EXPECT_GT(animator->normalizedTime(), 0.4f);
  animator->SetTrigger("isAttacking");
  Frames(1);
  EXPECT_LT(animator->normalizedTime(), 0.1f);
  EXPECT_FALSE(animator->GetTrigger("isAttacking"));
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedOnceAndIgnored) {
  animator->SetController(ZombieController());
  // Five rounds must leave one log entry for each name. The bool call on "isWalking" must not set
  // the trigger of that name either, or the state would move to Walk.
  for (int i = 0; i < 5; ++i) {
    animator->SetTrigger("isDancing");
    animator->SetBool("isWalking", true);  // a trigger, not a bool
    Frames(1);
  }
  EXPECT_EQ(Log::Count("\"isDancing\" is not a trigger"), 1u);
  EXPECT_EQ(Log::Count("\"isWalking\" is not a bool"), 1u);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeLeavesAtTheClipEnd) {
  AnimatorController c;
  // The clip lasts 0.5 s, so an exit time of 1.0 is due at 0.5 s: Shoot still holds at 0.4 s and
  // Idle has taken over by 0.55 s.
  c.AddState("Shoot", HoldClip("shoot", 5, 0.5f, WrapMode::Clamp)).AddState("Idle", HoldClip("idle", 1));
  c.AddTransition(ExitTransition("Shoot", "Idle", 1.0f));
  animator->SetController(std::move(c));
  Seconds(0.4);
  EXPECT_EQ(animator->currentStateName(), "Shoot");
  EXPECT_EQ(HipsY(), 5.0f);
  Seconds(0.15);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(HipsY(), 1.0f);
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopWaitsForTheNextLoop) {
  AnimatorController c;
  c.AddBool("stop");
  c.AddState("Walk", HoldClip("walk", 2)).AddState("Idle", HoldClip("idle", 1));
  // The exit point comes up once in each one-second loop, at 0.5 s and then at 1.5 s. It is a
  // moment to be crossed: a condition that becomes true at 0.7 s has to wait for the next
  // crossing, even though 0.7 is already beyond 0.5.
  AnimatorTransition t = ExitTransition("Walk", "Idle", 0.5f);
  t.conditions.push_back({"stop", ConditionMode::If, 0});
  c.AddTransition(t);
  animator->SetController(std::move(c));
  Seconds(0.7);
  animator->SetBool("stop", true);  // just after this loop's chance
  // At 1.4 s the second loop stands at 0.4, just short of its exit point.
  Seconds(0.7);
  EXPECT_EQ(animator->currentStateName(), "Walk");
  Seconds(0.2);  // 1.6 s: past the next loop's half
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, BoolAndFloatConditions) {
  AnimatorController c;
  c.AddFloat("speed").AddBool("crouch");
  c.AddState("Idle", HoldClip("idle", 1))
      .AddState("Walk", HoldClip("walk", 2))
      .AddState("Crouch", HoldClip("crouch", 0.5f));
  // Both comparisons are strict, so a speed of exactly 0.1 does not leave Idle.
  c.AddTransition(OnCondition("Idle", "Walk", "speed", ConditionMode::Greater, 0.1f));
  c.AddTransition(OnCondition("Walk", "Idle", "speed", ConditionMode::Less, 0.1f));
  c.AddTransition(OnCondition("Walk", "Crouch", "crouch", ConditionMode::If));
  c.AddTransition(OnCondition("Crouch", "Walk", "crouch", ConditionMode::IfNot));
  animator->SetController(std::move(c));

  struct Step {
    float speed;
    bool crouch;
    const char* state;
  };
  // Crouch has a single way out, so a speed of 0 changes nothing while the bool is set. Clearing
  // it leads to Walk first, and the same speed then leads on to Idle in the following frame.
  const Step steps[] = {
      {0.05f, false, "Idle"}, {0.1f, false, "Idle"}, {0.5f, false, "Walk"}, {0.5f, true, "Crouch"},
      {0.0f, true, "Crouch"}, {0.0f, false, "Walk"}, {0.0f, false, "Idle"},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(i++));
    animator->SetFloat("speed", s.speed);
    animator->SetBool("crouch", s.crouch);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), s.state);
  }
  EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
  EXPECT_FALSE(animator->GetBool("crouch"));
}

TEST_F(AnimatorTest, TransitionBlendsOverItsDuration) {
  AnimatorController c;
  c.AddTrigger("go");
  c.AddState("Low", HoldClip("low", 0)).AddState("High", HoldClip("high", 10));
  c.AddTriggerTransition("Low", "High", "go", 0.5f);
  animator->SetController(std::move(c));
  // One frame settles the animator in Low before the trigger starts the blend.
  Frames(1);
  animator->SetTrigger("go");
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->nextStateName(), "High");
  Seconds(0.25);
  // The height rises by 20 a second, so the middle of the blend is 5. The tolerance of 0.4 is
  // worth 0.02 s and leaves room for the frame already spent on the transition.
  EXPECT_NEAR(HipsY(), 5.0f, 0.4f);
  // Together with the time before, this passes the 0.5 s blend, so High must have become the
  // current state and carry the full weight.
  Seconds(0.3);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->currentStateName(), "High");
  EXPECT_EQ(HipsY(), 10.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesStatesAndTriggers) {
  animator->SetController(ZombieController());
  Seconds(0.3);
  const float t = animator->normalizedTime();
  // With no game time passing, a trigger is stored but not acted on. It has to survive the pause
  // and fire in the first frame after the scale returns to 1.
  engine.SetTimeScale(0.0f);
  animator->SetTrigger("isWalking");
  Seconds(0.5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->normalizedTime(), t);
  EXPECT_TRUE(animator->GetTrigger("isWalking"));
  engine.SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Walk");
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePoseAlone) {
  animator->SetController(ZombieController());
  Frames(1);
  // While disabled, the animator must neither write the pose, so the height of 0.2 set by hand
  // stays, nor change state. Parameters are still stored: the trigger set here fires in the first
  // frame after enabling, and the clip then takes the hips back.
  animator->SetEnabled(false);  // a ragdoll takes over
  rig.hips->transform().localPosition.y = 0.2f;
  animator->SetTrigger("isWalking");
  Seconds(0.5);
  EXPECT_EQ(HipsY(), 0.2f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_EQ(HipsY(), 2.0f);
}

TEST_F(AnimatorTest, SleepsWhenNothingCanChangeAndWakesOnAParameter) {
  AnimatorController c;
  c.AddTrigger("isIdle");
  // The clamped clip lasts 0.5 s, so at 0.3 s it can still change the pose and at 0.6 s it cannot.
  // The only transition out waits for a trigger, which leaves nothing to work out per frame.
  c.AddState("Die", HoldClip("die", 0.1f, 0.5f, WrapMode::Clamp)).AddState("Idle", HoldClip("idle", 1));
  c.AddTriggerTransition("Die", "Idle", "isIdle", 0);
  animator->SetController(std::move(c));
  Seconds(0.3);
  EXPECT_FALSE(animator->asleep());
  Seconds(0.3);
  EXPECT_TRUE(animator->asleep());
  // Setting a parameter wakes the animator at once, before the next frame, so that the frame can
  // act on the trigger.
  animator->SetTrigger("isIdle");
  EXPECT_FALSE(animator->asleep());
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ClipEventsReachTheHandler) {
  AnimationClip attack("attack", WrapMode::Loop);
  attack.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Constant(0, 1, 1));
  // In 2.5 s the one-second loop passes 0.6 and 1.6; the next pass would be at 2.6. The handler
  // has to be registered under exactly the same string as the event.
  attack.AddEvent(0.6f, "applayDamg");
  AnimatorController c;
  c.AddState("Attack", std::make_shared<const AnimationClip>(std::move(attack)));
  animator->SetController(std::move(c));
  int hits = 0;
  animator->OnEvent("applayDamg", [&] { ++hits; });
  Seconds(2.5);
  EXPECT_EQ(hits, 2);
}

TEST_F(AnimatorTest, DestroyedBoneDoesNotStopTheRest) {
  // The swing clip is copied so that a hips curve can join the left leg's. When the leg is
  // destroyed the hips go on rising from 1 to 2 and stand at 1.5 after half a second.
  AnimationClip walk = *dltest::SwingClip();
  walk.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Linear(0, 1, 1, 2));
  AnimatorController c;
  c.AddState("Walk", std::make_shared<const AnimationClip>(std::move(walk)));
  animator->SetController(std::move(c));
  Seconds(0.1);
  engine.Destroy(rig.leftLeg);
  Seconds(0.4);
  EXPECT_NEAR(HipsY(), 1.5f, 0.01f);
}

TEST_F(AnimatorTest, BrokenTransitionsAreLoggedAndNeverFire) {
  AnimatorController c;
  c.AddTrigger("go");
  c.AddState("A", HoldClip("a", 1)).AddState("B", HoldClip("b", 2));
  // The three transitions are broken in different ways: a target that is not a state, a parameter
  // that was not added, and nothing that could set it off. SetController reports each of them and
  // still accepts the controller.
  c.AddTriggerTransition("A", "Nowhere", "go", 0);
  c.AddTriggerTransition("A", "B", "missing", 0);
  AnimatorTransition always;
  always.from = "A";
  always.to = "B";
  c.AddTransition(always);  // neither a condition nor an exit time
  animator->SetController(std::move(c));
  EXPECT_TRUE(Log::Contains("no state \"Nowhere\""));
  EXPECT_TRUE(Log::Contains("no parameter \"missing\""));
  EXPECT_TRUE(Log::Contains("neither a condition nor an exit time"));
  // The trigger exists, so only the missing target keeps the first transition from firing.
  animator->SetTrigger("go");
  Seconds(0.5);
  EXPECT_EQ(animator->currentStateName(), "A");
  // Play goes to a state directly and needs no transition, so B can still be reached.
  EXPECT_TRUE(animator->Play("B"));
  Frames(1);
  EXPECT_EQ(HipsY(), 2.0f);
}

TEST(AnimatorControllerJson, LoadsWithClipsByName) {
  const ClipPtr walk = HoldClip("walk", 2), idle = HoldClip("idle", 1);
  // Returns null for an unknown name, which the first of the bad documents relies on to be
  // refused.
  auto lookup = [&](std::string_view n) -> ClipPtr {
    if (n == "walk") return walk;
    if (n == "idle") return idle;
    return nullptr;
  };
  // The state "Empty" has no clip and must be accepted all the same. The default is Walk although
  // Idle comes first, which shows that the key overrides the order.
  const nlohmann::json doc = nlohmann::json::parse(R"({
    "parameters": [{"name": "isWalking", "type": "trigger"}, {"name": "speed", "type": "float", "default": 1},
                   {"name": "dead", "type": "bool", "default": true}],
    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk", "speed": 1.5}, {"name": "Empty"}],
    "default": "Walk",
    "transitions": [{"from": "Any State", "to": "Walk", "duration": 0.2,
                     "conditions": [{"parameter": "isWalking"}]},
                    {"from": "Walk", "to": "Idle", "exitTime": 0.9,
                     "conditions": [{"parameter": "speed", "mode": "less", "threshold": 0.5}]}]})");
  std::string error;
  auto c = AnimatorController::FromJson(doc, lookup, &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->defaultState, "Walk");
  EXPECT_EQ(c->FindState("Walk")->clip, walk);
  EXPECT_EQ(c->FindState("Walk")->speed, 1.5f);
  // Defaults are held as floats for all parameter types, so a bool that is true reads 1.
  EXPECT_EQ(c->FindParameter("dead")->defaultValue, 1.0f);
  ASSERT_EQ(c->transitions.size(), 2u);
  // The text has no separate flag: giving an exit time is what turns it on.
  EXPECT_TRUE(c->transitions[1].hasExitTime);
  EXPECT_EQ(c->transitions[1].conditions[0].mode, ConditionMode::Less);

  // These are valid JSON, so the refusal has to come from the controller's own checks: an unknown
  // clip, an unknown parameter type, a missing target state, a comparison on a trigger, a negative
  // exit time, and a default that is not a state.
  const char* bad[] = {
      R"({"states": [{"name": "Idle", "clip": "fly"}]})",
      R"({"parameters": [{"name": "x", "type": "int"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
      R"({"parameters": [{"name": "go", "type": "trigger"}], "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "go", "mode": "greater"}]}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": -1}]})",
      R"({"states": [{"name": "A"}], "default": "B"})",
  };
  for (const char* text : bad) {
    // Cleared for each row, so that a message left by the one before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(text), lookup, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace dl
