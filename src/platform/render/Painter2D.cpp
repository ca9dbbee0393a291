#include "platform/render/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/engine/Assert.h"
#include "platform/render/Font.h"
#include "platform/render/TextureCache.h"

namespace dl {
namespace {

// Maps window pixels to clip space and flips y, because pixel rows count downwards: on an 800x600
// target, (400, 150) becomes (0, 0.5). The mode arrives as a float like every other attribute, so
// 0.5 is added before truncation to get the exact integer back. The flat outputs are equal on all
// vertices of a shape and need no interpolation.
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

// Solid fills, and gradients as colours per vertex.
constexpr const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() {
  oColor = vColor;
}
)";

// Texel rows of a picture whose columns all agree, or none.
std::vector<glm::vec4> RampRows(const Texture& tex) {
  constexpr int kMaxRows = 1024;  // a band a row: taller pictures stay pictures
  const int w = tex.width(), h = tex.height();
  if (w <= 0 || h <= 0 || h > kMaxRows) return {};
  const std::vector<uint8_t>& px = tex.pixels();
  std::vector<glm::vec4> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 1; x < w; ++x)
      if (!std::equal(row, row + 4, row + x * 4)) return {};
    rows[static_cast<size_t>(y)] = glm::vec4(row[0], row[1], row[2], row[3]) / 255.0f;
  }
  return rows;
}

// Whether an axis-aligned quad shows every texel of its uv span at a pixel or more (with a
// margin for the driver's level-of-detail estimate): then the picture's first level is all it reads.
bool Magnified(const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv, glm::ivec2 texSize) {
  const bool axisAligned = std::abs(p[0].x - p[1].x) < 0.01f && std::abs(p[1].y - p[2].y) < 0.01f &&
                           std::abs(uv[0].x - uv[1].x) < 1e-6f && std::abs(uv[1].y - uv[2].y) < 1e-6f;
  if (!axisAligned) return false;
  const float texelsX = std::abs(uv[2].x - uv[1].x) * static_cast<float>(texSize.x);
  const float texelsY = std::abs(uv[0].y - uv[1].y) * static_cast<float>(texSize.y);
  return texelsX <= 0.9f * std::abs(p[2].x - p[1].x) && texelsY <= 0.9f * std::abs(p[0].y - p[1].y);
}

// A picture's identity and pixels' version: the same GL texture is refilled when they change.
uint64_t ContentKey(const Texture& tex) {
  return (tex.id() * 0x9E3779B97F4A7C15ull) ^ tex.version();
}

}  // namespace

Painter2D::Painter2D() = default;

Painter2D::~Painter2D() {
  for (auto& [k, id] : atlases_) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
  if (magnifySampler_) glDeleteSamplers(1, &magnifySampler_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Painter2D::Init(std::string* error) {
  if (ready_) return true;
  if (!shader_.Build(kVertex, kFragment, error) || !plain_.Build(kVertex, kPlainFragment, error) ||
      !flat_.Build(kVertex, kFlatFragment, error))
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
  // Pictures drawn larger than their texels: the same picture without the level-of-detail work.
  glGenSamplers(1, &magnifySampler_);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(magnifySampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  ready_ = true;
  return true;
}

void Painter2D::Begin(glm::ivec2 size, bool record) {
  immediate_ = !record;
  program_ = nullptr;
  frame_.size = glm::max(size, glm::ivec2(1));
  frame_.verts.clear();
  frame_.batches.clear();
  open_ = Batch{};
  quads_ = 0;
  batches_ = 0;
  if (immediate_) SetState();
  // Atlases of sizes the font dropped are not reused; keep the upload count bounded.
  if (atlases_.size() > 48) {
    for (auto& [k, id] : atlases_) glDeleteTextures(1, &id);
    atlases_.clear();
  }
  // Last frame's pictures that nobody holds any more (this frame's stay until it is drawn).
  textures_.Sweep();
  for (auto it = ramps_.begin(); it != ramps_.end();) it = it->second.tex.expired() ? ramps_.erase(it) : ++it;
}

void Painter2D::Record() {
  DL_ASSERT(!immediate_, "Record() closes a frame begun with record: an immediate one has drawn already");
  CloseBatch();
}

void Painter2D::End() {
  CloseBatch();
  if (immediate_)
    Finish();
  else
    Submit();
}

void Painter2D::Use(Kind kind, GLuint texture, bool magnified, uint64_t content) {
  if (kind != Kind::Picture) {
    texture = kind == Kind::Shapes ? white_ : 0;
    magnified = false;
    content = 0;
  }
  if (kind != open_.kind || texture != open_.texture || magnified != open_.magnified ||
      content != open_.content) {
    CloseBatch();
    open_ = {kind, texture, magnified, false, content, frame_.verts.size(), 0};
  }
}

void Painter2D::CloseBatch() {
  open_.count = frame_.verts.size() - open_.first;
  if (open_.count == 0) return;
  // Opaque fills (a backdrop) replace what is under them: blending would read every pixel back.
  open_.opaque = open_.kind == Kind::Flat;
  for (size_t i = open_.first; i < frame_.verts.size() && open_.opaque; ++i)
    open_.opaque = frame_.verts[i].color.a >= 1.0f;
  frame_.batches.push_back(open_);
  if (immediate_) Draw(open_);
  open_ = {open_.kind, open_.texture, open_.magnified, false, open_.content, frame_.verts.size(), 0};
}

void Painter2D::SetState() {
  const glm::ivec2 size = frame_.size;
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha in, and the target's alpha kept opaque for screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (Shader* sh : {&plain_, &shader_, &flat_}) {
    sh->Use();
    sh->Set("uScreen", glm::vec2(size));
    sh->Set("uTex", 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void Painter2D::Submit(const glm::ivec4* clip) {
  batches_ = 0;
  if (frame_.batches.empty()) return;
  SetState();
  glm::vec4 box(0, 0, frame_.size);
  if (clip) {
    box = glm::vec4(*clip);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip->x, frame_.size.y - clip->w, clip->z - clip->x, clip->w - clip->y);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  program_ = nullptr;
  for (const Batch& b : frame_.batches) {
    if (clip) {  // batches wholly outside the clip cost a draw call for nothing
      glm::vec2 lo(1e30f), hi(-1e30f);
      for (size_t i = b.first; i < b.first + b.count; ++i) {
        lo = glm::min(lo, frame_.verts[i].pos);
        hi = glm::max(hi, frame_.verts[i].pos);
      }
      if (hi.x < box.x || hi.y < box.y || lo.x > box.z || lo.y > box.w) continue;
    }
    Draw(b);
  }
  Finish();
}

void Painter2D::Finish() {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindSampler(0, 0);
}

void Painter2D::Draw(const Batch& b) {
  const Shader* want = b.kind == Kind::Flat ? &flat_ : b.kind == Kind::Shapes ? &shader_ : &plain_;
  if (want != program_) {
    want->Use();
    program_ = want;
  }
  if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
  glBindSampler(0, b.magnified ? magnifySampler_ : 0);
  // The target's alpha stays as blending leaves it.
  if (b.opaque) {
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  }
  // A batch at a time: software GL copies a buffer into fresh memory on each upload, and one
  // of a whole frame is large enough to be mapped and unmapped from the system every frame.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count * sizeof(Vertex)),
               frame_.verts.data() + b.first, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.count));
  if (b.opaque) {
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  ++batches_;
}

glm::ivec4 Painter2D::Changed(const Frame& before, const Frame& after) {
  const glm::ivec4 all(0, 0, after.size.x, after.size.y);
  if (before.size != after.size || before.batches.size() != after.batches.size()) return all;
  glm::vec2 lo(1e30f), hi(-1e30f);
  auto cover = [&](const Frame& f, size_t first, size_t count) {
    for (size_t i = first; i < first + count; ++i) {
      lo = glm::min(lo, f.verts[i].pos);
      hi = glm::max(hi, f.verts[i].pos);
    }
  };
  for (size_t k = 0; k < after.batches.size(); ++k) {
    const Batch &a = before.batches[k], &b = after.batches[k];
    if (a.kind != b.kind || a.texture != b.texture || a.magnified != b.magnified || a.content != b.content ||
        a.count != b.count) {
      cover(before, a.first, a.count);
      cover(after, b.first, b.count);
      continue;
    }
    // Triangle by triangle: a moving label repaints where it was and where it is.
    for (size_t t = 0; t < b.count; t += 3) {
      const size_t n = std::min<size_t>(3, b.count - t);
      if (std::memcmp(&before.verts[a.first + t], &after.verts[b.first + t], n * sizeof(Vertex)) == 0)
        continue;
      cover(before, a.first + t, n);
      cover(after, b.first + t, n);
    }
  }
  if (hi.x < lo.x) return {0, 0, -1, -1};
  // Anti-aliased edges and filtered glyphs reach a pixel past their vertices.
  const glm::ivec4 box(glm::floor(lo) - 2.0f, glm::ceil(hi) + 2.0f);
  return {std::max(box.x, 0), std::max(box.y, 0), std::min(box.z, all.z), std::min(box.w, all.w)};
}

void Painter2D::PushRect(glm::vec2 a, glm::vec2 b, const Vertex& like) {
  const glm::vec2 p[4] = {{a.x, b.y}, a, {b.x, a.y}, b};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    Vertex v = like;
    v.pos = p[i];
    v.local = p[i] - like.local;  // like.local holds the shape's centre
    Push(v);
  }
}

void Painter2D::PushShape(glm::vec2 lo, glm::vec2 hi, glm::vec2 centre, glm::vec2 shapeMin,
                          glm::vec2 shapeMax, float plainDepth, const Vertex& like, glm::vec4 innerColor) {
  Vertex edge = like;
  edge.local = centre;
  const glm::vec2 in0 = shapeMin + plainDepth, in1 = shapeMax - plainDepth;
  if (in1.x - in0.x < 1.0f || in1.y - in0.y < 1.0f) {
    Use(Kind::Shapes);
    PushRect(lo, hi, edge);
    return;
  }
  // The band along the edge: top, bottom, left and right strips around the plain middle.
  Use(Kind::Shapes);
  PushRect(lo, {hi.x, in0.y}, edge);
  PushRect({lo.x, in1.y}, hi, edge);
  PushRect({lo.x, in0.y}, {in0.x, in1.y}, edge);
  PushRect({in1.x, in0.y}, {hi.x, in1.y}, edge);
  if (innerColor.a <= 0.0f) return;
  Use(Kind::Flat);
  PushRect(in0, in1, {{}, {0, 0}, innerColor, centre, {}, 0, 0, {}, ModeSolid});
}

void Painter2D::Rect(glm::vec2 a, glm::vec2 b, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  Use(Kind::Flat);
  PushRect(a, b, {{}, {0, 0}, color, {}, {}, 0, 0, {}, ModeSolid});
  ++quads_;
}

void Painter2D::RoundedRect(glm::vec2 a, glm::vec2 b, float radius, glm::vec4 color, float borderWidth,
                            glm::vec4 borderColor) {
  if (color.a <= 0.0f && (borderWidth <= 0.0f || borderColor.a <= 0.0f)) return;
  const glm::vec2 c = (a + b) * 0.5f, half = glm::abs(b - a) * 0.5f;
  const float r = glm::clamp(radius, 0.0f, std::min(half.x, half.y));
  // One pixel of margin so the anti-aliased edge is not cut off.
  const glm::vec2 lo = glm::min(a, b) - 1.0f, hi = glm::max(a, b) + 1.0f;
  // Deeper than the corner radius and the border with its anti-aliasing (under 1.1 pixels), a
  // pixel is the fill colour exactly.
  const float plain = std::max(r, std::max(borderWidth, 0.0f) + 2.0f);
  PushShape(lo, hi, c, glm::min(a, b), glm::max(a, b), plain,
            {{}, {0, 0}, color, {}, half, r, borderWidth, borderColor, ModeRounded}, color);
  ++quads_;
}

void Painter2D::Shadow(glm::vec2 a, glm::vec2 b, float radius, float blur, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  const glm::vec2 c = (a + b) * 0.5f, half = glm::abs(b - a) * 0.5f;
  const float r = glm::clamp(radius, 0.0f, std::min(half.x, half.y));
  const glm::vec2 lo = glm::min(a, b) - blur - 1.0f, hi = glm::max(a, b) + blur + 1.0f;
  const float soft = std::max(blur, 0.5f);
  // Deeper than the radius and the blur the shadow is at its full colour.
  PushShape(lo, hi, c, glm::min(a, b), glm::max(a, b), std::max(r, soft) + 0.5f,
            {{}, {0, 0}, color, {}, half, r, soft, {}, ModeShadow}, color);
  ++quads_;
}

void Painter2D::Quad(const std::array<glm::vec2, 4>& p, const std::array<glm::vec2, 4>& uv,
                     const std::shared_ptr<Texture>& tex, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  const GLuint id = textures_.Get(tex);
  const bool magnified = id && Magnified(p, uv, {tex->width(), tex->height()});
  if (magnified) {
    if (const Ramp& ramp = RampOf(tex); !ramp.rows.empty()) {
      DrawRamp(ramp, p, uv, color);
      ++quads_;
      return;
    }
  }
  if (id)
    Use(Kind::Picture, id, magnified, ContentKey(*tex));
  else
    Use(Kind::Flat);
  const float mode = id ? ModeTexture : ModeSolid;
  if (id && PictureCells::Worth(p, uv)) {
    // Only the cells that can show a texel (see PictureCells.h), with the filter's reach: a
    // mip level n texels of the picture to the pixel averages up to twice n on each side.
    const glm::vec2 size(tex->width(), tex->height());
    const float perPixel = std::max(glm::length((uv[2] - uv[1]) * size) / glm::length(p[2] - p[1]),
                                    glm::length((uv[0] - uv[1]) * size) / glm::length(p[0] - p[1]));
    cells_.Parts(*tex, uv, magnified ? 0.0f : 4.0f * std::ceil(std::max(perPixel, 1.0f)), &parts_);
    auto at = [&](const std::array<glm::vec2, 4>& c, float s, float t) {
      return c[1] + (c[2] - c[1]) * s + (c[0] - c[1]) * t;
    };
    for (const glm::vec4& r : parts_) {
      const glm::vec2 st[4] = {{r.x, r.w}, {r.x, r.y}, {r.z, r.y}, {r.z, r.w}};
      for (int i : {0, 1, 2, 0, 2, 3})
        Push({at(p, st[i].x, st[i].y), at(uv, st[i].x, st[i].y), color, {}, {}, 0, 0, {}, mode});
    }
    ++quads_;
    return;
  }
  for (int i : {0, 1, 2, 0, 2, 3}) Push({p[i], uv[i], color, {}, {}, 0, 0, {}, mode});
  ++quads_;
}

void Painter2D::Fan(const std::vector<glm::vec2>& pts, const std::vector<glm::vec2>* uvs,
                    const std::shared_ptr<Texture>& tex, glm::vec4 color) {
  if (pts.size() < 3 || color.a <= 0.0f) return;
  const GLuint id = uvs ? textures_.Get(tex) : 0;
  if (id)
    Use(Kind::Picture, id, false, ContentKey(*tex));
  else
    Use(Kind::Flat);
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
  atlases_[atlas.id] = id;
  return id;
}

void Painter2D::Text(Font& font, std::string_view text, const TextStyle& style, glm::vec2 origin,
                     glm::vec2 box, glm::vec4 color, glm::vec2 xAxis, glm::vec2 yAxis, float quadScale) {
  if (text.empty() || color.a <= 0.0f) return;
  const TextLayoutResult lay = LayoutText(font, text, style, box);
  if (!lay.atlas || lay.glyphs.empty()) return;
  const GLuint tex = AtlasTexture(*lay.atlas);
  Use(Kind::Picture, tex, false, lay.atlas->id | (uint64_t{1} << 63));
  auto map = [&](glm::vec2 p) { return origin + xAxis * (p.x * quadScale) + yAxis * (p.y * quadScale); };
  for (const PlacedGlyph& g : lay.glyphs) {
    const glm::vec2 p[4] = {map({g.p0.x, g.p1.y}), map(g.p0), map({g.p1.x, g.p0.y}), map(g.p1)};
    const glm::vec2 uv[4] = {{g.uv0.x, g.uv1.y}, g.uv0, {g.uv1.x, g.uv0.y}, g.uv1};
    for (int i : {0, 1, 2, 0, 2, 3}) Push({p[i], uv[i], color, {}, {}, 0, 0, {}, ModeCoverage});
    ++quads_;
  }
}

const Painter2D::Ramp& Painter2D::RampOf(const std::shared_ptr<Texture>& tex) {
  Ramp& r = ramps_[tex->id()];
  if (r.tex.expired() || r.version != tex->version()) {
    r.tex = tex;
    r.version = tex->version();
    r.rows = RampRows(*tex);
  }
  return r;
}

void Painter2D::DrawRamp(const Ramp& ramp, const std::array<glm::vec2, 4>& p,
                         const std::array<glm::vec2, 4>& uv, glm::vec4 color) {
  // Linear filtering of the rows is a line between texel centres, clamped at the ends: bands
  // from centre to centre, coloured at their edges, give the same pixels without a texture.
  const int h = static_cast<int>(ramp.rows.size());
  const float x0 = p[1].x, x1 = p[2].x, yTop = p[1].y, yBottom = p[0].y;
  const float vTop = uv[1].y, vBottom = uv[0].y;
  auto colourAt = [&](float v) {
    const float s = std::clamp(v * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
    const int i = std::min(static_cast<int>(s), h - 1);
    const glm::vec4 c =
        i + 1 < h ? glm::mix(ramp.rows[i], ramp.rows[i + 1], s - static_cast<float>(i)) : ramp.rows[i];
    return c * color;
  };
  Use(Kind::Flat);
  if (std::abs(vBottom - vTop) < 1e-6f) {  // one row stretched: a single colour
    const glm::vec4 c = colourAt(vTop);
    PushRect(p[1], p[3], {{}, {0, 0}, c, {}, {}, 0, 0, {}, ModeSolid});
    return;
  }
  auto yAt = [&](float v) { return yTop + (v - vTop) / (vBottom - vTop) * (yBottom - yTop); };
  auto band = [&](float va, float vb) {
    const float ya = yAt(va), yb = yAt(vb);
    const glm::vec4 ca = colourAt(va), cb = colourAt(vb);
    const Vertex corners[4] = {{{x0, yb}, {}, cb, {}, {}, 0, 0, {}, ModeSolid},
                               {{x0, ya}, {}, ca, {}, {}, 0, 0, {}, ModeSolid},
                               {{x1, ya}, {}, ca, {}, {}, 0, 0, {}, ModeSolid},
                               {{x1, yb}, {}, cb, {}, {}, 0, 0, {}, ModeSolid}};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(corners[i]);
  };
  // Texel centres strictly inside the span, in the order from the top edge to the bottom.
  const float lo = std::min(vTop, vBottom), hi = std::max(vTop, vBottom);
  const int first = static_cast<int>(std::ceil(lo * h - 0.5f)),
            last = static_cast<int>(std::floor(hi * h - 0.5f));
  std::vector<float> stops{vTop};
  for (int i = first; i <= last; ++i) {
    const float v = (static_cast<float>(i) + 0.5f) / static_cast<float>(h);
    if (v > lo && v < hi) stops.push_back(v);
  }
  if (vTop > vBottom) std::reverse(stops.begin() + 1, stops.end());
  stops.push_back(vBottom);
  // Software GL pays for each thin band across the screen: a band spans as many stops as a
  // straight line through them keeps within half a step of 8-bit colour.
  std::vector<glm::vec4> colours;
  colours.reserve(stops.size());
  for (float v : stops) colours.push_back(colourAt(v));
  constexpr float kTolerance = 1.0f / 255.0f;
  auto straight = [&](size_t a, size_t b) {
    for (size_t k = a + 1; k < b; ++k) {
      const float f = (stops[k] - stops[a]) / (stops[b] - stops[a]);
      const glm::vec4 d = glm::abs(glm::mix(colours[a], colours[b], f) - colours[k]);
      if (std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > kTolerance) return false;
    }
    return true;
  };
  for (size_t a = 0; a + 1 < stops.size();) {
    size_t b = a + 1;
    while (b + 1 < stops.size() && straight(a, b + 1)) ++b;
    band(stops[a], stops[b]);
    a = b;
  }
}

// Works without Init() or a GL context of its own, as it only runs the layout, unwrapped in a box
// too large to matter.
glm::vec2 Painter2D::MeasureText(Font& font, std::string_view text, float pixelSize) {
  TextStyle s;
  s.pixelSize = pixelSize;
  s.wrap = false;
  return LayoutText(font, text, s, {1e6f, 1e6f}).size;
}

}  // namespace dl
