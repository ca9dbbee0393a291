/*
 * Turns JSON text into a checked weapon list, with a fixed list to fall back on. FromFile reads
 * the whole file and passes it to FromJson, which rejects the entire catalogue at the first bad
 * entry, so a caller gets a complete list or none. Shared ties these together and keeps the result
 * until the program ends.
 */
#include "menus/WeaponCatalog.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Content.h"
#include "platform/engine/Log.h"

namespace {
// Lets each check store its reason and return empty in one statement; a null error pointer just
// drops the reason.
std::nullopt_t Refuse(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return std::nullopt;
}
}  // namespace

std::optional<WeaponCatalog> WeaponCatalog::FromJson(const std::string& text, std::string* error) {
  // With exceptions off, a syntax error yields a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Refuse(error, "not valid JSON");
  if (!doc.is_object() || !doc.contains("weapons") || !doc["weapons"].is_array())
    return Refuse(error, "no \"weapons\" array");
  const auto& list = doc["weapons"];
  if (list.size() != kWeaponCount)
    return Refuse(error, "\"weapons\" must hold " + std::to_string(kWeaponCount) + " entries");
  WeaponCatalog c;
  for (const auto& w : list) {
    const size_t i = c.weapons.size();
    if (!w.is_object() || !w.contains("name") || !w["name"].is_string())
      return Refuse(error, "weapon " + std::to_string(i) + " has no name");
    // Read as long long so that the limit is tested before the cast to int: 3000000000 is refused
    // here instead of being narrowed.
    if (!w.contains("price") || !w["price"].is_number_integer() || w["price"].get<long long>() < 0 ||
        w["price"].get<long long>() > 1'000'000'000)
      return Refuse(error, "weapon " + std::to_string(i) + " needs a price from 0 to 1000000000");
    WeaponEntry e;
    e.name = w["name"].get<std::string>();
    // A missing or non-string title is no error; the name stands in for it.
    e.title = w.contains("title") && w["title"].is_string() ? w["title"].get<std::string>() : e.name;
    e.price = static_cast<int>(w["price"].get<long long>());
    c.weapons.push_back(std::move(e));
  }
  if (c.weapons[0].price != 0) return Refuse(error, "weapon 0 is the starting weapon and must be free");
  return c;
}

std::optional<WeaponCatalog> WeaponCatalog::FromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(error, "cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return FromJson(ss.str(), error);
}

WeaponCatalog WeaponCatalog::BuiltIn() {
  WeaponCatalog c;
  c.weapons = {{"ak47", "AK-47", 0},
               {"m4", "M4", 500},
               {"sniper", "SNIPER", 1200},
               {"shotgun", "SHOTGUN", 2000},
               {"mp5", "MP5", 3000}};
  return c;
}

const WeaponCatalog& WeaponCatalog::Shared() {
  // A local static is initialised once, so later changes to the file need a restart.
  static const WeaponCatalog catalog = [] {
    const std::string path = dl::ContentPath("weapons.json").string();
    std::string why;
    if (auto c = FromFile(path, &why)) return *c;
    dl::Log::Write("weapons: " + why + "; using the built-in catalogue");
    return BuiltIn();
  }();
  return catalog;
}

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
