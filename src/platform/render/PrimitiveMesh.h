#pragma once
// Meshes made in code. Sizes follow the usual engine primitives so scale reads as size:
// box 1x1x1; sphere diameter 1; capsule and cylinder diameter 1, height 2 along Y; plane 1x1
// in XZ facing +Y; quad 1x1 in XY facing -Z. All are centred on the origin.
// CPU data only: headless runs and tests use these without a GL context.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace dl {

enum class PrimitiveKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kPrimitiveKindCount = 6;

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData MakePrimitiveMesh(PrimitiveKind kind);
const char* PrimitiveKindName(PrimitiveKind kind);

}  // namespace dl
