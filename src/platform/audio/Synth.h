#pragma once
// Renders clip recipes into PCM clips, so the game ships no sound files.
// Rendering is deterministic: the same recipe always gives the same samples.
#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthRecipe.h"

namespace dl {

class Synth {
 public:
  static AudioClipPtr Render(const ClipRecipe& recipe);
};

}  // namespace dl
