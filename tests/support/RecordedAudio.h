#pragma once
// The audio utility playing into a backend that writes down what it was asked to play, and short
// silent clips known by name, for tests that listen to what a component plays. Engine only, so
// that both the kit's tests and the game's may use it.
#include <memory>
#include <string>

#include "platform/audio/AudioUtility.h"
#include "platform/audio/RecordingBackend.h"

namespace dltest {

// A twentieth of a second of silence, named as the backend's log will name it.
inline dl::AudioClipPtr Clip(const std::string& name) {
  auto c = std::make_shared<dl::AudioClip>();
  c->name = name;
  c->samples.assign(2205, 0);
  return c;
}

// Opens the utility (music and every effect channel) on a recording backend that fills `log`.
inline void OpenRecordedAudio(const std::shared_ptr<dl::test::BackendLog>& log) {
  dl::AudioOptions o;
  o.openDevice = [log] {
    return std::make_unique<dl::test::RecordingBackend>(log, 1 + dl::AudioUtility::kEffectChannels);
  };
  dl::AudioUtility::Configure(o);
  dl::AudioUtility::Instance();
}

// Closes the utility and leaves it configured as by default for the next test.
inline void CloseRecordedAudio() {
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({});
}

}  // namespace dltest
