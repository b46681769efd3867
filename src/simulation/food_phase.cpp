#include "simulation/food_phase.h"

#include <cmath>

#include "simulation/contact_rules.h"
#include "simulation/food_sources.h"
#include "simulation/indexed_phases.h"
#include "simulation/numbers.h"
#include "simulation/vector_state.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// -1 below one half, +1 otherwise.
double SideOf(double draw) {
  return draw < 0.5 ? -1.0 : 1.0;
}

// The literal pickup, the reference for the indexed one: every living ant whose head
// lies within the source's disc takes a bite while its load is below one bite; the
// disc shrinks as they take from it. Ants are tried in the order of their nests and
// indices.
void Pickup(World& world, int food) {
  FoodSource& source = world.Foods[food];
  TerrainCell& cell = world.Grid(source.CellX, source.CellY);
  const double centreX = CellCentre(world, source.CellX);
  const double centreY = CellCentre(world, source.CellY);
  for (int k = 0; k < world.NestCount; ++k) {
    Nest& nest = world.Nests[k];
    for (int i = 0; i < nest.AntCount; ++i) {
      TryPickup(world, source, cell, centreX, centreY, nest, nest.Ants[i]);
    }
  }
}

// A full source tries to sow one heap into a free neighbouring interior cell.
void TrySeed(World& world, RandomSource& random, int food) {
  const double r1 = random.Next();
  const double r2 = random.Next();
  const int column = world.Foods[food].CellX + static_cast<int>(SideOf(r1) * std::floor(2.0 * r2));
  const double r3 = random.Next();
  const double r4 = random.Next();
  const int row = world.Foods[food].CellY + static_cast<int>(SideOf(r3) * std::floor(2.0 * r4));

  const FoodSource& source = world.Foods[food];
  if (!world.Grid.IsInterior(column, row)) return;
  const TerrainCell& cell = world.Grid(column, row);
  if (cell.Food != 0.0 || cell.AntCount != 0 || source.Seeds <= 0) return;
  if (column == source.CellX && row == source.CellY) return;
  // The food count is a 16-bit counter: a source that would pass 32767 does not
  // take root.
  if (world.FoodCount >= kCounterMax) return;

  const int16_t seeds = RoundToInt16(std::floor(8.0 * random.Next()) + 1.0);
  AppendFoodSource(world, column, row, seeds, SownAmount(world));
  FoodSource& sower = world.Foods[food];  // the list may have moved
  sower.Seeds = static_cast<int16_t>(sower.Seeds - 1);
}

}  // namespace

void FoodPhase(World& world, RandomSource& random, HoldActions* hold) {
  const double maxFood = MaxFood(world);
  // With tens of thousands of ants and thousands of sources the literal scan takes
  // far longer than the 75 ms between ticks: by default each source looks only at
  // the ants near it.
  if (world.Running && !world.LiteralPhases && world.FoodCount > 0) {
    // The takers of every source are found ahead, on the tick's threads, unless the
    // food tool's hold action may change the sources on the way.
    const bool brushing = world.Tool == Tool::Food && world.MouseHeld && hold != nullptr;
    BeginPickups(world, !brushing);
  }
  int food = 0;
  while (food <= world.FoodCount - 1) {
    // The sources' cells lie all over the grid: a few sources ahead are fetched
    // while this one is worked on. A source the brush moves meanwhile is only a
    // fetch wasted.
    constexpr int kAhead = 8;
    if (food + kAhead < world.FoodCount) {
      const FoodSource& ahead = world.Foods[food + kAhead];
      world.Grid.Prefetch(ahead.CellX, ahead.CellY);
    }
    if (world.Tool == Tool::Food && world.MouseHeld && hold != nullptr) {
      hold->FoodBrush(world, food);
      ClearUpperVectorState();
    }
    if (food > world.FoodCount - 1) break;  // the brush may have taken sources away
    const int column = world.Foods[food].CellX;
    const int row = world.Foods[food].CellY;
    const bool frozen = IsBrickCell(world, column, row);  // a brick freezes its source

    if (world.Running && !frozen) {
      if (world.LiteralPhases) {
        Pickup(world, food);
      } else {
        IndexedPickup(world, food);
      }
    }
    TerrainCell& cell = world.Grid(column, row);
    world.Foods[food].Amount = cell.Food;  // the cell's value wins
    if (world.Foods[food].Amount == 0.0) {
      cell.Food = 0.0;
      NotePickupSourceMoved(world, world.FoodCount - 1, food);
      RemoveFoodSource(world, food);
      continue;  // the moved source is processed in this slot
    }

    if (world.Running && !frozen) {
      FoodSource& source = world.Foods[food];
      source.Amount += maxFood / 5000.0;
      if (source.Amount >= maxFood) {
        source.Amount = maxFood;
        TrySeed(world, random, food);
      }
    }

    const double amount = world.Foods[food].Amount;
    cell.Food = amount;
    const double trace =
        std::floor(static_cast<double>(world.Settings.FoodTraceStrength) * cell.Food / maxFood);
    if (amount > 0.0 && trace > std::fabs(cell.Odor)) cell.Odor = trace;
    ++food;
  }
  EndPickups(world);
}

}  // namespace ants
