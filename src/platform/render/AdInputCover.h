#pragma once
// Where the simulated ads take the pointer: anywhere while a full-screen ad is up, and inside
// each banner on screen, in the rectangles the overlay renderer draws them in. The app hands
// this to the UI as its overlay hit test, so a press on an ad never reaches what lies under it.
#include <glm/glm.hpp>

#include "platform/adscreen/AdScreen.h"

namespace dl {

class Engine;

// True when `point` (window pixels, y down) on a screen of `screen` pixels is on an ad.
bool AdCoversPoint(const ads::AdScreenModel& model, glm::vec2 point, glm::vec2 screen);

// Makes the engine's UI treat every point an ad covers as the ad's.
void RouteAdPointerInput(Engine& engine);

}  // namespace dl
