#pragma once
// `--level N`: the first scene skips the menus and starts level N with the record's weapon, the
// way a tester or a player who knows where they are going wants it. The long-lived objects of the
// first scene (flow, saves, ads, clips) are made as always; only its screen and its wait are left
// out. The level selection's lock holds: a level past LevelCompleted + 1 plays as its rewarded
// video opens it (forLevelWatchVideo), so completing it records nothing and offers no next level.
namespace dl {
class Engine;
}

// 0 (the default) plays the menus; 1..10 starts that level.
void RequestStartLevel(int level);
int RequestedStartLevel();
// Parses the option's value: a level number the level file holds, digits only. -1 when it is
// not one. While the level file is broken any number up to kMaxLevels passes: the start then
// refuses the file itself.
int ParseLevelOption(const char* text);
// Added to the first scene instead of its loading screen when a level was requested.
void AddStartInLevel(dl::Engine& engine);
