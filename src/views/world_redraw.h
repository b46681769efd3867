#pragma once
// The drawing passes run once over the world as it stands between ticks, in the
// tick's order: the views cleared, every cell with a trace or ants, the bricks, the
// nests, the food, the ants, the frames and the status. For pictures taken outside
// the timer; the world is only read.

#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

void RedrawWorld(TickDrawing& drawing, const World& world);

}  // namespace ants
