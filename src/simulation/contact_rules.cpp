/*
 * Tests whether an ant can reach an enemy or a food source, and applies the blow or the bite.
 * Attack checks no distance itself, so callers run WithinFightReach first. TryPickup makes its own
 * disc test and changes source, ant and cell together.
 */
#include "simulation/contact_rules.h"

#include <cmath>

#include "simulation/numbers.h"

namespace ants {

double SegmentDistance(const Ant& a, const Ant& e) {
  const double vx = e.HeadX - e.TailX;
  const double vy = e.HeadY - e.TailY;
  const double wx = a.HeadX - e.TailX;
  const double wy = a.HeadY - e.TailY;
  const double dot = vx * wx + vy * wy;
  // A zero-length body gives dot 0 and returns here, before the division by lengthSquared.
  if (dot <= 0.0) return std::sqrt(wx * wx + wy * wy);
  const double lengthSquared = vx * vx + vy * vy;
  if (lengthSquared <= dot) {
    const double hx = a.HeadX - e.HeadX;
    const double hy = a.HeadY - e.HeadY;
    return std::sqrt(hx * hx + hy * hy);
  }
  const double along = dot / lengthSquared;
  const double px = a.HeadX - (e.TailX + along * vx);
  const double py = a.HeadY - (e.TailY + along * vy);
  return std::sqrt(px * px + py * py);
}

bool WithinFightReach(const World& world, const Ant& attacker, double attackerTerm,
                      const Ant& enemy, double enemyTerm) {
  const double reach = (attackerTerm + enemyTerm) / 2.0;
  return SegmentDistance(attacker, enemy) * world.RefZoomX <= reach;
}

void Attack(World& world, TerrainCell& cell, const Nest& attackerNest, Ant& enemy) {
  // The outer Max wins: an odor of -5 becomes 1, not -4.
  cell.Odor = Max(1.0, Min(cell.Odor + 1.0, world.Settings.FoodTraceStrength));
  enemy.Colour = Rgb(255, 0, 0);
  enemy.Vitality = Max(1.0, enemy.Vitality - attackerNest.Bite);
}

bool WithinPickupDisc(const World& world, double amount, double centreX, double centreY,
                      const Ant& ant) {
  // The disc's area equals the amount: 314 gives a radius of about 10.
  const double radius = std::sqrt(amount / kPi);
  const double offsetX = centreX * world.RefZoomX - world.RefZoomX * ant.HeadX;
  const double offsetY = centreY * world.RefZoomY - world.RefZoomY * ant.HeadY;
  return std::sqrt(offsetX * offsetX + offsetY * offsetY) <= radius;
}

void TryPickup(World& world, FoodSource& source, TerrainCell& cell, double centreX, double centreY,
               const Nest& nest, Ant& ant) {
  if (!(ant.Vitality > 0.0)) return;
  // Load is tested before the bite, so with a bite of 5 a load of 4 can reach 9.
  if (WithinPickupDisc(world, source.Amount, centreX, centreY, ant) && ant.Load < nest.Bite) {
    if (source.Amount > nest.Bite) {
      ant.Load += nest.Bite;
      source.Amount -= nest.Bite;
    } else {
      ant.Load += source.Amount;
      source.Amount = 0.0;
    }
    // FoodPhase copies cell.Food back into the source afterwards; without this write the bites
    // would be undone.
    cell.Food = source.Amount;
  }
}

}  // namespace ants
