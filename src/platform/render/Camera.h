#pragma once
// A view into the scene from its object's transform, looking along +Z with +Y up. Cameras
// draw in order of depth; a camera with a smaller viewport (a mini-map) draws over the ones
// below it.
#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace dl {

class Engine;

class Camera : public Component {
 public:
  enum class Clear { Sky, SolidColor, DepthOnly, Nothing };

  // Vertical, degrees. A camera that sets none follows the player's field-of-view setting
  // (RenderWorld::playerFieldOfView); menus and set pieces that frame a shot set their own.
  std::optional<float> fieldOfView;
  float nearClipPlane = 0.1f;
  float farClipPlane = 400.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float depth = 0.0f;
  Clear clearFlags = Clear::Sky;
  glm::vec4 backgroundColor{0.1f, 0.12f, 0.14f, 1.0f};
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y (from the bottom), width, height: fractions
  uint32_t cullingMask = 0xFFFFFFFFu;          // bit per layer

  glm::mat4 ViewMatrix() const;
  // The field of view this camera draws with: its own, else the player's setting.
  float EffectiveFieldOfView() const;
  glm::mat4 ProjectionMatrix(float aspect) const;

  // The camera tagged "MainCamera" if one is enabled, else the first enabled camera.
  static Camera* Main(Engine& engine);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace dl
