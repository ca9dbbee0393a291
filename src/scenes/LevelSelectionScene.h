#pragma once
namespace dl {
class Engine;
}

// "LevelSelection": a grid of level buttons ("Level1Button" ... ), each with a lock overlay (its
// first child) that carries the level's rewarded-video button ("Level3VideoButton"), the coin
// label and the back button. The level count comes from data/level_selection.json.
void BuildLevelSelectionScene(dl::Engine& engine);

// The number of level buttons: data/level_selection.json's "levelCount" (1 to 20), else 10.
int LevelSelectionLevelCount();
