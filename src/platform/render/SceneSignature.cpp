/*
 * Folds the state the 3D picture depends on into one 64-bit number, giving up with 0 as soon as a
 * playing particle burst is found. Meshes, cameras, lights and settings feed one running hash in
 * turn, so their order counts as well as their values. A new property that affects the picture
 * must be added here, or a stale frame could be reused.
 */
#include "platform/render/SceneSignature.h"

#include <cstring>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace dl {
namespace {

// FNV-1a over the bytes of what is fed in.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes the raw bytes, so T should have no padding: equal values could otherwise hash apart.
    Bytes(&v, sizeof v);
  }
};

void AddMaterial(Hasher& h, const Material& m) {
  h.Add(m.color);
  h.Add(m.textureScale);
  h.Add(m.emission);
  h.Add(m.smoothness);
  h.Add(m.unlit);
  const Texture* t = m.mainTexture.get();
  h.Add(t ? t->id() : 0);
  // The version tells apart two states of one texture, whose id alone would match.
  h.Add(t ? t->version() : 0);
}

}  // namespace

uint64_t SceneSignature(const RenderWorld& world, glm::ivec2 size) {
  // Particles move on their own clock: a frame with any is never the same as the last.
  for (const ParticleBurst* p : world.particles())
    if (p->isPlaying()) return 0;
  Hasher h;
  h.Add(size);
  h.Add(world.playerFieldOfView);
  for (const MeshRenderer* mr : world.meshes()) {
    h.Add(mr);
    h.Add(mr->mesh);
    h.Add(mr->castShadows);
    h.Add(mr->gameObject()->layer);
    h.Add(mr->transform().WorldMatrix());
    AddMaterial(h, mr->material);
  }
  for (const Camera* c : world.cameras()) {
    h.Add(c);
    h.Add(c->transform().WorldMatrix());
    // An unset field of view is hashed as -1, keeping it distinct from real angles.
    h.Add(c->fieldOfView.value_or(-1.0f));
    h.Add(c->nearClipPlane);
    h.Add(c->farClipPlane);
    h.Add(c->orthographic);
    h.Add(c->orthographicSize);
    h.Add(c->depth);
    h.Add(c->clearFlags);
    h.Add(c->backgroundColor);
    h.Add(c->viewport);
    h.Add(c->cullingMask);
  }
  for (const Light* l : world.lights()) {
    h.Add(l);
    h.Add(l->color);
    h.Add(l->intensity);
    h.Add(l->shadows);
    h.Add(l->direction());
  }
  if (const RenderSettings* s = world.settings()) {
    h.Add(s->fog);
    h.Add(s->ambientSky);
    h.Add(s->ambientGround);
    h.Add(s->ambientIntensity);
    h.Add(s->fogColor);
    h.Add(s->fogDensity);
    h.Add(s->skyTop);
    h.Add(s->skyHorizon);
    h.Add(s->groundColor);
  }
  return h.h ? h.h : 1;
}

}  // namespace dl
