// SDL_mixer output: one mixer channel per utility channel, clips converted to chunks once, at
// the mix's headroom; the limiter after the mix brings them back to their level (MixLimiter.h).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixLimiter.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// SDL_mixer converts a WAV to the device's format on load. Lazy clips come at the device's rate
// already (resampling a long tune costs tens of ms); only the channel count may change. With
// `headroom` the samples are put at the mix's headroom.
Mix_Chunk* ChunkFromClip(const AudioClip& clip, int deviceRate, bool headroom) {
  const int rate = clip.lazy() ? deviceRate : clip.sampleRate;
  const AudioClip::Pcm pcm = clip.PcmAt(rate);
  const uint32_t dataBytes = static_cast<uint32_t>(pcm->size() * sizeof(int16_t));
  std::vector<uint8_t> wav;
  wav.reserve(44 + dataBytes);
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  Put32(wav, 36 + dataBytes);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, static_cast<uint16_t>(clip.channels));
  Put32(wav, static_cast<uint32_t>(rate));
  Put32(wav, static_cast<uint32_t>(rate * clip.channels * 2));
  Put16(wav, static_cast<uint16_t>(clip.channels * 2));
  Put16(wav, 16);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  Put32(wav, dataBytes);
  for (int16_t s : *pcm) Put16(wav, static_cast<uint16_t>(headroom ? MixLimiter::AtHeadroom(s) : s));
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

class SdlMixerBackend : public AudioBackend {
 public:
  SdlMixerBackend(int channels, std::string driver)
      : driver_(std::move(driver)),
        volumes_(static_cast<size_t>(channels), 1.0f),
        playing_(static_cast<size_t>(channels)),
        waiting_(static_cast<size_t>(channels)) {
    Mix_AllocateChannels(channels);
    int rate = 0, chans = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &chans) && rate > 0) rate_ = rate;
    // The mixer keeps the 16-bit format it was asked for; anything else plays unlimited.
    if (format == AUDIO_S16SYS && chans >= 1 && chans <= MixLimiter::kMaxChannels) {
      limiter_ = std::make_unique<MixLimiter>(rate_, chans);
      Mix_SetPostMix(&SdlMixerBackend::PostMix, limiter_.get());
    } else {
      Log::Write("audio: the mixer opened a format without its limiter; loud moments may clip");
    }
  }
  ~SdlMixerBackend() override {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string name() const override { return "sdl_mixer/" + driver_; }
  bool silent() const override { return false; }

  int sampleRate() const override { return rate_; }

  void Prepare(const AudioClipPtr& clip) override { ClipRenderQueue::Request(clip, rate_); }

  void Play(int channel, const AudioClipPtr& clip, bool loop) override {
    Waiting& w = waiting_[static_cast<size_t>(channel)];
    w = {};
    if (clip && !clip->ReadyAt(rate_)) {
      // Still being synthesized: it starts from Advance() once ready, without holding the frame.
      ClipRenderQueue::Request(clip, rate_, /*first=*/true);
      Mix_HaltChannel(channel);
      playing_[static_cast<size_t>(channel)] = clip;
      w = {clip, loop};
      return;
    }
    Start(channel, clip, loop);
  }

  void Advance(double /*seconds*/) override {
    for (size_t ch = 0; ch < waiting_.size(); ++ch) {
      Waiting& w = waiting_[ch];
      if (!w.clip || !w.clip->ReadyAt(rate_)) continue;
      const Waiting ready = std::move(w);
      w = {};
      Start(static_cast<int>(ch), ready.clip, ready.loop);
    }
  }

  void Stop(int channel) override {
    Mix_HaltChannel(channel);
    playing_[static_cast<size_t>(channel)].reset();
    waiting_[static_cast<size_t>(channel)] = {};
  }
  // A clip waiting for its samples counts as playing: it is about to.
  bool IsPlaying(int channel) const override {
    return waiting_[static_cast<size_t>(channel)].clip || Mix_Playing(channel) != 0;
  }
  void SetVolume(int channel, float volume) override {
    volumes_[static_cast<size_t>(channel)] = volume;
    Mix_Volume(channel, ToMixer(volume));
  }
  void SetPaused(bool paused) override {
    paused_ = paused;
    if (paused)
      Mix_Pause(-1);
    else
      Mix_Resume(-1);
  }

 private:
  struct Waiting {
    AudioClipPtr clip;
    bool loop = false;
  };

  // On the audio thread, after every channel is mixed.
  static void SDLCALL PostMix(void* limiter, Uint8* stream, int bytes) {
    auto* l = static_cast<MixLimiter*>(limiter);
    const size_t samples = static_cast<size_t>(bytes) / sizeof(int16_t);
    l->Process(reinterpret_cast<int16_t*>(stream), samples / static_cast<size_t>(l->channels()));
  }

  void Start(int channel, const AudioClipPtr& clip, bool loop) {
    Mix_Chunk* chunk = clip ? ChunkFor(clip) : nullptr;
    if (!chunk) {
      Stop(channel);
      return;
    }
    playing_[static_cast<size_t>(channel)] = clip;
    if (paused_) {
      // Starting muted keeps the mixer thread from playing a few ms before the pause lands.
      Mix_Volume(channel, 0);
      Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
      Mix_Pause(channel);
      Mix_Volume(channel, ToMixer(volumes_[static_cast<size_t>(channel)]));
    } else {
      Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    }
  }

  struct Entry {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  static int ToMixer(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    // Chunks of clips nobody holds any more (a channel holds its clip while it plays) are freed.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired()) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    Mix_Chunk* chunk = ChunkFromClip(*clip, rate_, limiter_ != nullptr);
    if (!chunk) {
      Log::Write("audio: cannot prepare clip " + clip->name + " (" + Mix_GetError() + ")");
      return nullptr;
    }
    chunks_[clip.get()] = Entry{clip, chunk};
    return chunk;
  }

  std::string driver_;
  std::vector<float> volumes_;
  std::vector<AudioClipPtr> playing_;
  std::vector<Waiting> waiting_;
  int rate_ = 44100;
  std::unordered_map<const AudioClip*, Entry> chunks_;
  bool paused_ = false;
  std::unique_ptr<MixLimiter> limiter_;
};

bool IsSilentDriver(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

bool OpenMixer(std::string& error) {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
  error = Mix_GetError();
  return false;
}

// Switches the running audio subsystem to the dummy driver. Only the driver restarts: shutting
// the subsystem down and starting it again costs about 100 ms when a window is open.
bool SwitchToDummy(std::string& error) {
  if (SDL_AudioInit("dummy") != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

std::string CurrentDriver() {
  return SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
}

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(int channels) {
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // The named driver does not exist or does not start: nothing to tear down.
    error = SDL_GetError();
    Log::Write("audio: cannot open a sound device (" + error + "); retrying with the dummy driver");
    // OVERRIDE: a plain hint loses against an SDL_AUDIODRIVER variable naming the failing driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok || !OpenMixer(error)) {
      if (!ok) error = SDL_GetError();
      if (ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      Log::Write("audio: the dummy driver failed too (" + error + ")");
      return nullptr;
    }
    Log::Write("audio: playing through the dummy driver; nothing is heard");
    return std::make_unique<SdlMixerBackend>(channels, "dummy");
  }
  const std::string driver = CurrentDriver();
  // A driver that lists no output device (ALSA on a machine without a sound card) would fail to
  // open; go to the dummy driver at once.
  const bool listed = IsSilentDriver(SDL_GetCurrentAudioDriver()) || SDL_GetNumAudioDevices(0) != 0;
  if (listed && OpenMixer(error)) {
    Log::Write("audio: sound on through SDL_mixer, driver " + driver);
    return std::make_unique<SdlMixerBackend>(channels, driver);
  }
  if (!listed) error = driver + " lists no output device";
  Log::Write("audio: cannot open a sound device (" + error + "); retrying with the dummy driver");
  if (SwitchToDummy(error) && OpenMixer(error)) {
    Log::Write("audio: playing through the dummy driver; nothing is heard");
    return std::make_unique<SdlMixerBackend>(channels, "dummy");
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  Log::Write("audio: the dummy driver failed too (" + error + ")");
  return nullptr;
}

}  // namespace dl
