#pragma once
// The loading screen's look: backdrop, title, progress bar with its percentage, the spinner and a
// tip, driven by a LoadingScriptHandler. Part of the "Loading" scene.
#include <memory>

#include "core/GameData.h"

namespace dl {
class Engine;
}

void BuildLoadingScreenUi(dl::Engine& engine, std::shared_ptr<GameData> record);
