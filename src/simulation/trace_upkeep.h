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

// How many of `threads` threads the pass uses on the grid: one on grids too small
// to gain from more.
int CellPassParts(const TerrainGrid& grid, int threads);

// Also counts the cells left with a trace, into World::TraceCells. Each cell's
// upkeep reads and writes that cell alone and draws nothing at random, so with more
// threads it runs in parts at once. The drawing still gets every cell on the calling
// thread, in the order of the walk, clamped and coloured (DrawCellLook or, in runs,
// DrawCellLooks); a drawing that reads only the looks may get a cell already faded,
// and one that takes the runs also gets each run on the thread that coloured it
// (CellRunTaken). See TickDrawing for the calls and their order.
void CellPass(World& world, TickDrawing* drawing, int threads = 1);

}  // namespace ants
