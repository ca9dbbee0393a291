/*
 * Locks all six degrees of freedom by holding frameA and frameB together; the constraint refers to
 * both bodies, so they must outlive it.
 */
#include "platform/physics/FixedJoint.h"

#include <btBulletDynamicsCommon.h>

namespace dl {

std::unique_ptr<btTypedConstraint> FixedJoint::MakeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
  return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace dl
