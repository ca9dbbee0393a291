#pragma once
// A sound held in memory: interleaved signed 16-bit PCM, mono or stereo. Clips are shared
// (std::shared_ptr) between the holder that names them and the channels playing them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dl {

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  int channels = 1;    // 1 mono, 2 stereo (left, right interleaved)
  bool music = false;  // written to loop seamlessly
  std::vector<int16_t> samples;

  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace dl
