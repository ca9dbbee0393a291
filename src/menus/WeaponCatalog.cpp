/*
 * Turns JSON text into a checked list of weapon records, or into one line saying why it could not.
 * FromFile reads the text and hands it to FromJson, which parses it, checks the list and calls
 * ReadWeapon per record. ReadWeapon pulls its values through a Field, whose failed checks throw a
 * Fault that FromJson catches. A bad record therefore yields nullopt and not a partly filled
 * catalog. Prices and Names copy single columns out of a loaded catalog.
 */
#include "menus/WeaponCatalog.h"

#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/prefs/AtomicFile.h"

namespace {

using json = nlohmann::json;

// Carries a finished message from the checks up to FromJson. It is not a std::exception, so a
// caller of ReadWeapon has to catch it by this type.
struct Fault {
  std::string message;
};

// One record's fields, each range-checked as a double before it is narrowed.
class Field {
 public:
  Field(const json& node, std::string where) : node_(node), where_(std::move(where)) {}

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw Fault{where_ + ": " + key + ": " + what};
  }
  // Looking for the key first keeps at() from throwing the library's own exception, whose text
  // would not name the weapon. A key holding null counts as present and fails the type check of
  // the calling reader.
  const json& Need(const char* key) const {
    if (!node_.contains(key)) Fail(key, "missing");
    return node_.at(key);
  }
  // An optional key may be absent, which gives an empty string, but once present it must hold
  // text: "title": "" is refused, not treated as absent.
  std::string Text(const char* key, bool required = true) const {
    if (!required && !node_.contains(key)) return {};
    const json& v = Need(key);
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail(key, "must be text");
    return v.get<std::string>();
  }
  // Both bounds are allowed values unless lowOpen shuts out the lower one. Damage 0 with bounds 0
  // to 100000 and lowOpen fails with "must be above 0 and at most 100000".
  double Number(const char* key, double low, double high, bool lowOpen = false) const {
    const json& v = Need(key);
    if (!v.is_number()) Fail(key, "must be a number");
    const double d = v.get<double>();
    // The finite test is needed because a NaN compares false with both bounds and would pass.
    if (!std::isfinite(d) || d < low || (lowOpen && d == low) || d > high) {
      std::ostringstream range;
      range << "must be " << (lowOpen ? "above " : "from ") << low << (lowOpen ? " and at most " : " to ")
            << high;
      Fail(key, range.str());
    }
    return d;
  }
  // A number the game keeps as a float. Narrowing may step just outside a bound (0.02 becomes
  // 0.0199999996, a positive 1e-50 becomes 0): it is stepped back inside, so the value the game
  // uses keeps the range it was checked against.
  float Real(const char* key, double low, double high, bool lowOpen = false) const {
    constexpr float kUp = std::numeric_limits<float>::infinity();
    // The range check has already passed on the double, so the loops undo rounding and nothing
    // more. For 0.02 the float lies just below the bound, and one step up gives about
    // 0.0200000014.
    float f = static_cast<float>(Number(key, low, high, lowOpen));
    while (f < low || (lowOpen && f <= low)) f = std::nextafter(f, kUp);
    while (f > high) f = std::nextafter(f, -kUp);
    return f;
  }
  // Tests the value, not how it is written: 30.0 is accepted, 30.5 is refused. The bounds passed
  // in must fit an int, or the cast would be undefined; the largest used here is 1,000,000,000.
  int Whole(const char* key, double low, double high) const {
    const double d = Number(key, low, high);
    if (d != std::floor(d)) Fail(key, "must be a whole number");
    return static_cast<int>(d);
  }
  bool Flag(const char* key) const {
    const json& v = Need(key);
    if (!v.is_boolean()) Fail(key, "must be true or false");
    return v.get<bool>();
  }

 private:
  // A reference, so the JSON node must outlive the Field. ReadWeapon's nodes belong to the
  // document that FromJson holds throughout.
  const json& node_;
  std::string where_;
};

WeaponEntry ReadWeapon(const json& n, size_t index, const WeaponCatalog::Known& known) {
  Field f(n, "weapon " + std::to_string(index));
  // Tested before any field is read; otherwise a record such as 5 would be reported as a missing
  // name. Building the Field first is fine, since its constructor does not look into the node.
  if (!n.is_object()) f.Fail("record", "must be an object");
  WeaponEntry w;
  w.name = f.Text("name");
  w.title = f.Text("title", false);
  if (w.title.empty()) w.title = w.name;
  w.price = f.Whole("price", 0, 1'000'000'000);
  if (index == 0 && w.price != 0) f.Fail("price", "weapon 0 is the starting weapon and must be free");
  w.model = f.Text("model");
  if (known.model && !known.model(w.model))
    f.Fail("model", "unknown weapon model \"" + w.model + "\" (the art draws " + known.modelList + ")");
  w.sound = f.Text("sound");
  if (known.sound && !known.sound(w.sound))
    f.Fail("sound", "no clip \"" + w.sound + "\" in data/sounds.json");
  // Damage, reload time and range must be above 0, while spread and recoil may be 0. The lower
  // bound on fireInterval limits a weapon to 50 shots a second.
  w.damage = f.Real("damage", 0, 100'000, true);
  w.fireInterval = f.Real("fireInterval", 0.02, 60);
  w.automatic = f.Flag("automatic");
  w.magazine = f.Whole("magazine", 1, 10'000);
  w.reserve = f.Whole("reserve", 0, 1'000'000);
  w.reloadTime = f.Real("reloadTime", 0, 60, true);
  w.range = f.Real("range", 0, 10'000, true);
  w.spread = f.Real("spread", 0, 45);
  w.recoil = f.Real("recoil", 0, 45);
  return w;
}

}  // namespace

// Writes *error on failure alone, so after a success the string keeps whatever it held before.
std::optional<WeaponCatalog> WeaponCatalog::FromJson(const std::string& text, const Known& known,
                                                     std::string* error) {
  // With exceptions off, bad syntax gives a discarded value, which is turned into a Fault below.
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  try {
    if (doc.is_discarded()) throw Fault{"weapons: the file is not valid JSON"};
    // The order matters: doc is const, and the const operator[] must not be given a key that is
    // absent.
    if (!doc.is_object() || !doc.contains("weapons") || !doc["weapons"].is_array())
      throw Fault{"weapons: missing (a list of weapon records)"};
    const json& list = doc["weapons"];
    if (list.empty() || list.size() > kMaxWeapons)
      throw Fault{"weapons: holds " + std::to_string(list.size()) + " records; the game takes 1 to " +
                  std::to_string(kMaxWeapons)};
    WeaponCatalog c;
    for (size_t i = 0; i < list.size(); ++i) c.weapons.push_back(ReadWeapon(list[i], i, known));
    return c;
  } catch (const Fault& f) {
    if (error) *error = f.message;
  } catch (const json::exception& e) {
    if (error) *error = std::string("weapons: ") + e.what();
  }
  return std::nullopt;
}

std::optional<WeaponCatalog> WeaponCatalog::FromFile(const std::string& path, const Known& known,
                                                     std::string* error) {
  // Only a regular file of a sane size: a FIFO in its place would block the start for ever, a
  // link to a device would read without end.
  std::string text, why;
  // Missing gets a message built here; for TooLarge and Error the text that Read left in why is
  // used.
  switch (dl::AtomicFile::Read(path, text, kMaxFileBytes, &why)) {
    case dl::ReadStatus::Ok:
      return FromJson(text, known, error);
    case dl::ReadStatus::Missing:
      why = "cannot read " + path;
      break;
    case dl::ReadStatus::TooLarge:
    case dl::ReadStatus::Error:
      break;
  }
  if (error) *error = "weapons: " + (why.empty() ? "cannot read " + path : why);
  return std::nullopt;
}

// Entry i is the price of weapon i. The list is a copy and does not follow later changes to the
// catalog.
std::vector<int> WeaponCatalog::Prices() const {
  std::vector<int> out;
  for (const auto& w : weapons) out.push_back(w.price);
  return out;
}

std::vector<std::string> WeaponCatalog::Names() const {
  std::vector<std::string> out;
  for (const auto& w : weapons) out.push_back(w.name);
  return out;
}
