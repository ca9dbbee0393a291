// Hit points of the level's characters: the general road (brain alert, the "Enemy" tag's flat
// loss, the Rake, backstabs) and the player's weapon road, and the kills that complete a level.
#include <gtest/gtest.h>

#include <string>

#include "combat/CharacterDamage.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/NpcBrain.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/CombatRig.h"

namespace {

// Puts a character of a chosen kind into the combat rig, hits it by one of two roads and reads
// back its hit points, log lines, brain and kill counters. ApplyDamage, the general road, may
// alert a brain, take a flat loss or treat the character as a Rake; ApplyplayerDamage takes just
// the damage. Deaths of brained characters raise enemykill, while EnemyDie raises enemykiled, and
// the fifth kill on either counter opens the complete panel. The starting hit points are taken on
// enabling, so a later change to hitPoints alters the share of health that is left.
enum class Kind { kBrain, kTaggedBrain, kTaggedNoBrain, kPlain, kRake };

class CharacterDamageTest : public dltest::CombatRig {
 protected:
  // The brain field follows the newest character that has a brain. A kind without one leaves the
  // old pointer in place, so read it only after making a kind that has one.
  CharacterDamage* Character(Kind kind, float hitPoints, glm::vec3 at = {0, 0, 5}) {
    engine.BeginBatch();  // fields first, then OnEnable takes the starting hit points
    dl::GameObject* o = engine.CreateObject("Character");
    o->transform().localPosition = at;
    if (kind == Kind::kTaggedBrain || kind == Kind::kTaggedNoBrain) o->tag = "Enemy";
    if (kind == Kind::kBrain || kind == Kind::kTaggedBrain) {
      brain = o->AddComponent<dl::NpcBrain>();
      brain->playerObject = rig.root;
    }
    // The agent is there so that a test can see the Rake being stopped when its points run out.
    if (kind == Kind::kRake) o->AddComponent<dl::NavMeshAgent>();
    auto* hp = o->AddComponent<CharacterDamage>();
    hp->IsRake = kind == Kind::kRake;
    hp->hitPoints = hitPoints;
    hp->enemyCount = label;
    // A bare object with a known name is enough: tests look it up to learn whether the hit bled.
    hp->bloodPartical = [](dl::Engine& e) { return e.CreateObject("Blood"); };
    engine.EndBatch();
    Frames(1);
    return hp;
  }
  // The attacker is the rig's weapons object, yet with isPlayer true an alerted brain takes
  // rig.root as its target.
  void General(CharacterDamage* hp, float damage, bool isPlayer = true) {
    hp->ApplyDamage(damage, {0, 0, 1}, {0, 1, 4}, rig.weapons, isPlayer, false, nullptr, 0.0f);
  }
  void FromWeapon(CharacterDamage* hp, float damage) {
    hp->ApplyplayerDamage(damage, {0, 0, 1}, {0.1f, 1.2f, 4.7f}, rig.weapons, true, false, nullptr, 0.0f);
  }
  void HoldKnife() { ASSERT_TRUE(rig.holder->SelectWeapon(1)); }
  dl::NpcBrain* brain = nullptr;
};

TEST_F(CharacterDamageTest, EachRoadTakesWhatItShould) {
  struct Case {
    const char* name;
    Kind kind;
    float start, damage;
    bool playerRoad;
    float expected;
  };
  // With the tag and a brain both losses apply: 100 - 50 - 10 = 40. With the tag alone the damage
  // itself is ignored: 100 - 50 = 50, and 40 - 50 would be negative, so it is set to 0. On the
  // weapon's road 15 - 20 is held at 0 too.
  const Case cases[] = {
      {"brain, damage 100: not above 0, so 0", Kind::kBrain, 100, 100, false, 0},
      {"brain, damage 10", Kind::kBrain, 100, 10, false, 90},
      {"Enemy tag with a brain: 50 and then the damage", Kind::kTaggedBrain, 100, 10, false, 40},
      {"Enemy tag without a brain: the flat 50 only", Kind::kTaggedNoBrain, 100, 10, false, 50},
      {"Enemy tag without a brain, 40 left: zeroed", Kind::kTaggedNoBrain, 40, 10, false, 0},
      {"neither tag nor brain: untouched", Kind::kPlain, 100, 60, false, 100},
      {"Rake keeps 70 after 30", Kind::kRake, 100, 30, false, 70},
      {"Rake at 50 takes 30: 20 is not above 30, so 0", Kind::kRake, 50, 30, false, 0},
      {"player's weapon, 15 points, damage 20: 0, never below", Kind::kPlain, 15, 20, true, 0},
      {"player's weapon on a tagged character: no flat loss", Kind::kTaggedNoBrain, 100, 20, true, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts further down are for one case, so the lines of the case before must go first.
    dl::Log::Clear();
    CharacterDamage* hp = Character(c.kind, c.start);
    if (c.playerRoad)
      FromWeapon(hp, c.damage);
    else
      General(hp, c.damage);
    EXPECT_FLOAT_EQ(hp->hitPoints, c.expected);
    // The two log lines tell the roads apart: a hit writes the line of its own road once and not
    // the other, even when it takes no points, as with the plain character.
    EXPECT_EQ(dl::Log::Count("DAM : "), c.playerRoad ? 0u : 1u);
    EXPECT_EQ(dl::Log::Count("ApplayPlayerD"), c.playerRoad ? 1u : 0u);
    if (c.playerRoad) {
      EXPECT_NE(engine.Find("Blood"), nullptr);
    }
    engine.Destroy(hp->gameObject());
    // Runs at most once, since b is nulled after the first pass. Blood left behind would satisfy
    // the next weapon case's lookup even if that hit drew none.
    for (dl::GameObject* b = engine.Find("Blood"); b; b = nullptr) engine.Destroy(b);
    Frames(1);
  }
}

TEST_F(CharacterDamageTest, ARakeThatRunsOutStopsWhereItIsAndCountsNothing) {
  CharacterDamage* hp = Character(Kind::kRake, 50);
  // 50 - 30 leaves 20, which the Rake's rule turns into 0, so this one hit is its end.
  General(hp, 30);
  EXPECT_TRUE(dl::Log::Contains("Died"));
  EXPECT_TRUE(hp->gameObject()->GetComponent<dl::NavMeshAgent>()->isStopped);
  // The sum covers both counters, so the Rake has been counted on neither road.
  EXPECT_EQ(kills->enemykill + kills->enemykiled, 0);
  Frames(2);
  EXPECT_NE(engine.Find("Character"), nullptr);
}

TEST_F(CharacterDamageTest, AHitOnTheDeadIsRefusedButStillBleedsOnThePlayersRoad) {
  // Starting at 0 makes the character dead from the outset, so the very first hit meets the
  // refusal.
  CharacterDamage* hp = Character(Kind::kPlain, 0);
  FromWeapon(hp, 20);
  EXPECT_NE(engine.Find("Blood"), nullptr);
  EXPECT_EQ(dl::Log::Count("Returning"), 1u);
  General(hp, 20);
  // The log is not cleared between the hits, so the second refusal brings the count to 2.
  EXPECT_EQ(dl::Log::Count("Returning"), 2u);
  EXPECT_FLOAT_EQ(hp->hitPoints, 0.0f);
}

TEST_F(CharacterDamageTest, TheBrainTurnsOnThePlayerOnlyBelowTheThreshold) {
  // The two values stand on either side of the edge: of 100 starting points, 64 before the hit
  // alerts the brain and 65 does not, though the hit of 1 then leaves 64.
  for (const float before : {64.0f, 65.0f}) {
    SCOPED_TRACE(before);
    CharacterDamage* hp = Character(Kind::kBrain, 100);
    hp->hitPoints = before;  // hurt earlier by something that did not alert it
    General(hp, 1);
    const bool alerted = before < 65.0f;
    EXPECT_EQ(brain->damaged, alerted);
    EXPECT_EQ(brain->playerAttacked, alerted);
    EXPECT_EQ(brain->target == rig.root, alerted);
    if (alerted) {
      EXPECT_FLOAT_EQ(brain->targetEyeHeight, 1.8f * 0.25f);
    }
    // The time of the attack is written whether or not the brain was alerted.
    EXPECT_DOUBLE_EQ(brain->lastAttackTime, engine.time().time);
    engine.Destroy(hp->gameObject());
    Frames(1);
  }
}

TEST_F(CharacterDamageTest, AnNpcAttackerOfAnotherFactionBecomesTheTarget) {
  CharacterDamage* hp = Character(Kind::kBrain, 100);
  // Half of the starting 100 is below the alert threshold, so the hit is free to change the
  // target.
  hp->hitPoints = 50;
  dl::GameObject* rival = engine.CreateObject("Rival");
  auto* rivalBrain = rival->AddComponent<dl::NpcBrain>();
  // One more than the victim's own number keeps the factions different whatever the default is.
  rivalBrain->factionNum = brain->factionNum + 1;
  rivalBrain->eyeHeight = 1.4f;
  hp->ApplyDamage(5, {0, 0, 1}, {0, 1, 4}, rival, false, false, nullptr, 0.0f);
  EXPECT_TRUE(brain->damaged);
  EXPECT_EQ(brain->target, rival);
  EXPECT_EQ(brain->targetBrain, rivalBrain);
  EXPECT_FLOAT_EQ(brain->targetEyeHeight, 1.4f);
  EXPECT_FALSE(brain->playerAttacked);
}

TEST_F(CharacterDamageTest, ABackstabTakes32TimesTheDamageAndSlowsTime) {
  HoldKnife();
  CharacterDamage* hp = Character(Kind::kBrain, 100);
  hp->removeBody = false;
  // A knife in hand and the player behind the brain are what this test sets up for a backstab.
  brain->playerIsBehind = true;
  General(hp, 10);
  // 100 - 32 * 10 = -220: the backstab's result is not held at 0.
  EXPECT_FLOAT_EQ(hp->hitPoints, -220.0f);
  EXPECT_FLOAT_EQ(engine.timeScale(), rig.player->bulletTimeScale);
  EXPECT_EQ(kills->enemykill, 1);  // died on the same hit
  Seconds(1.0);
  EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);  // 0.9 s of real time, then back
}

TEST_F(CharacterDamageTest, AKillStartsSlowMotionOnlyWhenTheDrawIsWithinTheChance) {
  for (const float draw : {0.0f, 0.25f}) {
    SCOPED_TRACE(draw);
    // Slow motion from the first draw would otherwise carry over into the second, which expects
    // normal speed.
    engine.SetTimeScale(1.0f);
    CharacterDamage* hp = Character(Kind::kBrain, 10);
    // A fixed draw takes luck out of the test: 0 falls within the chance and 0.25 outside it.
    hp->random01 = [draw] { return draw; };
    General(hp, 20);
    EXPECT_FLOAT_EQ(engine.timeScale(), draw == 0.0f ? rig.player->bulletTimeScale : 1.0f);
    Frames(1);
  }
}

TEST_F(CharacterDamageTest, DeathsOnTheBrainRoadOpenTheCompletePanelOnTheExactTarget) {
  // Six kills go one past the target of five, which shows that the panel opens on equality and not
  // on every kill from the fifth onward.
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    CharacterDamage* hp = Character(Kind::kBrain, 10);
    General(hp, 20);
    EXPECT_EQ(kills->enemykill, k);
    EXPECT_EQ(label->text, std::to_string(k));
    EXPECT_EQ(CompleteShown(), k == 5);
    // Without this the panel opened by the fifth kill would still be showing when the sixth is
    // checked.
    HideComplete();
    Frames(1);
  }
  EXPECT_EQ(kills->enemykiled, 0);
}

// The fifth kill (the target) opens the panel a second later; the sixth, counted as well, does
// not run the complete road again (its ads included): one result per visit.
TEST_F(CharacterDamageTest, TheZombieKillThatMeetsTheTargetOpensThePanelASecondLaterOnce) {
  CharacterDamage* hp = Character(Kind::kTaggedNoBrain, 100);
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    // Called directly, so one character can report all six deaths without its hit points running
    // out.
    hp->EnemyDie(1);
    EXPECT_EQ(kills->enemykiled, k);
    EXPECT_EQ(label->text, std::to_string(k));
    EXPECT_TRUE(dl::Log::Contains("count Enemy: " + std::to_string(k)));
    // The checks at 0.9 and 1.1 s bracket the delay of one second; the counter and the label have
    // already changed by then.
    Seconds(0.9);
    EXPECT_FALSE(CompleteShown());
    Seconds(0.2);
    EXPECT_EQ(CompleteShown(), k == 5);
    HideComplete();
  }
  EXPECT_EQ(kills->enemykill, 0);
}

TEST_F(CharacterDamageTest, ACharacterEnabledWithNoHitPointsMeasuresNoShareAndIsNotAlerted) {
  CharacterDamage* hp = Character(Kind::kBrain, 0);
  hp->hitPoints = 50;  // given points after it was enabled
  General(hp, 1);
  // A starting value of 0 gives nothing to divide by, so the share reads as full health, which is
  // above the alert threshold.
  EXPECT_FLOAT_EQ(hp->HealthFraction(), 1.0f);
  EXPECT_FALSE(brain->damaged);
  FromWeapon(hp, 5);
  EXPECT_TRUE(dl::Log::Contains(" intial hit point: 0 value hit point: 1"));
}

}  // namespace
