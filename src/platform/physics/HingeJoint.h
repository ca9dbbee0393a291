#pragma once
// A hinge: the bodies turn about `axis` through `anchor` only, between `minAngle` and
// `maxAngle` degrees when `useLimits` is set.
#include "platform/physics/Joint.h"

namespace dl {

class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float minAngle = -90.0f;
  float maxAngle = 90.0f;

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const override;
  int PrimaryColumn() const override { return 2; }  // Bullet hinges about the frame's Z
};

}  // namespace dl
