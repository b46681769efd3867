#pragma once
// The rules of contact between ants and between an ant and a food source: how far an
// ant reaches in a fight, what an attack does, and when an ant takes a bite. The
// literal phases and their indexed forms both apply these, so the two cannot drift
// apart.

#include "simulation/records.h"
#include "simulation/world.h"

namespace ants {

// World distance from a's head to the segment from e's tail to e's head.
double SegmentDistance(const Ant& a, const Ant& e);

// An ant's share of a fight's reach, in size units: a queen (index 0) reaches with an
// eighth of her size, a worker with a fifth.
inline double FightReachTerm(double size, int index) {
  return size / (index == 0 ? 8.0 : 5.0);
}
inline double FightReachTerm(const Ant& ant, int index) {
  return FightReachTerm(ant.Size, index);
}

// Is the enemy within the attacker's reach? The reach is the mean of the two shares,
// measured from the attacker's head to the enemy's body at the reference zoom.
bool WithinFightReach(const World& world, const Ant& attacker, double attackerTerm,
                      const Ant& enemy, double enemyTerm);

// An empty attacker's blow: the enemy shows red and loses one bite, never below 1
// (ageing finishes it), and the cell's food trace grows by one, at least 1.
void Attack(World& world, TerrainCell& cell, const Nest& attackerNest, Ant& enemy);

// Does the ant's head lie within the disc of a source of `amount` whose cell centre
// is (centreX, centreY)? The disc only shrinks as ants take from it, so an ant
// outside it stays outside for the rest of the food phase.
bool WithinPickupDisc(const World& world, double amount, double centreX, double centreY,
                      const Ant& ant);

// One ant's try at a source whose cell centre is (centreX, centreY): a living ant
// whose head lies within the source's disc takes a bite (or what is left) while its
// load is below one bite; the disc shrinks as ants take from it, and the cell keeps
// the source's amount.
void TryPickup(World& world, FoodSource& source, TerrainCell& cell, double centreX, double centreY,
               const Nest& nest, Ant& ant);

}  // namespace ants
