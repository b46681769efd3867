#pragma once
// Births: while the queen lives, every whole bite in a nest's stock becomes a worker.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// For each nest whose queen lives, while its stock holds a bite: one worker is born
// with its tail on the nest centre and its head on the circle of its length around
// it. Draws per birth: vitality, then the head's side, offset and vertical side.
// Nothing is born while Bite is not above 0, nor once Population or the nest's
// AntCount stands at 32767: the rest of the stock waits.
void BirthPhase(World& world, RandomSource& random);

}  // namespace ants
