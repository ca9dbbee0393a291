#include "platform/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

namespace dl {

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
  auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
  // Bullet's first swing span turns about the frame's Z, its second about Y (the swing axis).
  c->setLimit(btRadians(swing2Limit), btRadians(swing1Limit), btRadians(twistLimit));
  return c;
}

}  // namespace dl
