#include "editing/remove_ants_tool.h"

#include <algorithm>

#include "editing/food_tool.h"
#include "simulation/food_sources.h"
#include "simulation/numbers.h"

namespace ants {

int16_t RemoveAntsBrush(World& world, RandomSource& random) {
  int16_t removed = 0;
  if (world.NestCount < 1) return 0;
  const int column = world.CurCellX;
  const int row = world.CurCellY;
  if (!world.Grid.IsInterior(column, row)) return 0;
  TerrainCell& cell = world.Grid(column, row);
  const double capacity = MaxFood(world);
  // Sources neither move nor go while the brush works, so one look-up serves.
  int source = FindFoodSource(world, column, row);

  const int nestCount = std::min<int>(world.NestCount, static_cast<int>(world.Nests.size()));
  for (int n = 0; n < nestCount; ++n) {
    Nest& nest = world.Nests[n];
    int k = 1;  // the queen, ant 0, is never removed
    while (k <= nest.AntCount - 1) {
      if (cell.AntCount <= 0) break;
      const Ant& ant = nest.Ants[k];
      // A corpse is left to the corpse rules, and its load already lies where it
      // died: adding it again would make food out of nothing on every tick.
      if (ant.CellX != column || ant.CellY != row || ant.Vitality <= 0.0) {
        ++k;
        continue;
      }
      // The cell's amount is the one that counts, as in the food phase.
      const double food = Min(ant.Load + cell.Food, capacity);
      if (source >= 0) {
        world.Foods[source].Amount = food;
        cell.Food = food;
      } else if (ant.Load > 0.0) {
        // The new source writes the cell. With 32767 sources none fits in the 16-bit
        // count: the load is lost rather than left as food that no source holds.
        if (AppendDrawnFoodSource(world, random, column, row, food)) source = world.FoodCount - 1;
      }

      cell.AntCount = static_cast<int16_t>(cell.AntCount - 1);
      // The last ant moves into the gap and is examined next; its old slot stays
      // as the spare one.
      nest.Ants[k] = nest.Ants[nest.AntCount - 1];
      nest.Ants.resize(static_cast<std::size_t>(nest.AntCount));
      nest.AntCount = static_cast<int16_t>(nest.AntCount - 1);
      world.Population = static_cast<int16_t>(world.Population - 1);
      removed = static_cast<int16_t>(removed + 1);
    }
  }
  return removed;
}

}  // namespace ants
