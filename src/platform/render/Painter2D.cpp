#include "platform/render/Painter2D.h"

#include <cstddef>

#include "platform/render/Font.h"
#include "platform/render/TextureCache.h"

namespace dl {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec2 aRadiusBorder;
layout(location = 6) in vec4 aBorderColor;
layout(location = 7) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec2 vRadiusBorder;
flat out vec4 vBorderColor;
flat out int vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vRadiusBorder = aRadiusBorder;
  vBorderColor = aBorderColor;
  vMode = int(aMode + 0.5);
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec2 vRadiusBorder;
flat in vec4 vBorderColor;
flat in int vMode;
uniform sampler2D uTex;
out vec4 oColor;
float RoundedDistance(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  // One texture read and one distance for every kind of quad: software GL runs each branch a
  // fragment could take, so the kinds share their work (solid and shape quads read white).
  vec4 t = texture(uTex, vUv);
  vec4 c = vMode == 2 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
  if (vMode >= 3) {
    float d = RoundedDistance(vLocal, vHalf, vRadiusBorder.x);
    if (vMode == 3) {
      float aa = fwidth(d) * 0.75;
      float inside = 1.0 - smoothstep(-aa, aa, d);
      if (vRadiusBorder.y > 0.0) {
        float b = smoothstep(-vRadiusBorder.y - aa, -vRadiusBorder.y + aa, d);
        c = mix(c, vBorderColor, b);
      }
      c.a *= inside;
    } else {
      // Shadow: vRadiusBorder.y is the blur.
      float a = 1.0 - smoothstep(-vRadiusBorder.y, vRadiusBorder.y, d);
      c.a *= a * a;
    }
  }
  oColor = c;
}
)";

// Textured quads and text: all a batch of a picture or a font atlas holds. Software GL pays
// for every line of a shader on every fragment, so these skip the shapes' distance work.
constexpr const char* kPlainFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec2 vRadiusBorder;
flat in vec4 vBorderColor;
flat in int vMode;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  oColor = vMode == 2 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

}  // namespace

Painter2D::Painter2D() = default;

Painter2D::~Painter2D() {
  for (auto& [k, id] : atlases_) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Painter2D::Init(std::string* error) {
  if (ready_) return true;
  if (!shader_.Build(kVertex, kFragment, error) || !plain_.Build(kVertex, kPlainFragment, error))
    return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  auto attr = [&](GLuint loc, GLint n, size_t off) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  };
  attr(0, 2, offsetof(Vertex, pos));
  attr(1, 2, offsetof(Vertex, uv));
  attr(2, 4, offsetof(Vertex, color));
  attr(3, 2, offsetof(Vertex, local));
  attr(4, 2, offsetof(Vertex, half));
  attr(5, 2, offsetof(Vertex, radius));  // radius and border are adjacent
  attr(6, 4, offsetof(Vertex, borderColor));
  attr(7, 1, offsetof(Vertex, mode));
  glBindVertexArray(0);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  UploadWithMips(GL_RGBA8, 1, 1, white);
  SetUiSampler();
  ready_ = true;
  return true;
}

void Painter2D::Begin(glm::ivec2 size) {
  size_ = glm::max(size, glm::ivec2(1));
  quads_ = 0;
  verts_.clear();
  currentTex_ = white_;
  glViewport(0, 0, size_.x, size_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Straight alpha in, and the target's alpha kept opaque for screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (Shader* sh : {&plain_, &shader_}) {
    sh->Use();
    sh->Set("uScreen", glm::vec2(size_));
    sh->Set("uTex", 0);
  }
  shapes_ = true;
  glActiveTexture(GL_TEXTURE0);
}

void Painter2D::End() {
  Flush();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  textures_.Sweep();
  // Atlases of sizes the font dropped are not reused; keep the upload count bounded.
  if (atlases_.size() > 48) {
    for (auto& [k, id] : atlases_) glDeleteTextures(1, &id);
    atlases_.clear();
  }
}

void Painter2D::Use(GLuint texture) {
  if (!texture) texture = white_;
  if (texture != currentTex_) {
    Flush();
    currentTex_ = texture;
  }
}

void Painter2D::Flush() {
  if (verts_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(),
               GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_2D, currentTex_);
  // Shapes and solids draw with the white texture; any other holds pictures or glyphs only.
  if ((currentTex_ == white_) != shapes_) {
    shapes_ = currentTex_ == white_;
    (shapes_ ? shader_ : plain_).Use();
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  verts_.clear();
}

void Painter2D::Rect(glm::vec2 a, glm::vec2 b, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  Use(white_);
  const glm::vec2 p[4] = {{a.x, b.y}, a, {b.x, a.y}, b};
  for (int i : {0, 1, 2, 0, 2, 3}) Push({p[i], {0, 0}, color, {}, {}, 0, 0, {}, ModeSolid});
  ++quads_;
}

void Painter2D::RoundedRect(glm::vec2 a, glm::vec2 b, float radius, glm::vec4 color, float borderWidth,
                            glm::vec4 borderColor) {
  if (color.a <= 0.0f && (borderWidth <= 0.0f || borderColor.a <= 0.0f)) return;
  Use(white_);
  const glm::vec2 c = (a + b) * 0.5f, half = glm::abs(b - a) * 0.5f;
  const float r = glm::clamp(radius, 0.0f, std::min(half.x, half.y));
  // One pixel of margin so the anti-aliased edge is not cut off.
  const glm::vec2 lo = glm::min(a, b) - 1.0f, hi = glm::max(a, b) + 1.0f;
  const glm::vec2 p[4] = {{lo.x, hi.y}, lo, {hi.x, lo.y}, hi};
  for (int i : {0, 1, 2, 0, 2, 3})
    Push({p[i], {0, 0}, color, p[i] - c, half, r, borderWidth, borderColor, ModeRounded});
  ++quads_;
}

void Painter2D::Shadow(glm::vec2 a, glm::vec2 b, float radius, float blur, glm::vec4 color) {
  Use(white_);
  const glm::vec2 c = (a + b) * 0.5f, half = glm::abs(b - a) * 0.5f;
  const float r = glm::clamp(radius, 0.0f, std::min(half.x, half.y));
  const glm::vec2 lo = glm::min(a, b) - blur - 1.0f, hi = glm::max(a, b) + blur + 1.0f;
  const glm::vec2 p[4] = {{lo.x, hi.y}, lo, {hi.x, lo.y}, hi};
  for (int i : {0, 1, 2, 0, 2, 3})
    Push({p[i], {0, 0}, color, p[i] - c, half, r, std::max(blur, 0.5f), {}, ModeShadow});
  ++quads_;
}

void Painter2D::Quad(const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv,
                     const std::shared_ptr<Texture>& tex, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  const GLuint id = textures_.Get(tex);
  Use(id);
  const float mode = id ? ModeTexture : ModeSolid;
  for (int i : {0, 1, 2, 0, 2, 3}) Push({p[i], uv[i], color, {}, {}, 0, 0, {}, mode});
  ++quads_;
}

void Painter2D::Fan(const std::vector<glm::vec2>& pts, const std::vector<glm::vec2>* uvs,
                    const std::shared_ptr<Texture>& tex, glm::vec4 color) {
  if (pts.size() < 3 || color.a <= 0.0f) return;
  const GLuint id = uvs ? textures_.Get(tex) : 0;
  Use(id);
  const float mode = id ? ModeTexture : ModeSolid;
  auto uvAt = [&](size_t i) { return uvs && i < uvs->size() ? (*uvs)[i] : glm::vec2(0); };
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    Push({pts[0], uvAt(0), color, {}, {}, 0, 0, {}, mode});
    Push({pts[i], uvAt(i), color, {}, {}, 0, 0, {}, mode});
    Push({pts[i + 1], uvAt(i + 1), color, {}, {}, 0, 0, {}, mode});
  }
  ++quads_;
}

GLuint Painter2D::AtlasTexture(const FontAtlas& atlas) {
  auto it = atlases_.find(atlas.id);
  if (it != atlases_.end()) return it->second;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.coverage.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, currentTex_);
  atlases_[atlas.id] = id;
  return id;
}

void Painter2D::Text(Font& font, std::string_view text, const TextStyle& style, glm::vec2 origin,
                     glm::vec2 box, glm::vec4 color, glm::vec2 xAxis, glm::vec2 yAxis, float quadScale) {
  if (text.empty() || color.a <= 0.0f) return;
  const TextLayoutResult lay = LayoutText(font, text, style, box);
  if (!lay.atlas || lay.glyphs.empty()) return;
  const GLuint tex = AtlasTexture(*lay.atlas);
  Use(tex);
  auto map = [&](glm::vec2 p) { return origin + xAxis * (p.x * quadScale) + yAxis * (p.y * quadScale); };
  for (const PlacedGlyph& g : lay.glyphs) {
    const glm::vec2 p[4] = {map({g.p0.x, g.p1.y}), map(g.p0), map({g.p1.x, g.p0.y}), map(g.p1)};
    const glm::vec2 uv[4] = {{g.uv0.x, g.uv1.y}, g.uv0, {g.uv1.x, g.uv0.y}, g.uv1};
    for (int i : {0, 1, 2, 0, 2, 3}) Push({p[i], uv[i], color, {}, {}, 0, 0, {}, ModeCoverage});
    ++quads_;
  }
}

glm::vec2 Painter2D::MeasureText(Font& font, std::string_view text, float pixelSize) {
  TextStyle s;
  s.pixelSize = pixelSize;
  s.wrap = false;
  return LayoutText(font, text, s, {1e6f, 1e6f}).size;
}

}  // namespace dl
