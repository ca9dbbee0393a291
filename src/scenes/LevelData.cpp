/*
 * Reads the JSON level file into a LevelSet and refuses the whole file at the first fault. Parse
 * walks the levels and ReadLevel fills each one, using Reader for the fields of an object and
 * Element for entries of a list, so that a message names the exact place. Both report by throwing
 * Fault, which Parse turns into the caller's error text. Checks that compare fields, such as kill
 * targets and walkable positions, run after the lists they depend on have been read.
 * OnWalkableArea and DecorSize also work on a finished level.
 */
#include "scenes/LevelData.h"

#include <array>
#include <cmath>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "scenes/ContentFile.h"
#include "scenes/art/Figures.h"

namespace leveldata {
namespace {

using json = nlohmann::json;

using namespace limits;

// A stream drops trailing zeros, so 0.25 prints as 0.25 where std::to_string would give 0.250000.
std::string Decimal(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

// `v` as a float when it is a number within [lo, hi].
bool InRange(const json& v, double lo, double hi, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // The finite test is needed beside the range test because NaN compares false with both limits
  // and would pass. `out` is left untouched on failure.
  if (!std::isfinite(d) || d < lo || d > hi) return false;
  out = static_cast<float>(d);
  return true;
}

// A fault in the file; caught in Parse and turned into the one-line message.
struct Fault {
  // Already holds the place and field as well as the reason; Element::Get rewrites it on its way
  // up.
  std::string message;
};

// Text quoted from the file stays on the message's one line: control characters are shown escaped.
std::string OneLine(const std::string& text) {
  std::string out;
  // The cast to unsigned below keeps the bytes of non-ASCII UTF-8 text: where char is signed they
  // would be negative and each turn into a question mark.
  for (const char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20)
      out += '?';
    else
      out += c;
  }
  return out;
}

// Typed access to one JSON object, with `where` as the prefix of its messages. The getters share
// one rule: a fallback applies when the key is absent, while a key that is present with the wrong
// type fails even if it is optional.
class Reader {
 public:
  Reader(const json& node, std::string where) : node_(node), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    // Just `what` passes through OneLine, because values quoted from the file end up there; fields
    // are built from keys and indexes.
    throw Fault{where_ + ": " + field + ": " + OneLine(what)};
  }
  bool Has(const char* key) const { return node_.contains(key); }
  const json& Need(const char* key) const {
    // On a node that isn't an object, `contains` answers false, so this reports the key as missing
    // instead of letting the library throw.
    if (!node_.contains(key)) Fail(key, "missing");
    return node_.at(key);
  }
  std::string String(const char* key, bool required = true, std::string fallback = {}) const {
    if (!required && !Has(key)) return fallback;
    // A key set to null counts as present, so it fails the type test here and does not get the
    // fallback.
    const json& v = Need(key);
    if (!v.is_string()) Fail(key, "must be text");
    return v.get<std::string>();
  }
  double Number(const char* key, bool required = true, double fallback = 0.0) const {
    if (!required && !Has(key)) return fallback;
    const json& v = Need(key);
    if (!v.is_number()) Fail(key, "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(key, "must be a finite number");
    return d;
  }
  // A number within [lo, hi].
  float Within(const char* key, double lo, double hi, bool required = true, double fallback = 0.0) const {
    // The fallback goes through the range test as well, so a default outside [lo, hi] would fail a
    // file that merely leaves the field out.
    const double d = Number(key, required, fallback);
    if (d < lo || d > hi)
      Fail(key, "must be from " + Decimal(lo) + " to " + Decimal(hi) + " (got " + Decimal(d) + ")");
    return static_cast<float>(d);
  }
  // A number above 0 and at most `most`.
  float Positive(const char* key, bool required = true, float fallback = 1.0f, double most = 1e6) const {
    const double d = Number(key, required, fallback);
    if (d <= 0.0) Fail(key, "must be above 0");
    if (d > most) Fail(key, "must be at most " + Decimal(most) + " (got " + Decimal(d) + ")");
    return static_cast<float>(d);
  }
  // A whole number within [lo, hi].
  int Count(const char* key, int lo, int hi) const {
    const double d = Number(key);
    if (d != std::floor(d) || d < lo || d > hi)
      Fail(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + " (got " +
                    Decimal(d) + ")");
    return static_cast<int>(d);
  }
  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    // Numbers are not taken as truth values: 0 or 1 fails here.
    if (!node_.at(key).is_boolean()) Fail(key, "must be true or false");
    return node_.at(key).get<bool>();
  }
  template <int N>
  glm::vec<N, float> Vec(const char* key, bool required = true, glm::vec<N, float> fallback = {}) const {
    if (!required && !Has(key)) return fallback;
    const json& v = Need(key);
    // One message covers a wrong type, a wrong length and a bad entry, and names the accepted
    // range. A list longer than N is refused, not cut short.
    const std::string what = "must be a list of " + std::to_string(N) + " numbers from " +
                             Decimal(-kMaxCoordinate) + " to " + Decimal(kMaxCoordinate);
    if (!v.is_array() || v.size() != N) Fail(key, what);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
      if (!InRange(v[i], -kMaxCoordinate, kMaxCoordinate, out[i])) Fail(key, what);
    return out;
  }
  glm::vec4 Color(const char* key, bool required = true, glm::vec4 fallback = glm::vec4(1.0f)) const {
    if (!required && !Has(key)) return fallback;
    const std::string s = String(key);
    if (s.size() != 7 || s[0] != '#') Fail(key, "must be a colour like \"#A0B0C0\" (got \"" + s + "\")");
    unsigned hex = 0;
    std::istringstream in(s.substr(1));
    // Requiring the end of the text catches a digit that isn't hexadecimal: "#12G456" stops at G
    // with text left over and is refused.
    if (!(in >> std::hex >> hex) || !in.eof())
      Fail(key, "must be a colour like \"#A0B0C0\" (got \"" + s + "\")");
    // Splits the number into bytes scaled to 0..1: "#A0B0C0" gives about 0.627, 0.690 and 0.753.
    // Alpha is fixed at 1, as the format has no place for it.
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1.0f};
  }
  // A list of objects, each read by `fn` with its own reader ("field[3]").
  template <class T, class F>
  std::vector<T> List(const char* key, F fn, std::size_t most, bool required = false) const {
    std::vector<T> out;
    if (!required && !Has(key)) return out;
    const json& v = Need(key);
    if (!v.is_array()) Fail(key, "must be a list");
    // Checked before the first entry is read, so an oversized list is refused without building any
    // of it.
    if (v.size() > most)
      Fail(key, "holds " + std::to_string(v.size()) + " entries; at most " + std::to_string(most));
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
      // Arrays are let through because waypoints are plain [x, y, z] lists. An array where an
      // object is expected fails later, at its first required key.
      if (!v[i].is_object() && !v[i].is_array()) Fail(field, "must be an object");
      // The entry's reader keeps the level's prefix without the index; the callback gets the index
      // in `field`, and Element or the callback itself puts it into messages.
      out.push_back(fn(Reader(v[i], where_), field, v[i]));
    }
    return out;
  }
  const std::string& where() const { return where_; }

 private:
  // A reference into the parsed document, not a copy, so a Reader must not outlive that document.
  // Parse holds it for the whole read.
  const json& node_;
  std::string where_;
};

// Reads field `f` of an element as "<list>[i].<f>" in messages.
class Element {
 public:
  Element(const Reader& r, std::string field, const json& node)
      : r_(node, r.where()), field_(std::move(field)) {}
  // Runs one Reader call and completes the message if it fails. `fn` must fail through the reader
  // it is given, because the rewrite cuts off that reader's prefix by length without comparing it.
  template <class Fn>
  auto Get(const char* key, Fn fn) const {
    try {
      return fn(r_, key);
    } catch (Fault& f) {
      // Re-prefix the field with the element's place in its list.
      const std::string prefix = r_.where() + ": ";
      // For example, "level 3: size: missing" becomes "level 3: buildings[2].size: missing".
      f.message = prefix + field_ + "." + f.message.substr(prefix.size());
      // A bare throw passes on the same object, caught by reference above, with its new message;
      // throwing a copy made earlier would lose the change.
      throw;
    }
  }
  std::string String(const char* k) const {
    return Get(k, [](const Reader& r, const char* key) { return r.String(key); });
  }
  std::string OptString(const char* k) const {
    return Get(k, [](const Reader& r, const char* key) { return r.String(key, false); });
  }
  glm::vec3 Vec3(const char* k) const {
    return Get(k, [](const Reader& r, const char* key) { return r.Vec<3>(key); });
  }
  glm::vec2 Vec2(const char* k) const {
    return Get(k, [](const Reader& r, const char* key) { return r.Vec<2>(key); });
  }
  float Yaw() const {
    // Optional, in degrees, and 0 when left out.
    return Get("yaw",
               [](const Reader& r, const char* key) { return r.Within(key, -kMaxYaw, kMaxYaw, false); });
  }
  glm::vec4 Color(const char* k, glm::vec4 fallback) const {
    return Get(k, [fallback](const Reader& r, const char* key) { return r.Color(key, false, fallback); });
  }
  bool Bool(const char* k, bool fallback) const {
    return Get(k, [fallback](const Reader& r, const char* key) { return r.Bool(key, fallback); });
  }
  [[noreturn]] void Fail(const char* key, const std::string& what) const {
    // Adds the list place itself, so calling this from inside a Get callback would put the place
    // in twice.
    r_.Fail(field_ + "." + key, what);
  }

 private:
  Reader r_;
  std::string field_;
};

// A point of the level that must stand on its ground.
void OnGround(const Element& e, const char* key, const glm::vec3& p) {
  // Tests height alone. Whether x and z are clear of solids is checked later by OnWalkableArea,
  // once all the lists are read.
  if (std::abs(p.y) > kGroundSlack)
    e.Fail(key, "must stand on the ground (y from -" + Decimal(kGroundSlack) + " to " +
                    Decimal(kGroundSlack) + ", got " + Decimal(p.y) + ")");
}

// Shared by buildings and cover, which differ just in the default colour. `pos` is the middle of
// the base, and a raised base is allowed. `look` isn't checked against a list of names: one that
// Facade doesn't know gives a plain surface.
Box ReadBox(const Reader& r, const std::string& field, const json& node, glm::vec4 colour) {
  Element e(r, field, node);
  Box b;
  b.position = e.Vec3("pos");
  b.size = e.Vec3("size");
  if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) e.Fail("size", "every side must be above 0");
  b.yaw = e.Yaw();
  b.color = e.Color("color", colour);
  b.look = e.OptString("look");
  return b;
}

dl::AnimationCurve ReadCurve(const Reader& r) {
  const json& v = r.Need("curve");
  const std::string what = "must be a list of 2 to " + std::to_string(kMaxCurveKeys) +
                           " [time, value] keys, each from -1000 to 1000";
  if (!v.is_array() || v.size() < 2 || v.size() > kMaxCurveKeys) r.Fail("curve", what);
  std::vector<dl::Keyframe> keys;
  for (const json& k : v) {
    float time = 0.0f, value = 0.0f;
    if (!k.is_array() || k.size() != 2 || !InRange(k[0], -1000.0, 1000.0, time) ||
        !InRange(k[1], -1000.0, 1000.0, value))
      r.Fail("curve", what);
    // Tangents start at 0 and are filled in below. The first key's incoming and the last key's
    // outgoing tangent stay 0, as no segment lies beyond them.
    keys.push_back({time, value, 0.0f, 0.0f});
  }
  // Straight segments between the keys: flickers and lightning read as sharp steps.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const float dt = keys[i + 1].time - keys[i].time;
    // Equal times are refused along with falling ones, since the slope would divide by zero.
    if (dt <= 0.0f) r.Fail("curve", "key times must rise");
    // Both ends of a segment get its slope, which makes it straight: keys [0, 1] and [2, 5] give 2
    // on either side.
    const float slope = (keys[i + 1].value - keys[i].value) / dt;
    keys[i].outTangent = slope;
    keys[i + 1].inTangent = slope;
  }
  return dl::AnimationCurve(std::move(keys));
}

KeyLight ReadLight(const Reader& level) {
  const json& node = level.Need("light");
  if (!node.is_object()) level.Fail("light", "must be an object");
  // The longer prefix makes faults read like "level 3: light: period: must be above 0".
  Reader r(node, level.where() + ": light");
  KeyLight l;
  l.angles = r.Vec<2>("angles");
  l.color = r.Color("color");
  l.curve = ReadCurve(r);
  l.period = r.Positive("period", true, 1.0f, 3600.0);
  // Must stay above 0, because BuildAtmosphere divides the curve's value by it. Left out, it is 1
  // and the curve is used as it stands.
  l.divisor = r.Positive("divisor", false, 1.0f, 1000.0);
  return l;
}

Atmosphere ReadAtmosphere(const Reader& level) {
  Atmosphere a;
  // Without a sky the struct's own defaults stand, and each field left out of a sky falls back to
  // the same defaults. Those defaults must lie within the ranges below, since fallbacks are
  // checked too.
  if (!level.Has("sky")) return a;
  const json& node = level.Need("sky");
  if (!node.is_object()) level.Fail("sky", "must be an object");
  Reader r(node, level.where() + ": sky");
  a.skyTop = r.Color("top", false, a.skyTop);
  a.skyHorizon = r.Color("horizon", false, a.skyHorizon);
  a.fogColor = r.Color("fog", false, a.fogColor);
  a.fogDensity = r.Within("fogDensity", 0.0, 1.0, false, a.fogDensity);
  a.ambientSky = r.Color("ambientSky", false, a.ambientSky);
  a.ambientGround = r.Color("ambientGround", false, a.ambientGround);
  a.ambientIntensity = r.Within("ambient", 0.0, 10.0, false, a.ambientIntensity);
  return a;
}

int WholeNumber(const Reader& r, const char* key, const char* what) {
  const double d = r.Number(key);
  // Accepts 1 to 100000. Testing the range first keeps the conversion to int defined, and 5.0
  // passes as a whole number where 5.5 does not.
  if (d != std::floor(d) || d <= 0.0 || d > 100000.0) {
    std::ostringstream got;
    got << d;
    r.Fail(key, std::string("must be ") + what + " (got " + got.str() + ")");
  }
  return static_cast<int>(d);
}

// Needs l.enemiesWoken, so ReadLevel has to read that field first.
void ReadEnemies(const Reader& r, Level& l, const Kinds& kinds) {
  const char* group = l.groupName();
  const char* other = l.usesFirstGroup() ? "EnemyMode2" : "EnemyMode1";
  // The other group may be present as long as it is empty; entries there would otherwise be
  // dropped without a word.
  if (r.Has(other) && !r.Need(other).empty())
    r.Fail(other,
           std::string("levels ") + (l.usesFirstGroup() ? "1-5 use EnemyMode1" : "6-10 use EnemyMode2"));
  l.enemies = r.List<Enemy>(
      group,
      [&](const Reader& er, const std::string& field, const json& node) {
        Element e(er, field, node);
        Enemy en;
        en.kind = e.String("kind");
        // A missing callback refuses all kinds, so the caller has to supply one for any level with
        // enemies to load.
        if (!kinds.enemy || !kinds.enemy(en.kind)) e.Fail("kind", "unknown enemy kind \"" + en.kind + "\"");
        en.position = e.Vec3("pos");
        OnGround(e, "pos", en.position);
        en.yaw = e.Yaw();
        en.name = e.String("name");
        return en;
      },
      kMaxGroup, true);
  const size_t least = static_cast<size_t>(l.enemiesWoken);
  // Also protects CheckKillTarget, which indexes the first enemiesWoken entries without a bounds
  // test of its own.
  if (l.enemies.size() < least)
    r.Fail(group, "needs at least the " + std::to_string(least) + " enemies the level wakes (has " +
                      std::to_string(l.enemies.size()) + ")");
}

// The enemies woken are the first enemiesWoken entries of the list, so their order in the file
// matters. If any are zombies, the target may be at most their number; if none are, it must equal
// the number woken. With 8 woken and 5 zombies among them, 1 to 5 pass and 6 fails; with no
// zombies only 8 passes.
void CheckKillTarget(const Reader& r, const Level& l, const Kinds& kinds) {
  const int woken = l.enemiesWoken;
  int zombies = 0;
  // Without a zombie callback none are counted, and the exact rule for armed enemies applies.
  for (int i = 0; i < woken; ++i)
    zombies += kinds.zombie && kinds.zombie(l.enemies[static_cast<size_t>(i)].kind) ? 1 : 0;
  if (zombies == 0) {
    if (l.killTarget != woken)
      r.Fail("killTarget", "must be " + std::to_string(woken) + ": the level wakes " + std::to_string(woken) +
                               " armed enemies and no zombies (got " + std::to_string(l.killTarget) + ")");
  } else if (l.killTarget > zombies) {
    r.Fail("killTarget", "is " + std::to_string(l.killTarget) + " but the level wakes only " +
                             std::to_string(zombies) + " zombies (the first " + std::to_string(woken) +
                             " of " + l.groupName() + ")");
  }
}

// The order of steps matters: the ground, buildings, cover and decor have to be filled before the
// walkable tests at the end, and the enemies before CheckKillTarget.
Level ReadLevel(const json& node, int number, const Kinds& kinds) {
  // Made before the object test so that the failure can name the level; the constructor reads
  // nothing from the node.
  Reader r(node, "level " + std::to_string(number));
  if (!node.is_object()) r.Fail("level", "must be an object");
  Level l;
  l.number = number;
  l.name = r.String("name");
  l.time = WholeNumber(r, "time", "a whole number of seconds above 0");
  l.objective = r.String("objective");
  if (l.objective.empty()) r.Fail("objective", "must not be empty");
  l.killTarget = WholeNumber(r, "killTarget", "a whole number above 0");
  l.enemiesWoken = WholeNumber(r, "enemiesWoken", "a whole number above 0");
  {
    const json& s = r.Need("spawn");
    if (!s.is_object()) r.Fail("spawn", "must be an object");
    Reader sr(s, r.where() + ": spawn");
    l.spawn = sr.Vec<3>("pos");
    // The same rule as OnGround, written out because the spawn is a nested object with its own
    // Reader and not a list Element.
    if (std::abs(l.spawn.y) > kGroundSlack)
      sr.Fail("pos", "must stand on the ground (y from -" + Decimal(kGroundSlack) + " to " +
                         Decimal(kGroundSlack) + ", got " + Decimal(l.spawn.y) + ")");
    l.spawnYaw = sr.Within("yaw", -kMaxYaw, kMaxYaw, false);
  }
  {
    const json& g = r.Need("ground");
    if (!g.is_object()) r.Fail("ground", "must be an object");
    Reader gr(g, r.where() + ": ground");
    l.groundSize = gr.Vec<2>("size");
    if (l.groundSize.x <= 0 || l.groundSize.y <= 0 || l.groundSize.x > 400 || l.groundSize.y > 400)
      gr.Fail("size", "must be above 0 and at most 400 metres a side");
    l.groundColor = gr.Color("color");
  }
  l.streets = r.List<Strip>(
      "streets",
      [](const Reader& er, const std::string& field, const json& n) {
        Element e(er, field, n);
        Strip s;
        s.center = e.Vec2("center");
        s.size = e.Vec2("size");
        if (s.size.x <= 0 || s.size.y <= 0) e.Fail("size", "both sides must be above 0");
        s.yaw = e.Yaw();
        s.color = e.Color("color", {0.16f, 0.16f, 0.17f, 1.0f});
        s.markings = e.Bool("markings", false);
        return s;
      },
      kMaxStreets);
  l.buildings = r.List<Box>(
      "buildings",
      [](const Reader& er, const std::string& f, const json& n) {
        return ReadBox(er, f, n, {0.5f, 0.46f, 0.42f, 1.0f});
      },
      kMaxSolids);
  l.cover = r.List<Box>(
      "cover",
      [](const Reader& er, const std::string& f, const json& n) {
        return ReadBox(er, f, n, {0.45f, 0.45f, 0.45f, 1.0f});
      },
      kMaxSolids);
  l.decor = r.List<Decor>(
      "decor",
      [](const Reader& er, const std::string& field, const json& n) {
        Element e(er, field, n);
        Decor d;
        d.kind = e.String("kind");
        // BuildDecor asserts on this: a kind that gets through here must have a shape to build.
        if (!IsKnownDecorKind(d.kind)) e.Fail("kind", "unknown decor kind \"" + d.kind + "\"");
        d.position = e.Vec3("pos");
        d.yaw = e.Yaw();
        return d;
      },
      kMaxDecor);
  l.light = ReadLight(r);
  l.atmosphere = ReadAtmosphere(r);
  l.waypoints = r.List<glm::vec3>(
      "waypoints",
      [](const Reader& er, const std::string& field, const json& n) {
        const std::string what =
            "must be a list of 3 numbers from " + Decimal(-kMaxCoordinate) + " to " + Decimal(kMaxCoordinate);
        glm::vec3 p(0.0f);
        // A waypoint has no keys to read, so it is checked by position and reported through the
        // entry's own reader with the field passed in.
        if (!n.is_array() || n.size() != 3) er.Fail(field, what);
        for (int i = 0; i < 3; ++i)
          if (!InRange(n[static_cast<size_t>(i)], -kMaxCoordinate, kMaxCoordinate, p[i]))
            er.Fail(field, what);
        return p;
      },
      kMaxWaypoints);
  ReadEnemies(r, l, kinds);
  l.props = r.List<Pickup>(
      "props",
      [&](const Reader& er, const std::string& field, const json& n) {
        Element e(er, field, n);
        Pickup p;
        p.kind = e.String("kind");
        if (!kinds.pickup || !kinds.pickup(p.kind)) e.Fail("kind", "unknown prop kind \"" + p.kind + "\"");
        p.position = e.Vec3("pos");
        p.yaw = e.Yaw();
        return p;
      },
      kMaxProps);
  CheckKillTarget(r, l, kinds);
  // Run last, when all solids are known. The spawn needs 0.4 m clear to each side and enemies,
  // below, 0.3 m.
  if (!OnWalkableArea(l, l.spawn, 0.4f)) {
    std::ostringstream at;
    at << "(" << l.spawn.x << ", " << l.spawn.y << ", " << l.spawn.z << ")";
    r.Fail("spawn",
           "the point " + at.str() + " is off the walkable area (outside the ground or inside a solid)");
  }
  for (size_t i = 0; i < l.enemies.size(); ++i)
    if (!OnWalkableArea(l, l.enemies[i].position, 0.3f))
      r.Fail(std::string(l.groupName()) + "[" + std::to_string(i) + "].pos", "is off the walkable area");
  return l;
}

// The declared count guards the list: a level lost from the end of the file is named, not
// silently dropped from the game.
int LevelCount(const json& doc) {
  const Reader r(doc, "levels");
  const double d = r.Number("levelCount");
  // The limits are tested on the double, before the conversion, so a huge number gives this
  // message instead of an undefined int.
  if (d != std::floor(d) || d < 1.0 || d > kMaxLevels) {
    std::ostringstream got;
    got << d;
    r.Fail("levelCount",
           "must be a whole number from 1 to " + std::to_string(kMaxLevels) + " (got " + got.str() + ")");
  }
  return static_cast<int>(d);
}

bool InsideBox(const glm::vec3& p, const glm::vec3& base, const glm::vec3& size, float yaw, float clearance) {
  // Turning the point by the opposite of the box's yaw brings it into the box's own axes, where
  // the sides can be compared directly.
  const glm::quat q = glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0));
  const glm::vec3 local = q * (p - base);
  // Clearance widens the sides but not the height: a box 4 m wide with 0.4 m clearance blocks x up
  // to 2.4 m from its middle. A point at or above the top is outside, and so is one half a metre
  // or more below the base, so the space under a raised box stays walkable.
  return std::abs(local.x) < size.x * 0.5f + clearance && std::abs(local.z) < size.z * 0.5f + clearance &&
         local.y < size.y && local.y > -0.5f;
}

}  // namespace

bool IsKnownDecorKind(std::string_view kind) {
  return art::FindPropShape(kind) != nullptr;
}

glm::vec3 DecorSize(std::string_view kind) {
  const art::PropShape* shape = art::FindPropShape(kind);
  // An unknown kind and one without a footprint both give zero, and callers treat either as not
  // solid.
  return shape ? shape->footprint : glm::vec3(0.0f);
}

bool OnWalkableArea(const Level& l, const glm::vec3& p, float clearance) {
  // The ground is centred on the origin, so 100 m of it with 0.4 m clearance allows x from -49.6
  // to 49.6.
  if (std::abs(p.x) > l.groundSize.x * 0.5f - clearance || std::abs(p.z) > l.groundSize.y * 0.5f - clearance)
    return false;
  for (const Box& b : l.buildings)
    if (InsideBox(p, b.position, b.size, b.yaw, clearance)) return false;
  for (const Box& b : l.cover)
    if (InsideBox(p, b.position, b.size, b.yaw, clearance)) return false;
  for (const Decor& d : l.decor) {
    const glm::vec3 s = DecorSize(d.kind);
    if (s != glm::vec3(0.0f) && InsideBox(p, d.position, s, d.yaw, clearance)) return false;
  }
  return true;
}

std::optional<LevelSet> Parse(const std::string& text, const Kinds& kinds, std::string* error) {
  // With exceptions off, bad JSON comes back as a discarded value, which is tested inside the try
  // so it takes the same route as other faults.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    if (doc.is_discarded()) throw Fault{"levels: the file is not valid JSON"};
    // The order of these tests matters: indexing a const object by a key it lacks is undefined, so
    // `contains` has to come first.
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array())
      throw Fault{"levels: missing (a list of the levels)"};
    const int count = LevelCount(doc);
    LevelSet set;
    const json& levels = doc["levels"];
    for (int n = 1; n <= count; ++n) {
      // Levels are numbered from 1 and stored from 0. With a count of 10 and 9 entries, levels 1
      // to 9 are read and checked, then level 10 is reported missing.
      if (static_cast<size_t>(n) > levels.size())
        throw Fault{"level " + std::to_string(n) + ": missing (the file holds " +
                    std::to_string(levels.size()) + " levels)"};
      set.levels.push_back(ReadLevel(levels[static_cast<size_t>(n - 1)], n, kinds));
    }
    // Comes after the loop, so a fault inside a counted level is reported ahead of surplus
    // entries.
    if (levels.size() > static_cast<size_t>(count))
      throw Fault{"levels: holds " + std::to_string(levels.size()) + " levels; levelCount says " +
                  std::to_string(count)};
    return set;
  } catch (const Fault& f) {
    if (error) *error = f.message;
  } catch (const json::exception& e) {
    // Catches what the library itself throws on an access that the readers didn't test beforehand.
    if (error) *error = std::string("levels: ") + e.what();
  }
  // Both handlers end here, so a partly read set is not returned. `error` may be null, and on
  // success it is left as it was.
  return std::nullopt;
}

std::optional<LevelSet> LoadFile(const std::string& path, const Kinds& kinds, std::string* error) {
  std::string text, why;
  // The size limit goes to the file reader, so the text reaches Parse only after that call has
  // succeeded. The reason gets the same "levels: " prefix that Parse uses for faults of the whole
  // file.
  if (!ReadContentFile(path, kMaxFileBytes, &text, &why)) {
    if (error) *error = "levels: " + why;
    return std::nullopt;
  }
  return Parse(text, kinds, error);
}

}  // namespace leveldata
