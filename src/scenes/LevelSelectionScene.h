#pragma once
namespace dl {
class Engine;
}

// "LevelSelection": a grid of level buttons ("Level1Button" ... ), each with a lock overlay (its
// first child) that carries the level's rewarded-video button ("Level3VideoButton"), the coin
// label and the back button. There is a button for each level of data/levels.json.
void BuildLevelSelectionScene(dl::Engine& engine);

// The number of level buttons: the levels data/levels.json holds (none when it is broken).
int LevelSelectionLevelCount();
