// The SDL_mixer road. ctest runs with SDL_AUDIODRIVER=dummy, so a device opens on any machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioUtility.h"
#include "platform/audio/SoundBank.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

namespace dl {
namespace {

// Plays clips through AudioUtility on SDL's dummy and disk drivers, and in silent mode, where SDL
// audio stays closed. SDL takes its driver from the environment, so a test sets the variables
// before it constructs the utility, and the fixture puts them back. Clips come from a SoundBank or
// are built by hand; the bank's are synthesized through ClipRenderQueue, which the tests drain
// before asking what was rendered. SDL's audio state is shared by the process, so each utility has
// to be gone before a test can expect it closed.
class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Prefs::Get().OpenInMemory();
    const char* d = std::getenv("SDL_AUDIODRIVER");
    saved_ = d ? std::optional<std::string>(d) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (saved_)
      setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    // A test that stopped at a failed assertion leaves neither the disk driver's file name set
    // for the next test nor its capture behind.
    unsetenv("SDL_DISKAUDIOFILE");
    if (!capture_.empty()) std::filesystem::remove(capture_);
  }
  std::optional<std::string> saved_;
  std::filesystem::path capture_;
};

// Frames of 5 ms of real time (the audio system updates the utility once a frame).
bool EventuallyStops(AudioUtility& audio, AudioVoice v) {
  // The limit turns a voice that never ends into a failed test instead of a hang. The steady clock
  // keeps it right when the system time is changed.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    audio.Update(0.005);
    if (!audio.IsPlaying(v)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(AudioDeviceTest, SynthesizedClipsPlayThroughSdlMixer) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  {
    // The inner scope destroys the utility before the last check, which expects SDL audio to be
    // closed.
    AudioUtility audio;
    ASSERT_FALSE(audio.silent()) << Log::Captured().back();
    EXPECT_EQ(audio.backendName(), "sdl_mixer/dummy");
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.PlayBackgroundMusic(bank.Get("MainMenuClip"));
    AudioVoice v = audio.PlayEffect(bank.Get("GenericButtonClip"));
    ASSERT_TRUE(v);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_TRUE(EventuallyStops(audio, v)) << "a 50 ms click never ended";
    EXPECT_TRUE(audio.IsMusicPlaying());

    audio.SetPaused(true);
    AudioVoice held = audio.PlayEffect(bank.Get("GenericButtonClip"));
    // Four times the click's 50 ms, so an effect that ignored the pause would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(audio.IsPlaying(held)) << "an effect started during the pause ran";
    audio.SetPaused(false);
    EXPECT_TRUE(EventuallyStops(audio, held));

    AudioVoice cut = audio.PlayEffect(bank.Get("zombideath"));
    audio.Stop(cut);
    // No Update in between: a stopped voice must count as ended at once.
    EXPECT_FALSE(audio.IsPlaying(cut));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the utility must release SDL audio";
}

TEST_F(AudioDeviceTest, ClipsAreSynthesizedAtTheDeviceRateWithoutHoldingThePlayer) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  AudioClipPtr tune = bank.Get("GamePlayClip"), zombie = bank.Get("zombiattack");
  AudioUtility audio;
  ASSERT_FALSE(audio.silent());
  audio.PlayBackgroundMusic(tune);
  // Not synthesized yet, but already playing as far as the game can tell.
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.Prepare(zombie);
  // Waits for the queued synthesis, so the checks below do not depend on how fast the machine
  // renders.
  ClipRenderQueue::Drain();
  EXPECT_TRUE(tune->ReadyAt(44100));
  EXPECT_TRUE(zombie->ReadyAt(44100));
  EXPECT_FALSE(tune->ReadyAt(22050)) << "rendered at the recipe's rate and resampled";
  // Gives the utility a frame with the tune now rendered; the music must count as playing after
  // the render just as it did before.
  audio.Update(0.005);
  EXPECT_TRUE(audio.IsMusicPlaying());
  AudioVoice v = audio.PlayEffect(zombie);
  EXPECT_TRUE(audio.IsPlaying(v));
  EXPECT_TRUE(EventuallyStops(audio, v));
}

TEST_F(AudioDeviceTest, ARunWithoutSoundNeverSynthesizes) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  AudioClipPtr tune = bank.Get("MainMenuClip"), click = bank.Get("GenericButtonClip");
  AudioOptions o;
  o.silent = true;
  AudioUtility audio(o);
  audio.Prepare(tune);
  audio.PlayBackgroundMusic(tune);
  AudioVoice v = audio.PlayEffect(click);
  EXPECT_TRUE(audio.IsPlaying(v));
  // Without a device the time passed to Update is what ends a voice, so one step of the clip's
  // length plus 10 ms finishes it without any real waiting.
  audio.Update(click->duration() + 0.01);  // finishes on its known length
  EXPECT_FALSE(audio.IsPlaying(v));
  // Drained first, so a render wrongly queued above would be finished and show up in the loop.
  ClipRenderQueue::Drain();
  for (const auto& [name, clip] : bank.clips()) {
    EXPECT_FALSE(clip->ReadyAt(22050)) << name;
    EXPECT_FALSE(clip->ReadyAt(44100)) << name;
  }
}

TEST_F(AudioDeviceTest, AFailingDriverIsRetriedWithTheDummyOne) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioUtility audio;
  EXPECT_FALSE(audio.silent());
  EXPECT_EQ(audio.backendName(), "sdl_mixer/dummy");
  EXPECT_TRUE(Log::Contains("retrying with the dummy driver"));
  // A played effect shows that the fallback device takes sounds, not only that it has the right
  // name.
  EXPECT_TRUE(audio.PlayEffect(
      SoundBank::FromJson(
          nlohmann::json::parse(R"({"clips":[{"name":"c","layers":[{"freq":300,"length":0.02}]}]})"))
          .Get("c")));
}

TEST_F(AudioDeviceTest, SilentModeNeverTouchesTheSoundSystem) {
  AudioOptions o;
  o.silent = true;
  AudioUtility audio(o);
  EXPECT_TRUE(audio.silent());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // SetUp cleared the log, so any line here was written by this test.
  EXPECT_TRUE(Log::Captured().empty());
}

// Music and three shots at once, as SDL's disk driver writes what the mixer plays: loud, and
// not one sample at full scale (each of them alone comes near it).
TEST_F(AudioDeviceTest, LoudSoundsTogetherLeaveTheMixerBelowFullScale) {
  // The process id in the name keeps test processes running side by side from writing the same
  // capture.
  capture_ = std::filesystem::temp_directory_path() / ("deadline-mix-" + std::to_string(getpid()) + ".raw");
  const std::filesystem::path& capture = capture_;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  // Half a second of a sine, 22050 samples. Peaks of 0.77 and three times 0.92 add up to 3.53
  // times full scale, so a plain sum would clip wherever the waves meet.
  auto tone = [](const char* name, float hz, float peak) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 44100;
    for (int i = 0; i < 44100 / 2; ++i)
      clip->samples.push_back(
          static_cast<int16_t>(std::lround(peak * 32767.0 * std::sin(2.0 * M_PI * hz * i / 44100.0))));
    return AudioClipPtr(clip);
  };
  {
    AudioUtility audio;
    ASSERT_EQ(audio.backendName(), "sdl_mixer/disk") << Log::Captured().back();
    for (const auto& clip : {tone("music", 220.0f, 0.77f), tone("shot 1", 97.0f, 0.92f),
                             tone("shot 2", 131.0f, 0.92f), tone("shot 3", 173.0f, 0.92f)})
      ASSERT_TRUE(audio.PlayEffect(clip));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  unsetenv("SDL_DISKAUDIOFILE");
  // Read only after the scope above has closed the utility, and with it the device that writes the
  // file.
  std::ifstream in(capture, std::ios::binary);
  std::vector<int16_t> mix;
  for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) mix.push_back(s);
  std::filesystem::remove(capture);
  // 22050 values are 11025 stereo frames, 0.25 s at 44100 Hz. Without this check an empty capture
  // would pass the full-scale test.
  ASSERT_GT(mix.size(), 44100u / 2) << "a quarter of a second of stereo heard";
  size_t atFullScale = 0;
  int peak = 0;
  for (int16_t s : mix) {
    // Both ends of the 16-bit range count, since a clamped sum would rest on either.
    atFullScale += s == 32767 || s == -32768;
    peak = std::max(peak, std::abs(int(s)));
  }
  EXPECT_EQ(atFullScale, 0u);
  // The loudest tone alone peaks at 0.92 * 32767, about 30146. The lower bound keeps the mixer
  // from passing by simply turning everything down.
  EXPECT_GT(peak, 26000) << "as loud as the loudest sound alone, near enough";
}

}  // namespace
}  // namespace dl
