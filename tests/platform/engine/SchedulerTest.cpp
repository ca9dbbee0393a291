/*
 * Checks how delayed calls and coroutine sequences owned by a component run against the engine's
 * clocks. A test hands work to a component, moves time on with Frames, Seconds or Tick, and then
 * reads counters that the callbacks changed through references. Game time can be scaled, frozen or
 * held while real time runs on, and both kinds of work must stop with their owner. The counters
 * are locals of the test body, so work that outlived its test would write to dead variables.
 */
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

class Host : public dl::Component {};

class SchedulerTest : public dltest::EngineTest {
 protected:
  // Built anew for each test, after the base class's engine and before SetUp runs.
  Host* host = engine.CreateObject("host")->AddComponent<Host>();
};

TEST_F(SchedulerTest, DelayedCallFiresOnceAtItsTime) {
  int fired = 0;
  double at = -1;
  host->Invoke("LoadAds", 2.0, [&] {
    ++fired;
    at = engine.time().time;
  });
  EXPECT_TRUE(host->IsInvoking("LoadAds"));
  Seconds(1.99);
  EXPECT_EQ(fired, 0);
  Seconds(1.0);
  EXPECT_EQ(fired, 1);
  // The call lands on the first frame at or after its due time, so it may be up to one frame late.
  EXPECT_NEAR(at, 2.0, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(host->IsInvoking("LoadAds"));
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsOvershoot) {
  // Frames of 0.7 s against a 1 s rate: due times stay on 1, 2, 3, 4 s rather than drifting
  // by each frame's overshoot (which would give only two calls by 3.5 s).
  int fired = 0;
  // The frames end at 0.7, 1.4, 2.1, 2.8 and 3.5 s, so the calls come at 1.4, 2.1 and 3.5.
  // Counting each second from the last call would give 1.4 and 2.8 only.
  host->InvokeRepeating("tick", 1.0, 1.0, [&] { ++fired; });
  for (int i = 0; i < 5; ++i) engine.Tick(0.7f);
  EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, CancelByNameLeavesOthers) {
  int a = 0, b = 0;
  host->Invoke("a", 1.0, [&] { ++a; });
  host->InvokeRepeating("b", 0.5, 0.5, [&] { ++b; });
  host->CancelInvoke("a");
  Seconds(2.0);
  EXPECT_EQ(a, 0);
  // Due at 0.5, 1.0, 1.5 and 2.0 s; the last falls right at the end of the stretch.
  EXPECT_EQ(b, 4);
  host->CancelInvoke();
  Seconds(2.0);
  EXPECT_EQ(b, 4);
}

TEST_F(SchedulerTest, CallsEndWithTheirOwner) {
  int fired = 0;
  host->Invoke("x", 1.0, [&] { ++fired; });
  engine.Destroy(host->gameObject());
  Seconds(2.0);
  EXPECT_EQ(fired, 0);
}

struct WaitCase {
  const char* name;
  bool realtime;
  bool expectDoneWhilePaused;
};

class WaitAtTimeScaleZero : public dltest::EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitAtTimeScaleZero, GameTimeFreezesRealTimeRunsOn) {
  auto* h = engine.CreateObject("h")->AddComponent<Host>();
  bool done = false;
  const bool realtime = GetParam().realtime;
  // The values go in as parameters because the coroutine keeps those in its own frame. Captures
  // would live in the temporary lambda, which is gone before the sequence resumes.
  h->StartCoroutine([](bool rt, bool& flag) -> dl::Task {
    if (rt)
      co_await dl::WaitForSecondsRealtime(1.0);
    else
      co_await dl::WaitForSeconds(1.0);
    flag = true;
  }(realtime, done));
  engine.SetTimeScale(0.0f);
  Seconds(3.0);
  EXPECT_EQ(done, GetParam().expectDoneWhilePaused);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.0) << "the game clock stands still at time scale 0";
  engine.SetTimeScale(1.0f);
  // The full second is still to wait here for the game-time case, as the 3 s at scale 0 counted
  // for nothing.
  Seconds(1.1);
  EXPECT_TRUE(done);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Waits, WaitAtTimeScaleZero,
                         ::testing::Values(WaitCase{"game", false, false}, WaitCase{"real", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Something covering the game (a full-screen ad) holds the game clock without touching the
// time scale the game keeps: what the game sets meanwhile applies once the hold lets go.
TEST_F(SchedulerTest, AClockHoldStopsGameTimeAndKeepsTheGamesTimeScale) {
  bool covered = true;
  engine.SetGameClockHold([&] { return covered; });
  int fired = 0;
  host->Invoke("start", 1.0, [&] { ++fired; });
  Seconds(3.0);
  EXPECT_TRUE(engine.gameClockHeld());
  EXPECT_EQ(fired, 0);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
  EXPECT_EQ(engine.time().deltaTime, 0.0f);
  EXPECT_NEAR(engine.time().realtime, 3.0, 1e-3) << "the real clock runs on";
  engine.SetTimeScale(0.5f);  // the game's own choice while held
  Seconds(1.0);
  EXPECT_DOUBLE_EQ(engine.time().time, 0.0);
  EXPECT_EQ(engine.timeScale(), 0.5f);

  covered = false;
  Seconds(1.9);
  EXPECT_FALSE(engine.gameClockHeld());
  EXPECT_EQ(fired, 0) << "half speed: 0.95 s of game time";
  // 2.1 s at half speed make 1.05 s of game time, past the 1 s delay.
  Seconds(0.2);
  EXPECT_EQ(fired, 1);
  // The hold refers to a local of this test, while the engine outlives the test body.
  engine.SetGameClockHold({});
  EXPECT_FALSE(engine.gameClockHeld());
}

TEST_F(SchedulerTest, SequenceWaitsExactlyItsTimeInFixedSteps) {
  double endedAt = -1;
  host->StartCoroutine([](dl::Engine& e, double& out) -> dl::Task {
    co_await dl::WaitForSeconds(10.0);
    out = e.time().time;
  }(engine, endedAt));
  Frames(599);
  // Still -1, the mark for not ended: 599 frames make about 9.983 s. Rounding in the summed frame
  // times must not push the end to frame 601.
  EXPECT_LT(endedAt, 0.0);
  Frames(1);
  EXPECT_NEAR(endedAt, 10.0, 1e-4) << "a 10 s wait ends on the 600th frame of 1/60 s";
}

TEST_F(SchedulerTest, NestedSequenceRunsToItsEndBeforeTheCaller) {
  std::vector<int> order;
  auto inner = [](std::vector<int>& o) -> dl::Task {
    o.push_back(1);
    co_await dl::WaitForSeconds(0.5);
    o.push_back(2);
  };
  host->StartCoroutine([](std::vector<int>& o, auto innerFn) -> dl::Task {
    co_await innerFn(o);
    o.push_back(3);
    co_await dl::NextFrame();
    o.push_back(4);
  }(order, inner));
  // Starting a sequence runs it at once up to its first wait, through the nested one too, before
  // any frame has passed.
  EXPECT_EQ(order, (std::vector<int>{1}));
  Seconds(0.6);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SchedulerTest, SequencesStopWithTheirComponentAndObject) {
  // A destroy lands at the switch point, so the sequence may still run in that frame.
  struct Case {
    const char* name;
    std::function<void(dl::Engine&, Host*)> end;
    // Further counts expected after the end: the totals are 3 for the two destroys and 2 for the
    // others.
    int lastFrameRuns;
  };
  const Case cases[] = {
      {"destroy object", [](dl::Engine& e, Host* h) { e.Destroy(h->gameObject()); }, 1},
      {"destroy component", [](dl::Engine& e, Host* h) { e.Destroy(h); }, 1},
      {"deactivate object", [](dl::Engine&, Host* h) { h->gameObject()->SetActive(false); }, 0},
      {"stop all", [](dl::Engine&, Host* h) { h->StopAllCoroutines(); }, 0},
  };
  for (const Case& c : cases) {
    auto* h = engine.CreateObject(c.name)->AddComponent<Host>();
    int ticks = 0;
    h->StartCoroutine([](int& n) -> dl::Task {
      for (;;) {
        co_await dl::NextFrame();
        ++n;
      }
    }(ticks));
    Frames(2);
    EXPECT_EQ(ticks, 2) << c.name;
    c.end(engine, h);
    Frames(3);
    EXPECT_EQ(ticks, 2 + c.lastFrameRuns) << c.name;
  }
}

TEST_F(SchedulerTest, SequenceMayStopItselfAndItsSiblings) {
  int a = 0, b = 0;
  host->StartCoroutine([](Host* self, int& n) -> dl::Task {
    co_await dl::NextFrame();
    ++n;
    self->StopAllCoroutines();  // includes this very sequence
    ++n;                        // runs to the next wait, then is gone
    co_await dl::NextFrame();
    ++n;
  }(host, a));
  host->StartCoroutine([](int& n) -> dl::Task {
    for (;;) {
      co_await dl::NextFrame();
      // Two waits per count keep b at 0 whichever sequence runs first in the frame of the stop.
      // Left running, it would reach 2 in five frames.
      co_await dl::NextFrame();
      ++n;
    }
  }(b));
  Frames(5);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, ThrowingSequenceIsLoggedAndEnds) {
  host->StartCoroutine([]() -> dl::Task {
    co_await dl::NextFrame();
    // Thrown after a wait, so it comes up while a frame runs and not inside StartCoroutine; it
    // must not escape from Frames.
    throw std::runtime_error("boom");
  }());
  Frames(2);
  EXPECT_TRUE(dl::Log::Contains("boom"));
}

}  // namespace
