#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"

namespace ants {
namespace {

// What a long run has shown by its end.
struct RunRecord {
  int ticks = 0;
  double largestStock = 0.0;
  int mostAnts = 0;
  int mostNestTrailCells = 0;  // cells with a nest trace weaker than the mark
  int mostFoodTrailCells = 0;  // cells with a food trace and no food
  std::string firstBreach;
  int breachTick = -1;
};

void Observe(const World& world, RunRecord& record) {
  for (int k = 0; k < world.NestCount; ++k) {
    record.largestStock = std::max(record.largestStock, world.Nests[k].FoodStock);
    record.mostAnts = std::max<int>(record.mostAnts, world.Nests[k].AntCount);
  }
  const double mark = -static_cast<double>(world.Settings.NestTraceStrength);
  int nestTrail = 0;
  int foodTrail = 0;
  for (int column = 1; column <= world.GridX; ++column) {
    for (int row = 1; row <= world.GridY; ++row) {
      const TerrainCell& cell = world.Grid(column, row);
      if (cell.Odor < 0.0 && cell.Odor > mark) ++nestTrail;
      if (cell.Odor > 0.0 && cell.Food == 0.0) ++foodTrail;
    }
  }
  record.mostNestTrailCells = std::max(record.mostNestTrailCells, nestTrail);
  record.mostFoodTrailCells = std::max(record.mostFoodTrailCells, foodTrail);
}

// Creates a world from the inputs with workers of `antSizeMM` and food on `foodRate`
// percent of the cells, starts it and runs it headless, checking the world's
// invariants after every tick.
RunRecord RunHeadless(const NewWorldInputs& inputs, double antSizeMM, int foodRate, uint64_t seed,
                      int ticks) {
  World world;
  LoadStartupState(world);
  world.Settings.AntSizeMM = antSizeMM;
  world.Settings.FoodRate = static_cast<int16_t>(foodRate);
  SeededRandomSource random(seed);
  RunRecord record;
  if (!CreateWorld(world, inputs, random).Created) return record;
  world.Running = true;
  for (int tick = 0; tick < ticks; ++tick) {
    Tick(world, random, {});
    record.ticks = tick + 1;
    const std::string breaches = testing::BreachReport(world);
    if (!breaches.empty()) {
      record.firstBreach = breaches;
      record.breachTick = tick;
      break;
    }
    Observe(world, record);
  }
  return record;
}

// The default world, with food on 5 percent of the cells instead of 2 so that some
// lies near the nest.
TEST(LongRun, TheDefaultWorldForagesForFiveThousandTicks) {
  NewWorldInputs inputs;  // 30 x 30 cells, life span 100
  const RunRecord record = RunHeadless(inputs, 3.0, 5, 20261218, 5000);
  EXPECT_EQ(record.firstBreach, "") << "after tick " << record.breachTick;
  EXPECT_EQ(record.ticks, 5000);
  EXPECT_GT(record.largestStock, 0.0) << "no food reached the nest";
  EXPECT_GT(record.mostAnts, 30) << "no ant was born";
  EXPECT_GE(record.mostNestTrailCells, 10);
  EXPECT_GE(record.mostFoodTrailCells, 10);
  std::printf(
      "default world: largest stock %.0f, most ants %d, nest-trail cells %d, food-trail cells %d\n",
      record.largestStock, record.mostAnts, record.mostNestTrailCells, record.mostFoodTrailCells);
}

// Grids higher or wider than the other side let turns reach far beyond the border
// ring, and ants longer than a cell are born beyond the world's edge and step over
// cells. Every cell access must stay inside the grid (run under AddressSanitizer).
TEST(LongRun, TinyNonSquareWorldsWithAntsLongerThanACell) {
  const struct {
    const char* columns;
    const char* rows;
    double antSizeMM;  // 30 mm: 170 world units
  } worlds[] = {
      {"20", "3", 30},  // cells of 100
      {"40", "5", 20},  // cells of 50, ants of 113
      {"10", "1", 50},  // one row of 200-unit cells, ants of 284
      {"1", "2", 50},   // one column of 2000-unit cells
      {"3", "7", 40},   // 4667 units high: the minimap bounds the turns
      {"2", "2", 3},
  };
  for (const auto& size : worlds) {
    NewWorldInputs inputs;
    inputs.GridDimXText = size.columns;
    inputs.GridDimYText = size.rows;
    const RunRecord record = RunHeadless(inputs, size.antSizeMM, 50, 7, 1500);
    const std::string name = std::string(size.columns) + " x " + size.rows;
    EXPECT_EQ(record.firstBreach, "") << name << " after tick " << record.breachTick;
    EXPECT_EQ(record.ticks, 1500) << name;
  }
}

}  // namespace
}  // namespace ants
