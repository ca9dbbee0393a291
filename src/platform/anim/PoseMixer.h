#pragma once
// What Animation and Animator share: binding clips to the objects under a root, blending
// weighted samples of several clips, writing the result to the objects' local transforms, and
// finding the clip events a playhead passed. Not a component; each player owns one.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace dl {

class PoseMixer {
 public:
  // `root` is the animated object; paths are resolved below it.
  void SetRoot(GameObject* root) { root_ = root; }

  // Resolves the clip's paths (once per clip) and returns its binding index. The first time an
  // object is bound, its current local transform becomes its rest pose: channels a clip does
  // not drive read the rest value, and weights that add up to less than 1 are filled with it.
  // A path with no object is logged once and skipped.
  int Bind(const ClipPtr& clip);
  const ClipPtr& clip(int bound) const { return bound_[static_cast<size_t>(bound)].clip; }

  // One frame: Begin, Accumulate each playing clip at its local time (0..length), Apply.
  void Begin();
  void Accumulate(int bound, float localTime, float weight);
  // Objects destroyed since binding are skipped.
  void Apply();

  size_t targetCount() const { return targets_.size(); }

 private:
  struct Target {
    Handle<GameObject> object;
    glm::vec3 restPosition{0.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restEuler{0.0f};  // degrees
    glm::vec3 restScale{1.0f};
    // This frame's weighted sums.
    glm::vec3 position{0.0f};
    glm::vec4 rotation{0.0f};
    glm::vec3 scale{0.0f};
    float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
    bool touched = false;
  };
  struct Channel {
    int target;
    AnimProperty property;
    const AnimationCurve* curve;
  };
  struct Bound {
    ClipPtr clip;
    std::vector<Channel> channels;  // grouped by target
  };

  int TargetFor(GameObject* object);
  GameObject* Resolve(std::string_view path) const;

  Handle<GameObject> root_;
  std::vector<Target> targets_;
  std::vector<Bound> bound_;
  std::vector<int> touched_;
};

// The events a playhead passes going from `from` to `to` (seconds since the clip started, not
// wrapped): each event fires once per pass of a looping clip, once each way of a ping-pong, and
// once in all for a clamped clip. `fromStart` includes events at exactly `from` (the first
// frame of a fresh start, so an event at 0 fires).
void CollectClipEvents(const AnimationClip& clip, float from, float to, bool fromStart,
                       std::vector<std::string>& out);

// Handlers for clip events, by event name.
class ClipEventHandlers {
 public:
  void Add(std::string eventName, std::function<void()> fn) {
    handlers_.push_back({std::move(eventName), std::move(fn)});
  }
  void Clear(std::string_view eventName);
  // Calls the handlers of each name in order. Handlers may play, stop, destroy (which waits for
  // the end of the frame) or add handlers.
  void Fire(const std::vector<std::string>& names) const;
  bool empty() const { return handlers_.empty(); }

 private:
  struct Entry {
    std::string name;
    std::function<void()> fn;
  };
  std::vector<Entry> handlers_;
};

}  // namespace dl
