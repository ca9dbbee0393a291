/*
 * Turns the JSON text of the enemy kinds into a checked table and answers lookups by name. Parse
 * checks the outer shape, then hands each record to ReadKind, which pulls the fields through a
 * KindReader; the first bad value throws a Fault, and Parse turns that into an error line and an
 * empty result. GameEnemyKinds runs this once on the content file and keeps the outcome, good or
 * bad, for the rest of the run. FindEnemyKind then searches that kept table, so its pointers stay
 * valid as long as the table does.
 */
#include "scenes/EnemyKinds.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "scenes/ContentFile.h"

namespace enemykinds {
namespace {

using json = nlohmann::json;

using namespace limits;

// Thrown by KindReader::Fail and by Parse itself, and caught in Parse, so a fault deep in a record
// ends the whole load without each reader having to pass an error back.
struct Fault {
  std::string message;
};

class KindReader {
 public:
  // Only a reference to the node is kept, so the parsed document must outlive the reader. Nothing
  // is read here, which lets ReadKind build the reader first and use its Fail to report a node
  // that is no object.
  KindReader(const json& node, std::string where) : node_(node), where_(std::move(where)) {}

  // Being noreturn lets ReadArchetype and ReadLook end in a call to it with no return value after
  // it.
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw Fault{where_ + ": " + field + ": " + what};
  }
  std::string Text(const char* key) const {
    if (!node_.contains(key)) Fail(key, "missing");
    if (!node_.at(key).is_string()) Fail(key, "must be text");
    return node_.at(key).get<std::string>();
  }
  // A number in (0, most]; the fallback when the key is absent.
  float Positive(const char* key, float fallback, double most) const {
    // Only an absent key takes the fallback; a key that is present must pass the checks. A
    // hearingRadius written as 0 is therefore refused, while leaving it out gives the default 0.
    if (!node_.contains(key)) return fallback;
    const json& v = node_.at(key);
    if (!v.is_number()) Fail(key, "must be a number");
    const double d = v.get<double>();
    // Checked as a double, before the narrowing to float, so an oversized number is reported
    // rather than converted.
    if (!std::isfinite(d) || d <= 0.0 || d > most) {
      std::ostringstream got;
      got << d;
      std::ostringstream top;
      top << most;
      Fail(key, "must be above 0 and at most " + top.str() + " (got " + got.str() + ")");
    }
    return static_cast<float>(d);
  }

 private:
  const json& node_;
  std::string where_;
};

Archetype ReadArchetype(const KindReader& r) {
  const std::string a = r.Text("archetype");
  if (a == "zombie") return Archetype::kZombie;
  if (a == "shooter") return Archetype::kShooter;
  if (a == "gunman") return Archetype::kGunman;
  r.Fail("archetype", "must be \"zombie\", \"shooter\" or \"gunman\" (got \"" + a + "\")");
}

Look ReadLook(const KindReader& r) {
  const std::string l = r.Text("look");
  if (l == "zombie") return Look::kZombie;
  if (l == "soldier") return Look::kSoldier;
  r.Fail("look", "must be \"zombie\" or \"soldier\" (got \"" + l + "\")");
}

Counter ArchetypeCounter(Archetype a) {
  switch (a) {
    case Archetype::kZombie:
      return Counter::kZombies;
    case Archetype::kShooter:
      return Counter::kShooters;
    case Archetype::kGunman:
      return Counter::kNone;
  }
  return Counter::kNone;
}

const char* CounterName(Counter c) {
  switch (c) {
    case Counter::kZombies:
      return "zombies";
    case Counter::kShooters:
      return "shooters";
    case Counter::kNone:
      return "none";
  }
  return "none";
}

// The file's "kills" must agree with the archetype instead of choosing the counter: a shooter
// record that says "zombies" is refused, and a gunman must say "none".
Counter ReadCounter(const KindReader& r, Archetype a) {
  const std::string k = r.Text("kills");
  const Counter expected = ArchetypeCounter(a);
  if (k != CounterName(expected))
    r.Fail("kills", std::string("must be \"") + CounterName(expected) +
                        "\": that is the counter its archetype's death raises (got \"" + k + "\")");
  return expected;
}

EnemyKind ReadKind(const json& node, const std::string& name) {
  KindReader r(node, "kind \"" + name + "\"");
  // Must come before the first field is read: a kind given as a plain number would otherwise be
  // reported as a missing archetype.
  if (!node.is_object()) r.Fail("kind", "must be an object");
  EnemyKind k;
  k.archetype = ReadArchetype(r);
  k.look = ReadLook(r);
  k.counter = ReadCounter(r, k.archetype);
  // Each fallback is the field's own default from EnemyKind, still in place because the field is
  // assigned only after the call returns.
  k.walkSpeed = r.Positive("walkSpeed", k.walkSpeed, kMaxSpeed);
  k.runSpeed = r.Positive("runSpeed", k.runSpeed, kMaxSpeed);
  k.chaseRadius = r.Positive("chaseRadius", k.chaseRadius, kMaxDistance);
  k.catchRadius = r.Positive("catchRadius", k.catchRadius, kMaxDistance);
  k.attackDamage = r.Positive("attackDamage", k.attackDamage, kMaxDamage);
  k.attackInterval = r.Positive("attackInterval", k.attackInterval, kMaxInterval);
  k.attackRange = r.Positive("attackRange", k.attackRange, kMaxDistance);
  k.hitPoints = r.Positive("hitPoints", k.hitPoints, kMaxHitPoints);
  k.stopDistance = r.Positive("stopDistance", k.stopDistance, kMaxDistance);
  k.shootingRange = r.Positive("shootingRange", k.shootingRange, kMaxDistance);
  k.gunRange = r.Positive("gunRange", k.gunRange, kMaxDistance);
  k.hearingRadius = r.Positive("hearingRadius", k.hearingRadius, kMaxDistance);
  k.bodyStayTime = r.Positive("bodyStayTime", k.bodyStayTime, 3600.0);
  // Compared after the defaults are filled in, so one written value can clash with an unwritten
  // one: a zombie with chaseRadius 1.5 and no catchRadius fails against the default 2.0. Other
  // archetypes skip this check.
  if (k.archetype == Archetype::kZombie && k.catchRadius >= k.chaseRadius)
    r.Fail("catchRadius", "must be less than chaseRadius (a zombie catches only what it chases)");
  return k;
}

}  // namespace

std::optional<KindTable> Parse(const std::string& text, std::string* error) {
  // With exceptions off, bad syntax gives a discarded value, which has to be tested before
  // anything else is asked of the document.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    if (doc.is_discarded()) throw Fault{"enemies: the file is not valid JSON"};
    // The order matters: the document is const, and indexing a const object with a key it lacks is
    // undefined, so contains has to be asked first.
    if (!doc.is_object() || !doc.contains("kinds") || !doc["kinds"].is_object())
      throw Fault{"kinds: missing (an object of enemy kinds by name)"};
    const json& kinds = doc["kinds"];
    if (kinds.empty()) throw Fault{"kinds: must name at least one enemy kind"};
    if (kinds.size() > kMaxKinds)
      throw Fault{"kinds: holds " + std::to_string(kinds.size()) + " kinds; at most " +
                  std::to_string(kMaxKinds)};
    KindTable table;
    for (const auto& [name, node] : kinds.items()) {
      if (name.empty()) throw Fault{"kinds: a kind's name must not be empty"};
      table.emplace(name, ReadKind(node, name));
    }
    return table;
  } catch (const Fault& f) {
    if (error) *error = f.message;
  } catch (const json::exception& e) {
    if (error) *error = std::string("enemies: ") + e.what();
  }
  return std::nullopt;
}

const KindTable* GameEnemyKinds(std::string* error) {
  struct Loaded {
    std::optional<KindTable> table;
    std::string error;
  };
  // A function-local static is initialised once, even with several threads calling. A failed load
  // is kept too: later calls get null and the same error, and the file is not tried again.
  static const Loaded loaded = [] {
    Loaded l;
    std::string text;
    if (!ReadContentFile(dl::ContentPath("enemies.json"), kMaxFileBytes, &text, &l.error)) return l;
    l.table = Parse(text, &l.error);
    return l;
  }();
  if (!loaded.table && error) *error = loaded.error;
  return loaded.table ? &*loaded.table : nullptr;
}

const EnemyKind* FindEnemyKind(std::string_view name) {
  const KindTable* table = GameEnemyKinds();
  if (!table) return nullptr;
  // The table's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto it = table->find(name);
  return it == table->end() ? nullptr : &it->second;
}

}  // namespace enemykinds
