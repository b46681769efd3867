#include "simulation/colony_upkeep.h"

#include <cmath>

#include "simulation/contact_rules.h"
#include "simulation/food_sources.h"
#include "simulation/indexed_phases.h"
#include "simulation/numbers.h"

namespace ants {

void Fight(World& world, TerrainCell& cell, int nestIndex, int antIndex) {
  if (cell.AntCount < 3) return;
  const Nest& nest = world.Nests[nestIndex];
  const Ant& attacker = nest.Ants[antIndex];
  const double attackerTerm = FightReachTerm(attacker, antIndex);
  for (int m = 0; m < world.NestCount; ++m) {
    Nest& enemyNest = world.Nests[m];
    if (enemyNest.OdorCode == nest.OdorCode) continue;  // itself and friends
    for (int k = 0; k < enemyNest.AntCount; ++k) {
      Ant& enemy = enemyNest.Ants[k];
      if (!(enemy.Vitality > 0.0)) continue;
      if (!WithinFightReach(world, attacker, attackerTerm, enemy, FightReachTerm(enemy, k)))
        continue;
      // A loaded ant never attacks, but its first enemy within reach still ends the
      // scan of that nest. An attack leaves at least 1; ageing finishes the ant.
      if (attacker.Load == 0.0) Attack(world, cell, nest, enemy);
      break;
    }
  }
}

void FightPhase(World& world, RandomSource& /*random*/) {
  if (!world.LiteralPhases) {
    IndexedFightPhase(world);
    return;
  }
  for (int n = 0; n < world.NestCount; ++n) {
    for (int i = 0; i < world.Nests[n].AntCount; ++i) {
      const Ant& ant = world.Nests[n].Ants[i];
      if (!(ant.Vitality > 0.0)) continue;
      Fight(world, world.Grid(ant.CellX, ant.CellY), n, i);
    }
  }
}

void DropLoadAsFood(World& world, RandomSource& random, int column, int row, double load) {
  TerrainCell& cell = world.Grid(column, row);
  const bool needsSource = load > 0.0 && FindFoodSource(world, column, row) < 0;
  // With 32767 sources no more fit in the 16-bit count: the load is lost rather than
  // left as food that no source holds.
  if (needsSource && world.FoodCount >= kCounterMax) return;
  cell.Food = Min(cell.Food + load, MaxFood(world));
  if (needsSource) {
    const int16_t seeds = RoundToInt16(std::floor(8.0 * random.Next()) + 1.0);
    AppendFoodSource(world, column, row, seeds, cell.Food);
  }
  // Otherwise the cell's source takes the new amount over in the food phase.
}

void UpkeepPhase(World& world, RandomSource& random) {
  int n = 0;
  while (n <= world.NestCount - 1) {
    Nest& nest = world.Nests[n];
    const double hunger = 5.0 * nest.Bite;
    bool nestRemoved = false;
    int bound = nest.AntCount;
    int i = 0;
    while (i <= bound - 1) {
      Ant& ant = nest.Ants[i];
      TerrainCell& cell = world.Grid(ant.CellX, ant.CellY);

      // A hungry ant eats from its load, never above the hunger threshold.
      if (ant.Vitality > 0.0 && ant.Vitality <= hunger) {
        const double meal = Min(ant.Load, hunger - ant.Vitality);
        ant.Vitality += meal;
        ant.Load -= meal;
      }

      // Ageing; an immortal ant (life factor 1) ages only once brought down to 1.
      const double before = ant.Vitality;
      if (!(ant.LifeFactor == 1.0 && ant.Vitality > 1.0)) ant.Vitality -= nest.Bite * 2.0 / 200.0;

      // A death drops the load as food where the ant lies.
      if (before > 0.0 && ant.Vitality <= 0.0) {
        cell.AntCount = static_cast<int16_t>(cell.AntCount - 1);
        world.Population = static_cast<int16_t>(world.Population - 1);
        DropLoadAsFood(world, random, ant.CellX, ant.CellY, ant.Load);
      }

      // Clearing, about 25 ticks after death.
      if (ant.Vitality <= -nest.Bite / 4.0) {
        if (i == 0 && nest.AntCount == 1) {
          // The queen's corpse was the colony's last ant: the colony ends, and the
          // nest moved into its slot is scanned next.
          NoteNestCleared(world, n, world.NestCount - 1);
          if (n != world.NestCount - 1)
            world.Nests[n] = std::move(world.Nests[world.NestCount - 1]);
          world.NestCount = static_cast<int16_t>(world.NestCount - 1);
          world.Nests.resize(static_cast<std::size_t>(world.NestCount));
          nestRemoved = true;
          break;
        }
        if (i >= 1) {
          // The last ant moves into the freed slot, which is processed again.
          NoteAntCleared(world, n, i, nest.AntCount - 1);
          nest.Ants[i] = nest.Ants[nest.AntCount - 1];
          nest.AntCount = static_cast<int16_t>(nest.AntCount - 1);
          nest.Ants.resize(static_cast<std::size_t>(nest.AntCount) + 1);
          --bound;
          continue;
        }
        // A queen's corpse among other ants stays in slot 0 and keeps ageing.
      }
      ++i;
    }
    if (!nestRemoved) ++n;
  }
}

}  // namespace ants
