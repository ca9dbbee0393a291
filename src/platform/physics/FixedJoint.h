#pragma once
// Welds two bodies (or a body and the world) together as they stand when the joint connects.
#include "platform/physics/Joint.h"

namespace dl {

class FixedJoint : public Joint {
 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const override;
  int PrimaryColumn() const override { return 0; }
};

}  // namespace dl
