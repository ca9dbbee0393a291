#include "scenes/LevelData.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace leveldata {
namespace {

using json = nlohmann::json;

// A fault in the file; caught in Parse and turned into the one-line message.
struct Fault {
  std::string message;
};

// Text quoted from the file stays on the message's one line: control characters are shown escaped.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20) out += '?';
    else out += c;
  }
  return out;
}

class Reader {
 public:
  Reader(const json& node, std::string where) : node_(node), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw Fault{where_ + ": " + field + ": " + OneLine(what)};
  }
  bool Has(const char* key) const { return node_.contains(key); }
  const json& Need(const char* key) const {
    if (!node_.contains(key)) Fail(key, "missing");
    return node_.at(key);
  }
  std::string String(const char* key, bool required = true, std::string fallback = {}) const {
    if (!required && !Has(key)) return fallback;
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
  float Positive(const char* key, bool required = true, float fallback = 1.0f) const {
    const double d = Number(key, required, fallback);
    if (d <= 0.0) Fail(key, "must be above 0");
    return static_cast<float>(d);
  }
  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!node_.at(key).is_boolean()) Fail(key, "must be true or false");
    return node_.at(key).get<bool>();
  }
  template <int N>
  glm::vec<N, float> Vec(const char* key, bool required = true, glm::vec<N, float> fallback = {}) const {
    if (!required && !Has(key)) return fallback;
    const json& v = Need(key);
    if (!v.is_array() || v.size() != N) Fail(key, "must be a list of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
        Fail(key, "must be a list of " + std::to_string(N) + " numbers");
      out[i] = v[i].get<float>();
    }
    return out;
  }
  glm::vec4 Color(const char* key, bool required = true, glm::vec4 fallback = glm::vec4(1.0f)) const {
    if (!required && !Has(key)) return fallback;
    const std::string s = String(key);
    if (s.size() != 7 || s[0] != '#') Fail(key, "must be a colour like \"#A0B0C0\" (got \"" + s + "\")");
    unsigned hex = 0;
    std::istringstream in(s.substr(1));
    if (!(in >> std::hex >> hex) || !in.eof()) Fail(key, "must be a colour like \"#A0B0C0\" (got \"" + s + "\")");
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, 1.0f};
  }
  // A list of objects, each read by `fn` with its own reader ("field[3]").
  template <class T, class F>
  std::vector<T> List(const char* key, F fn, bool required = false) const {
    std::vector<T> out;
    if (!required && !Has(key)) return out;
    const json& v = Need(key);
    if (!v.is_array()) Fail(key, "must be a list");
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string field = std::string(key) + "[" + std::to_string(i) + "]";
      if (!v[i].is_object() && !v[i].is_array()) Fail(field, "must be an object");
      out.push_back(fn(Reader(v[i], where_), field, v[i]));
    }
    return out;
  }
  const std::string& where() const { return where_; }

 private:
  const json& node_;
  std::string where_;
};

// Reads field `f` of an element as "<list>[i].<f>" in messages.
class Element {
 public:
  Element(const Reader& r, std::string field, const json& node) : r_(node, r.where()), field_(std::move(field)) {}
  template <class Fn>
  auto Get(const char* key, Fn fn) const {
    try {
      return fn(r_, key);
    } catch (Fault& f) {
      // Re-prefix the field with the element's place in its list.
      const std::string prefix = r_.where() + ": ";
      f.message = prefix + field_ + "." + f.message.substr(prefix.size());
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
    return Get("yaw", [](const Reader& r, const char* key) { return static_cast<float>(r.Number(key, false)); });
  }
  glm::vec4 Color(const char* k, glm::vec4 fallback) const {
    return Get(k, [fallback](const Reader& r, const char* key) { return r.Color(key, false, fallback); });
  }
  bool Bool(const char* k, bool fallback) const {
    return Get(k, [fallback](const Reader& r, const char* key) { return r.Bool(key, fallback); });
  }
  [[noreturn]] void Fail(const char* key, const std::string& what) const {
    r_.Fail(field_ + "." + key, what);
  }

 private:
  Reader r_;
  std::string field_;
};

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
  if (!v.is_array() || v.size() < 2) r.Fail("curve", "must be a list of at least two [time, value] keys");
  std::vector<dl::Keyframe> keys;
  for (const json& k : v) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      r.Fail("curve", "must be a list of at least two [time, value] keys");
    keys.push_back({k[0].get<float>(), k[1].get<float>(), 0.0f, 0.0f});
  }
  // Straight segments between the keys: flickers and lightning read as sharp steps.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const float dt = keys[i + 1].time - keys[i].time;
    if (dt <= 0.0f) r.Fail("curve", "key times must rise");
    const float slope = (keys[i + 1].value - keys[i].value) / dt;
    keys[i].outTangent = slope;
    keys[i + 1].inTangent = slope;
  }
  return dl::AnimationCurve(std::move(keys));
}

KeyLight ReadLight(const Reader& level) {
  const json& node = level.Need("light");
  if (!node.is_object()) level.Fail("light", "must be an object");
  Reader r(node, level.where() + ": light");
  KeyLight l;
  l.angles = r.Vec<2>("angles");
  l.color = r.Color("color");
  l.curve = ReadCurve(r);
  l.period = r.Positive("period");
  l.divisor = r.Positive("divisor", false, 1.0f);
  return l;
}

Atmosphere ReadAtmosphere(const Reader& level) {
  Atmosphere a;
  if (!level.Has("sky")) return a;
  const json& node = level.Need("sky");
  if (!node.is_object()) level.Fail("sky", "must be an object");
  Reader r(node, level.where() + ": sky");
  a.skyTop = r.Color("top", false, a.skyTop);
  a.skyHorizon = r.Color("horizon", false, a.skyHorizon);
  a.fogColor = r.Color("fog", false, a.fogColor);
  a.fogDensity = static_cast<float>(r.Number("fogDensity", false, a.fogDensity));
  a.ambientSky = r.Color("ambientSky", false, a.ambientSky);
  a.ambientGround = r.Color("ambientGround", false, a.ambientGround);
  a.ambientIntensity = static_cast<float>(r.Number("ambient", false, a.ambientIntensity));
  return a;
}

int WholeNumber(const Reader& r, const char* key, const char* what) {
  const double d = r.Number(key);
  if (d != std::floor(d) || d <= 0.0 || d > 100000.0) {
    std::ostringstream got;
    got << d;
    r.Fail(key, std::string("must be ") + what + " (got " + got.str() + ")");
  }
  return static_cast<int>(d);
}

void ReadEnemies(const Reader& r, Level& l, const Kinds& kinds) {
  const char* group = l.groupName();
  const char* other = l.usesFirstGroup() ? "EnemyMode2" : "EnemyMode1";
  if (r.Has(other) && !r.Need(other).empty())
    r.Fail(other, std::string("levels ") + (l.usesFirstGroup() ? "1-5 use EnemyMode1" : "6-10 use EnemyMode2"));
  l.enemies = r.List<Enemy>(
      group,
      [&](const Reader& er, const std::string& field, const json& node) {
        Element e(er, field, node);
        Enemy en;
        en.kind = e.String("kind");
        if (!kinds.enemy || !kinds.enemy(en.kind)) e.Fail("kind", "unknown enemy kind \"" + en.kind + "\"");
        en.position = e.Vec3("pos");
        en.yaw = e.Yaw();
        en.name = e.String("name");
        return en;
      },
      true);
  const size_t least = l.usesFirstGroup() ? 6 : 8;
  if (l.enemies.size() < least)
    r.Fail(group, "needs at least " + std::to_string(least) + " enemies (has " + std::to_string(l.enemies.size()) + ")");
}

void CheckKillTarget(const Reader& r, const Level& l, const Kinds& kinds) {
  const int woken = EnemiesWoken(l.number);
  int zombies = 0;
  for (int i = 0; i < woken; ++i) zombies += kinds.zombie && kinds.zombie(l.enemies[static_cast<size_t>(i)].kind) ? 1 : 0;
  if (zombies == 0) {
    if (l.killTarget != woken)
      r.Fail("killTarget", "must be " + std::to_string(woken) + ": the level wakes " + std::to_string(woken) +
                               " armed enemies and no zombies (got " + std::to_string(l.killTarget) + ")");
  } else if (l.killTarget > zombies) {
    r.Fail("killTarget", "is " + std::to_string(l.killTarget) + " but the level wakes only " +
                             std::to_string(zombies) + " zombies (the first " + std::to_string(woken) + " of " +
                             l.groupName() + ")");
  }
}

Level ReadLevel(const json& node, int number, const Kinds& kinds) {
  Reader r(node, "level " + std::to_string(number));
  if (!node.is_object()) r.Fail("level", "must be an object");
  Level l;
  l.number = number;
  l.name = r.String("name");
  l.time = WholeNumber(r, "time", "a whole number of seconds above 0");
  l.objective = r.String("objective");
  if (l.objective.empty()) r.Fail("objective", "must not be empty");
  l.killTarget = WholeNumber(r, "killTarget", "a whole number above 0");
  {
    const json& s = r.Need("spawn");
    if (!s.is_object()) r.Fail("spawn", "must be an object");
    Reader sr(s, r.where() + ": spawn");
    l.spawn = sr.Vec<3>("pos");
    l.spawnYaw = static_cast<float>(sr.Number("yaw", false));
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
  l.streets = r.List<Strip>("streets", [](const Reader& er, const std::string& field, const json& n) {
    Element e(er, field, n);
    Strip s;
    s.center = e.Vec2("center");
    s.size = e.Vec2("size");
    s.yaw = e.Yaw();
    s.color = e.Color("color", {0.16f, 0.16f, 0.17f, 1.0f});
    s.markings = e.Bool("markings", false);
    return s;
  });
  l.buildings = r.List<Box>("buildings", [](const Reader& er, const std::string& f, const json& n) {
    return ReadBox(er, f, n, {0.5f, 0.46f, 0.42f, 1.0f});
  });
  l.cover = r.List<Box>("cover", [](const Reader& er, const std::string& f, const json& n) {
    return ReadBox(er, f, n, {0.45f, 0.45f, 0.45f, 1.0f});
  });
  l.decor = r.List<Decor>("decor", [](const Reader& er, const std::string& field, const json& n) {
    Element e(er, field, n);
    Decor d;
    d.kind = e.String("kind");
    if (!IsKnownDecorKind(d.kind)) e.Fail("kind", "unknown decor kind \"" + d.kind + "\"");
    d.position = e.Vec3("pos");
    d.yaw = e.Yaw();
    return d;
  });
  l.light = ReadLight(r);
  l.atmosphere = ReadAtmosphere(r);
  l.waypoints = r.List<glm::vec3>("waypoints", [](const Reader& er, const std::string& field, const json& n) {
    if (!n.is_array() || n.size() != 3) er.Fail(field, "must be a list of 3 numbers");
    for (const json& c : n)
      if (!c.is_number()) er.Fail(field, "must be a list of 3 numbers");
    return glm::vec3(n[0].get<float>(), n[1].get<float>(), n[2].get<float>());
  });
  ReadEnemies(r, l, kinds);
  l.props = r.List<Pickup>("props", [&](const Reader& er, const std::string& field, const json& n) {
    Element e(er, field, n);
    Pickup p;
    p.kind = e.String("kind");
    if (!kinds.pickup || !kinds.pickup(p.kind)) e.Fail("kind", "unknown prop kind \"" + p.kind + "\"");
    p.position = e.Vec3("pos");
    p.yaw = e.Yaw();
    return p;
  });
  CheckKillTarget(r, l, kinds);
  if (!OnWalkableArea(l, l.spawn, 0.4f)) {
    std::ostringstream at;
    at << "(" << l.spawn.x << ", " << l.spawn.y << ", " << l.spawn.z << ")";
    r.Fail("spawn", "the point " + at.str() + " is off the walkable area (outside the ground or inside a solid)");
  }
  for (size_t i = 0; i < l.enemies.size(); ++i)
    if (!OnWalkableArea(l, l.enemies[i].position, 0.3f))
      r.Fail(std::string(l.groupName()) + "[" + std::to_string(i) + "].pos", "is off the walkable area");
  return l;
}

bool InsideBox(const glm::vec3& p, const glm::vec3& base, const glm::vec3& size, float yaw, float clearance) {
  const glm::quat q = glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0));
  const glm::vec3 local = q * (p - base);
  return std::abs(local.x) < size.x * 0.5f + clearance && std::abs(local.z) < size.z * 0.5f + clearance &&
         local.y < size.y && local.y > -0.5f;
}

}  // namespace

int EnemiesWoken(int level) {
  static constexpr std::array<int, kLevelCount> kWoken{1, 3, 4, 5, 6, 3, 4, 5, 4, 8};
  if (level < 1 || level > kLevelCount) return -1;
  return kWoken[static_cast<size_t>(level - 1)];
}

bool IsKnownDecorKind(std::string_view kind) {
  return DecorSize(kind) != glm::vec3(0.0f) || kind == "street_lamp";
}

glm::vec3 DecorSize(std::string_view kind) {
  if (kind == "crate") return {1.0f, 1.0f, 1.0f};
  if (kind == "barrel") return {0.6f, 0.9f, 0.6f};
  if (kind == "tree") return {0.5f, 2.4f, 0.5f};
  if (kind == "wrecked_car") return {1.8f, 1.4f, 4.2f};
  if (kind == "fence") return {2.6f, 1.2f, 0.2f};
  if (kind == "tombstone") return {0.6f, 0.9f, 0.2f};
  if (kind == "rock") return {1.4f, 0.6f, 1.1f};
  if (kind == "house") return {6.0f, 3.2f, 5.0f};
  return glm::vec3(0.0f);  // street_lamp: a thin pole the player brushes past
}

bool OnWalkableArea(const Level& l, const glm::vec3& p, float clearance) {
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
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    if (doc.is_discarded()) throw Fault{"levels: the file is not valid JSON"};
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array())
      throw Fault{"levels: missing (a list of the ten levels)"};
    LevelSet set;
    const json& levels = doc["levels"];
    for (int n = 1; n <= kLevelCount; ++n) {
      if (static_cast<size_t>(n) > levels.size())
        throw Fault{"level " + std::to_string(n) + ": missing (the file holds " + std::to_string(levels.size()) +
                    " levels)"};
      set.levels.push_back(ReadLevel(levels[static_cast<size_t>(n - 1)], n, kinds));
    }
    if (levels.size() > kLevelCount)
      throw Fault{"levels: holds " + std::to_string(levels.size()) + " levels; the game has " +
                  std::to_string(kLevelCount)};
    return set;
  } catch (const Fault& f) {
    if (error) *error = f.message;
  } catch (const json::exception& e) {
    if (error) *error = std::string("levels: ") + e.what();
  }
  return std::nullopt;
}

std::optional<LevelSet> LoadFile(const std::string& path, const Kinds& kinds, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "levels: cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), kinds, error);
}

}  // namespace leveldata
