/*
 * Checks how a curve turns a time into a value, how keys are inserted, and how curves load from
 * JSON. Evaluation runs from a table of curve, time and expected value, so one loop covers
 * tangents, steps and wrap modes. The JSON tests parse text, compare a curve with its copy after a
 * round trip, and expect a message with each refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimationCurve.h"

namespace dl {
namespace {

// Takes the curve by value, so the shared line in the table keeps its own wrap modes.
AnimationCurve Wrapped(AnimationCurve c, WrapMode m) {
  c.preWrapMode = c.postWrapMode = m;
  return c;
}

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float t;
  float expected;
};

TEST(AnimationCurve, EvaluatesKeysSegmentsTangentsAndWraps) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 10);
  // Both values are 0, so only the tangents lift the middle: 2 * 0.125 + (-2) * (-0.125) = 0.5.
  const AnimationCurve bump({{0, 0, 0, 2}, {1, 0, -2, 0}});
  // An infinite out tangent makes the segment a step that holds 1 until the key at time 1.
  const AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
  const AnimationCurve unsorted({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
  // Looping maps -0.25 to 0.75, which reads 7.5, while ping-pong mirrors it to 0.25, which reads
  // 2.5. The ease at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  const CurveCase cases[] = {
      {"empty curve reads 0", AnimationCurve(), 3, 0},
      {"single key everywhere", AnimationCurve({{1, 7, 0, 0}}), -5, 7},
      {"first key", line, 0, 0},
      {"last key", line, 1, 10},
      {"between keys, linear tangents", line, 0.25f, 2.5f},
      {"clamp before", line, -1, 0},
      {"clamp after", line, 3, 10},
      {"loop after", Wrapped(line, WrapMode::Loop), 1.25f, 2.5f},
      {"loop before", Wrapped(line, WrapMode::Loop), -0.25f, 7.5f},
      {"loop many periods on", Wrapped(line, WrapMode::Loop), 10.5f, 5},
      {"ping-pong on the way back", Wrapped(line, WrapMode::PingPong), 1.25f, 7.5f},
      {"ping-pong second way forward", Wrapped(line, WrapMode::PingPong), 2.5f, 5},
      {"ping-pong before", Wrapped(line, WrapMode::PingPong), -0.25f, 2.5f},
      {"flat tangents ease in and out", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"ease middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"tangents lift a flat segment", bump, 0.5f, 0.5f},
      {"step holds the left key", step, 0.99f, 1},
      {"step reaches the right key", step, 1, 5},
      {"keys given out of order", unsorted, 1.5f, 15},
      {"constant", AnimationCurve::Constant(0, 2, 4), 1, 4},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-4f);
  }
}

TEST(AnimationCurve, DifferentWrapBeforeAndAfter) {
  // The slope is 2 over times 1 to 3, so time 4 loops back to 2 and reads 2.
  AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 4);
  c.preWrapMode = WrapMode::Clamp;
  c.postWrapMode = WrapMode::Loop;
  EXPECT_NEAR(c.Evaluate(0), 0, 1e-5f);
  EXPECT_NEAR(c.Evaluate(4), 2, 1e-5f);  // one second into the next pass
}

TEST(AnimationCurve, AddKeyKeepsOrderAndReplacesSameTime) {
  AnimationCurve c;
  c.AddKey(1, 10);
  c.AddKey(0, 0);
  // The return value is the new key's index in time order, here between 0 and 1.
  EXPECT_EQ(c.AddKey(0.5f, 3), 1u);
  c.AddKey(1, 20);
  ASSERT_EQ(c.length(), 3u);
  EXPECT_EQ(c.keys()[2].value, 20);
  c.SetLinearTangents();
  EXPECT_NEAR(c.Evaluate(0.25f), 1.5f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(0.75f), 11.5f, 1e-5f);
}

TEST(AnimationCurve, LoadsFromJson) {
  std::string error;
  auto c = AnimationCurve::Parse(
      R"({"keys": [[1, 10], [0, 0], {"time": 2, "value": 0, "in": 0}], "wrap": "loop"})", &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->preWrapMode, WrapMode::Loop);
  EXPECT_NEAR(c->Evaluate(0.5f), 5, 1e-5f);  // keys without tangents make a polyline
  // The period is 2, so 2.5 reads as 0.5.
  EXPECT_NEAR(c->Evaluate(2.5f), 5, 1e-5f);  // looped
  EXPECT_EQ(c->keys()[2].inTangent, 0);      // given tangents are kept

  // Writing and reading back gives the same curve, steps included.
  AnimationCurve stepped({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}});
  stepped.postWrapMode = WrapMode::PingPong;
  auto back = AnimationCurve::FromJson(stepped.ToJson(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->postWrapMode, WrapMode::PingPong);
  // Time 1.5 runs back to 0.5, where the step still holds 1.
  for (float t : {0.5f, 1.0f, 1.5f}) EXPECT_EQ(back->Evaluate(t), stepped.Evaluate(t)) << t;
}

TEST(AnimationCurve, RefusesBadJson) {
  // A repeated time is refused here, though AddKey replaces the key. 1e300 fits a double but not a
  // float.
  const char* bad[] = {
      "not json",
      "[1, 2]",
      R"({"key": []})",
      R"({"keys": [[0]]})",
      R"({"keys": [[0, 1, 2]]})",
      R"({"keys": [["a", 1]]})",
      R"({"keys": [[0, 1], [0, 2]]})",
      R"({"keys": [{"time": 0}]})",
      R"({"keys": [[0, 1]], "wrap": "bounce"})",
      R"({"keys": [[0, 1, "steep", 0]]})",
      R"({"keys": [[1e300, 1]]})",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(AnimationCurve::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace dl
