#pragma once
// Every weapon of the game as one record (data/weapons.json), by weapon index: what the weapon
// screen sells (name, title, price) and what the player carries into a level (the figure drawn,
// the sound of a shot and the stats). Weapon 0 is the starting weapon and is free. The number of
// weapons is the number of records.
//
// Loading checks every record and stops at the first fault with one line naming the weapon and
// the field ("weapon 2: model: unknown weapon model \"laser\" ..."); the game refuses to start on
// such a file (exit status 2) rather than draw a weapon it has no figure for.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WeaponEntry {
  std::string name;   // "ak47"
  std::string title;  // "AK-47"
  int price = 0;      // coins, never negative
  std::string model;  // the figure, one of the models the art draws
  std::string sound;  // the clip each shot plays
  float damage = 20.0f;
  float fireInterval = 0.2f;  // seconds between shots
  bool automatic = false;
  int magazine = 30;
  int reserve = 120;
  float reloadTime = 1.5f;
  float range = 120.0f;  // metres
  float spread = 0.0f;   // degrees a steady burst may stray from the aim
  float recoil = 0.0f;   // degrees the view kicks up per shot
};

struct WeaponCatalog {
  static constexpr int kMaxWeapons = 16;
  static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;  // a file past this is not ours
  std::vector<WeaponEntry> weapons;

  // What the loader accepts beyond its own checks: the models the art draws and the sounds the
  // sound bank holds. An unset check accepts anything.
  struct Known {
    std::function<bool(std::string_view)> model;
    std::string modelList;  // named in the refusal
    std::function<bool(std::string_view)> sound;
  };

  // nullopt with the one-line reason in *error.
  static std::optional<WeaponCatalog> FromFile(const std::string& path, const Known& known,
                                               std::string* error = nullptr);
  static std::optional<WeaponCatalog> FromJson(const std::string& text, const Known& known,
                                               std::string* error = nullptr);

  int count() const { return static_cast<int>(weapons.size()); }
  std::vector<int> Prices() const;
  std::vector<std::string> Names() const;
};
