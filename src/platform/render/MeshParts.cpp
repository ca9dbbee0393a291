/*
 * Builds child objects for composite models: MakePart gives a visible primitive, MakePivot an
 * empty object that only holds a position.
 */
#include "platform/render/MeshParts.h"

#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace dl {

GameObject* MakePart(Engine& e, GameObject* parent, std::string name, PrimitiveKind kind, glm::vec3 position,
                     glm::vec3 scale, const Material& material, glm::vec3 eulerDegrees) {
  GameObject* o = e.CreateObject(std::move(name), parent);
  o->transform().localPosition = position;
  o->transform().localScale = scale;
  // glm builds the quaternion from angles in radians, so degrees are converted first: {0, 90, 0}
  // is a quarter turn about Y.
  o->transform().localRotation = glm::quat(glm::radians(eulerDegrees));
  o->AddComponent<MeshRenderer>(kind, material);
  return o;
}

GameObject* MakePivot(Engine& e, GameObject* parent, std::string name, glm::vec3 position) {
  GameObject* o = e.CreateObject(std::move(name), parent);
  o->transform().localPosition = position;
  return o;
}

}  // namespace dl
