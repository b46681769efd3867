#pragma once
// One tick of the 75 ms timer: one simulation step (while running) and one complete
// redraw, in a fixed order of phases.

#include "simulation/random_source.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

// The timer handler. Does nothing before the first world exists.
void Tick(World& world, RandomSource& random, const TickHooks& hooks);

}  // namespace ants
