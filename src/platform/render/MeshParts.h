#pragma once
// Building blocks for models composed of primitive meshes: a visible part (a child object with a
// MeshRenderer) and an empty pivot to turn a group of parts about. Games build their figures and
// props from these.
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace dl {

class Engine;
class GameObject;

// One visible part: a child of `parent` with a MeshRenderer.
GameObject* MakePart(Engine& e, GameObject* parent, std::string name, PrimitiveKind kind, glm::vec3 position,
                     glm::vec3 scale, const Material& material, glm::vec3 eulerDegrees = glm::vec3(0.0f));
// An empty pivot to turn a group of parts about.
GameObject* MakePivot(Engine& e, GameObject* parent, std::string name, glm::vec3 position);

}  // namespace dl
