#pragma once
// Batched 2D drawing in window pixels (origin top-left, y down): solid and rounded rectangles,
// textured quads, polygons and text. The UI and the ad overlays draw through it. Colours are
// sRGB with straight alpha and blend in sRGB, as UI art is made. Needs a current GL context.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/Shader.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureCache.h"

namespace dl {

class Font;

class Painter2D {
 public:
  Painter2D();
  ~Painter2D();
  bool Init(std::string* error);

  // Starts a frame of `size` pixels; End() flushes what is left.
  void Begin(glm::ivec2 size);
  void End();

  void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  // Anti-aliased rounded rectangle; a border of `borderWidth` pixels in `borderColor` if > 0.
  void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, float borderWidth = 0.0f,
                   glm::vec4 borderColor = glm::vec4(0.0f));
  // A soft shadow under a rounded rectangle.
  void Shadow(glm::vec2 min, glm::vec2 max, float radius, float blur, glm::vec4 color);
  // A quad with corners in order bottom-left, top-left, top-right, bottom-right and texture
  // coordinates (u, v) per corner, v from the top of the texture.
  void Quad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& uvs,
            const std::shared_ptr<Texture>& tex, glm::vec4 color);
  // A convex polygon as a fan from its first point; uvs as in Quad (may be null for no texture).
  void Fan(const std::vector<glm::vec2>& points, const std::vector<glm::vec2>* uvs,
           const std::shared_ptr<Texture>& tex, glm::vec4 color);
  // Text laid out in a box whose top-left corner is `origin`, with box x and y along `xAxis`
  // and `yAxis` (unit pixels for unrotated text).
  void Text(Font& font, std::string_view text, const TextStyle& style, glm::vec2 origin, glm::vec2 box,
            glm::vec4 color, glm::vec2 xAxis = {1, 0}, glm::vec2 yAxis = {0, 1}, float quadScale = 1.0f);
  // Measures without drawing.
  static glm::vec2 MeasureText(Font& font, std::string_view text, float pixelSize);

  int quads() const { return quads_; }

 private:
  enum Mode : int { ModeSolid = 0, ModeTexture = 1, ModeCoverage = 2, ModeRounded = 3, ModeShadow = 4 };
  struct Vertex {
    glm::vec2 pos, uv;
    glm::vec4 color;
    glm::vec2 local, half;  // rounded shapes: position from the centre, half size
    float radius, border;
    glm::vec4 borderColor;
    float mode;
  };
  void Use(GLuint texture);
  void Push(const Vertex& v) { verts_.push_back(v); }
  void Flush();
  GLuint AtlasTexture(const FontAtlas& atlas);

  Shader shader_;       // every kind of quad
  Shader plain_;        // pictures and text
  bool shapes_ = true;  // shader_ is in use
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
  GLuint currentTex_ = 0;
  std::vector<Vertex> verts_;
  TextureCache textures_{true};
  std::unordered_map<uint64_t, GLuint> atlases_;
  glm::ivec2 size_{1, 1};
  int quads_ = 0;
  bool ready_ = false;
};

}  // namespace dl
