#pragma once
// Colony upkeep while running: fights between colonies, then feeding, ageing,
// deaths and the clearing of corpses and empty nests.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

void FightPhase(World& world, RandomSource& random);
void UpkeepPhase(World& world, RandomSource& random);

}  // namespace ants
