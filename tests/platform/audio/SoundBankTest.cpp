/*
 * Follows sounds from their JSON recipes to 16-bit samples, and checks the queue that renders them
 * ahead. A bank hands out clips by name without rendering them; the samples are made when PcmAt is
 * asked for a rate, or when a worker takes the clip from ClipRenderQueue. That queue is reached
 * through static calls, so the tests that use it drain it before they look at results. Loading
 * reports its troubles to the Log, which is shared as well and is cleared before each test.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "platform/engine/Log.h"

namespace dl {
namespace {

// The log outlives a single test, so it is emptied here; otherwise a message from an earlier test
// could satisfy or break a check on what loading reported.
class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
};

// Every clip the game names, and the default background music of the audio utility.
const char* const kGameClips[] = {"MainMenuClip",
                                  "LevelSelectionClip",
                                  "GamePlayClip",
                                  "PlayButtonClick",
                                  "CloseButtonClip",
                                  "GenericButtonClip",
                                  "LevelFailedClip",
                                  "LevelSuccessClip",
                                  "AchievementUnlockedClip",
                                  "JumpScars",
                                  "typewritterEfect",
                                  "grab",
                                  "Shot",
                                  "GunFire",
                                  "zombideath",
                                  "zombiattack",
                                  "zombiegroan",
                                  "soldiercry",
                                  "footstep",
                                  "GunFireAk47",
                                  "GunFireM4",
                                  "GunFireSniper",
                                  "GunFireShotgun",
                                  "GunFireMp5",
                                  "DryFire",
                                  "Reload",
                                  "HitConfirm",
                                  "KillConfirm",
                                  "PlayerHurt",
                                  "Heartbeat"};
// DefaultMusic is not among the 30 names above, which is why the bank is expected to hold 31
// clips.
const char* const kMusic[] = {"MainMenuClip", "LevelSelectionClip", "GamePlayClip", "DefaultMusic"};

TEST_F(SoundBankTest, TheGamesSoundsAllRenderFromTheDataFile) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
  EXPECT_EQ(bank.size(), 31u);
  // Holds whole sample buffers, so two clips with identical samples collapse into one entry and
  // the count at the end falls short.
  std::set<std::vector<int16_t>> distinct;
  for (const char* name : kGameClips) {
    SCOPED_TRACE(name);
    AudioClipPtr c = bank.Get(name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, name);
    // The std::string makes find compare the text; two plain char pointers would be compared by
    // address.
    bool music = std::find(std::begin(kMusic), std::end(kMusic), std::string(name)) != std::end(kMusic);
    EXPECT_EQ(c->music, music);
    const double lo = music ? 5.0 : 0.02, hi = music ? 30.0 : 3.0;
    EXPECT_TRUE(c->duration() >= lo && c->duration() <= hi) << c->duration();
    const AudioClip::Pcm pcm = c->PcmAt();
    const std::vector<int16_t>& samples = *pcm;
    EXPECT_EQ(samples.size(), c->frames() * static_cast<size_t>(c->channels));
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 0.5 * 32767) << "too quiet to hear over the music";
    // Music is exempt because it loops and so need not fade out; its seam has a test of its own.
    if (!music) {
      EXPECT_LT(std::abs(int(samples.back())), 300) << "an effect must not end in a click";
    }
    distinct.insert(samples);
  }
  EXPECT_EQ(distinct.size(), std::size(kGameClips)) << "two clips sound the same";
  ASSERT_TRUE(bank.Get("DefaultMusic"));
  EXPECT_TRUE(bank.Get("DefaultMusic")->music);
}

TEST_F(SoundBankTest, MusicLoopsJoinWithoutAJump) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  for (const char* name : kMusic) {
    SCOPED_TRACE(name);
    AudioClipPtr c = bank.Get(name);
    ASSERT_TRUE(c);
    // Across the loop point the step must look like an ordinary step inside the clip.
    const size_t ch = static_cast<size_t>(c->channels), n = c->frames();
    const AudioClip::Pcm pcm = c->PcmAt();
    const std::vector<int16_t>& samples = *pcm;
    for (size_t side = 0; side < ch; ++side) {
      std::vector<int> steps;
      // Samples are interleaved, so neighbours on one side lie `ch` apart. A clip of n frames
      // gives n - 1 steps.
      for (size_t i = 1; i < n; ++i)
        steps.push_back(std::abs(int(samples[i * ch + side]) - int(samples[(i - 1) * ch + side])));
      // nth_element puts just this one element in its sorted place, which is all that is read. The
      // 99th percentile is used rather than the maximum, so a few sharp attacks inside the clip do
      // not excuse a jump at the seam: of 1000 steps, index 990 leaves 9 that may be larger.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      const int usual = steps[steps.size() * 99 / 100];
      const int seam = std::abs(int(samples[side]) - int(samples[(n - 1) * ch + side]));
      EXPECT_LE(seam, usual) << "channel " << side;
    }
  }
}

// Clips are synthesized when first asked for, at the rate asked for: a run that never plays
// them never pays, and a 44.1 kHz device gets its own rate without resampling.
TEST_F(SoundBankTest, ClipsRenderOnFirstUseAtTheRateAsked) {
  SoundBank bank = SoundBank::FromJson(nlohmann::json::parse(R"({"clips":[
      {"name":"beep","layers":[{"freq":440,"length":0.25,"env":[0.01,0.05,0.6,0.05]}]}]})"));
  AudioClipPtr c = bank.Get("beep");
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->ReadyAt(22050));
  EXPECT_NEAR(c->duration(), 0.3, 1e-9);  // known before rendering
  const AudioClip::Pcm low = c->PcmAt(22050);
  EXPECT_TRUE(c->ReadyAt(22050));
  // The recipe names no rate, so the clip's own is 22050 and frames() matches this rendering. At
  // 44100 the buffer holds twice as many samples, give or take one for rounding.
  EXPECT_EQ(low->size(), c->frames());
  const AudioClip::Pcm high = c->PcmAt(44100);
  EXPECT_TRUE(c->ReadyAt(44100));
  EXPECT_NEAR(static_cast<double>(high->size()), 2.0 * static_cast<double>(low->size()), 1.0);
  // The same tone at either rate: as many zero crossings.
  auto crossings = [](const std::vector<int16_t>& s) {
    int n = 0;
    // Counts sign changes, with zero taken as positive. 440 Hz over 0.3 s crosses about 264 times
    // at either rate; a tone rendered at the wrong pitch, say an octave off, would double or halve
    // that.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  EXPECT_NEAR(crossings(*high), crossings(*low), 4);
  // This compares the handles, not the samples behind them, so an equal buffer rendered anew would
  // fail.
  EXPECT_EQ(c->PcmAt(44100), high) << "a second ask renders again";
}

TEST_F(SoundBankTest, TheWorkerRendersRequestedClipsAhead) {
  SoundBank bank = SoundBank::LoadFile(SoundBank::DefaultPath());
  AudioClipPtr tune = bank.Get("MainMenuClip"), click = bank.Get("GenericButtonClip");
  ClipRenderQueue::Request(tune, 44100);
  ClipRenderQueue::Request(click, 44100);
  ClipRenderQueue::Request(click, 44100);  // a repeat is ignored
  // Returns once the requested clips are rendered, so ReadyAt can be checked without a race with
  // the worker.
  ClipRenderQueue::Drain();
  EXPECT_TRUE(tune->ReadyAt(44100));
  EXPECT_TRUE(click->ReadyAt(44100));
  EXPECT_FALSE(bank.Get("Shot")->ReadyAt(44100)) << "only what was asked for";
}

// A sound asked to play now goes before the clips only prepared ahead, queued or not.
TEST_F(SoundBankTest, ASoundAskedToPlayIsRenderedBeforeThosePreparedAhead) {
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, open = false;
  std::vector<std::string> order;
  auto lazy = [&](const std::string& name, bool gate) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = 0.1;
    // The worker runs this later, after lazy has returned, so name and gate are copied. The mutex,
    // flags and order are captured by reference and live on the test's stack, so the queue must be
    // drained before the test ends.
    c->render = [&, name, gate](int) {
      std::unique_lock<std::mutex> lock(m);
      if (gate) {
        entered = true;
        cv.notify_all();
        // Waiting releases the mutex, so the test thread can go on to queue its requests and set
        // `open`.
        cv.wait(lock, [&] { return open; });
      }
      order.push_back(name);
      return std::vector<int16_t>(10, 0);
    };
    return AudioClipPtr(c);
  };
  // The worker is held on the first clip until every request is in.
  const AudioClipPtr gate = lazy("gate", true), music = lazy("music", false), step = lazy("step", false),
                     shot = lazy("shot", false), click = lazy("click", false);
  ClipRenderQueue::Request(gate, 44100);
  {
    std::unique_lock<std::mutex> lock(m);
    // Without this wait the gate clip might still be queued when the others arrive, and the two
    // urgent requests could overtake it.
    cv.wait(lock, [&] { return entered; });
  }
  for (const AudioClipPtr& c : {music, step, shot}) ClipRenderQueue::Request(c, 44100);
  // The queue goes from music, step, shot to shot, music, step, and with click to click, shot,
  // music, step. The later of two urgent requests therefore comes out first.
  ClipRenderQueue::Request(shot, 44100, /*first=*/true);   // already queued: moves up
  ClipRenderQueue::Request(click, 44100, /*first=*/true);  // new: goes in front
  {
    std::lock_guard<std::mutex> lock(m);
    // Set under the mutex, so the change cannot slip in between the worker's check of `open` and
    // its going to sleep.
    open = true;
  }
  cv.notify_all();
  ClipRenderQueue::Drain();
  EXPECT_EQ(order, (std::vector<std::string>{"gate", "click", "shot", "music", "step"}));
}

TEST_F(SoundBankTest, AFaultyRecipeIsLeftOutAndTheOthersKept) {
  SoundBank bank = SoundBank::FromJson(nlohmann::json::parse(R"({"clips":[
      {"name":"good","layers":[{"freq":300}]},
      {"name":"bad","layers":[{"wave":"kazoo"}]},
      {"name":"good","layers":[{"freq":900}]},
      {"name":"fast","sampleRate":44100,"layers":[{"freq":300}]}]})"));
  // Of four recipes, the one with the unknown wave and the second "good" are dropped. A fault
  // costs only its own clip, and a clip without a sampleRate gets 22050.
  EXPECT_EQ(bank.size(), 2u);
  EXPECT_TRUE(bank.Get("good"));
  EXPECT_FALSE(bank.Get("bad"));
  EXPECT_EQ(bank.Get("good")->sampleRate, 22050);
  EXPECT_EQ(bank.Get("fast")->sampleRate, 44100);
  EXPECT_TRUE(Log::Contains("sounds: bad: unknown wave \"kazoo\"; clip left out"));
  EXPECT_TRUE(Log::Contains("sounds: good is defined twice; the first one is kept"));
}

TEST_F(SoundBankTest, MissingOrBrokenFileGivesAnEmptyBank) {
  EXPECT_EQ(SoundBank::LoadFile("/nonexistent/sounds.json").size(), 0u);
  EXPECT_TRUE(Log::Contains("sounds: cannot read /nonexistent/sounds.json"));
  // This text is valid JSON but an array, so there is no "clips" to look up. As with the
  // unreadable path, the result is an empty bank and a log line rather than an exception.
  EXPECT_EQ(SoundBank::FromJson(nlohmann::json::parse("[1,2]")).size(), 0u);
  EXPECT_TRUE(Log::Contains("sounds: no \"clips\" list"));
}

}  // namespace
}  // namespace dl
