#pragma once
// The trace upkeep of the cell pass: brick cells lose their trace, traces are
// clamped to their strengths and coloured, cells are drawn, traces fade while
// running, and odourless cells get the no-colony code. Runs on every tick, drawn
// or not.

#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

// The colour of a trace of strength `odor`: greens for food, browns for the nest.
double OdorColourOf(double odor, double foodTraceStrength, double nestTraceStrength);

// Also counts the cells left with a trace, into World::TraceCells.
void CellPass(World& world, TickDrawing* drawing);

}  // namespace ants
