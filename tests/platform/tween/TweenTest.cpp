/*
 * These tests step a real engine through fixed frames and check what tweens do to an object's
 * scale or an image's fill, and when their completion callbacks run. A test places an object,
 * starts a tween through the static Tween calls, advances time with the fixture's frame helper and
 * then reads the value back. Callbacks write to locals captured by reference, so those locals have
 * to stay alive while the frames run. Timing is checked on both sides of the due frame: one frame
 * short, nothing may have completed; one frame later, it must have.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"

namespace dl {
namespace {

// Durations in these tests are picked to be whole numbers of this step: 0.25 s is 15 frames, 0.5 s
// is 30, 0.75 s is 45 and 10 s is 600.
constexpr float kStep = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  // Tick gets the same real step even while the game is frozen; a time scale of 0 is set on the
  // engine, not passed in here.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kStep);
  }
  // The scale set here is what a later Tween::Scale starts from, so it has to be in place before
  // the tween is made.
  GameObject* Element(const char* name, float scale) {
    GameObject* o = engine.CreateObject(name);
    o->transform().localScale = glm::vec3(scale);
    return o;
  }
  // Counts over the whole engine, which also catches tweens whose object is gone and can no longer
  // be asked about with IsTweening.
  size_t Active() { return engine.GetSystem<TweenSystem>().activeCount(); }

  Engine engine;
};

struct EaseCase {
  Ease ease;
  const char* name;
};
const EaseCase kEases[] = {
    {Ease::Default, "Default"},   {Ease::Linear, "Linear"},       {Ease::OutQuad, "OutQuad"},
    {Ease::InBack, "InBack"},     {Ease::OutBack, "OutBack"},     {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InCubic, "InCubic"},
};

TEST(EaseCurve, ShapesOfTheCurves) {
  for (const auto& c : kEases) {
    SCOPED_TRACE(c.name);
    // Compared exactly, not nearly: a curve that missed 0 or 1 by a rounding error would leave a
    // finished tween beside its target.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
  }
  // Each minimum starts at 1 and each maximum at 0, so only the samples can bring them beyond the
  // 0 to 1 range that the checks below look for.
  float minIn = 1, maxOut = 0, minInOut = 1, maxInOut = 0;
  for (int i = 1; i < 100; ++i) {
    const float t = i / 100.0f;
    minIn = std::min(minIn, EaseValue(Ease::InBack, t));
    maxOut = std::max(maxOut, EaseValue(Ease::OutBack, t));
    minInOut = std::min(minInOut, EaseValue(Ease::InOutBack, t));
    maxInOut = std::max(maxInOut, EaseValue(Ease::InOutBack, t));
    // Unlike the Back curves, the bounces must stay within 0 and 1 the whole way.
    for (Ease b : {Ease::OutBounce, Ease::InBounce}) {
      EXPECT_GE(EaseValue(b, t), 0.0f);
      EXPECT_LE(EaseValue(b, t), 1.0f);
    }
  }
  // The Back curves pull back about 10 % before they go (InBack) or overshoot before they settle.
  EXPECT_NEAR(minIn, -0.1f, 0.01f);
  EXPECT_NEAR(maxOut, 1.1f, 0.01f);
  // For InOutBack only the fact that it leaves the range at both ends is fixed, not by how much.
  EXPECT_LT(minInOut, 0.0f);
  EXPECT_GT(maxInOut, 1.0f);
  // The first bounce touches the target at 1 / 2.75 of the way.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
  // 0.5 cubed is 0.125.
  EXPECT_NEAR(EaseValue(Ease::InCubic, 0.5f), 0.125f, 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::Default, 0.5f), EaseValue(Ease::OutQuad, 0.5f), 1e-7f);
  // OutQuad is 1 - (1 - t)^2, so half way in time gives 1 - 0.25 = 0.75.
  EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

TEST_F(TweenTest, EveryEaseEndsExactlyOnItsTargetAfterItsDuration) {
  for (const auto& c : kEases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Element(c.name, 0.0f);
    // A fresh counter for each curve. The tween holds a reference to it, so it must complete
    // before this pass of the loop ends, which the 45 frames below ensure.
    int calls = 0;
    Tween::Scale(o, 1.0f, 0.25f).Ease(c.ease).OnComplete([&] { ++calls; });
    // 14 frames are about 0.233 s, one short of the duration.
    Frames(14);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Tween::IsTweening(o));
    Frames(1);  // 15 steps of 1/60 s: 0.25 s
    EXPECT_EQ(o->transform().localScale, glm::vec3(1.0f));
    EXPECT_EQ(calls, 1);
    // Another half second shows that the callback does not repeat and nothing moves the scale off
    // its target.
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->transform().localScale, glm::vec3(1.0f));
    EXPECT_FALSE(Tween::IsTweening(o));
  }
}

TEST_F(TweenTest, FillRunsFromThePresentAmountWithTheDefaultEase) {
  GameObject* bar = Element("Bar", 1.0f);
  Image* img = bar->AddComponent<Image>();
  img->SetFillAmount(0.2f);
  bool done = false;
  Tween::Fill(img, 1.0f, 10.0f).OnComplete([&] { done = true; });
  // 300 of 600 frames, so the fill is 0.2 + 0.8 * 0.75 = 0.8.
  Frames(300);  // half way: OutQuad has covered three quarters
  EXPECT_NEAR(img->fillAmount(), 0.2f + 0.8f * 0.75f, 1e-3f);
  // Frame 599 is one short. Adding up 600 rounded steps must neither finish the tween early nor
  // push it past frame 600.
  Frames(299);
  EXPECT_FALSE(done);
  EXPECT_LT(img->fillAmount(), 1.0f);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(img->fillAmount(), 1.0f);
}

TEST_F(TweenTest, ScaleStartsFromThePresentScale) {
  GameObject* o = Element("Half", 0.5f);
  o->transform().localScale.z = 2.0f;  // not uniform yet: every axis goes to the target
  Tween::Scale(o, 1.0f, 1.0f).Ease(Ease::Linear);
  // Half of the second: x goes from 0.5 to 0.75 and z comes down from 2 to 1.5, each axis from its
  // own start.
  Frames(30);
  EXPECT_NEAR(o->transform().localScale.x, 0.75f, 1e-4f);
  EXPECT_NEAR(o->transform().localScale.z, 1.5f, 1e-4f);
  // A second tween made now starts from where the first one has got to, and wins the frame.
  Tween::Scale(o, 0.0f, 0.5f).Ease(Ease::Linear);
  // Half of the second tween: 0.75 falls to 0.375. The first one alone would stand at 0.875 by
  // now, so the check shows whose value is kept.
  Frames(15);
  EXPECT_NEAR(o->transform().localScale.x, 0.375f, 0.02f);
  // Both tweens are due in the same frame, 60 from the start, so the zero also shows that the
  // later one wins when the first writes its end value.
  Frames(60);
  EXPECT_EQ(o->transform().localScale, glm::vec3(0.0f));
}

TEST_F(TweenTest, EndlessYoyoGoesBackAndForthForever) {
  GameObject* play = Element("PlayButton", 1.0f);
  int calls = 0;
  // A loop count of -1 means no end, so the completion callback must stay silent.
  Tween::Scale(play, 0.95f, 0.75f).Loops(-1, LoopType::Yoyo).OnComplete([&] { ++calls; });
  for (int half = 1; half <= 400; ++half) {  // 400 half cycles: five minutes of pulsing
    Frames(45);
    const float expected = half % 2 == 1 ? 0.95f : 1.0f;
    // Small timing errors would add up over 400 half cycles. The assert stops at the first one
    // that is off instead of reporting all that follow.
    ASSERT_NEAR(play->transform().localScale.x, expected, 1e-3f) << "after half cycle " << half;
  }
  Frames(22);  // mid-cycle it is between the two
  EXPECT_GT(play->transform().localScale.x, 0.95f);
  EXPECT_LT(play->transform().localScale.x, 1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Tween::IsTweening(play));
}

TEST_F(TweenTest, FiniteLoopsCompleteOnce) {
  struct Case {
    LoopType type;
    int loops;
    float end;
  };
  // One loop is one pass. Yoyo with 2 goes out and back and ends at the start value 0; with 3 it
  // ends on the target, as Restart does after its last pass.
  const Case cases[] = {{LoopType::Yoyo, 2, 0.0f}, {LoopType::Yoyo, 3, 1.0f}, {LoopType::Restart, 2, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " yoyo " << (c.type == LoopType::Yoyo));
    GameObject* o = Element("Looper", 0.0f);
    int calls = 0;
    Tween::Scale(o, 1.0f, 0.5f).Loops(c.loops, c.type).OnComplete([&] { ++calls; });
    // One frame short of the total: for 3 loops of 30 frames this is 89.
    Frames(30 * c.loops - 1);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->transform().localScale.x, c.end);
    Frames(60);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(TweenTest, RealtimeTweenRunsAtTimeScaleZeroWhileGameTimeOneFreezes) {
  GameObject* real = Element("Real", 0.0f);
  GameObject* game = Element("Game", 0.0f);
  bool realDone = false, gameDone = false;
  engine.SetTimeScale(0.0f);
  Tween::Scale(real, 1.0f, 0.25f).Ease(Ease::OutBounce).Realtime().OnComplete([&] { realDone = true; });
  Tween::Scale(game, 1.0f, 0.25f).Ease(Ease::OutBounce).OnComplete([&] { gameDone = true; });
  Frames(15);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(real->transform().localScale, glm::vec3(1.0f));
  Frames(120);
  EXPECT_FALSE(gameDone);
  EXPECT_EQ(game->transform().localScale, glm::vec3(0.0f));
  engine.SetTimeScale(1.0f);
  // The frozen tween still needs its full 15 frames, so none of the 135 frames at time scale 0
  // were counted towards it.
  Frames(14);
  EXPECT_FALSE(gameDone);
  Frames(1);
  EXPECT_TRUE(gameDone);
  EXPECT_EQ(game->transform().localScale, glm::vec3(1.0f));
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
  GameObject* a = Element("A", 0.0f);
  GameObject* bar = Element("Bar", 1.0f);
  Image* img = bar->AddComponent<Image>();
  img->SetFillAmount(0.0f);
  int calls = 0;
  Tween::Scale(a, 1.0f, 0.5f).OnComplete([&] { ++calls; });
  Tween::Fill(img, 1.0f, 0.5f).OnComplete([&] { ++calls; });
  Frames(10);
  engine.Destroy(a);
  engine.Destroy(img);  // the image only: its object lives on
  Frames(60);
  EXPECT_EQ(calls, 0);
  // Both tweens must be gone: the one whose object was destroyed and the one that lost only its
  // image component.
  EXPECT_EQ(Active(), 0u);
  EXPECT_FALSE(Tween::IsTweening(bar));
}

// A component that asks for its object's destruction in the very frame its tween is due.
class DestroyAtFrame : public Component {
 public:
  // The object is destroyed from inside a frame's update, not between frames as a test body would
  // do it.
  explicit DestroyAtFrame(long long frame) : frame_(frame) { Think(ThinkUpdate); }
  void Update() override {
    if (time().frameCount == frame_) engine().Destroy(gameObject());
  }

 private:
  long long frame_;
};

TEST_F(TweenTest, DestroyRequestedInTheFrameATweenIsDueStopsTheCallback) {
  GameObject* a = Element("A", 0.0f);
  // Frame 15 is the frame in which the 0.25 s tween below reaches its end.
  a->AddComponent<DestroyAtFrame>(15);
  bool done = false;
  Tween::Scale(a, 1.0f, 0.25f).OnComplete([&] { done = true; });
  Frames(30);
  EXPECT_FALSE(done);
  EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(TweenTest, CascadeChainedFromCompletionCallbacksTakesTheSumOfItsSteps) {
  // The panel pattern: each element pops up when the one before has finished.
  std::vector<GameObject*> els = {Element("Coin", 0), Element("Next", 0), Element("Menu", 0),
                                  Element("Restart", 0)};
  std::vector<long long> doneAt;
  // A std::function captured by reference lets the lambda call itself, so it must outlive the last
  // callback. The index is captured by value because the parameter is gone when the callback runs.
  std::function<void(size_t)> pop = [&](size_t i) {
    Tween::Scale(els[i], 1.0f, 0.25f).Ease(Ease::OutBounce).Realtime().OnComplete([&, i] {
      doneAt.push_back(engine.time().frameCount);
      if (i + 1 < els.size()) pop(i + 1);
    });
  };
  engine.SetTimeScale(0.0f);
  pop(0);
  // Three steps of 15 frames are over by frame 45, and the fourth is one frame short.
  Frames(59);
  EXPECT_EQ(doneAt.size(), 3u);
  EXPECT_EQ(els[3]->transform().localScale.x < 1.0f, true);
  Frames(1);
  ASSERT_EQ(doneAt.size(), 4u);
  // Exact multiples of 15: a tween started in a callback neither loses a frame nor gets an extra
  // one from the frame it was started in.
  EXPECT_EQ(doneAt, (std::vector<long long>{15, 30, 45, 60}));
  for (GameObject* e : els) EXPECT_EQ(e->transform().localScale, glm::vec3(1.0f));
}

TEST_F(TweenTest, KillEndsAnObjectsTweensWhereTheyStand) {
  GameObject* a = Element("A", 0.0f);
  GameObject* b = Element("B", 0.0f);
  Image* img = a->AddComponent<Image>();
  img->SetFillAmount(0.0f);
  int calls = 0;
  Tween::Scale(a, 1.0f, 1.0f).Ease(Ease::Linear).OnComplete([&] { ++calls; });
  Tween::Fill(img, 1.0f, 1.0f).OnComplete([&] { ++calls; });
  Tween other = Tween::Scale(b, 1.0f, 1.0f).OnComplete([&] { ++calls; });
  Frames(30);
  // The count covers the tween on the object's scale and the one on its image component.
  EXPECT_EQ(Tween::Kill(a), 2u);
  const float stoodAt = a->transform().localScale.x;
  EXPECT_NEAR(stoodAt, 0.5f, 1e-3f);
  // 90 frames in all, enough for b's tween to finish at frame 60 while a stays where it was
  // stopped.
  Frames(60);
  EXPECT_EQ(a->transform().localScale.x, stoodAt);
  EXPECT_EQ(calls, 1);  // only b's
  EXPECT_FALSE(other.active());
  other.Ease(Ease::InBack).Kill();  // a finished tween's handle is inert
}

TEST_F(TweenTest, KillFromACompletionCallbackStopsTheRestOfTheFrame) {
  GameObject* a = Element("A", 0.0f);
  GameObject* b = Element("B", 0.0f);
  bool bDone = false;
  // Declared empty first because a's callback needs the handle of a tween that is made after it.
  Tween tb;
  Tween::Scale(a, 1.0f, 0.25f).OnComplete([&] { tb.Kill(); });
  tb = Tween::Scale(b, 1.0f, 0.25f).OnComplete([&] { bDone = true; });
  Frames(30);
  EXPECT_FALSE(bDone);
  // Both tweens are due in frame 15. The kill also keeps b's last step from being written, not
  // just its callback.
  EXPECT_LT(b->transform().localScale.x, 1.0f);
}

}  // namespace
}  // namespace dl
