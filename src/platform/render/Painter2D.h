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

#include "platform/render/PictureCells.h"
#include "platform/render/Shader.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextureCache.h"

namespace dl {

class Font;

class Painter2D {
 public:
  // What a batch draws with. Software GL pays for every line of a shader on every fragment, so
  // plain fills skip the texture read and the shapes' distance work.
  enum class Kind { Flat, Shapes, Picture };
  struct Vertex {
    glm::vec2 pos, uv;
    glm::vec4 color;
    glm::vec2 local, half;  // rounded shapes: position from the centre, half size
    float radius, border;
    glm::vec4 borderColor;
    float mode;
  };
  struct Batch {
    Kind kind = Kind::Flat;
    GLuint texture = 0;
    bool magnified = false;  // drawn no smaller than its texels, so its mip levels are unused
    bool opaque = false;
    uint64_t content = 0;  // the picture's or the atlas's identity and version
    size_t first = 0, count = 0;
  };

  Painter2D();
  ~Painter2D();
  bool Init(std::string* error);

  // Starts a frame of `size` pixels. Drawing draws into the bound framebuffer and records the
  // frame; End() draws what is left. With `record`, nothing is drawn until Submit(), which can
  // draw a part: call Record() to close such a frame.
  void Begin(glm::ivec2 size, bool record = false);
  void End();
  void Record();

  // What a frame drew: its vertices in batches, each with what its pixels depend on besides
  // its vertices. Two frames with equal records draw equal pixels.
  struct Frame {
    glm::ivec2 size{0, 0};
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
  };
  const Frame& frame() const { return frame_; }
  // Draws the recorded frame; with `clip` (window pixels, y down, min and max), only inside it.
  void Submit(const glm::ivec4* clip = nullptr);
  // The window pixels (min x, min y, max x, max y) where `after` may differ from `before`;
  // all of it when their sizes differ, and an empty box (max below min) when nothing changed.
  static glm::ivec4 Changed(const Frame& before, const Frame& after);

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
  // Draw calls of the last frame.
  int batches() const { return batches_; }

 private:
  enum Mode : int { ModeSolid = 0, ModeTexture = 1, ModeCoverage = 2, ModeRounded = 3, ModeShadow = 4 };
  // A picture whose rows are each one colour (a vertical gradient): its row colours, 0..1.
  struct Ramp {
    std::weak_ptr<Texture> tex;
    uint64_t version = 0;
    std::vector<glm::vec4> rows;  // empty: not a ramp
  };
  void Use(Kind kind, GLuint texture = 0, bool magnified = false, uint64_t content = 0);
  void Push(const Vertex& v) { frame_.verts.push_back(v); }
  void PushRect(glm::vec2 lo, glm::vec2 hi, const Vertex& like);
  // A rounded shape: the pixels deeper inside than `plainDepth` are one colour and fill flat;
  // only the band along the edge runs the distance shader.
  void PushShape(glm::vec2 lo, glm::vec2 hi, glm::vec2 centre, glm::vec2 shapeMin, glm::vec2 shapeMax,
                 float plainDepth, const Vertex& like, glm::vec4 innerColor);
  void CloseBatch();
  void SetState();
  void Draw(const Batch& b);
  void Finish();
  GLuint AtlasTexture(const FontAtlas& atlas);
  const Ramp& RampOf(const std::shared_ptr<Texture>& tex);
  void DrawRamp(const Ramp& ramp, const std::array<glm::vec2, 4>& corners,
                const std::array<glm::vec2, 4>& uvs, glm::vec4 color);

  Shader shader_;  // rounded shapes and shadows
  Shader plain_;   // pictures and text
  Shader flat_;    // one colour per vertex
  GLuint vao_ = 0, vbo_ = 0, white_ = 0, magnifySampler_ = 0;
  Frame frame_;
  Batch open_;  // the batch being recorded
  // Software GL: drawing each batch as it closes, between the UI's own work, costs less than
  // drawing them all at the end (the driver copies memory then); only a partial redraw waits.
  bool immediate_ = true;
  const Shader* program_ = nullptr;
  TextureCache textures_{true};
  std::unordered_map<uint64_t, GLuint> atlases_;
  std::unordered_map<uint64_t, Ramp> ramps_;
  PictureCells cells_;
  std::vector<glm::vec4> parts_;
  int quads_ = 0;
  int batches_ = 0;
  bool ready_ = false;
};

}  // namespace dl
