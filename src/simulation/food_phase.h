#pragma once
// The food phase of every tick: the food tool's hold action, pickups, growth and
// seeding while running, and the sources' cells and food traces always.

#include "simulation/random_source.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

void FoodPhase(World& world, RandomSource& random, HoldActions* hold);

}  // namespace ants
