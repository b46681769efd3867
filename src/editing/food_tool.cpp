/*
 * Keeps a cell's Food equal to its source's Amount while the user edits food. A press fills or
 * creates a source on the current cell; holding then changes an existing source, chosen by index,
 * according to the mouse button.
 */
#include "editing/food_tool.h"

#include <cmath>

#include "simulation/food_sources.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

bool AppendDrawnFoodSource(World& world, RandomSource& random, int column, int row, double amount) {
  if (world.FoodCount >= kCounterMax) return false;
  // A draw of 0.3 gives floor(2.4) + 1, so 3 seeds.
  const int16_t seeds = RoundToInt16(std::floor(random.Next() * 8.0) + 1.0);
  return AppendFoodSource(world, column, row, seeds, amount);
}

void AddFoodAtCurrentCell(World& world, RandomSource& random) {
  const int column = world.CurCellX;
  const int row = world.CurCellY;
  if (!world.Grid.IsInterior(column, row)) return;
  TerrainCell& cell = world.Grid(column, row);
  if (cell.Food != 0.0) return;  // holding the button grows what is there
  const int existing = FindFoodSource(world, column, row);
  const double amount = SownAmount(world);
  if (existing >= 0) {
    world.Foods[existing].Amount = amount;
    cell.Food = amount;
  } else {
    AppendDrawnFoodSource(world, random, column, row, amount);
  }
}

double FoodBrush(World& world, int food) {
  if (food < 0 || food >= world.FoodCount || food >= static_cast<int>(world.Foods.size())) {
    return 0.0;
  }
  FoodSource& source = world.Foods[food];
  const PartVertex mouseCell = CellOfPoint(world, world.MouseX, world.MouseY);
  if (source.CellX == mouseCell.X && source.CellY == mouseCell.Y) {
    if (world.MouseButton == 1) {
      // With 95 present, 10 sown and a maximum of 100, the sum 105 is stored as 100.
      source.Amount = Min(SownAmount(world) + source.Amount, MaxFood(world));
    } else if (world.MouseButton == 2) {
      source.Amount = Max(source.Amount - SownAmount(world), 0.0);
    }
    if (world.Grid.InArray(source.CellX, source.CellY)) {
      // Also runs for other button values, which leave the amount unchanged but still copy it to
      // the cell.
      world.Grid(source.CellX, source.CellY).Food = source.Amount;
    }
  }
  return source.Amount;
}

}  // namespace ants
