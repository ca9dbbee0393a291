// The machinery under the level's characters: brains, their attacks, the registry and spawner,
// body removal, weapon pickups, arrows and sounds placed in the world.
#include <gtest/gtest.h>

#include "FpsFixture.h"
#include "platform/audio/AudioUtility.h"
#include "platform/fpskit/ArrowProjectile.h"
#include "platform/fpskit/BodyPartRelay.h"
#include "platform/fpskit/BodyRemover.h"
#include "platform/fpskit/NpcAttack.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/NpcRegistry.h"
#include "platform/fpskit/NpcSpawner.h"
#include "platform/fpskit/PlayClipAtPosition.h"
#include "platform/fpskit/WeaponPickup.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Sets up small scenes with characters, pickups, arrows or sounds, lets the engine run, and checks
// what changed. The Npc helper gives a character a brain, an attack and a receiver that records
// blows, so damage between characters can be read from its call list, while damage to the player
// is read from its hit points. Tests set public fields to choose targets and ranges, then step
// time around the expected moment. Where something is expected to vanish, they look it up by name
// or hold a handle, since a raw pointer would dangle.
class NpcPiecesTest : public dltest::FpsTest {
 protected:
  // A character standing at `at` facing +Z: brain, attack, hit points.
  dl::GameObject* Npc(glm::vec3 at, const char* name = "npc") {
    engine.BeginBatch();
    auto* o = engine.CreateObject(name);
    o->transform().localPosition = at;
    o->AddComponent<dltest::RecordingReceiver>();
    o->AddComponent<dl::NpcAttack>();
    o->AddComponent<dl::NpcBrain>();
    engine.EndBatch();
    return o;
  }
};

TEST_F(NpcPiecesTest, BodyRemoverCountsGameTimeFromBeingEnabled) {
  auto* body = engine.CreateObject("dead body");
  auto* remover = body->AddComponent<dl::BodyRemover>();
  remover->SetEnabled(false);
  Seconds(20.0);
  ASSERT_NE(engine.Find("dead body"), nullptr) << "a disabled remover keeps its body";
  remover->SetEnabled(true);
  remover->bodyStayTime = 3.0f;  // given right after enabling, as the death code does
  // The handle reads empty once the body is destroyed, so it can be tested after that.
  const dl::Handle<dl::GameObject> h = body;
  Seconds(2.9);
  EXPECT_TRUE(h);
  engine.SetTimeScale(0.0f);
  Seconds(10.0);
  EXPECT_TRUE(h) << "a paused game keeps its bodies";
  engine.SetTimeScale(1.0f);
  // Game time since enabling is now 2.9 + 0.15 = 3.05 seconds, just past the 3 allowed. Neither
  // the 20 seconds spent disabled nor the 10 paused ones count.
  Seconds(0.15);
  EXPECT_FALSE(h);
}

TEST_F(NpcPiecesTest, BrainHuntsAndHurtsThePlayerUntilItDies) {
  Player();
  dl::GameObject* npc = Npc({0, 0.92f, 1.5f});
  auto* brain = npc->GetComponent<dl::NpcBrain>();
  auto* attack = npc->GetComponent<dl::NpcAttack>();
  attack->damage = 10.0f;
  // The player is 1.5 away, so every blow is within reach and only the interval sets the pace.
  attack->range = 2.0f;
  attack->interval = 1.0f;
  Frames(1);
  EXPECT_EQ(brain->playerWalker(), rig.root) << "found by its tag";
  EXPECT_EQ(brain->playerCapsule()->height, 1.8f);
  Seconds(3.0);
  EXPECT_EQ(rig.player->hitPoints, 100.0f) << "a brain not hunting leaves the player alone";
  brain->huntPlayer = true;
  Seconds(2.5);  // strikes at once, then after 1 s and 2 s
  // Three blows of 10 have landed, 100 - 30 = 70. The next is due at 3 seconds, after this check.
  EXPECT_EQ(rig.player->hitPoints, 70.0f);
  EXPECT_EQ(brain->target.Get(), rig.root);
  // Turns to face the player behind it, and the player counts as behind until it has.
  npc->transform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  Frames(1);
  // Less than one blow is worth, so the next strike kills.
  rig.player->hitPoints = 5.0f;
  Seconds(1.0);
  EXPECT_TRUE(rig.player->dead());
  const float left = rig.player->hitPoints;
  Seconds(3.0);
  EXPECT_EQ(rig.player->hitPoints, left) << "no blows on a dead player";
  EXPECT_FALSE(brain->target);
}

TEST_F(NpcPiecesTest, PlayerBehindIsNearAndAtItsBack) {
  struct Case {
    glm::vec3 player;
    bool behind;
  };
  // The character stands at the origin facing +Z, so behind means a negative z. The player 5 back
  // is behind but too far away, and the one at (2, -0.5) is about 2.06 away and just past the
  // shoulder.
  const Case cases[] = {
      {{0, 0.92f, -2}, true}, {{0, 0.92f, 2}, false}, {{0, 0.92f, -5}, false}, {{2, 0.92f, -0.5f}, true}};
  dl::GameObject* npc = Npc({0, 0.92f, 0});
  Player({0, 0.92f, -2});
  auto* brain = npc->GetComponent<dl::NpcBrain>();
  // With no turning the character keeps facing +Z. Otherwise it could swing round to the player
  // and change the answer between cases.
  brain->turnSpeed = 0.0f;
  for (const Case& c : cases) {
    rig.motor->Teleport(c.player);
    Frames(1);
    EXPECT_EQ(brain->playerIsBehind, c.behind) << c.player.x << " " << c.player.z;
  }
}

TEST_F(NpcPiecesTest, FactionsFightOnlyWhilstTheirTargetStandsAndStopAtItsFall) {
  dl::GameObject* a = Npc({0, 0.92f, 0}, "a");
  dl::GameObject* b = Npc({0, 0.92f, 1.5f}, "b");
  auto* brainA = a->GetComponent<dl::NpcBrain>();
  auto* brainB = b->GetComponent<dl::NpcBrain>();
  // Both the object and its brain are given, because the brain tells whether the target still
  // stands.
  brainA->target = b;
  brainA->targetBrain = brainB;
  Seconds(0.1);
  auto* hpB = b->GetComponent<dltest::RecordingReceiver>();
  ASSERT_EQ(hpB->calls.size(), 1u);
  EXPECT_EQ(hpB->calls[0].attacker, a);
  EXPECT_FALSE(hpB->calls[0].isPlayer);
  // The attack direction runs from attacker to target, here from a at z = 0 to b at z = 1.5.
  EXPECT_NEAR(hpB->calls[0].attackDir.z, 1.0f, 1e-4f);
  // The object stays alive and active; a disabled brain alone is enough to count as fallen and
  // make a let go.
  brainB->SetEnabled(false);  // b falls
  Seconds(3.0);
  EXPECT_EQ(hpB->calls.size(), 1u);
  EXPECT_FALSE(brainA->target);
  // Nothing here clears a's targetBrain, so the frames that follow run its brain after the object
  // it was given is gone.
  engine.Destroy(b);
  Seconds(0.5);  // nothing left to hold on to
}

TEST_F(NpcPiecesTest, RangedAttackFlashesItsMuzzleBriefly) {
  Player();
  dl::GameObject* npc = Npc({0, 0.92f, 8});
  auto* attack = npc->GetComponent<dl::NpcAttack>();
  attack->melee = false;
  attack->range = 20.0f;
  // Any component that can be switched on and off serves as the flash; here only its enabled flag
  // is looked at.
  auto* flash = engine.CreateObject("flash", npc)->AddComponent<dltest::RecordingReceiver>();
  flash->SetEnabled(false);
  attack->muzzleFlash = flash;
  int melee = 0;
  // Adds 1 only for hits reported as melee, so the total stays 0 for a ranged blow.
  rig.player->onDamaged = [&melee](float, dl::GameObject*, bool isMelee) { melee += isMelee; };
  // The test attacks directly. The brain is not set to hunt, so it adds no blows of its own.
  ASSERT_TRUE(attack->TryAttack(rig.root));
  EXPECT_TRUE(flash->enabled());
  EXPECT_FALSE(attack->TryAttack(rig.root)) << "within its interval";
  Seconds(0.1);
  EXPECT_FALSE(flash->enabled());
  EXPECT_EQ(rig.player->hitPoints, 90.0f);
  EXPECT_EQ(melee, 0);
  // The player is 8 away, so a range of 5 refuses the attack. The wait before it lets the interval
  // from the first shot run down.
  attack->range = 5.0f;
  Seconds(2.0);
  EXPECT_FALSE(attack->TryAttack(rig.root)) << "out of reach";
}

TEST_F(NpcPiecesTest, RegistryAndSpawnerKnowWhoIsStillFighting) {
  auto& reg = engine.GetSystem<dl::NpcRegistry>();
  dl::GameObject* npc = Npc({5, 0.92f, 5});
  auto* brain = npc->GetComponent<dl::NpcBrain>();
  EXPECT_TRUE(reg.Contains(brain));
  // Goes through the brain's own registry and is then seen in reg, so both are the same one.
  brain->registry().Unregister(brain);
  EXPECT_FALSE(reg.Contains(brain));

  auto* spawner = engine.CreateObject("spawner")->AddComponent<dl::NpcSpawner>();
  spawner->maxAlive = 2;
  spawner->npcPrefab = [](dl::Engine& e) {
    auto* o = e.CreateObject("spawned");
    o->AddComponent<dl::NpcBrain>();
    return o;
  };
  dl::NpcBrain* first = spawner->Spawn();
  ASSERT_NE(first, nullptr);
  // The prefab function sets neither this flag nor the spawner handle; Spawn fills them in on the
  // brain it gets back.
  EXPECT_TRUE(first->spawned);
  EXPECT_EQ(first->spawner.Get(), spawner);
  EXPECT_NE(spawner->Spawn(), nullptr);
  EXPECT_EQ(spawner->Spawn(), nullptr) << "full";
  // Frees a place in the spawner without destroying the character or taking it out of the
  // registry.
  spawner->UnregisterSpawn(first);
  EXPECT_EQ(spawner->aliveCount(), 1);
  EXPECT_NE(spawner->Spawn(), nullptr);
  Frames(1);
  // The three are all the spawned brains, including the first one the spawner let go. The
  // character made at the top was unregistered and does not count.
  EXPECT_EQ(reg.count(), 3u);
  for (dl::NpcBrain* b : reg.Brains()) engine.Destroy(b->gameObject());
  Frames(1);
  EXPECT_EQ(reg.count(), 0u);
  EXPECT_EQ(spawner->aliveCount(), 0) << "destroyed spawns free their places";
}

TEST_F(NpcPiecesTest, WalkingIntoAPickupGivesItsWeapon) {
  Player();
  dl::WeaponData pistol, rifle;
  rifle.magazineSize = 30;
  dl::AddWeapon(engine, *rig.holder, pistol);
  dl::Weapon* gun = dl::AddWeapon(engine, *rig.holder, rifle, false);
  auto* pickup = engine.CreateObject("rifle pickup");
  pickup->transform().localPosition = {0, 0.92f, 2};
  pickup->AddComponent<dl::SphereCollider>()->isTrigger = true;
  auto* p = pickup->AddComponent<dl::WeaponPickup>();
  // Weapons are numbered in the order they were added, so 1 is the rifle, which was added as not
  // carried.
  p->weaponIndex = 1;
  p->rounds = 60;
  Frames(1);
  EXPECT_EQ(rig.holder->currentIndex(), 0);
  // W walks the player along +Z into the trigger 2 units ahead.
  input().OnKey(dl::Key::W, true);
  Seconds(1.0);
  EXPECT_TRUE(gun->carried);
  EXPECT_EQ(gun->data.reserveAmmo, 60);
  EXPECT_EQ(rig.holder->currentIndex(), 1);
  EXPECT_EQ(engine.Find("rifle pickup"), nullptr);

  auto* dropped = engine.CreateObject("dropped gun");
  // No collider and no player are needed for this; the timer alone removes it, between 1.9 and 2.1
  // seconds.
  dropped->AddComponent<dl::WeaponPickup>()->StartDestroyAfter(2.0f);
  Seconds(1.9);
  EXPECT_NE(engine.Find("dropped gun"), nullptr);
  Seconds(0.2);
  EXPECT_EQ(engine.Find("dropped gun"), nullptr);
}

TEST_F(NpcPiecesTest, ArrowsStickInWhatTheyHitAndHurtIt) {
  Player({0, 0.92f, 10});
  auto* root = engine.CreateObject("deer");
  auto* hp = root->AddComponent<dltest::RecordingReceiver>();
  // Centred at z = 5 and 1 deep, so its near face is at 4.5, where the arrow must stop.
  dl::GameObject* flank = Box("Flank", {0, 1.5f, 5}, {1, 1, 1}, dl::kNpcLayer);
  flank->SetParent(root, true);
  flank->AddComponent<dl::BodyPartRelay>()->damageMultiplier = 1.5f;
  auto* archer = engine.CreateObject("archer");
  archer->AddComponent<dl::BoxCollider>();  // the bow's owner must not shoot itself
  Frames(1);
  auto launch = [&](glm::vec3 from, glm::vec3 velocity) {
    engine.BeginBatch();
    auto* arrow = engine.CreateObject("arrow");
    arrow->transform().localPosition = from;
    arrow->AddComponent<dl::BoxCollider>()->size = {0.05f, 0.05f, 0.6f};
    arrow->AddComponent<dl::Rigidbody>();
    auto* a = arrow->AddComponent<dl::ArrowProjectile>();
    a->damage = 20.0f;
    // Without gravity the arrows fly straight, so where they strike follows from the launch
    // velocity alone.
    a->gravityScale = 0.0f;
    a->shooter = archer;
    engine.EndBatch();
    // Launched only after the batch closes, with damage, gravity and shooter already set.
    a->Launch(velocity);
    return a;
  };
  dl::ArrowProjectile* a = launch({0, 1.5f, 0}, {0, 0, 30});
  Seconds(0.5);
  ASSERT_TRUE(a->stuck());
  EXPECT_EQ(a->stuckIn().Get(), flank);
  // The arrow becomes a child of what it hit, so it moves along with it.
  EXPECT_EQ(a->gameObject()->parent(), flank);
  EXPECT_NEAR(a->transform().position().z, 4.5f, 1e-3f);
  ASSERT_EQ(hp->calls.size(), 1u);
  // The relay multiplies the arrow's 20 by 1.5 and passes the result to the receiver on the
  // parent.
  EXPECT_FLOAT_EQ(hp->calls[0].damage, 30.0f);
  EXPECT_EQ(hp->calls[0].attacker, archer);
  // Over the deer, into the player.
  dl::ArrowProjectile* b = launch({0, 2.5f, 0}, {0, -0.7f * 30.0f / 10.0f, 30});
  // This arrow sinks 2.1 a second while flying 30. At z = 5 it is at 2.15, above the flank's top
  // at 2, and by z = 10 it has come down to 1.8, just under the top of the player's capsule at
  // 1.82.
  Seconds(0.5);
  EXPECT_TRUE(b->stuck());
  EXPECT_EQ(rig.player->hitPoints, 80.0f);
  // Set falling, an arrow only lies there.
  a->falling = true;
  // Shifts the flank, and the arrow stuck in it, by a unit. The deer must not be hurt a second
  // time.
  flank->transform().localPosition.z += 1.0f;
  Seconds(0.2);
  EXPECT_EQ(hp->calls.size(), 1u);
  // Through empty air it gives up after its lifetime.
  dl::ArrowProjectile* c = launch({0, 10, 0}, {0, 0, -30});
  // Set after Launch and still obeyed.
  c->maxLifetime = 1.0f;
  const dl::Handle<dl::ArrowProjectile> hc = c;
  Seconds(1.2);
  EXPECT_FALSE(hc);
}

TEST_F(NpcPiecesTest, HuntersOfAPlayerThatGoesAwayStandDown) {
  Player();
  dl::GameObject* npc = Npc({0, 0.92f, 1.5f});
  auto* brain = npc->GetComponent<dl::NpcBrain>();
  brain->huntPlayer = true;
  Seconds(0.5);
  ASSERT_EQ(brain->target.Get(), rig.root);
  // The player object still exists but is inactive, and that alone must make the brain drop it.
  rig.root->SetActive(false);
  Seconds(0.5);
  EXPECT_FALSE(brain->target);
  rig.root->SetActive(true);
  Seconds(0.2);
  // The brain picks the player up again by itself once it is active, without huntPlayer being set
  // again.
  EXPECT_EQ(brain->target.Get(), rig.root);
  engine.Destroy(rig.root);
  Seconds(0.5);
  EXPECT_FALSE(brain->target);
  // After the destroy these must answer null instead of pointers to what is gone.
  EXPECT_EQ(brain->player(), nullptr);
  EXPECT_EQ(brain->playerCapsule(), nullptr);
  EXPECT_EQ(brain->playerWeapon(), nullptr);
}

TEST_F(NpcPiecesTest, ClipsPlayedInTheWorldAreHeardByTheEyeNearby) {
  dl::AudioOptions silent;
  silent.silent = true;
  dl::AudioUtility::Configure(silent);
  auto& audio = dl::AudioUtility::Instance();
  // The audio instance is shared by the whole process, so effects played earlier could otherwise
  // be counted below.
  audio.ClearHistory();
  Player();
  Frames(1);
  auto clip = std::make_shared<dl::AudioClip>();
  clip->name = "groan";
  clip->samples.assign(2205, 0);
  EXPECT_TRUE(dl::PlayClipAtPosition(engine, clip, {0, 1, 20}));
  EXPECT_FALSE(dl::PlayClipAtPosition(engine, clip, {0, 1, 600})) << "beyond the far distance";
  EXPECT_FALSE(dl::PlayClipAtPosition(engine, nullptr, {0, 1, 1}));
  // The two refused clips leave no trace in the history; only the one 20 away is listed.
  ASSERT_EQ(audio.effectsPlayed().size(), 1u);
  EXPECT_EQ(audio.effectsPlayed().front(), "groan");
  // Shuts the silent setup down and restores default options, so that it does not leak into later
  // tests.
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({});
}

TEST(PositionalGain, FallsOffWithDistanceUpToMaxDistance) {
  struct Case {
    float distance, blend, expected;
  };
  // At full blend the gain is 1 / distance, held at 1 up to a distance of 1 and cut to 0 at 500.
  // Half blend mixes that with full volume: 0.5 * 1 + 0.5 * 0.25 = 0.625.
  const Case cases[] = {{0.5f, 1, 1.0f}, {1, 1, 1.0f}, {4, 1, 0.25f},    {250, 1, 0.004f},
                        {500, 1, 0.0f},  {4, 0, 1.0f}, {4, 0.5f, 0.625f}};
  for (const Case& c : cases)
    EXPECT_NEAR(dl::PositionalGain({c.distance, 0, 0}, {0, 0, 0}, 1.0f, c.blend, 1.0f, 500.0f), c.expected,
                1e-5f)
        << c.distance << " blend " << c.blend;
  // Volume scales the result: 0.5 * 0.25 = 0.125.
  EXPECT_NEAR(dl::PositionalGain({4, 0, 0}, {0, 0, 0}, 0.5f, 1.0f, 1.0f, 500.0f), 0.125f, 1e-6f);
}

}  // namespace
