#pragma once
// Position, rotation and scale of a scene object relative to its parent.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dl {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 lossyScale() const;
  // SetPosition and SetRotation, then position() and rotation() read into `readPosition` and
  // `readRotation`, to the bit, with the parent's pose worked out once instead of four times.
  void SetPose(const glm::vec3& worldPosition, const glm::quat& worldRotation, glm::vec3& readPosition,
               glm::quat& readRotation);

  // Rotates by Euler angles in degrees about the object's own axes.
  void Rotate(const glm::vec3& eulerDegrees);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});

  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

 private:
  GameObject* owner_;
};

}  // namespace dl
