#pragma once
// Births: while the queen lives, every whole bite in a nest's stock becomes a worker.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

void BirthPhase(World& world, RandomSource& random);

}  // namespace ants
