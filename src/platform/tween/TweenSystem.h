#pragma once
// Runs every tween of an engine once per frame (Engine::GetSystem<TweenSystem>()).
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace dl {

class Image;

class TweenState : public Trackable {
 public:
  enum class Kind { Scale, Fill };
  Kind kind = Kind::Scale;
  Handle<GameObject> object;  // Scale
  Handle<Image> image;        // Fill
  glm::vec3 fromScale{1.0f};
  float fromFill = 0.0f;
  float target = 0.0f;
  float duration = 0.0f;
  dl::Ease ease = dl::Ease::Default;
  bool realtime = false;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  double startGame = 0.0;
  double startReal = 0.0;
  bool dead = false;

  // The object the tween moves (for a fill: the image's object); null once it is gone.
  GameObject* targetObject() const;
};

class TweenSystem : public System {
 public:
  TweenState* Add(std::unique_ptr<TweenState> s);
  size_t KillFor(const GameObject* obj);
  bool IsTweening(const GameObject* obj) const;
  size_t activeCount() const;

  void Update(Engine& engine) override;

 private:
  static void Apply(TweenState& s, float k);
  std::vector<std::unique_ptr<TweenState>> tweens_;
};

}  // namespace dl
