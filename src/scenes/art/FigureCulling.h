#pragma once
// Figures nobody can see do not pose: once a frame, each registered figure's animator writes its
// pose only while the figure is near the main camera (within nearDistance, which also covers the
// mini-map's view, the shadows the figure throws around it and the reach of its sounds) or inside
// the camera's view cone, nearer than its far distance and than the scene's fog lets show. An
// unseen figure's clock, transitions and events go on, stepped every unseenStepInterval frames:
// only what happens beyond nearDistance and out of sight comes a few frames late, and a zombie's
// blow always lands within nearDistance. Without a camera every figure poses every frame.
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace dl {
class Animator;
}

namespace art {

class FigureCulling : public dl::System {
 public:
  float nearDistance = 30.0f;
  int unseenStepInterval = 4;
  float figureRadius = 1.2f;  // of the sphere round a standing figure's middle
  // Wider than any window, so the view cone holds the whole screen.
  float widestAspect = 2.4f;

  void Add(dl::Animator* animator);
  size_t posingCount() const { return posing_; }

  void Update(dl::Engine& engine) override;

 private:
  std::vector<dl::Handle<dl::Animator>> figures_;
  size_t posing_ = 0;
};

}  // namespace art
