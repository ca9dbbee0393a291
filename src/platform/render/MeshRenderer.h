#pragma once
// Draws one primitive mesh with a material at its object's transform.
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

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl
