#pragma once
// The level scene ("GameplayZ"): builds the level GameManager.SelectedLevel names from
// data/levels.json: its place and navigation mesh, the player with the record's weapon, the
// enemies, the HUD and panels, and the level's controllers.
#include <string>

#include "scenes/LevelData.h"

namespace dl {
class Engine;
}

void BuildGameplayScene(dl::Engine& engine);

// The build's levels, read and checked once per run. Null with the one-line reason when the
// file is broken (the program refuses to start on it).
const leveldata::LevelSet* GameLevels(std::string* error = nullptr);
// How many levels the build's file holds; 0 when it is broken.
int GameLevelCount();
// Drops the cached levels, so the next GameLevels reads the file again (tests of broken copies).
void ForgetGameLevels();
// The kinds the level scene can build: what the loader accepts.
leveldata::Kinds BuildableKinds();
