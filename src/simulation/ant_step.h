#pragma once
// One living ant's step while running: turn, advance, retreat or stay, the trail
// upkeep, and the home rule that follows.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

void AntStep(World& world, RandomSource& random, int nest, int ant);

}  // namespace ants
