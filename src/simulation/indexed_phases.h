#pragma once
// The indexed forms of the two phases whose literal loops are quadratic: the fights,
// where every ant of a crowded cell scans every enemy ant, and the food pickups,
// where every source scans every ant. Both search the ant buckets instead and give
// results equal to the bit: the first enemy within reach in index order, and the
// pickups in nest order and index order. World::LiteralPhases switches back to the
// literal loops, which stay the reference.

#include "simulation/world.h"

namespace ants {

// The fight phase through the buckets.
void IndexedFightPhase(World& world);

// Buckets the living ants for the pickups of this tick's food phase; ants do not
// move or revive during the phase, so one build serves every source. Nothing between
// the fights and the pickups moves an ant: when the upkeep between them removed no
// ant and no nest either, the fights' buckets still hold every living ant under the
// same keys (the dead among them are passed over), and the pickups use them instead
// of a new build.
void BuildPickupIndex(World& world);

// The end of the food phase: the fights' buckets serve one food phase only.
void EndPickups(World& world);

// The pickups at source `food` through the buckets built by BuildPickupIndex.
void IndexedPickup(World& world, int food);

}  // namespace ants
