/*
 * Runs the Animation component on a small figure and reads the result from the bones' transforms.
 * A typical test adds clips, plays one by name, steps the engine by frames or seconds, then checks
 * pose, playing state, log or event count. The clips use round numbers, so the expected pose
 * follows from the time elapsed. CollectClipEvents and the clip's JSON form are tested directly,
 * without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnimTestRig.h"
#include "platform/anim/Animation.h"
#include "platform/engine/Log.h"
#include "support/EngineTest.h"

namespace dl {
namespace {

using dltest::HoldClip;
using dltest::PitchDegrees;
using dltest::SwingClip;

// Gives each test a new figure with an Animation on its root. Clip paths such as "Body/Hips" start
// below that root, and the hips rest at height 0.95, which the blending and relative tests count
// on.
class AnimationTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    rig = dltest::MakeRig(engine);
    anim = rig.root->AddComponent<Animation>();
  }
  dltest::Rig rig;
  Animation* anim = nullptr;
};

// The swing rises at 60 degrees a second, so 0.25 s gives 15 and 0.5 s gives the peak of 30.
TEST_F(AnimationTest, ClipTurnsTheBoneAsKeyedAndLoops) {
  anim->AddClip(SwingClip());
  ASSERT_TRUE(anim->Play("walk"));
  Seconds(0.25);
  EXPECT_NEAR(PitchDegrees(rig.leftLeg), 15.0f, 0.05f);
  Seconds(0.25);
  EXPECT_NEAR(PitchDegrees(rig.leftLeg), 30.0f, 0.05f);
  Seconds(1.0);  // once round: the same pose a loop later
  EXPECT_NEAR(PitchDegrees(rig.leftLeg), 30.0f, 0.05f);
  EXPECT_TRUE(anim->IsPlaying("walk"));
  EXPECT_NEAR(rig.rightLeg->transform().localRotation.w, 1.0f, 1e-6f);  // not in the clip
}

TEST_F(AnimationTest, ClampedClipHoldsItsLastFrameAndStops) {
  AnimationClip die("Die", WrapMode::Clamp);
  // Halfway down from 0.95 to 0.1 is 0.525. Once the clip has ended the hips must stay at 0.1 and
  // not return to their rest height.
  die.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Linear(0, 0.95f, 1, 0.1f));
  anim->AddClip(std::move(die));
  anim->Play("Die");
  Seconds(0.5);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.525f, 1e-3f);
  EXPECT_TRUE(anim->isPlaying());
  Seconds(1.5);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.1f, 1e-5f);
  EXPECT_FALSE(anim->IsPlaying("Die"));
  Seconds(0.5);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.1f, 1e-5f);
}

TEST_F(AnimationTest, PlayStopsTheOthersAndDoesNotRewindAPlayingClip) {
  anim->AddClip(HoldClip("run", 1.0f));
  anim->AddClip(HoldClip("shoot", 0.5f));
  anim->Play("run");
  Seconds(0.5);
  anim->Play("run");  // gameplay plays it every frame
  Frames(1);
  // A rewind by the second Play would leave only one step on the clock instead of half a second
  // plus one step.
  EXPECT_NEAR(anim->StateTime("run"), 0.5f + dltest::kStep, 1e-4f);
  EXPECT_TRUE(anim->Play("shoot"));
  Frames(1);
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_TRUE(anim->IsPlaying("shoot"));
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.5f, 1e-6f);

  EXPECT_FALSE(anim->Play("dance"));
  EXPECT_TRUE(Log::Contains("no clip \"dance\""));
  EXPECT_TRUE(anim->IsPlaying("shoot"));  // a missing clip changes nothing
  anim->Stop("shoot");
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, CrossFadeBlendsThenStopsTheOldClip) {
  anim->AddClip(HoldClip("run", 0.0f));
  anim->AddClip(HoldClip("shoot", 10.0f));
  anim->Play("run");
  Frames(1);
  // The fade lasts 0.5 s, so after 0.25 s both weights are about a half and the height is 0.5 * 0
  // + 0.5 * 10 = 5. The old clip must count as playing until the fade is over, which the later 0.3
  // s ensures.
  ASSERT_TRUE(anim->CrossFade("shoot", 0.5f));
  Seconds(0.25);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 5.0f, 0.05f);
  EXPECT_NEAR(anim->StateWeight("shoot") + anim->StateWeight("run"), 1.0f, 1e-4f);
  EXPECT_TRUE(anim->IsPlaying("run"));
  Seconds(0.3);
  EXPECT_FALSE(anim->IsPlaying("run"));
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 10.0f, 1e-5f);
}

TEST_F(AnimationTest, CrossFadeFromRestFillsTheMissingWeightWithTheRestPose) {
  anim->AddClip(HoldClip("crouch", 0.45f));
  // Nothing else is playing, so at half weight the rest pose supplies the other half: 0.5 * 0.45 +
  // 0.5 * 0.95 = 0.7.
  anim->CrossFade("crouch", 1.0f);
  Seconds(0.5);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.7f, 0.01f);  // halfway from 0.95
}

TEST_F(AnimationTest, EulerChannelsKeepTheOtherAxesAtRest) {
  // Rest poses like the built figures': a turned leg, a zombie's raised arm, a stooped spine.
  const glm::vec3 rests[] = {{0, 30, 0}, {-80, 0, -4}, {14, 0, 4}, {-72, 0, 4}};
  int n = 0;
  for (const glm::vec3& rest : rests) {
    SCOPED_TRACE(n);
    auto figure = dltest::MakeRig(engine, ("Figure" + std::to_string(n++)).c_str());
    figure.leftLeg->transform().localRotation = glm::quat(glm::radians(rest));
    // Bound after the rest pose was set: the clip drives the pitch only.
    auto* a = figure.root->AddComponent<Animation>();
    a->AddClip(SwingClip());
    a->Play("walk");
    Seconds(0.5);
    // The keyed 30 degrees replaces the rest pitch and is not added to it; yaw and roll come from
    // the rest pose.
    const glm::quat expected(glm::radians(glm::vec3(30, rest.y, rest.z)));
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 0.99999 means the two rotations differ by about half a degree at most.
    EXPECT_GT(std::abs(glm::dot(figure.leftLeg->transform().localRotation, expected)), 0.99999f);
    a->Stop();
  }
}

TEST_F(AnimationTest, RelativeClipMovesAwayFromTheRestPose) {
  // The rest pose is set after the component was added but before its first clip, and must still
  // be the pose that the relative clip starts from.
  rig.hips->transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  rig.hips->transform().localScale = glm::vec3(1.5f);
  const float h = std::sqrt(0.5f);
  AnimationClip c("bob", WrapMode::Clamp);
  // Relative channels combine with rest by kind: position adds (0.95 + 0.1 = 1.05), scale
  // multiplies (1.5 * 2 = 3) and rotation is composed (30 + 90 = 120 degrees about Y). Channels
  // without a curve, such as scale Y, keep their rest value.
  c.relative = true;
  c.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Constant(0, 1, 0.1f));
  c.AddCurve("Body/Hips", AnimProperty::ScaleX, AnimationCurve::Constant(0, 1, 2));
  c.AddCurve("Body/Hips", AnimProperty::RotationY, AnimationCurve::Constant(0, 1, h));
  c.AddCurve("Body/Hips", AnimProperty::RotationW, AnimationCurve::Constant(0, 1, h));
  anim->AddClip(std::move(c));
  anim->Play("bob");
  Frames(2);
  const Transform& t = rig.hips->transform();
  EXPECT_NEAR(t.localPosition.y, 1.05f, 1e-5f);
  EXPECT_NEAR(t.localPosition.x, 0.0f, 1e-6f);
  EXPECT_NEAR(t.localScale.x, 3.0f, 1e-5f);
  EXPECT_NEAR(t.localScale.y, 1.5f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(t.localRotation)), 120.0f, 0.01f);  // 30 at rest, then a quarter turn
}

struct EventCase {
  const char* what;
  WrapMode wrap;
  float eventTime;
  double seconds;
  int expected;
};

TEST_F(AnimationTest, EventsFireOncePerPass) {
  // In 2.75 s an event at 0.5 of a looping one-second clip comes up at 0.5, 1.5 and 2.5. With
  // ping-pong, one at 0.25 comes up at 0.25, at 1.75 on the way back and at 2.25. A clamped clip
  // passes its event once, even when it sits exactly on the end.
  const EventCase cases[] = {
      {"looping, mid-clip", WrapMode::Loop, 0.5f, 2.75, 3},
      {"looping, at the start", WrapMode::Loop, 0.0f, 2.75, 3},
      {"clamped clip fires once", WrapMode::Clamp, 0.5f, 2.75, 1},
      {"clamped, at the very end", WrapMode::Clamp, 1.0f, 2.75, 1},
      {"ping-pong, both ways", WrapMode::PingPong, 0.25f, 2.75, 3},
      {"not reached yet", WrapMode::Loop, 0.5f, 0.25, 0},
  };
  int n = 0;
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = engine.CreateObject("Figure" + std::to_string(n++));
    engine.CreateObject("Bone", o);
    auto* a = o->AddComponent<Animation>();
    AnimationClip clip("clip", c.wrap);
    clip.AddCurve("Bone", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1));
    clip.AddEvent(c.eventTime, "Hit");
    a->AddClip(std::move(clip));
    int hits = 0;
    a->OnEvent("Hit", [&] { ++hits; });
    // Adding 100 makes a call to the wrong handler stand out from a plain miscount.
    a->OnEvent("Other", [&] { hits += 100; });
    a->Play("clip");
    Seconds(c.seconds);
    EXPECT_EQ(hits, c.expected);
    // The handlers refer to this pass's hits, so the figure is destroyed, and a frame run, before
    // that variable goes out of scope.
    engine.Destroy(o);
    Frames(1);
  }
}

// A step covers the times after "from" up to and including "to"; "from" itself counts only when
// fromStart is set. Events at a boundary therefore fire once and not in both neighbouring steps.
TEST(ClipEvents, PassesCountedOnLongAndBackwardSteps) {
  struct Case {
    const char* what;
    WrapMode wrap;
    float from, to;
    bool fromStart;
    std::vector<std::string> expected;
  };
  // From 0.1 to 3.05 the loop passes 0.5, 1, 1.5, 2, 2.5 and 3, which gives "mid" and "start"
  // three times each. Ping-pong up to 2.0 meets 0.5 and 0.8 going forward, then 0.8, 0.5 and 0
  // again at times 1.2, 1.5 and 2.
  const Case cases[] = {
      {"fresh start includes time 0", WrapMode::Loop, 0, 0.1f, true, {"start"}},
      {"later frames exclude their first instant", WrapMode::Loop, 0.25f, 0.3f, false, {}},
      {"one long step spans three loops",
       WrapMode::Loop,
       0.1f,
       3.05f,
       false,
       {"mid", "start", "mid", "start", "mid", "start"}},
      {"ping-pong: forward then back",
       WrapMode::PingPong,
       0.1f,
       2.0f,
       false,
       {"mid", "late", "late", "mid", "start"}},
      {"clamped: nothing after the end", WrapMode::Clamp, 1.0f, 5.0f, false, {}},
      {"going backwards fires nothing", WrapMode::Loop, 0.9f, 0.1f, false, {}},
  };
  AnimationClip clip("c", WrapMode::Loop);
  clip.AddCurve("", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1));
  // The events are added out of time order on purpose to the expected lists, which are in the
  // order they are passed.
  clip.AddEvent(0.5f, "mid").AddEvent(0.0f, "start").AddEvent(0.8f, "late");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clip.wrapMode = c.wrap;
    std::vector<std::string> out;
    CollectClipEvents(clip, c.from, c.to, c.fromStart, out);
    if (c.wrap == WrapMode::Loop || c.wrap == WrapMode::Clamp) {
      // "late" sits at 0.8 in every pass; drop it to keep the rows short.
      std::erase(out, "late");
    }
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(AnimationTest, QuaternionChannelsAreNormalised) {
  const float h = std::sqrt(0.5f);
  AnimationClip turn("turn", WrapMode::Clamp);
  // Channels are interpolated one by one, so halfway Y is about 0.354 and W about 0.854, a
  // quaternion of length 0.92. Scaling it back to length 1 leaves the angle at 45 degrees.
  turn.AddCurve("Body", AnimProperty::RotationY, AnimationCurve::Linear(0, 0, 1, h));
  turn.AddCurve("Body", AnimProperty::RotationW, AnimationCurve::Linear(0, 1, 1, h));
  anim->AddClip(std::move(turn));
  anim->Play("turn");
  Seconds(0.5);
  const glm::quat q = rig.body->transform().localRotation;
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 0.1f);  // halfway to a quarter turn
}

TEST_F(AnimationTest, EventHandlerMayPlayAnotherClip) {
  AnimationClip shoot("shoot", WrapMode::Loop);
  shoot.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Constant(0, 1, 0.5f));
  shoot.AddEvent(0.5f, "Done");
  anim->AddClip(std::move(shoot));
  anim->AddClip(HoldClip("run", 1.0f));
  // The handler changes the playing clip while events are being delivered. The event is due at 0.5
  // s, so by 0.6 s "run" must have taken over both the state and the hips.
  anim->OnEvent("Done", [&] { anim->Play("run"); });
  anim->Play("shoot");
  Seconds(0.6);
  EXPECT_TRUE(anim->IsPlaying("run"));
  EXPECT_FALSE(anim->IsPlaying("shoot"));
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 1.0f, 1e-6f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesAndRealTimeClipsGoOn) {
  anim->AddClip(SwingClip());
  anim->Play("walk");
  Seconds(0.25);
  const float pitch = PitchDegrees(rig.leftLeg);
  engine.SetTimeScale(0.0f);
  Seconds(0.5);
  // Compared exactly, because with no time passing the pose must not drift at all.
  EXPECT_EQ(PitchDegrees(rig.leftLeg), pitch);
  EXPECT_NEAR(anim->StateTime("walk"), 0.25f, 1e-4f);

  // The clock now ignores the time scale, which is still 0. A further 0.25 s brings the clip from
  // 0.25 to 0.5, the peak of the swing.
  anim->unscaledTime = true;
  Seconds(0.25);
  EXPECT_NEAR(PitchDegrees(rig.leftLeg), 30.0f, 0.05f);
}

TEST_F(AnimationTest, PlaysTheDefaultClipAtStartAndFollowsSpeed) {
  anim->AddClip(SwingClip("idle"));
  anim->clip = "idle";
  anim->speed = 2.0f;
  Frames(6);  // Start plays it in the first frame, which already samples
  EXPECT_TRUE(anim->IsPlaying("idle"));
  // Six frames at double speed make twelve steps, so the first frame has to advance the clip too.
  EXPECT_NEAR(anim->StateTime("idle"), 12 * dltest::kStep, 1e-4f);
}

TEST_F(AnimationTest, DestroyedBoneIsSkipped) {
  // SwingClip returns a pointer to a const clip, so a copy is needed before another curve can be
  // added.
  AnimationClip walk = *SwingClip();
  walk.AddCurve("Body/Hips/RightLeg", AnimProperty::EulerX, AnimationCurve::Linear(0, 0, 1, -30));
  anim->AddClip(std::move(walk));
  anim->Play("walk");
  Seconds(0.1);
  engine.Destroy(rig.leftLeg);
  Seconds(0.4);
  // The right leg goes on after its sibling is destroyed: half of the way to -30 is -15 at 0.5 s.
  EXPECT_NEAR(PitchDegrees(rig.rightLeg), -15.0f, 0.1f);
  // A clip added later with a path to the gone bone logs and plays the rest.
  AnimationClip late = *SwingClip("late");
  late.AddCurve("Body/Hips", AnimProperty::PositionY, AnimationCurve::Constant(0, 1, 0.5f));
  anim->AddClip(std::move(late));
  EXPECT_TRUE(Log::Contains("has no object at \"Body/Hips/LeftLeg\""));
  anim->Play("late");
  Seconds(0.1);
  EXPECT_NEAR(rig.hips->transform().localPosition.y, 0.5f, 1e-6f);
}

TEST_F(AnimationTest, SingleNameFindsADeeperBone) {
  AnimationClip c("kick", WrapMode::Clamp);
  // The right leg sits two levels below the root, under Body and Hips, so a path of one name has
  // to be searched for deeper than the direct children.
  c.AddCurve("RightLeg", AnimProperty::ScaleY, AnimationCurve::Constant(0, 1, 2));
  anim->AddClip(std::move(c));
  anim->Play("kick");
  Frames(2);
  EXPECT_EQ(rig.rightLeg->transform().localScale.y, 2.0f);
  EXPECT_EQ(rig.rightLeg->transform().localScale.x, 1.0f);
}

TEST(AnimationClipJson, LoadsAClipThatDrivesABone) {
  std::string error;
  auto clip = AnimationClip::Parse(R"({
    "name": "run", "wrap": "loop", "relative": true,
    "curves": [{"path": "Body/Hips/LeftLeg", "property": "euler.x", "curve": {"keys": [[0, 0], [0.5, 40], [1, 0]]}}],
    "events": [{"time": 0.5, "name": "Step"}]})",
                                   &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "run");
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  EXPECT_TRUE(clip->relative);
  // The text gives no length, so it follows from the last key at time 1.
  EXPECT_EQ(clip->length(), 1.0f);
  ASSERT_EQ(clip->bindings().size(), 1u);
  EXPECT_EQ(clip->bindings()[0].property, AnimProperty::EulerX);
  // Time 0.25 is halfway along the straight segment from 0 to 40.
  EXPECT_NEAR(clip->bindings()[0].curve.Evaluate(0.25f), 20.0f, 1e-4f);
  ASSERT_EQ(clip->events().size(), 1u);

  auto back = AnimationClip::FromJson(clip->ToJson(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->bindings()[0].path, "Body/Hips/LeftLeg");
  EXPECT_EQ(back->events()[0].name, "Step");
  EXPECT_TRUE(back->relative);

  // Covers unknown property and wrap names, a path and a time of the wrong type, a key without a
  // value, a negative length, and a number where "relative" needs a bool.
  const char* bad[] = {
      R"({"curves": [{"property": "euler.q", "curve": {"keys": []}}]})",
      R"({"curves": [{"path": 3, "property": "euler.x", "curve": {"keys": []}}]})",
      R"({"curves": [{"property": "euler.x", "curve": {"keys": [[0]]}}]})",
      R"({"events": [{"time": "soon", "name": "Hit"}]})",
      R"({"wrap": "forever"})",
      R"({"length": -1})",
      R"({"relative": 1})",
  };
  for (const char* text : bad) {
    // The string is shared by all rows, so an old message would hide a refusal that gives none.
    error.clear();
    EXPECT_FALSE(AnimationClip::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace dl
