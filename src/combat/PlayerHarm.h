#pragma once
// Whether an enemy may hurt the player now: not while the level stands still (time scale 0: a
// result panel; the pause panel, from its first frame) and not once the level's result stands or
// is on its way (the complete road has started, the player has died, the time is up). Every blow and
// shot asks, and the player's damage operation asks again for the roads that are not the
// level's own (the kit's soldiers, arrows).
namespace dl {
class Engine;
}

bool PlayerMayBeHurt(const dl::Engine& engine);
