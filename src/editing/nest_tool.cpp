#include "editing/nest_tool.h"

#include <algorithm>

#include "editing/food_tool.h"
#include "simulation/food_sources.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

void RemoveNest(World& world, RandomSource& random, int index) {
  if (index < 0 || index >= world.NestCount || index >= static_cast<int>(world.Nests.size())) {
    return;
  }
  Nest& nest = world.Nests[index];
  const double capacity = MaxFood(world);
  const bool onGrid = world.Grid.IsInterior(nest.CellX, nest.CellY);
  double food = onGrid ? world.Grid(nest.CellX, nest.CellY).Food : 0.0;
  food = Min(nest.FoodStock + food, capacity);

  // Only the living are counted; a corpse's load was left where it died.
  const int antCount = std::min<int>(nest.AntCount, static_cast<int>(nest.Ants.size()));
  for (int k = 0; k < antCount; ++k) {
    const Ant& ant = nest.Ants[k];
    if (ant.Vitality <= 0.0) continue;
    if (world.Grid.InArray(ant.CellX, ant.CellY)) {
      TerrainCell& antCell = world.Grid(ant.CellX, ant.CellY);
      antCell.AntCount = static_cast<int16_t>(antCell.AntCount - 1);
    }
    food = Min(ant.Load + food, capacity);
    world.Population = static_cast<int16_t>(world.Population - 1);
  }

  if (onGrid) {
    // The source takes the cell's final amount at once, so the cell and its source
    // agree before the next food phase; an empty cell gets no source, which would
    // otherwise stand at 0 beside the next food-tool press's one.
    // With 32767 sources no more fit in the 16-bit count: a cell without a source
    // then gets no food, which no source could hold, and the stock and loads are lost.
    TerrainCell& cell = world.Grid(nest.CellX, nest.CellY);
    const int source = FindFoodSource(world, nest.CellX, nest.CellY);
    if (source >= 0) {
      world.Foods[source].Amount = food;
      cell.Food = food;
    } else if (food > 0.0) {
      AppendDrawnFoodSource(world, random, nest.CellX, nest.CellY, food);
    } else {
      cell.Food = food;
    }
  }

  const int last = world.NestCount - 1;
  if (index != last) world.Nests[index] = std::move(world.Nests[last]);
  world.NestCount = static_cast<int16_t>(last);
  world.Nests.resize(static_cast<std::size_t>(world.NestCount));
}

NestFounding ToggleNestAtCurrentCell(World& world, RandomSource& random) {
  const int column = world.CurCellX;
  const int row = world.CurCellY;
  if (!world.Grid.IsInterior(column, row)) return NestFounding::Founded;
  for (int index = 0; index < world.NestCount; ++index) {
    const Nest& nest = world.Nests[index];
    if (nest.CellX == column && nest.CellY == row) {
      RemoveNest(world, random, index);
      return NestFounding::Founded;
    }
  }
  return AddNest(world, random);
}

}  // namespace ants
