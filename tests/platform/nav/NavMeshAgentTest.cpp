/*
 * Walks agents over small test levels and checks where they end, how fast they go and when they
 * wait. A test builds a mesh through NavigationSystem, creates an agent, gives it a destination
 * and plays fixed-length frames. The path is not there at once: it is pending after SetDestination
 * and is looked for a couple of frames later. The system also keeps a crowd that agents join and
 * leave as they are enabled, disabled or destroyed, or as the mesh comes and goes. The last tests
 * run groups of agents past one another, once in engines of their own to compare two runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NavTestLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "support/EngineTest.h"

namespace {

using dl::NavMeshAgent;

// Distance on the ground plane. Height is left out so that a small vertical offset from the mesh
// does not count as missing the goal.
float Flat(const glm::vec3& a, const glm::vec3& b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NavAgentTest : public dltest::EngineTest {
 protected:
  dl::NavigationSystem& nav() { return engine.GetSystem<dl::NavigationSystem>(); }
  void BuildLevel(const dl::NavGeometry& g = navtest::IslandLevel()) { ASSERT_TRUE(nav().Build(g).ok()); }
  // The position is set before the component is added, so the agent already stands in its place
  // when it first looks for the mesh. It may be called before a mesh exists.
  NavMeshAgent* Agent(const glm::vec3& at, const char* name = "agent") {
    dl::GameObject* o = engine.CreateObject(name);
    o->transform().SetPosition(at);
    return o->AddComponent<NavMeshAgent>();
  }
  // Plays frames until the agent halts (or the time runs out); returns the seconds it took.
  double WalkUntilStill(NavMeshAgent* a, double limit = 30.0) {
    double t = 0.0;
    int still = 0;
    while (t < limit && still < 10) {
      Frames(1);
      t += dltest::kStep;
      // Ten still frames in a row are needed, and one moving frame starts the count again. A
      // pending path counts as moving, because an agent that has just been given a destination
      // also has zero velocity and the wait would end before it set off.
      still = glm::length(a->velocity()) < 1e-3f && !a->pathPending() ? still + 1 : 0;
    }
    return t;
  }
};

TEST_F(NavAgentTest, WalksRoundTheWallAndStopsWithinStoppingDistance) {
  BuildLevel();
  NavMeshAgent* a = Agent({-8, 0, 0});
  a->stoppingDistance = 1.0f;
  const glm::vec3 goal(8, 0, 0);
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->pathPending());

  // The path is still pending straight after SetDestination; two frames are enough for it to
  // arrive.
  Frames(2);
  ASSERT_TRUE(a->hasPath());
  EXPECT_NEAR(a->remainingDistance(), nav().FindPath(a->transform().position(), goal).Length(), 0.5f)
      << "measured along the way round, not straight through the wall";
  double t = 0.0;
  bool sawPath = false;
  // The remaining distance counts as arrival only while there is a path, so a frame without one
  // cannot end the loop early.
  for (; t < 30.0 && !(a->hasPath() && a->remainingDistance() <= a->stoppingDistance); t += dltest::kStep) {
    Frames(1);
    sawPath |= a->hasPath();
    const glm::vec3 p = a->transform().position();
    ASSERT_FALSE(navtest::InsideWall(p, 0.3f))
        << "walked into the wall at " << p.x << "," << p.z << " t=" << t;
  }
  EXPECT_TRUE(sawPath);
  // Round the end of the wall and back is about 26 m, at 3.5 m/s.
  EXPECT_GT(t, 6.0);
  // 25 m to the stopping distance at 3.5 m/s takes about 7.1 s. The lower bound rules out a short
  // cut through the wall, the upper one a long detour or stall.
  EXPECT_LT(t, 12.0);
  WalkUntilStill(a);
  const glm::vec3 rest = a->transform().position();
  EXPECT_LE(Flat(rest, goal), a->stoppingDistance + 0.05f);
  EXPECT_FALSE(a->pathPending());
  Seconds(2.0);
  EXPECT_EQ(a->transform().position(), rest) << "it stays stopped";
  // It faces the way it came in from, roughly towards the goal.
  const glm::vec3 f = a->transform().forward();
  // A dot product above 0.5 means within 60 degrees of the goal direction.
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(f.x, f.z)),
                     glm::normalize(glm::vec2(goal.x - rest.x, goal.z - rest.z))),
            0.5f);
}

TEST_F(NavAgentTest, ZeroStoppingDistanceEndsOnTheDestination) {
  BuildLevel();
  NavMeshAgent* a = Agent({5, 0, 12});
  ASSERT_TRUE(a->SetDestination({12, 0, 15}));
  WalkUntilStill(a);
  EXPECT_LE(Flat(a->transform().position(), {12, 0, 15}), 0.06f);
  EXPECT_NEAR(a->transform().position().y, 0.0f, 0.05f) << "on the floor, not a voxel above it";
}

TEST_F(NavAgentTest, IsStoppedFreezesAndClearingItWalksOn) {
  BuildLevel();
  NavMeshAgent* a = Agent({-15, 0, 15});
  ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  Seconds(1.0);
  const float x1 = a->transform().position().x;
  EXPECT_GT(x1, -14.0f);

  a->isStopped = true;
  // One frame lets the stop take effect before the resting position is recorded; from then on the
  // position must match exactly.
  Frames(1);
  const glm::vec3 frozen = a->transform().position();
  EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
  Seconds(2.0);
  EXPECT_EQ(a->transform().position(), frozen);
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the path";

  a->isStopped = false;
  Seconds(1.0);
  // Starting from rest at 8 m/s², it reaches 3.5 m/s in about 0.44 s and covers about 2.7 m in the
  // second, so 1.5 m leaves room.
  EXPECT_GT(a->transform().position().x, frozen.x + 1.5f);
}

TEST_F(NavAgentTest, SpeedChangeTakesEffect) {
  BuildLevel();
  NavMeshAgent* a = Agent({-18, 0, 15});
  a->speed = 2.0f;
  ASSERT_TRUE(a->SetDestination({18, 0, 15}));
  Seconds(2.0);  // past the speed-up
  float x0 = a->transform().position().x;
  Seconds(1.0);
  // The distance covered in exactly one second is the speed, so 2 m/s must show as 2 m.
  EXPECT_NEAR(a->transform().position().x - x0, 2.0f, 0.1f);

  a->speed = 5.0f;
  Seconds(1.0);  // accelerates at 8 m/s²
  // Going from 2 to 5 m/s at 8 m/s² takes 0.375 s, so the second just played has used up the
  // speed-up and the next one measures steady walking.
  x0 = a->transform().position().x;
  Seconds(1.0);
  EXPECT_NEAR(a->transform().position().x - x0, 5.0f, 0.15f);
  EXPECT_NEAR(glm::length(a->velocity()), 5.0f, 0.1f);
}

TEST_F(NavAgentTest, UnreachableDestinationsEndAtTheNearestReachablePoint) {
  BuildLevel();
  struct Case {
    const char* name;
    glm::vec3 start, goal;
    glm::vec3 expectedEnd;
    float tolerance;
    // Tells a moved goal from an unreachable one. A goal inside the wall is moved to the nearest
    // mesh point, x = -1.5, and the path there is complete. The island has mesh of its own but no
    // way across, so the path stops at the floor's edge and is partial.
    bool partial;
  };
  const Case cases[] = {
      {"inside the wall", {-8, 0, 2}, {-0.3f, 0, 2}, {-1.5f, 0, 2}, 0.4f, false},
      {"on the island", {10, 0, -5}, {28, 0, 0}, {19.5f, 0, 0}, 1.0f, true},
  };
  for (const Case& c : cases) {
    NavMeshAgent* a = Agent(c.start, c.name);
    ASSERT_TRUE(a->SetDestination(c.goal)) << c.name;
    WalkUntilStill(a);
    const glm::vec3 p = a->transform().position();
    EXPECT_LE(Flat(p, c.expectedEnd), c.tolerance) << c.name << " ended at " << p.x << "," << p.z;
    EXPECT_EQ(a->pathPartial(), c.partial) << c.name;
    EXPECT_FALSE(navtest::InsideWall(p, 0.3f)) << c.name;
    engine.Destroy(a->gameObject());
    // A frame after Destroy lets the removal finish, so the next case's agent walks alone.
    Frames(1);
  }
  // Nowhere near the mesh: refused, and the agent keeps what it was doing.
  NavMeshAgent* a = Agent({5, 0, 5});
  EXPECT_FALSE(a->SetDestination({0, 0, 300}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesAgents) {
  BuildLevel();
  NavMeshAgent* a = Agent({-15, 0, 15});
  ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  Seconds(1.0);
  engine.SetTimeScale(0.0f);
  const glm::vec3 p = a->transform().position();
  const glm::quat r = a->transform().rotation();
  Seconds(2.0);
  EXPECT_EQ(a->transform().position(), p);
  EXPECT_EQ(a->transform().rotation(), r);
  // A destination given while paused is taken up when time runs again.
  ASSERT_TRUE(a->SetDestination({-15, 0, 15}));
  // Frames still run at time scale zero, but the new destination must not move the agent or turn
  // it into a late jump.
  Seconds(0.5);
  EXPECT_EQ(a->transform().position(), p);
  engine.SetTimeScale(1.0f);
  Seconds(2.0);
  // The new goal lies back at x = -15, so x must now fall.
  EXPECT_LT(a->transform().position().x, p.x - 0.5f);
}

TEST_F(NavAgentTest, DisableDestroyAndSceneLoadTakeAgentsOutOfTheCrowd) {
  BuildLevel();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 4; ++i) {
    agents.push_back(Agent({-15.0f + 2.0f * i, 0, 15}));
    agents.back()->SetDestination({15, 0, 15});
  }
  Frames(2);
  EXPECT_EQ(nav().crowdAgentCount(), 4);

  agents[1]->SetEnabled(false);
  // No frame is played in between: disabling takes the agent out of the crowd at once.
  EXPECT_EQ(nav().crowdAgentCount(), 3);
  EXPECT_FALSE(agents[1]->isOnNavMesh());
  const glm::vec3 parked = agents[1]->transform().position();
  agents[2]->gameObject()->SetActive(false);
  engine.Destroy(agents[3]->gameObject());
  // Destroy takes effect by the end of the next frame, so the counts are read after it.
  Frames(1);
  EXPECT_EQ(nav().crowdAgentCount(), 1);
  // This count covers enabled agents only: the disabled, inactive and destroyed ones are all gone
  // from it.
  EXPECT_EQ(nav().agentCount(), 1u);

  // A newcomer takes a freed place; the others are not disturbed by it.
  NavMeshAgent* late = Agent({10, 0, -10});
  late->SetDestination({-10, 0, -15});
  Seconds(1.0);
  // The two are agents[0], still walking, and the newcomer.
  EXPECT_EQ(nav().crowdAgentCount(), 2);
  EXPECT_EQ(agents[1]->transform().position(), parked) << "a disabled agent stays put";
  EXPECT_GT(Flat(late->transform().position(), {10, 0, -10}), 2.0f);

  // Re-enabled, it rejoins and walks on to its destination.
  agents[1]->SetEnabled(true);
  EXPECT_TRUE(agents[1]->isOnNavMesh());
  Seconds(1.0);
  EXPECT_GT(agents[1]->transform().position().x, parked.x + 1.0f);

  // A scene load removes every agent of the old scene; the new scene's agent walks alone.
  dl::Handle<NavMeshAgent> old(agents[0]);
  // The callback builds the new scene when it is loaded, with its own mesh and agent. The load
  // destroys the old agents, so the raw pointers in the vector must not be used after it; the
  // handle made above can still be asked whether its agent lives.
  engine.RegisterScene("next", [this](dl::Engine&) {
    BuildLevel(navtest::WallLevel());
    Agent({-8, 0, 0}, "newcomer")->SetDestination({8, 0, 0});
  });
  engine.LoadScene("next");
  Frames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(nav().agentCount(), 1u);
  EXPECT_EQ(nav().crowdAgentCount(), 1);
  auto* newcomer = engine.Find("newcomer")->GetComponent<NavMeshAgent>();
  WalkUntilStill(newcomer);
  EXPECT_LE(Flat(newcomer->transform().position(), {8, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, AgentBeforeTheMeshOrOffItWaitsAndJoinsLater) {
  NavMeshAgent* early = Agent({-10, 0, -10}, "early");
  // Without a mesh the destination is accepted and stored. With a mesh, a point nowhere near it is
  // refused, as the unreachable test shows.
  EXPECT_TRUE(early->SetDestination({10, 0, -10})) << "kept for when there is a mesh";
  EXPECT_TRUE(dl::Log::Contains("NavMeshAgent 'early' waits: there is no navigation mesh"));
  Seconds(0.5);
  EXPECT_FALSE(early->isOnNavMesh());
  EXPECT_TRUE(early->pathPending());
  EXPECT_EQ(early->velocity(), glm::vec3(0.0f));
  // Warp, unlike SetDestination, has nothing to store: it needs a mesh to land on and fails
  // without one.
  EXPECT_FALSE(early->Warp({0, 0, 0}));

  NavMeshAgent* off = Agent({0, 0, 200}, "off");
  BuildLevel();
  // Building the mesh puts waiting agents on it straight away, before any frame is played. The one
  // 200 m off stays out and keeps waiting.
  EXPECT_TRUE(early->isOnNavMesh());
  EXPECT_FALSE(off->isOnNavMesh());
  EXPECT_EQ(dl::Log::Count("NavMeshAgent 'off' waits: it is not on the navigation mesh"), 1u);
  Seconds(1.0);
  EXPECT_EQ(dl::Log::Count("NavMeshAgent 'off' waits: it is not on the navigation mesh"), 1u)
      << "logged once, not every frame";
  EXPECT_GT(early->transform().position().x, -8.0f);

  // The target is half a metre up; Warp sets the agent down on the floor.
  ASSERT_TRUE(off->Warp({12, 0.5f, 12}));
  EXPECT_TRUE(off->isOnNavMesh());
  EXPECT_NEAR(off->transform().position().y, 0.0f, 0.05f);
  EXPECT_FALSE(off->Warp({0, 0, 0})) << "inside the wall";

  // The mesh taken away: agents stop where they are and wait for the next one.
  nav().Clear();
  const glm::vec3 p = early->transform().position();
  Seconds(0.5);
  EXPECT_EQ(early->transform().position(), p);
  // SetDestination is not called again: the destination given at the start outlives both the first
  // wait and the cleared mesh.
  BuildLevel();
  WalkUntilStill(early);
  EXPECT_LE(Flat(early->transform().position(), {10, 0, -10}), 0.1f);
}

TEST_F(NavAgentTest, ChaserReaimingEveryFrameKeepsItsPath) {
  BuildLevel();
  NavMeshAgent* chaser = Agent({-8, 0, -2}, "chaser");
  chaser->stoppingDistance = 1.5f;
  // The quarry walks slowly along the far side of the wall; the chaser re-aims every frame.
  glm::vec3 quarry(8, 0, -2);
  for (int f = 0; f < 60 * 15; ++f) {
    quarry.z = -2.0f + 0.5f * f * dltest::kStep;
    if (quarry.z > 6.0f) quarry.z = 6.0f;
    // If each new aim dropped the current path until another was found, the chaser would be
    // without a path most of the time and hardly move.
    chaser->SetDestination(quarry);
    Frames(1);
    ASSERT_FALSE(navtest::InsideWall(chaser->transform().position(), 0.3f));
  }
  // The stopping distance of 1.5 m plus 0.1 m for the quarry's last step and braking.
  EXPECT_LE(Flat(chaser->transform().position(), quarry), 1.6f);
}

TEST_F(NavAgentTest, ChaserReaimingEveryFrameFindsItsWayOutOfAPocket) {
  // A U of walls open towards -x; the quarry is right behind its closed end, so the way there
  // leads first away from it, out of the U and round.
  dl::NavGeometry g;
  g.AddGround({0, 0, 0}, {60, 60});
  // Obstacles are given by centre and half size. This closed end spans x 5 to 6 and z -9 to 9, and
  // the two sides reach back to x = -5, so the chaser at x = 3 must first walk away from a quarry
  // only 6 m off.
  g.AddObstacle({5.5f, 1, 0}, {0.5f, 1, 9});
  g.AddObstacle({0, 1, 8.5f}, {5, 1, 0.5f});
  g.AddObstacle({0, 1, -8.5f}, {5, 1, 0.5f});
  BuildLevel(g);
  NavMeshAgent* chaser = Agent({3, 0, 0}, "chaser");
  chaser->stoppingDistance = 1.0f;
  glm::vec3 quarry(9, 0, 0);
  for (int f = 0; f < 60 * 20; ++f) {
    // The slight sway makes the goal differ from frame to frame, so the chaser cannot just keep an
    // unchanged destination.
    quarry.z = 0.5f * std::sin(f * dltest::kStep);
    chaser->SetDestination(quarry);
    Frames(1);
  }
  EXPECT_LE(Flat(chaser->transform().position(), quarry), 1.6f);
}

TEST_F(NavAgentTest, SentToItsOwnPositionEveryFrameItStands) {
  BuildLevel();
  NavMeshAgent* a = Agent({-15, 0, 15});
  ASSERT_TRUE(a->SetDestination({15, 0, 15}));
  Seconds(1.0);
  // The agent is walking when this starts, so it gets one second to brake. The two seconds after
  // that must show no creep, which could arise if each new goal lay a little ahead of the last.
  for (int f = 0; f < 60; ++f) {
    a->SetDestination(a->transform().position());
    Frames(1);
  }
  const glm::vec3 p = a->transform().position();
  EXPECT_LT(glm::length(a->velocity()), 1e-3f);
  for (int f = 0; f < 120; ++f) {
    a->SetDestination(a->transform().position());
    Frames(1);
  }
  EXPECT_LT(Flat(a->transform().position(), p), 1e-3f);
}

// Runs ten agents through one another past the wall and records where they are.
std::vector<glm::vec3> CrowdRun() {
  // An engine of its own for each run, so nothing carries over from one run to the next.
  dl::Engine engine;
  auto& nav = engine.GetSystem<dl::NavigationSystem>();
  // The empty result fails the size check in the caller, so two failed builds cannot pass as equal
  // runs.
  if (!nav.Build(navtest::WallLevel()).ok()) return {};
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 10; ++i) {
    dl::GameObject* o = engine.CreateObject("a" + std::to_string(i));
    const bool left = i % 2 == 0;
    o->transform().SetPosition({left ? -12.0f : 12.0f, 0, -4.0f + i});
    agents.push_back(o->AddComponent<NavMeshAgent>());
    // Even agents cross from left to right and odd ones the other way, with z mirrored: agent 0
    // goes from (-12, -4) to (12, 4), agent 1 from (12, -3) to (-12, 3). Their lines cross, which
    // makes them deal with one another.
    agents.back()->SetDestination({left ? 12.0f : -12.0f, 0, 4.0f - i});
  }
  dltest::RunFor(engine, 6.0);
  std::vector<glm::vec3> out;
  for (auto* a : agents) out.push_back(a->transform().position());
  return out;
}

// Two agents walk head-on past each other in the open, steering (as near the player) or low
// detail (as far from anyone): both pairs arrive, the low-detail pair without steering round
// each other but still not through each other.
TEST_F(NavAgentTest, LowDetailAgentsWalkWithoutSteeringYetArriveAndDoNotPassThrough) {
  BuildLevel();
  struct Case {
    bool lowDetail;
    float minGap;  // closest the two centres may come
  };
  std::vector<float> closest;
  for (const Case c : {Case{false, 1.0f}, Case{true, 0.6f}}) {
    SCOPED_TRACE(c.lowDetail ? "low detail" : "full detail");
    const float z = c.lowDetail ? -16.0f : -13.0f;
    NavMeshAgent* a = Agent({-8, 0, z});
    // The 0.2 m sideways offset keeps the pair from meeting exactly head-on.
    NavMeshAgent* b = Agent({8, 0, z + 0.2f});
    a->lowDetail = b->lowDetail = c.lowDetail;
    ASSERT_TRUE(a->SetDestination({8, 0, z}));
    ASSERT_TRUE(b->SetDestination({-8, 0, z + 0.2f}));
    // Lets the paths arrive and the detail setting take effect before either is read.
    Frames(2);
    EXPECT_EQ(a->avoidsOthers(), !c.lowDetail);
    float gap = 1e9f;
    for (double t = 0.0; t < 15.0 && (a->remainingDistance() > 0.1f || b->remainingDistance() > 0.1f);
         t += dltest::kStep) {
      Frames(1);
      gap = std::min(gap, Flat(a->transform().position(), b->transform().position()));
    }
    EXPECT_LE(Flat(a->transform().position(), {8, 0, z}), 0.2f);
    EXPECT_LE(Flat(b->transform().position(), {-8, 0, z + 0.2f}), 0.2f);
    EXPECT_GE(gap, c.minGap) << "radius 0.5 each: touching at 1 m";
    closest.push_back(gap);
    a->lowDetail = false;
    ASSERT_TRUE(a->SetDestination({-8, 0, z}));
    Frames(2);
    EXPECT_TRUE(a->avoidsOthers()) << "steers again the frame low detail is cleared";
    // Takes the pair out of the crowd, so it cannot get in the way of the next pair.
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(false);
  }
  // Index 0 is the full-detail pair, following the order of the cases above.
  EXPECT_GT(closest[0], closest[1] + 0.2f) << "only the steering pair gives way early";
}

TEST(NavDeterminism, TwoIdenticalRunsEndIdentically) {
  dl::Log::SetEcho(false);
  const auto first = CrowdRun();
  const auto second = CrowdRun();
  dl::Log::SetEcho(true);
  ASSERT_EQ(first.size(), 10u);
  // Exact float equality on purpose: the smallest difference in order or timing between the runs
  // should show.
  EXPECT_EQ(first, second);
  float moved = 0.0f;
  for (size_t i = 0; i < first.size(); ++i) moved += std::abs(first[i].x);
  // All ten start 12 m from the middle, 120 m in total. A sum under 110 means they came more than
  // 1 m closer on average, so two runs that never moved would not pass.
  EXPECT_LT(moved, 10 * 11.0f) << "they did get going";
}

}  // namespace
