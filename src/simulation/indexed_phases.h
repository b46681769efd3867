#pragma once
// The indexed forms of the two phases whose literal loops are quadratic: the fights,
// where every ant of a crowded cell scans every enemy ant, and the food pickups,
// where every source scans every ant. Both search the ant buckets instead and give
// results equal to the bit: the first enemy within reach in index order, and the
// pickups in nest order and index order. World::LiteralPhases switches back to the
// literal loops, which stay the reference.
//
// What only reads the world runs in parts on the tick's threads: the search for
// attackers and their enemies, and the search for the ants near each source. What
// writes it (the blows, the bites) runs on the caller's thread in the literal order.

#include "simulation/world.h"

namespace ants {

// The fight phase through the buckets, which it builds for this tick.
void IndexedFightPhase(World& world);

// The upkeep between the fights and the food phase tells the buckets what it
// clears, so that they still name every ant rightly: ant `ant` of nest `nest` was
// cleared and the nest's last ant `last` took its slot; or nest `nest`, its queen
// cleared, was removed and the last nest `last` took its slot.
void NoteAntCleared(World& world, int nest, int ant, int last);
void NoteNestCleared(World& world, int nest, int last);

// Readies the pickups of this tick's food phase. Ants do not move or revive during
// the phase, so one set of buckets serves every source: the fights' buckets when the
// upkeep since then told of every change, or else new ones. With `gatherAhead`
// (no hold action will change the sources in this phase), the ants that may take
// from each source are found now, on the tick's threads.
void BeginPickups(World& world, bool gatherAhead);

// The food loop moved the source in slot `from` into slot `to` (removing the one
// in `to`): what was gathered for it moves along.
void NotePickupSourceMoved(World& world, int from, int to);

// The pickups at source `food`, in nest order and index order.
void IndexedPickup(World& world, int food);

// The end of the food phase: the buckets and what was gathered serve one tick only.
void EndPickups(World& world);

}  // namespace ants
