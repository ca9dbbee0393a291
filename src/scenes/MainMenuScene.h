#pragma once
namespace dl {
class Engine;
}

// "MainMenu": title, the big play button, the name badge, the settings/share/exit corner, the
// social links, the bottom row (how to play, leaderboard, more games, rate us, about) and the
// pop-up panels, driven by MainMenuHandler.
void BuildMainMenuScene(dl::Engine& engine);
