#pragma once
// Colony upkeep while running: fights between colonies, then feeding, ageing,
// deaths and the clearing of corpses and empty nests.

#include "simulation/random_source.h"
#include "simulation/records.h"
#include "simulation/world.h"

namespace ants {

// Every living ant standing in a cell of three or more ants looks, nest by enemy
// nest, for the first enemy within reach; an empty ant attacks it. Takes no draws.
void FightPhase(World& world, RandomSource& random);

// Ant `ant` of nest `nest`, standing in `cell`, against the enemy nests.
void Fight(World& world, TerrainCell& cell, int nest, int ant);

// Food an ant drops where it dies: added to the cell, at most MaxFood. A load on a
// cell without a source founds one with seeds 1..8 from one draw (refused once
// there are 32767 sources: the load is then lost).
void DropLoadAsFood(World& world, RandomSource& random, int column, int row, double load);

// Feeding from the load, ageing, deaths (a dropped load becomes food) and the
// clearing of corpses about 25 ticks after death; a colony whose queen's corpse is
// its last ant is removed. A dropped load that founds a source draws its seeds.
void UpkeepPhase(World& world, RandomSource& random);

}  // namespace ants
