#pragma once
// Renders clip recipes into PCM clips, so the game ships no sound files.
// Rendering is deterministic: the same recipe always gives the same samples.
#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthRecipe.h"

namespace dl {

class Synth {
 public:
  // Renders now, at the recipe's rate.
  static AudioClipPtr Render(const ClipRecipe& recipe);
  // A lazy clip: rendered at whatever rate it is first asked for (see AudioClip).
  static AudioClipPtr Lazy(ClipRecipe recipe);
  // Seconds of sound the recipe makes.
  static double Length(const ClipRecipe& recipe);
  // The interleaved PCM of the recipe at `rate`.
  static std::vector<int16_t> RenderPcm(const ClipRecipe& recipe, int rate);
};

}  // namespace dl
