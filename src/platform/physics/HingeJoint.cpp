/*
 * Builds a Bullet hinge from the two joint frames; without limits it keeps Bullet's default range,
 * which turns freely, and the angles are not read.
 */
#include "platform/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

namespace dl {

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
  auto c = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
  if (useLimits) c->setLimit(btRadians(minAngle), btRadians(maxAngle));
  return c;
}

}  // namespace dl
