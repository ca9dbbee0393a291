#pragma once
// Draws the 3D part of an engine's scene: every enabled camera by depth, each with sky, lit
// meshes with a directional light's shadows, fog, transparent meshes and particles. Needs a
// current GL context; the model components it reads never need one.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/render/GpuMesh.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/Shader.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyMesh.h"
#include "platform/render/TextureCache.h"

namespace dl {

class Engine;
class Camera;
class MeshRenderer;
class RenderWorld;
class RenderSettings;
struct Material;

// One mesh draw of a frame, for benchmarks that compare the frame with the bare triangles.
struct DrawRecord {
  PrimitiveKind kind;
  int detail;
  glm::mat4 clipFromObject;  // the pass's view-projection times the model
  bool culled;               // back faces culled (closed meshes)
  bool frontClockwise;       // the winding that faced the pass
  glm::mat4 worldFromObject;
  int camera;  // the frame's camera pass, in drawing order; -1 for the shadow map
  // What the lit pass drew it with (unset for the shadow map): the program variant (see
  // kLitVariantDefines), whether blended, and the material's values as its uniforms had them.
  int litVariant = -1;
  bool blended = false;
  glm::vec4 color{1.0f};     // linear
  glm::vec3 emission{0.0f};  // linear
  float smoothness = 0.0f;
  glm::vec2 textureScale{1.0f};
  std::shared_ptr<Texture> texture = nullptr;  // null when the variant is untextured
};

struct SceneStats {
  int cameras = 0;
  int drawCalls = 0;
  int particles = 0;
  int triangles = 0;    // in the cameras' lit passes (not the shadow map's)
  ShadowStats shadows;  // of the last camera with shadows
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  bool Init(std::string* error);
  // Software GL compiles each shader again for every mix of blending, depth and texture state
  // it meets, at the first draw that needs it. This draws each mix the passes use once into
  // one pixel of the bound framebuffer (of the format frames go to), so the first 3D frame
  // does not stall. Needs Init.
  void WarmUp();

  // Draws into the bound framebuffer of `target` pixels. With no camera, clears to `emptyColor`.
  void Render(Engine& engine, glm::ivec2 target, glm::vec4 emptyColor = {0.05f, 0.06f, 0.07f, 1.0f});
  const SceneStats& stats() const { return stats_; }
  void ClearStats() { stats_ = {}; }
  // While set, every mesh draw of the cameras' passes and of the shadow map is appended here.
  void RecordDraws(std::vector<DrawRecord>* out) { record_ = out; }
  // Builds the lit program of a variant (see kLitVariantDefines) with further #define lines.
  static bool BuildLitProgram(Shader& out, int variant, const char* extraDefines, std::string* error);
  // Binds `lit` (a lit program, see BuildLitProgram) with the view, lighting, fog and shadow map
  // of the first perspective camera of the last frame recorded, for world-space meshes (its
  // per-mesh uniforms are left to the caller); false when there was none.
  bool UseRecordedLighting(Shader& lit);
  // That camera's pass (as in DrawRecord::camera), or -1.
  int recordedCamera() const { return recordedCamera_; }

  // Texels along a side of the shadow map (it covers about 60 m around the camera).
  int shadowMapSize = 1024;

 private:
  struct Item {
    MeshRenderer* mr;
    glm::mat4 model;
    float viewDepth;
    int detail;
  };
  // What one camera's pass works from.
  struct View {
    glm::ivec4 viewport;  // x, y, w, h in pixels
    glm::mat4 view, proj, viewProj;
    glm::vec3 camPos, camFwd;
    float pixelsPerUnitAtOne;  // screen pixels per world unit at view depth 1 (or everywhere, orthographic)
    bool orthographic;
    const RenderSettings* settings;
    glm::vec3 lightDir, lightColor;
    float fogDensity;
    bool shadows;
    glm::mat4 lightViewProj{1.0f};
  };
  // Each mesh's world matrix for this frame, and how long it has not moved.
  void TrackMovement(RenderWorld& world);
  // A camera's pass in its steps, in order.
  void DrawCamera(Camera& cam, RenderWorld& world, glm::ivec2 target);
  View SetUpView(const Camera& cam, RenderWorld& world, glm::ivec2 target) const;
  void Collect(const Camera& cam, RenderWorld& world, const View& v);
  void DrawShadows(View& v);
  void Clear(const Camera& cam, const View& v);
  void DrawLit(const View& v, bool blended);
  void DrawSky(const View& v);
  // The largest opaque outlines on screen into skyOutlines_, largest first.
  void SkyOutlines(const View& v);
  void DrawParticles(RenderWorld& world, const View& v);
  void DrawItem(const Item& it, const View& v);
  // Whether any of the item may lie in the shadow map's box (when the view has shadows).
  static bool InShadowReach(const Item& it, const View& v);
  void SetViewUniforms(Shader& lit, const View& v) const;

  // One lit program per variant (see kLitVariantDefines); the draw loop switches as it goes.
  static constexpr int kLitVariants = 10;
  // Meshes drawn between two hand-overs of the pass to the driver (see DrawLit).
  static constexpr int kDrawsPerFlush = 48;
  static int LitVariant(const Material& m, bool textured, bool shadowed);
  Shader lit_[kLitVariants];
  Shader sky_, skyGrid_;
  // The lit shaders' per-mesh uniforms, looked up once (hundreds of meshes a frame).
  struct ItemUniforms {
    GLint model, normalMat, color, texScale, emission, smooth;
  } itemLoc_[kLitVariants]{};
  int litInUse_ = -1;
  PrimitiveMeshes meshes_;
  ShadowPass shadowPass_;
  TextureCache textures_;
  GLuint skyVao_ = 0, skyVbo_ = 0;
  SkyMesh skyMesh_;
  std::vector<ScreenPolygon> skyOutlines_;
  ParticlePass particles_;
  std::vector<Item> items_;
  std::vector<const Item*> opaque_, blended_;
  std::vector<ShadowCaster> casters_;
  SceneStats stats_;
  std::vector<DrawRecord>* record_ = nullptr;
  View recordedView_{};
  int recordedCamera_ = -1;
  std::shared_ptr<Texture> warmTexture_;
  bool ready_ = false;
};

}  // namespace dl
