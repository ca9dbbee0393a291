#pragma once
// Our scene editor: every scene of the build is made in code by a registered builder.
namespace dl {
class Engine;
}

void RegisterGameScenes(dl::Engine& engine);
