#pragma once
// Draws one primitive mesh with a material at its object's transform.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace dl {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(PrimitiveKind kind, Material mat) : mesh(kind), material(std::move(mat)) {}

  PrimitiveKind mesh = PrimitiveKind::Box;
  Material material;
  bool castShadows = true;

  // Kept by the scene renderer from frame to frame; nothing else reads or writes it.
  struct DrawState {
    int detail = -1;            // detail level drawn last, for its hysteresis; -1 before the first
    uint32_t stillFrames = 0;   // frames its world matrix has stayed the same
    uint64_t shadowCache = 0;   // the cached shadow map generation that holds it; 0 for none
    glm::mat4 lastModel{0.0f};  // this frame's world matrix
  } drawState;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl
