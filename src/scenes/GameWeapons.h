#pragma once
// The game's weapons (data/weapons.json), loaded once per run and checked against the figures
// the art draws and the clips of data/sounds.json. The program checks them when it starts, so a
// scene may rely on SharedWeapons().
#include <string>

#include "menus/WeaponCatalog.h"

// Null with the one-line reason in *error when the file is refused.
const WeaponCatalog* GameWeapons(std::string* error = nullptr);
const WeaponCatalog& SharedWeapons();
// Drops the loaded weapons, so the next call reads the file again (tests that swap the data).
void ForgetGameWeapons();
// Puts these weapons in place of the file's until ForgetGameWeapons (tests that add a weapon).
void UseGameWeapons(WeaponCatalog weapons);
WeaponCatalog::Known BuildableWeaponParts();
