#pragma once
namespace dl {
class Engine;
}

// "Loading": the first scene. It brings the long-lived objects (the flow object, the save
// manager, the audio clip holder) and the loading screen.
void BuildLoadingScene(dl::Engine& engine);
