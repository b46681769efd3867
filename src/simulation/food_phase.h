#pragma once
// The food phase of every tick: the food tool's hold action, pickups, growth and
// seeding while running, and the sources' cells and food traces always.

#include "simulation/random_source.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

// Visits the sources from index 0 while the index is below FoodCount (re-read on
// every pass, so sources sown here are visited in the same tick). Seeding draws four
// numbers for the target cell and a fifth for a new source's seeds.
void FoodPhase(World& world, RandomSource& random, HoldActions* hold);

// One ant's try at a source whose cell centre is (centreX, centreY): a living ant
// whose head lies within the source's disc takes a bite (or what is left) while its
// load is below one bite; the disc shrinks as ants take from it, and the cell keeps
// the source's amount. Both the literal and the indexed pickups use it.
void TryPickup(World& world, FoodSource& source, TerrainCell& cell, double centreX,
               double centreY, const Nest& nest, Ant& ant);

}  // namespace ants
