#pragma once
// A fingerprint of everything the 3D scene's picture is made from: each mesh's shape, pose and
// material, the cameras, the lights and the scene's settings. Two frames with the same
// fingerprint draw the same 3D picture at the same size, so the second may reuse the first
// (a level frozen under a result or pause panel).
#include <cstdint>

#include <glm/glm.hpp>

namespace dl {

class RenderWorld;

// 0 for a frame that is never the same as the last (particles are playing); never 0 otherwise.
uint64_t SceneSignature(const RenderWorld& world, glm::ivec2 size);

}  // namespace dl
