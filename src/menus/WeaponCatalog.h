#pragma once
// The weapon screen's catalogue, kept as data (data/weapons.json): per weapon index its name, the
// title shown on the screen and its coin price. Weapon 0 is the starting weapon and is free.
#include <optional>
#include <string>
#include <vector>

struct WeaponEntry {
  std::string name;   // "ak47"
  std::string title;  // "AK-47"
  int price = 0;      // coins, never negative
};

struct WeaponCatalog {
  static constexpr int kWeaponCount = 5;
  std::vector<WeaponEntry> weapons;

  // Parses a catalogue; nullopt with the reason in *error for a file that is missing, is not
  // JSON, or does not hold exactly kWeaponCount weapons with names and non-negative prices.
  static std::optional<WeaponCatalog> FromFile(const std::string& path, std::string* error = nullptr);
  static std::optional<WeaponCatalog> FromJson(const std::string& text, std::string* error = nullptr);
  // data/weapons.json, loaded on first use; a bad file is logged and the built-in list is used.
  static const WeaponCatalog& Shared();
  static WeaponCatalog BuiltIn();

  std::vector<int> Prices() const;
  std::vector<std::string> Names() const;
};
