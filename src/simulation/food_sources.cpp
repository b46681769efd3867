/*
 * Searches, extends and shrinks the source list, keeping FoodCount and the spare slot in step.
 */
#include "simulation/food_sources.h"

#include "simulation/numbers.h"

namespace ants {

int FindFoodSource(const World& world, int column, int row) {
  for (int index = 0; index < world.FoodCount; ++index) {
    const FoodSource& source = world.Foods[index];
    if (source.CellX == column && source.CellY == row) return index;
  }
  return -1;
}

bool AppendFoodSource(World& world, int column, int row, int16_t seeds, double amount) {
  if (world.FoodCount >= kCounterMax) return false;
  world.FoodCount = static_cast<int16_t>(world.FoodCount + 1);
  // Resizing can move the list, so references to sources taken before the call must be taken
  // again.
  world.Foods.resize(static_cast<std::size_t>(world.FoodCount) + 1);
  FoodSource& source = world.Foods[world.FoodCount - 1];
  source.CellX = static_cast<int16_t>(column);
  source.CellY = static_cast<int16_t>(row);
  source.Seeds = seeds;
  source.Amount = amount;
  world.Grid(column, row).Food = amount;
  return true;
}

void RemoveFoodSource(World& world, int index) {
  // With four sources, removing index 1 copies source 3 into slot 1. The cell's Food stays as it
  // was, so clearing it is left to the caller.
  world.Foods[index] = world.Foods[world.FoodCount - 1];
  world.FoodCount = static_cast<int16_t>(world.FoodCount - 1);
  world.Foods.resize(static_cast<std::size_t>(world.FoodCount) + 1);
}

}  // namespace ants
