// data/weapons.json: one record per weapon, every field checked before it is used, and a refusal
// that names the weapon and the field.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "menus/WeaponCatalog.h"
#include "platform/engine/Content.h"
#include "scenes/GameWeapons.h"
#include "support/RunProgram.h"

namespace {

using json = nlohmann::json;

json Record() {
  return json::parse(R"({"name": "ak47", "title": "AK-47", "price": 0, "model": "rifle", "sound": "Bang",
    "damage": 30, "fireInterval": 0.1, "automatic": true, "magazine": 30, "reserve": 90, "reloadTime": 1.5,
    "range": 100, "spread": 1.5, "recoil": 1.0})");
}

WeaponCatalog::Known Fixture() {
  WeaponCatalog::Known k;
  k.model = [](std::string_view m) { return m == "rifle" || m == "smg"; };
  k.modelList = "rifle, smg";
  k.sound = [](std::string_view s) { return s == "Bang" || s == "Pop"; };
  return k;
}

TEST(WeaponCatalog, ReadsEveryFieldOfARecordAndCountsTheRecords) {
  json second = Record();
  second["name"] = "mp5";
  second["price"] = 700;
  second["model"] = "smg";
  second["sound"] = "Pop";
  second.erase("title");
  const json doc = {{"weapons", {Record(), second}}};
  std::string why;
  const auto c = WeaponCatalog::FromJson(doc.dump(), Fixture(), &why);
  ASSERT_TRUE(c) << why;
  ASSERT_EQ(c->count(), 2);
  const WeaponEntry& w = c->weapons[1];
  EXPECT_EQ(w.title, "mp5") << "no title: the name is shown";
  EXPECT_EQ(w.price, 700);
  EXPECT_EQ(w.model, "smg");
  EXPECT_EQ(w.sound, "Pop");
  EXPECT_FLOAT_EQ(c->weapons[0].spread, 1.5f);
  EXPECT_FLOAT_EQ(c->weapons[0].recoil, 1.0f);
  EXPECT_EQ(c->weapons[0].magazine, 30);
  EXPECT_EQ(c->Prices(), (std::vector<int>{0, 700}));
}

TEST(WeaponCatalog, RefusesABadRecordNamingTheWeaponAndTheField) {
  struct Case {
    const char* field;
    json value;  // null: the field is left out
    int weapon;  // which record carries the change
    const char* message;
  };
  const Case cases[] = {
      {"model", "laser", 1, "weapon 1: model: unknown weapon model \"laser\" (the art draws rifle, smg)"},
      {"sound", "Boom", 0, "weapon 0: sound: no clip \"Boom\""},
      {"magazine", 2147483648.0, 1, "weapon 1: magazine: must be from 1 to 10000"},
      {"magazine", 2.5, 0, "weapon 0: magazine: must be a whole number"},
      {"reserve", -1, 1, "weapon 1: reserve: must be from 0 to 1e+06"},
      {"damage", 0, 0, "weapon 0: damage: must be above 0"},
      {"fireInterval", 1e308, 1, "weapon 1: fireInterval: must be from 0.02 to 60"},
      {"spread", "wide", 0, "weapon 0: spread: must be a number"},
      {"automatic", 1, 0, "weapon 0: automatic: must be true or false"},
      {"price", 10, 0, "weapon 0: price: weapon 0 is the starting weapon and must be free"},
      {"price", -5, 1, "weapon 1: price: must be from 0 to 1e+09"},
      {"name", nullptr, 1, "weapon 1: name: missing"},
      {"recoil", nullptr, 0, "weapon 0: recoil: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    json doc = {{"weapons", {Record(), Record()}}};
    doc["weapons"][1]["price"] = 5;
    json& w = doc["weapons"][c.weapon];
    if (c.value.is_null())
      w.erase(c.field);
    else
      w[c.field] = c.value;
    std::string why;
    EXPECT_FALSE(WeaponCatalog::FromJson(doc.dump(), Fixture(), &why));
    EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
  }
}

// A value at or just inside a bound stays inside it once the game keeps it as a float: 0.02 s
// would narrow to 0.0199999996 and a tiny positive damage to 0.
TEST(WeaponCatalog, ANumberJustInsideItsRangeStaysInsideOnceNarrowed) {
  json doc = {{"weapons", {Record()}}};
  doc["weapons"][0]["fireInterval"] = 0.02;
  doc["weapons"][0]["damage"] = 1e-50;
  doc["weapons"][0]["reloadTime"] = 1e-300;
  std::string why;
  const auto c = WeaponCatalog::FromJson(doc.dump(), Fixture(), &why);
  ASSERT_TRUE(c) << why;
  EXPECT_GE(c->weapons[0].fireInterval, 0.02);
  EXPECT_GT(c->weapons[0].damage, 0.0f);
  EXPECT_GT(c->weapons[0].reloadTime, 0.0f);
}

TEST(WeaponCatalog, RefusesAFileThatIsNotAListOfOneToSixteenRecords) {
  json many = {{"weapons", json::array()}};
  for (int i = 0; i < 17; ++i) many["weapons"].push_back(Record());
  const std::string bad[] = {
      "", "[1, 2]", R"({"weapons": {}})", R"({"weapons": []})", many.dump(), R"({"weapons": [7]})"};
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 40));
    std::string why;
    EXPECT_FALSE(WeaponCatalog::FromJson(text, Fixture(), &why));
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(why.rfind("weapon", 0), 0u) << why;
  }
}

// The shipped weapons load against the game's own figures and sounds, each with a sound of its
// own, and the first one free.
TEST(WeaponCatalog, ShippedWeaponsHaveTheirOwnFigureAndSound) {
  std::string why;
  const auto c =
      WeaponCatalog::FromFile(dl::ContentPath("weapons.json").string(), BuildableWeaponParts(), &why);
  ASSERT_TRUE(c) << why;
  ASSERT_GE(c->count(), 2);
  EXPECT_EQ(c->weapons[0].price, 0);
  for (size_t i = 0; i < c->weapons.size(); ++i)
    for (size_t j = i + 1; j < c->weapons.size(); ++j)
      EXPECT_NE(c->weapons[i].sound, c->weapons[j].sound)
          << c->weapons[i].name << " and " << c->weapons[j].name;
}

// Only a regular file of a sane size is read: a FIFO would block the start for ever, and a link
// to a device or a runaway file would read without end.
TEST(WeaponCatalog, OnlyARegularFileOfASaneSizeIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = dltest::FreshTestDir("deadline-weaponfile");
  const fs::path fifo = dir / "fifo.json", device = dir / "zero.json", huge = dir / "huge.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", device);
  std::ofstream(huge) << std::string(WeaponCatalog::kMaxFileBytes + 1, ' ');
  struct Case {
    fs::path path;
    std::string message;
  };
  for (const Case& c : {Case{fifo, "weapons: " + fifo.string() + " is not a regular file"},
                        Case{device, "weapons: " + device.string() + " is not a regular file"},
                        Case{huge, "weapons: " + huge.string() + " is larger than 1048576 bytes"},
                        Case{dir / "none.json", "weapons: cannot read " + (dir / "none.json").string()}}) {
    std::string why;
    EXPECT_FALSE(WeaponCatalog::FromFile(c.path.string(), Fixture(), &why));
    EXPECT_EQ(why, c.message);
  }
  fs::remove_all(dir);
}

}  // namespace
