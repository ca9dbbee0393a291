// The render components without GL: what headless runs and game code rely on.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderWorld.h"

namespace dl {
namespace {

// Gtest builds a new fixture for each test, so every test starts with its own empty Engine and
// moves time only by ticking it.
class RenderModel : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  // Steps the engine in fixed 1/60 s ticks. Adding 0.5 before the cast rounds to the nearest tick,
  // so float error can't lose one: 0.2 s gives about 12.5, cast to 12 ticks.
  void Play(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) e.Tick(1.0f / 60);
  }
  Engine e;
};

TEST_F(RenderModel, BurstsAreDeterministicFallAndEnd) {
  auto make = [&](uint32_t seed) {
    GameObject* o = e.CreateObject("Blood");
    o->transform().localPosition = {0, 2, 0};
    auto* b = o->AddComponent<ParticleBurst>(ParticleSettings::Blood());
    // The seed has to be set before Play() is called below, as it is what makes a and b match and
    // c differ.
    b->seed = seed;
    return b;
  };
  ParticleBurst* a = make(42);
  ParticleBurst* b = make(42);
  ParticleBurst* c = make(7);
  e.Tick(1.0f / 60);
  for (ParticleBurst* p : {a, b, c}) p->Play();
  // No tick lies between Play() and this check, so the whole burst must exist as soon as Play()
  // returns.
  ASSERT_EQ(a->particles().size(), static_cast<size_t>(ParticleSettings::Blood().count));
  Play(0.2f);
  ASSERT_EQ(a->particles().size(), b->particles().size());
  for (size_t i = 0; i < a->particles().size(); ++i)
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
  EXPECT_NE(a->particles()[0].position, c->particles()[0].position);
  // Blood falls: the average height drops below where it started.
  float y = 0;
  for (const auto& p : a->particles()) y += p.position.y;
  EXPECT_LT(y / a->particles().size(), 2.0f);
  // With the 0.2 s already played, this runs about 0.3 s past the longest lifetime.
  Play(ParticleSettings::Blood().lifetimeMax + 0.1f);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->particles().empty());
}

TEST_F(RenderModel, BurstsFreezeWhileTheGameIsPaused) {
  GameObject* o = e.CreateObject("Puff");
  auto* p = o->AddComponent<ParticleBurst>(ParticleSettings::DeathPuff());
  e.Tick(1.0f / 60);
  p->Play();
  e.Tick(1.0f / 60);
  // Plain auto makes this a copy, so later ticks can't change what the frozen burst is compared
  // with.
  const auto before = p->particles();
  e.SetTimeScale(0.0f);
  // 180 ticks at time scale 0 must leave position and age exactly equal, not just close.
  Play(3.0f);
  ASSERT_EQ(p->particles().size(), before.size());
  EXPECT_EQ(p->particles()[0].position, before[0].position);
  EXPECT_EQ(p->particles()[0].age, before[0].age);
  e.SetTimeScale(1.0f);
  Play(2.0f);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(RenderModel, ABurstOnADisabledObjectIsClearedAndPlayOnEnableRestarts) {
  e.BeginBatch();  // as a scene builder does: fields are set before OnEnable runs
  GameObject* o = e.CreateObject("Flash");
  auto* p = o->AddComponent<ParticleBurst>(ParticleSettings::MuzzleFlash());
  p->playOnEnable = true;
  e.EndBatch();
  EXPECT_TRUE(p->isPlaying());
  e.Tick(1.0f / 60);
  EXPECT_TRUE(p->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(p->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(RenderModel, MainCameraPrefersTheTaggedOneAndForgetsDisabledOnes) {
  EXPECT_EQ(Camera::Main(e), nullptr);
  // Created before the tagged camera, so winning by creation order would pick this one. It becomes
  // the fallback once the tagged object is inactive.
  auto* first = e.CreateObject("Other")->AddComponent<Camera>();
  GameObject* mainObj = e.CreateObject("Main");
  mainObj->tag = "MainCamera";
  auto* main = mainObj->AddComponent<Camera>();
  e.Tick(1.0f / 60);
  EXPECT_EQ(Camera::Main(e), main);
  mainObj->SetActive(false);
  EXPECT_EQ(Camera::Main(e), first);
  e.Destroy(first->gameObject());
  e.Tick(1.0f / 60);
  EXPECT_EQ(Camera::Main(e), nullptr);
}

}  // namespace
}  // namespace dl
