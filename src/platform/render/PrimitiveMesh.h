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

// Round primitives (sphere, capsule, cylinder) come in detail levels, 0 the finest (28 segments
// around Y); every other kind is the same at each level. Coarser levels are for small things
// on screen: each level keeps the outline within about 0.4 px of a true circle up to the
// screen radius PrimitiveDetailMaxRadius() gives for it.
inline constexpr int kPrimitiveDetailLevels = 4;
MeshData MakePrimitiveMesh(PrimitiveKind kind, int detail = 0);
const char* PrimitiveKindName(PrimitiveKind kind);
bool PrimitiveHasDetailLevels(PrimitiveKind kind);
// Closed meshes hide their back faces from every side (planes and quads are seen from both).
bool PrimitiveIsClosed(PrimitiveKind kind);

// The largest radius on screen, in pixels, at which `detail` still looks round.
float PrimitiveDetailMaxRadius(int detail);
// The level for a round mesh of `radiusPixels` on screen, given the level it was drawn at last
// (-1 for none). A coarser level is taken only once the mesh is 15 % smaller than that level's
// limit, so a mesh near a limit does not flip between levels as it moves.
int PrimitiveDetailFor(float radiusPixels, int current);
// World radius of the round outline of a primitive drawn with `model` (largest of its axes).
float PrimitiveRoundRadius(PrimitiveKind kind, const glm::mat4& model);
// Half the height of a primitive's unit mesh along its own Y (capsules and cylinders are two
// units tall, everything else one); its X and Z halves are 0.5.
inline float PrimitiveHalfHeight(PrimitiveKind kind) {
  return kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Cylinder ? 1.0f : 0.5f;
}

}  // namespace dl
