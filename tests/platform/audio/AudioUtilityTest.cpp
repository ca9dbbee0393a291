/*
 * Drives AudioUtility without sound hardware and checks both its own answers and the calls it
 * makes on its backend. Most tests build the utility with Make(), which plugs in a
 * RecordingBackend whose log the fixture shares. Time moves only through Update or engine ticks,
 * so clip lengths can be tested to a few hundredths of a second. Channel 0 carries the music and
 * the channels from 1 upwards carry effects. The preferences, the settings and the shared utility
 * instance outlive a test, so the fixture resets them around each one.
 */
#include "platform/audio/AudioUtility.h"

#include <gtest/gtest.h>

#include "RecordingBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"

namespace dl {
namespace {

// Makes a clip of zero samples whose length is carried by their number alone: seconds times the
// clip's own sample rate, with any fraction dropped. Nothing has to be synthesized for it.
AudioClipPtr Clip(const std::string& name, double seconds, bool music = false) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->music = music;
  c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0);
  return c;
}

class AudioUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    Prefs::Get().OpenInMemory();
    Settings::Get().OpenInMemory();
  }
  void TearDown() override {
    // Drops the shared instance, then restores the default options, so that a test which
    // configured silent mode does not pass it on to the next.
    AudioUtility::Shutdown();
    AudioUtility::Configure({});
    Prefs::Get().OpenInMemory();
    Settings::Get().OpenInMemory();
  }
  std::unique_ptr<AudioUtility> Make() {
    AudioOptions o;
    // The closure takes its own copy of the shared pointer, so the backend writes to the same log
    // the fixture reads and does not depend on the fixture itself.
    o.openDevice = [log = log]() {
      // One channel for music plus the effect channels; the utility's channel numbers must fit
      // within this count.
      return std::make_unique<test::RecordingBackend>(log, 1 + AudioUtility::kEffectChannels);
    };
    return std::make_unique<AudioUtility>(o);
  }
  // One log serves the whole test: a second Make() in the same test adds to the same records.
  std::shared_ptr<test::BackendLog> log = std::make_shared<test::BackendLog>();
  AudioClipPtr menu = Clip("MainMenuClip", 8, true), level = Clip("GamePlayClip", 8, true);
  AudioClipPtr click = Clip("GenericButtonClip", 0.05), death = Clip("zombideath", 1.0);
};

TEST_F(AudioUtilityTest, SoundFlagComesFromTheStoredPreferences) {
  // The word is read without regard to case. A missing key means sound on, and so does an unknown
  // word such as "maybe", but only the unknown word is logged.
  struct Case {
    const char* stored;  // null = key absent
    bool enabled;
    bool logged;
  } cases[] = {{nullptr, true, false},  {"True", true, false}, {"False", false, false},
               {"false", false, false}, {"TRUE", true, false}, {"maybe", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    // Opening the store again empties it, so the value of the previous case cannot stand in for an
    // absent key.
    Prefs::Get().OpenInMemory();
    Log::Clear();
    if (c.stored) Prefs::Get().SetString(AudioUtility::kSoundKey, c.stored);
    auto audio = Make();
    EXPECT_EQ(audio->IsSoundEnabled(), c.enabled);
    EXPECT_EQ(audio->musicChannelOn(), c.enabled);
    EXPECT_EQ(audio->effectsChannelOn(), c.enabled);
    EXPECT_EQ(Log::Contains("sounds_settings_key holds"), c.logged);
    // Reading the flag does not write it.
    EXPECT_EQ(Prefs::Get().HasKey(AudioUtility::kSoundKey), c.stored != nullptr);
  }
  // An int under the key is not one of ours: treated as absent.
  Prefs::Get().OpenInMemory();
  // Zero is chosen because it would read as "off" if the integer were accepted, so the default of
  // "on" proves that it was ignored.
  Prefs::Get().SetInt(AudioUtility::kSoundKey, 0);
  EXPECT_TRUE(Make()->IsSoundEnabled());
}

TEST_F(AudioUtilityTest, BackgroundMusicLoopsAndTheSameTuneIsNotRestarted) {
  auto audio = Make();
  audio->PlayBackgroundMusic(menu);
  EXPECT_EQ(audio->currentMusic(), menu);
  EXPECT_TRUE(audio->IsMusicPlaying());
  ASSERT_EQ(log->plays.size(), 1u);
  EXPECT_EQ(log->plays[0].channel, 0);
  EXPECT_TRUE(log->plays[0].loop);

  audio->PlayBackgroundMusic(menu);  // the next screen asks for the same tune
  EXPECT_EQ(log->plays.size(), 1u);
  audio->PlayBackgroundMusic(nullptr);  // a clip the scene left empty
  EXPECT_EQ(audio->currentMusic(), menu);
  audio->PlayBackgroundMusic(level);
  EXPECT_EQ(audio->currentMusic(), level);
  EXPECT_EQ(log->plays.back().clip, "GamePlayClip");
  // Sixty seconds is seven and a half rounds of the 8 second tune, so a clip played once would
  // have ended long before.
  audio->Update(60.0);
  EXPECT_TRUE(audio->IsMusicPlaying()) << "music loops";

  audio->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_FALSE(audio->currentMusic());
  audio->PlayBackgroundMusic(level);
  // The three plays are menu, level, and level again after the stop. The repeated menu request and
  // the null clip added none.
  EXPECT_EQ(log->plays.size(), 3u) << "after a stop the same tune starts again";
}

TEST_F(AudioUtilityTest, PlayUsesTheDefaultClip) {
  auto audio = Make();
  audio->Play();
  // With no default clip set, Play() does nothing and does not reach the backend.
  EXPECT_FALSE(audio->currentMusic());
  EXPECT_TRUE(log->plays.empty());
  audio->SetDefaultClip(menu);
  audio->Play();
  EXPECT_EQ(audio->currentMusic(), menu);
}

TEST_F(AudioUtilityTest, EffectsPlayOnceOnTheEffectsChannels) {
  auto audio = Make();
  AudioVoice v = audio->PlayEffect(click);
  ASSERT_TRUE(v);
  EXPECT_GE(v.channel, 1);
  EXPECT_FALSE(log->plays.back().loop);
  EXPECT_TRUE(audio->IsPlaying(v));
  audio->Update(0.04);
  EXPECT_TRUE(audio->IsPlaying(v));
  // The two steps add up to 0.06 s, just past the click's 0.05 s; after the first one, at 0.04 s,
  // it still had to be playing.
  audio->Update(0.02);
  EXPECT_FALSE(audio->IsPlaying(v)) << "an effect ends after its length";
  EXPECT_FALSE(audio->PlayEffect(nullptr));
  // The null clip gave an empty voice and left no entry in the list of played effects.
  EXPECT_EQ(audio->effectsPlayed(), (std::deque<std::string>{"GenericButtonClip"}));
}

TEST_F(AudioUtilityTest, BusyChannelsGiveWayToTheOldestAndStaleVoicesStopNothing) {
  auto audio = Make();
  std::vector<AudioVoice> voices;
  // Takes every effect channel. The clips last one second and no Update runs in this test, so none
  // of them ends by itself and the next effect has to displace one.
  for (int i = 0; i < AudioUtility::kEffectChannels; ++i) voices.push_back(audio->PlayEffect(death));
  std::set<int> used;
  for (auto v : voices) used.insert(v.channel);
  EXPECT_EQ(used.size(), static_cast<size_t>(AudioUtility::kEffectChannels));
  EXPECT_EQ(used.count(0), 0u) << "the music channel is never taken";

  AudioVoice extra = audio->PlayEffect(click);
  EXPECT_EQ(extra.channel, voices[0].channel);
  // The old voice and the new one share a channel number yet give different answers, so a voice
  // must identify the particular play and not just its channel.
  EXPECT_FALSE(audio->IsPlaying(voices[0]));
  EXPECT_TRUE(audio->IsPlaying(voices[1]));
  audio->Stop(voices[0]);  // stale: must not cut the click that took its channel
  EXPECT_TRUE(audio->IsPlaying(extra));
  audio->Stop(voices[1]);
  EXPECT_FALSE(audio->IsPlaying(voices[1]));
  // The freed channel is reused before any busy one.
  EXPECT_EQ(audio->PlayEffect(click).channel, voices[1].channel);
}

TEST_F(AudioUtilityTest, TheOneSoundFlagGatesMusicAndEffectsAndIsStored) {
  auto audio = Make();
  audio->PlayBackgroundMusic(menu);
  // Switching one side off clears the shared flag but closes just that side's channel. The effects
  // channel stays on, although the cleared flag still keeps new effects from starting.
  audio->SetMusicEnabled(false);
  EXPECT_FALSE(audio->IsSoundEnabled());
  EXPECT_EQ(Prefs::Get().GetString(AudioUtility::kSoundKey), "False");
  EXPECT_FALSE(audio->musicChannelOn());
  EXPECT_TRUE(audio->effectsChannelOn());
  EXPECT_EQ(log->volumes[0], 0.0f) << "music channel switched off";
  // The one flag is clear, so nothing new plays on either channel.
  EXPECT_FALSE(audio->PlayEffect(click));
  audio->PlayBackgroundMusic(level);
  // The request for the other tune did not replace the current one while the flag was clear.
  EXPECT_EQ(audio->currentMusic(), menu);

  // Setting the flag again lets effects start, while the music channel stays closed until
  // SetMusicEnabled(true) opens it.
  audio->SetEffectsEnabled(true);
  EXPECT_TRUE(audio->IsSoundEnabled());
  EXPECT_EQ(Prefs::Get().GetString(AudioUtility::kSoundKey), "True");
  EXPECT_FALSE(audio->musicChannelOn()) << "only the effects channel was switched on";
  AudioVoice v = audio->PlayEffect(click);
  ASSERT_TRUE(v);
  EXPECT_GT(log->volumes[v.channel], 0.0f);

  audio->SetEffectsEnabled(false);
  // Switching off also mutes a voice that is already playing, not just those that start later.
  EXPECT_EQ(log->volumes[v.channel], 0.0f);
  audio->SetMusicEnabled(true);
  EXPECT_GT(log->volumes[0], 0.0f);
  // Music is switched off through its channel volume and not by stopping the clip, which is why no
  // new play request is needed here.
  EXPECT_TRUE(audio->IsMusicPlaying()) << "music kept its place while switched off";

  // The next run starts with the stored flag.
  audio->SetMusicEnabled(false);
  // A second utility is built while the first still exists; what links them is the preference
  // store, which the flag was written to.
  EXPECT_FALSE(Make()->IsSoundEnabled());
}

// A run launched with sound off: the menu asks for its tune while the flag is clear, and the
// player switches music on in the settings panel of that same menu.
TEST_F(AudioUtilityTest, SwitchingMusicOnPlaysTheTuneAskedForWhileOff) {
  // The flag has to be stored before Make(), because the utility reads it when it is built.
  Prefs::Get().SetString(AudioUtility::kSoundKey, "False");
  auto audio = Make();
  audio->PlayBackgroundMusic(level);
  // Two different requests are made while sound is off, to show that the later one replaces the
  // earlier instead of queueing behind it.
  audio->PlayBackgroundMusic(menu);
  EXPECT_FALSE(audio->IsMusicPlaying());
  audio->SetMusicEnabled(true);
  EXPECT_TRUE(audio->IsMusicPlaying());
  EXPECT_EQ(audio->currentMusic(), menu) << "the latest request is the screen's tune";
  EXPECT_GT(log->volumes[0], 0.0f);

  // A tune stopped on purpose is not brought back.
  audio->SetMusicEnabled(false);
  audio->PlayBackgroundMusic(level);
  // StopMusic must also forget a request that was waiting for sound to come back on, or switching
  // music on would start the level tune here.
  audio->StopMusic();
  audio->SetMusicEnabled(true);
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST_F(AudioUtilityTest, PauseHoldsEveryChannelUntilResumed) {
  auto audio = Make();
  audio->PlayBackgroundMusic(level);
  AudioVoice v = audio->PlayEffect(death);
  audio->SetPaused(true);
  EXPECT_TRUE(audio->paused());
  EXPECT_TRUE(log->paused);
  // Five seconds is far beyond the one second effect, so the voice survives only if paused time is
  // not counted.
  audio->Update(5.0);
  EXPECT_TRUE(audio->IsPlaying(v)) << "a paused effect does not run out";
  AudioVoice during = audio->PlayEffect(click);  // the pause panel's own click waits too
  audio->Update(5.0);
  EXPECT_TRUE(audio->IsPlaying(during));
  audio->SetPaused(false);
  // Half a second after resuming, the 0.05 s click is over and the 1.0 s effect is halfway
  // through.
  audio->Update(0.5);
  EXPECT_TRUE(audio->IsPlaying(v));
  EXPECT_FALSE(audio->IsPlaying(during));
  // Unpaused time now totals 1.1 s, past the effect's 1.0 s. The ten seconds of updates during the
  // pause count for nothing.
  audio->Update(0.6);
  EXPECT_FALSE(audio->IsPlaying(v));
  EXPECT_TRUE(audio->IsMusicPlaying());
}

TEST_F(AudioUtilityTest, VolumesAreClampedAppliedAndKeptInSettings) {
  // Stored before the utility is built, to show that construction reads the saved volume and
  // applies it to the music channel at once.
  Settings::Get().SetMusicVolume(0.25f);
  auto audio = Make();
  EXPECT_FLOAT_EQ(audio->musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(log->volumes[0], 0.25f);
  // Volumes run from 0 to 1. The limited value is what gets stored, so 3.0 is not found in the
  // settings on the next start.
  audio->SetMusicVolume(3.0f);
  EXPECT_FLOAT_EQ(audio->musicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Settings::Get().musicVolume(), 1.0f);
  audio->SetEffectsVolume(0.5f);
  // Not-a-number compares false with everything, so a range limit alone would not catch it; it has
  // to be ignored and the old 0.5 kept.
  audio->SetEffectsVolume(NAN);
  EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Settings::Get().effectsVolume(), 0.5f);
  AudioVoice v = audio->PlayEffect(click, 0.5f);
  // The product of both volumes reaches the channel: 0.5 for the voice times 0.5 for effects is
  // 0.25.
  EXPECT_FLOAT_EQ(log->volumes[v.channel], 0.25f) << "a voice's own volume scales the effects volume";
  audio->SetEffectsVolume(-1.0f);
  // Minus one is limited to 0, and the change reaches the voice already playing.
  EXPECT_FLOAT_EQ(log->volumes[v.channel], 0.0f);
}

TEST_F(AudioUtilityTest, StopAllSilencesEverything) {
  auto audio = Make();
  audio->PlayBackgroundMusic(menu);
  AudioVoice a = audio->PlayEffect(death), b = audio->PlayEffect(death);
  audio->StopAll();
  EXPECT_FALSE(audio->IsMusicPlaying());
  EXPECT_FALSE(audio->IsPlaying(a));
  EXPECT_FALSE(audio->IsPlaying(b));
}

TEST_F(AudioUtilityTest, SharedInstanceIsCreatedOnFirstUseWithTheConfiguredOptions) {
  // Existing() reports the instance without creating it, whereas Instance() creates it on first
  // use. Configure therefore has to come before the first Instance() call.
  EXPECT_EQ(AudioUtility::Existing(), nullptr);
  AudioOptions o;
  o.silent = true;
  AudioUtility::Configure(o);
  AudioUtility& a = AudioUtility::Instance();
  EXPECT_EQ(&a, &AudioUtility::Instance());
  EXPECT_EQ(AudioUtility::Existing(), &a);
  EXPECT_TRUE(a.silent());
  EXPECT_EQ(a.backendName(), "silent");
  AudioUtility::Shutdown();
  EXPECT_EQ(AudioUtility::Existing(), nullptr);
}

TEST_F(AudioUtilityTest, WithoutADeviceItRunsSilentButKeepsWorking) {
  AudioOptions o;
  // A factory that returns a null pointer stands for a machine where no device can be opened.
  o.openDevice = [] { return std::unique_ptr<AudioBackend>(); };
  AudioUtility audio(o);
  EXPECT_TRUE(audio.silent());
  EXPECT_TRUE(Log::Contains("audio: no sound device; running silent"));
  audio.PlayBackgroundMusic(menu);
  EXPECT_EQ(audio.currentMusic(), menu);
  // Callers still get a valid voice, so game code needs no special case for a machine without
  // sound.
  EXPECT_TRUE(audio.PlayEffect(click));
}

TEST_F(AudioUtilityTest, TheAudioSystemLetsSilentClipsFinishInRealTime) {
  AudioOptions o;
  o.silent = true;
  AudioUtility::Configure(o);
  Engine engine;
  engine.GetSystem<AudioSystem>();
  engine.Tick(1.0f / 60);  // no utility yet: the system must not create one
  EXPECT_EQ(AudioUtility::Existing(), nullptr);
  AudioVoice v = AudioUtility::Instance().PlayEffect(death);
  engine.SetTimeScale(0.0f);  // a stopped game clock does not stop sound
  // Fifty-nine ticks make about 0.983 s, just short of the 1.0 s effect. Three more bring it to
  // about 1.033 s, leaving room on both sides for rounding in the float step.
  for (int i = 0; i < 59; ++i) engine.Tick(1.0f / 60);
  EXPECT_TRUE(AudioUtility::Instance().IsPlaying(v));
  for (int i = 0; i < 3; ++i) engine.Tick(1.0f / 60);
  EXPECT_FALSE(AudioUtility::Instance().IsPlaying(v));
}

}  // namespace
}  // namespace dl
