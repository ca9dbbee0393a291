#pragma once
// One offscreen GL context and renderer shared by the render tests. Tests that need GL call
// RequireGl() in SetUp and skip with the reason when no context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Framebuffer.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

namespace dl::testing {

struct Gl {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  std::string error;
};

inline Gl& SharedGl() {
  static Gl* gl = [] {
    auto* g = new Gl();  // lives to the end of the process: GL teardown at exit is not worth the risk
    WindowConfig wc;
    wc.offscreen = true;
    g->context = GlContext::Create(wc, &g->error);
    if (g->context) {
      g->renderer = std::make_unique<Renderer>();
      // The 3D shaders too, so one that does not build fails here rather than drawing black.
      if (!g->renderer->Init(&g->error) || !g->renderer->Prepare3D(&g->error)) g->renderer.reset();
    }
    return g;
  }();
  return *gl;
}

// Pixel helpers over a PixelImage (x right, y down).
inline glm::ivec4 PixelAt(const PixelImage& img, int x, int y) {
  const uint8_t* p = img.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline bool Near(glm::ivec4 a, glm::ivec4 b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Writes the picture next to the test binary when DEADLINE_KEEP_SHOTS is set, for a look.
inline void MaybeKeep(const PixelImage& img, const std::string& name) {
  if (!std::getenv("DEADLINE_KEEP_SHOTS")) return;
  WritePng(std::string(DEADLINE_BINARY_DIR) + "/shot_" + name + ".png", img, nullptr);
}

}  // namespace dl::testing

// No context is a machine without GL: skip. A context whose renderer fails to set up (a shader
// that does not compile) is a fault: fail.
#define DL_REQUIRE_GL()                                                                 \
  do {                                                                                  \
    if (!::dl::testing::SharedGl().context)                                             \
      GTEST_SKIP() << "no OpenGL 3.3 context: " << ::dl::testing::SharedGl().error;     \
    ASSERT_TRUE(::dl::testing::SharedGl().renderer) << ::dl::testing::SharedGl().error; \
    ::dl::testing::SharedGl().context->MakeCurrent();                                   \
  } while (0)
