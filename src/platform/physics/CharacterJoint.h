#pragma once
// A ball joint with a cone limit, for ragdoll limbs: the limb twists about `axis` by up to
// `twistLimit` degrees either way and swings away from it by up to `swing1Limit` degrees about
// `swingAxis` and `swing2Limit` degrees about the third axis.
#include "platform/physics/Joint.h"

namespace dl {

class CharacterJoint : public Joint {
 public:
  glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
  float twistLimit = 20.0f;
  float swing1Limit = 40.0f;
  float swing2Limit = 40.0f;

 protected:
  std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const override;
  int PrimaryColumn() const override { return 0; }  // Bullet twists about the frame's X
  glm::vec3 SecondaryAxis() const override { return swingAxis; }
};

}  // namespace dl
