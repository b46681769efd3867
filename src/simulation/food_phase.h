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

}  // namespace ants
