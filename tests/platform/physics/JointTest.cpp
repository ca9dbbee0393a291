/*
 * Simulates jointed bodies for a while and measures where they end up. A joint is a component on
 * one body and connectedBody names the other; left unset, it ties the body to a fixed point in the
 * world. Pair builds the two-body case and Gap tells how far the joined points have come apart.
 * The later tests also watch connectedJointCount while a joint is disabled or its partner goes
 * inactive and returns.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"

namespace {

class JointTest : public dltest::PhysicsTest {
 protected:
  // Two balls side by side, the right one jointed to the left one at the point between them.
  template <class J>
  J* Pair(dl::GameObject*& left, dl::GameObject*& right) {
    left = Ball("upper arm", {0, 5, 0}, 0.25f);
    right = Ball("forearm", {1, 5, 0}, 0.25f);
    auto* j = right->AddComponent<J>();
    j->connectedBody = left->GetComponent<dl::Rigidbody>();
    // The anchor is in the right ball's own space: 1 - 0.5 puts the joint at x = 0.5, midway
    // between the centres.
    j->anchor = {-0.5f, 0, 0};
    return j;
  }
  // How far apart the joint's anchor points on the two bodies have drifted.
  static float Gap(dl::GameObject* left, dl::GameObject* right) {
    // Both points start at (0.5, 5, 0), so the gap starts at 0. They turn with their bodies, so a
    // swing alone does not count as drift.
    return glm::distance(left->transform().TransformPoint({0.5f, 0, 0}),
                         right->transform().TransformPoint({-0.5f, 0, 0}));
  }
};

TEST_F(JointTest, CharacterJointKeepsTwoBodiesTogetherUnderAPush) {
  dl::GameObject *a, *b;
  Pair<dl::CharacterJoint>(a, b);
  Frames(1);
  b->GetComponent<dl::Rigidbody>()->AddForce({0, 0, 6}, dl::ForceMode::Impulse);
  Seconds(2.0);
  EXPECT_LT(Gap(a, b), 0.05f);
  EXPECT_LT(Pos(a).y, 0.0f) << "together they still fall";
  // A limb that did not swing would stay exactly 1 m along x from the other ball.
  EXPECT_GT(glm::distance(Pos(b), Pos(a) + glm::vec3(1, 0, 0)), 0.1f) << "but the limb swung";
}

TEST_F(JointTest, JointToNoBodyHangsFromTheWorld) {
  auto* bob = Ball("bob", {1, 5, 0}, 0.2f);
  auto* j = bob->AddComponent<dl::HingeJoint>();
  // Puts the pivot at (0, 5, 0), one metre from the ball's centre, which is the distance checked
  // below.
  j->anchor = {-1, 0, 0};
  j->axis = {0, 0, 1};
  Seconds(3.0);
  EXPECT_NEAR(glm::distance(Pos(bob), glm::vec3(0, 5, 0)), 1.0f, 0.05f);
  EXPECT_NEAR(Pos(bob).z, 0.0f, 0.01f) << "a hinge about Z swings in the XY plane only";
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
  auto* bob = Ball("flap", {1, 5, 0}, 0.2f);
  auto* j = bob->AddComponent<dl::HingeJoint>();
  j->anchor = {-1, 0, 0};
  j->axis = {0, 0, 1};
  j->useLimits = true;
  j->minAngle = -30;
  j->maxAngle = 30;
  Seconds(3.0);
  // Hanging straight down would be 90 degrees; the limit holds it about 30 degrees below level.
  const glm::vec3 d = Pos(bob) - glm::vec3(0, 5, 0);
  // y is negated so that an angle below level counts as positive: at 30 degrees the 1 m arm ends
  // near (0.87, -0.5).
  EXPECT_NEAR(glm::degrees(std::atan2(-d.y, d.x)), 30.0f, 4.0f);
}

TEST_F(JointTest, FixedJointWeldsAndLetsGoWhenDisabled) {
  dl::GameObject *a, *b;
  auto* j = Pair<dl::FixedJoint>(a, b);
  // A kinematic body does not fall, so it serves as the fixed end and the weld has to carry the
  // other ball.
  a->GetComponent<dl::Rigidbody>()->SetKinematic(true);
  Seconds(1.0);
  EXPECT_NEAR(glm::distance(Pos(b), glm::vec3(1, 5, 0)), 0.0f, 0.05f);
  j->SetEnabled(false);
  EXPECT_EQ(physics().connectedJointCount(), 0u);
  Seconds(0.5);
  EXPECT_LT(Pos(b).y, 4.0f);
}

TEST_F(JointTest, JointWaitsForAnInactiveBodyAndReconnects) {
  dl::GameObject *a, *b;
  Pair<dl::CharacterJoint>(a, b);
  a->GetComponent<dl::Rigidbody>()->SetKinematic(true);
  Frames(1);
  EXPECT_EQ(physics().connectedJointCount(), 1u);
  a->SetActive(false);
  EXPECT_EQ(physics().connectedJointCount(), 0u);
  Seconds(0.5);
  EXPECT_LT(Pos(b).y, 4.5f);
  // The ball fell while its partner was away. Clearing its speed and putting it back closes the
  // gap before the joint reconnects.
  b->GetComponent<dl::Rigidbody>()->SetVelocity({0, 0, 0});
  b->transform().localPosition = {1, 5, 0};
  a->SetActive(true);
  Seconds(1.0);
  EXPECT_EQ(physics().connectedJointCount(), 1u);
  EXPECT_LT(Gap(a, b), 0.1f);  // pressed against its swing limit, the joint gives a little
  EXPECT_LT(Pos(b).y, 5.0f) << "the limb hangs from the pivot";
}

}  // namespace
