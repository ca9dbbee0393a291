#pragma once
// The drawable parts of a scene, kept by the engine as a system: components register while
// they are enabled on an active object, so the renderer never walks the whole object list and
// never sees a disabled or destroyed component. Model only; nothing here touches GL.
#include <algorithm>
#include <vector>

#include "platform/engine/System.h"

namespace dl {

class MeshRenderer;
class Camera;
class Light;
class ParticleBurst;
class RenderSettings;

class RenderWorld : public System {
 public:
  static constexpr float kDefaultFieldOfView = 60.0f;
  // Vertical degrees for cameras that set no field of view of their own; the app keeps it at
  // the player's setting.
  float playerFieldOfView = kDefaultFieldOfView;

  const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleBurst*>& particles() const { return particles_; }
  // The scene's settings: the most recently enabled RenderSettings, or null for defaults.
  RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.back(); }

  // Used by the components' OnEnable/OnDisable.
  template <class T>
  void Add(T* c) {
    List<T>().push_back(c);
  }
  template <class T>
  void Remove(T* c) {
    auto& l = List<T>();
    l.erase(std::remove(l.begin(), l.end(), c), l.end());
  }

 private:
  template <class T>
  std::vector<T*>& List();

  std::vector<MeshRenderer*> meshes_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleBurst*> particles_;
  std::vector<RenderSettings*> settings_;
};

template <>
inline std::vector<MeshRenderer*>& RenderWorld::List<MeshRenderer>() {
  return meshes_;
}
template <>
inline std::vector<Camera*>& RenderWorld::List<Camera>() {
  return cameras_;
}
template <>
inline std::vector<Light*>& RenderWorld::List<Light>() {
  return lights_;
}
template <>
inline std::vector<ParticleBurst*>& RenderWorld::List<ParticleBurst>() {
  return particles_;
}
template <>
inline std::vector<RenderSettings*>& RenderWorld::List<RenderSettings>() {
  return settings_;
}

}  // namespace dl
