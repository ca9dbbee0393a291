/*
 * Decides which clip plays on which channel and how loud, and leaves the sound output to a
 * backend. Channel 0 carries music and the rest carry effects; starting a clip stamps its channel
 * with a rising serial, which identifies the voice and orders channels by age. The enabled flag
 * gates new clips, while the separate music and effects switches only set volumes. The shared
 * instance is built from the configured options on first use, reading the stored flag and volumes
 * at that point.
 */
#include "platform/audio/AudioUtility.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

std::unique_ptr<AudioUtility>& Shared() {
  static std::unique_ptr<AudioUtility> instance;
  return instance;
}

AudioOptions& SharedOptions() {
  static AudioOptions options;
  return options;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

AudioUtility& AudioUtility::Instance() {
  auto& slot = Shared();
  // The options are copied, so they survive Shutdown and serve the next instance too.
  if (!slot) slot = std::make_unique<AudioUtility>(SharedOptions());
  return *slot;
}

AudioUtility* AudioUtility::Existing() {
  return Shared().get();
}

void AudioUtility::Configure(AudioOptions options) {
  SharedOptions() = std::move(options);
}

void AudioUtility::Shutdown() {
  Shared().reset();
}

AudioUtility::AudioUtility(AudioOptions options) : channels_(1 + kEffectChannels) {
  const int count = 1 + kEffectChannels;
  if (!options.silent) {
    backend_ = options.openDevice ? options.openDevice() : OpenSdlMixerBackend(count);
    if (!backend_) Log::Write("audio: no sound device; running silent");
  }
  // From here on backend_ is never null, which is why the other methods call it unchecked.
  if (!backend_) backend_ = MakeSilentAudioBackend(count);

  const Prefs& prefs = Prefs::Get();
  const std::string stored = prefs.GetString(kSoundKey);
  // Case is ignored. A missing key or "TRUE" leaves sound on, "False" turns it off, and something
  // like "yes" keeps it on with a log line.
  if (prefs.HasKey(kSoundKey) && Lower(stored) != "true") {
    soundEnabled_ = Lower(stored) != "false";
    if (soundEnabled_)
      Log::Write(std::string("audio: ") + kSoundKey + " holds \"" + stored + "\"; sound stays enabled");
  }
  musicOn_ = effectsOn_ = soundEnabled_;
  musicVolume_ = Settings::Get().musicVolume();
  effectsVolume_ = Settings::Get().effectsVolume();
  ApplyVolumes();
}

AudioUtility::~AudioUtility() = default;

void AudioUtility::PlayBackgroundMusic(const AudioClipPtr& clip) {
  if (!clip) return;
  if (!soundEnabled_) {
    // Only the latest request is remembered, and music_ stays as it was.
    requestedWhileOff_ = clip;
    return;
  }
  requestedWhileOff_.reset();
  // Screens that share a tune (loading screen, menu) must not restart it on every load.
  if (music_ == clip && backend_->IsPlaying(kMusicChannel)) return;
  music_ = clip;
  Channel& c = channels_[kMusicChannel];
  c.clip = clip;
  c.serial = nextSerial_++;
  c.startedAt = c.serial;
  backend_->Play(kMusicChannel, clip, true);
}

void AudioUtility::Play() {
  PlayBackgroundMusic(defaultClip_);
}

AudioVoice AudioUtility::PlayEffect(const AudioClipPtr& clip, float volume) {
  if (!soundEnabled_ || !clip) return {};
  int chosen = -1;
  uint64_t oldest = UINT64_MAX;
  // The first free channel wins at once. If all are busy, the lowest start number is replaced:
  // among 5, 9 and 3, the channel holding 3.
  for (int ch = 1; ch <= kEffectChannels; ++ch) {
    if (!backend_->IsPlaying(ch)) {
      chosen = ch;
      break;
    }
    if (channels_[static_cast<size_t>(ch)].startedAt < oldest) {
      oldest = channels_[static_cast<size_t>(ch)].startedAt;
      chosen = ch;
    }
  }
  Channel& c = channels_[static_cast<size_t>(chosen)];
  c.clip = clip;
  c.serial = nextSerial_++;
  c.startedAt = c.serial;
  // A NaN or infinite volume counts as full; 1.5 becomes 1 and -0.2 becomes 0.
  c.gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  // Set before playing, so the clip does not begin at the gain of the channel's previous effect.
  ApplyVolume(chosen);
  backend_->Play(chosen, clip, false);
  history_.push_back(clip->name);
  if (history_.size() > kHistory) history_.pop_front();
  return AudioVoice{chosen, c.serial};
}

void AudioUtility::SetMusicEnabled(bool on) {
  soundEnabled_ = on;
  musicOn_ = on;
  StoreFlag();
  ApplyVolume(kMusicChannel);
  // Passes a copy because PlayBackgroundMusic takes a reference and resets requestedWhileOff_
  // before using the clip; passing the member itself would leave it null.
  if (on && requestedWhileOff_) PlayBackgroundMusic(AudioClipPtr(requestedWhileOff_));
}

// Switching effects off also blocks new music, since both switches write the one flag, but music
// already playing keeps its volume.
void AudioUtility::SetEffectsEnabled(bool on) {
  soundEnabled_ = on;
  effectsOn_ = on;
  StoreFlag();
  for (int ch = 1; ch <= kEffectChannels; ++ch) ApplyVolume(ch);
}

void AudioUtility::StoreFlag() {
  Prefs::Get().SetString(kSoundKey, soundEnabled_ ? "True" : "False");
}

void AudioUtility::SetPaused(bool paused) {
  paused_ = paused;
  backend_->SetPaused(paused);
}

void AudioUtility::SetMusicVolume(float v) {
  // A non-finite value leaves the current and saved volumes alone.
  if (!std::isfinite(v)) return;
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  Settings::Get().SetMusicVolume(musicVolume_);
  ApplyVolume(kMusicChannel);
}

void AudioUtility::SetEffectsVolume(float v) {
  if (!std::isfinite(v)) return;
  effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
  Settings::Get().SetEffectsVolume(effectsVolume_);
  for (int ch = 1; ch <= kEffectChannels; ++ch) ApplyVolume(ch);
}

void AudioUtility::ApplyVolumes() {
  for (int ch = 0; ch <= kEffectChannels; ++ch) ApplyVolume(ch);
}

void AudioUtility::ApplyVolume(int channel) {
  // A switched-off channel is muted, not stopped, so its clip keeps advancing and is heard again
  // when switched on. An effects volume of 0.5 with a gain of 0.5 gives 0.25.
  float v = channel == kMusicChannel
                ? (musicOn_ ? musicVolume_ : 0.0f)
                : (effectsOn_ ? effectsVolume_ * channels_[static_cast<size_t>(channel)].gain : 0.0f);
  backend_->SetVolume(channel, v);
}

bool AudioUtility::IsPlaying(AudioVoice voice) const {
  if (!voice || voice.channel < 0 || voice.channel > kEffectChannels) return false;
  // The serial check rejects a voice whose channel was reused: one with serial 7 is stale once its
  // channel is stamped 20.
  return channels_[static_cast<size_t>(voice.channel)].serial == voice.serial &&
         backend_->IsPlaying(voice.channel);
}

void AudioUtility::Stop(AudioVoice voice) {
  // A stale voice is ignored, so a caller cannot cut off the effect that replaced its own.
  if (IsPlaying(voice)) backend_->Stop(voice.channel);
}

void AudioUtility::StopMusic() {
  // Also forgets a tune requested while sound was off, so enabling music later does not start it.
  requestedWhileOff_.reset();
  backend_->Stop(kMusicChannel);
  music_.reset();
  channels_[kMusicChannel].clip.reset();
}

void AudioUtility::StopAll() {
  StopMusic();
  for (int ch = 1; ch <= kEffectChannels; ++ch) backend_->Stop(ch);
}

bool AudioUtility::IsMusicPlaying() const {
  return music_ && backend_->IsPlaying(kMusicChannel);
}

void AudioUtility::Update(double realSeconds) {
  backend_->Advance(realSeconds);
}

}  // namespace dl
