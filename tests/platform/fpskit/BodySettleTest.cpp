// A dead body's physics goes once it lies still, or at its settle time at the latest: a limb that
// has come to rest stops costing the world from then on, one still rolling keeps falling
// believably until the settle time.
#include <gtest/gtest.h>

#include "FpsFixture.h"
#include "platform/fpskit/BodySettle.h"
#include "platform/physics/SphereCollider.h"

namespace {

class BodySettleTest : public dltest::FpsTest {};

TEST_F(BodySettleTest, ABodyStopsBeingSimulatedOnceItLiesStillAndAtItsSettleTimeAtTheLatest) {
  struct Case {
    const char* what;
    glm::vec3 push;    // the limb's velocity once it is in the world
    double settledBy;  // seconds after the start
  };
  const Case cases[] = {
      {"dropped, it lies still", {0, 0, 0}, 1.05},
      {"still rolling", {2, 0, 0}, 3.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* body = engine.CreateObject("body");
    auto* settle = body->AddComponent<dl::BodySettle>();
    auto* limb = engine.CreateObject("limb");
    limb->SetParent(body, false);
    limb->transform().localPosition = {0, 1.0f, 0};
    limb->AddComponent<dl::SphereCollider>()->radius = 0.3f;
    limb->AddComponent<dl::Rigidbody>();
    Frames(1);
    limb->GetComponent<dl::Rigidbody>()->SetVelocity(c.push);
    Seconds(c.settledBy - 0.3);
    EXPECT_FALSE(settle->settled()) << "too early";
    EXPECT_NE(limb->GetComponent<dl::Rigidbody>(), nullptr);
    Seconds(0.3);
    ASSERT_TRUE(settle->settled());
    Frames(1);
    EXPECT_EQ(limb->GetComponent<dl::Rigidbody>(), nullptr);
    EXPECT_EQ(limb->GetComponent<dl::SphereCollider>(), nullptr);
    const glm::vec3 lying = limb->transform().position();
    EXPECT_NEAR(lying.y, 0.3f, 0.02f) << "on the floor";
    Seconds(1.0);
    EXPECT_EQ(limb->transform().position(), lying) << "it keeps the pose it fell into";
    engine.Destroy(body);
    Frames(1);
  }
}

}  // namespace
