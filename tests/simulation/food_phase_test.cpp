#include "simulation/food_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/food_sources.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::ScriptedRandomSource;

// A 5 x 5 world of 400-unit cells, running, with one nest on (1, 1) whose workers
// are 160 size units long.
World FoodWorld() {
  World world = testing::EmptyWorld(5, 5);
  world.Running = true;
  world.SeedAmount = 1000.0;
  testing::AddBareNest(world, 1, 1, "1010101010101010", 160.0, 200.0);
  testing::AddLivingAnt(world, 0, world.Nests[0].X + 20, world.Nests[0].Y);  // queen
  return world;
}

int AddSource(World& world, int column, int row, double amount, int seeds = 3) {
  EXPECT_TRUE(AppendFoodSource(world, column, row, static_cast<int16_t>(seeds), amount));
  return world.FoodCount - 1;
}

double CentreOf(const World& world, int cell) {
  return (cell - 0.5) * world.CellSize;
}

TEST(FoodPhase, TwoAntsShareASourceOfOneAndAHalfBites) {
  World world = FoodWorld();
  const double bite = world.Nests[0].Bite;
  AddSource(world, 3, 3, 1.5 * bite);
  const double centre = CentreOf(world, 3);
  const int first = testing::AddLivingAnt(world, 0, centre + 1, centre);
  const int second = testing::AddLivingAnt(world, 0, centre - 1, centre);
  // Within the first disc (radius about 85) but outside the half-bite disc (about 49).
  const int third = testing::AddLivingAnt(world, 0, centre + 60, centre);
  ScriptedRandomSource random;
  FoodPhase(world, random, nullptr);

  const Nest& nest = world.Nests[0];
  EXPECT_DOUBLE_EQ(nest.Ants[first].Load, bite);
  EXPECT_DOUBLE_EQ(nest.Ants[second].Load, 0.5 * bite);
  EXPECT_EQ(nest.Ants[third].Load, 0);
  EXPECT_EQ(world.FoodCount, 0);  // emptied and removed in the same tick
  EXPECT_EQ(world.Foods.size(), 1u);
  EXPECT_EQ(world.Grid(3, 3).Food, 0);
}

TEST(FoodPhase, APartlyLoadedAntTakesAWholeBiteAndAFullOneNone) {
  World world = FoodWorld();
  const double bite = world.Nests[0].Bite;
  AddSource(world, 3, 3, 10 * bite);
  const double centre = CentreOf(world, 3);
  const int partly = testing::AddLivingAnt(world, 0, centre, centre);
  const int full = testing::AddLivingAnt(world, 0, centre, centre);
  const int dead = testing::AddLivingAnt(world, 0, centre, centre, 0.0);
  world.Nests[0].Ants[partly].Load = 0.5 * bite;
  world.Nests[0].Ants[full].Load = bite;
  ScriptedRandomSource random;
  FoodPhase(world, random, nullptr);
  EXPECT_DOUBLE_EQ(world.Nests[0].Ants[partly].Load, 1.5 * bite);
  EXPECT_DOUBLE_EQ(world.Nests[0].Ants[full].Load, bite);
  EXPECT_EQ(world.Nests[0].Ants[dead].Load, 0);
  const double maxFood = MaxFood(world);
  EXPECT_DOUBLE_EQ(world.Foods[0].Amount, 9 * bite + maxFood / 5000);
  EXPECT_EQ(world.Grid(3, 3).Food, world.Foods[0].Amount);
}

TEST(FoodPhase, GrowsAndLaysItsFoodTraceUnlessABrickFreezesIt) {
  World world = FoodWorld();
  const double maxFood = MaxFood(world);
  AddSource(world, 2, 2, maxFood / 2);
  AddSource(world, 4, 4, maxFood / 2);
  testing::LayBrick(world, 4, 4);
  world.Grid(2, 2).Odor = -100;  // a weaker trace of either sign is replaced
  world.Grid(4, 4).Odor = 300;   // a stronger one is left alone
  const double centre = CentreOf(world, 4);
  const int ant = testing::AddLivingAnt(world, 0, centre, centre);
  ScriptedRandomSource random;
  FoodPhase(world, random, nullptr);

  EXPECT_DOUBLE_EQ(world.Foods[0].Amount, maxFood / 2 + maxFood / 5000);
  EXPECT_EQ(world.Grid(2, 2).Odor, std::floor(500 * world.Grid(2, 2).Food / maxFood));
  EXPECT_EQ(world.Grid(2, 2).Odor, 250);
  EXPECT_EQ(world.Foods[1].Amount, maxFood / 2);  // frozen: no growth, no pickup
  EXPECT_EQ(world.Nests[0].Ants[ant].Load, 0);
  EXPECT_EQ(world.Grid(4, 4).Odor, 300);
}

TEST(FoodPhase, PausedOnlyTheCellsAmountAndTheTraceAreTaken) {
  World world = FoodWorld();
  world.Running = false;
  const double maxFood = MaxFood(world);
  AddSource(world, 2, 2, maxFood);
  AddSource(world, 3, 3, 100);
  world.Grid(3, 3).Food = 0;  // as a tool or a death may leave it
  world.Grid(2, 2).Food = maxFood;
  const double centre = CentreOf(world, 2);
  const int ant = testing::AddLivingAnt(world, 0, centre, centre);
  ScriptedRandomSource random;  // no growth, so no seeding draws
  FoodPhase(world, random, nullptr);
  EXPECT_EQ(world.FoodCount, 1);
  EXPECT_EQ(world.Foods[0].Amount, maxFood);
  EXPECT_EQ(world.Nests[0].Ants[ant].Load, 0);
  EXPECT_EQ(world.Grid(2, 2).Odor, 500);
}

// Calls the food brush for every source; empties the one on (3, 3).
class RecordingBrush final : public HoldActions {
 public:
  std::vector<int> calls;
  void FoodBrush(World& world, int food) override {
    calls.push_back(food);
    FoodSource& source = world.Foods[food];
    if (source.CellX == 3 && source.CellY == 3) world.Grid(3, 3).Food = 0;
  }
};

TEST(FoodPhase, TheFoodBrushActsOnEverySourceWhilePaused) {
  World world = FoodWorld();
  world.Running = false;
  AddSource(world, 3, 3, 500);
  AddSource(world, 2, 2, 700);
  RecordingBrush brush;
  ScriptedRandomSource random;
  FoodPhase(world, random, &brush);
  EXPECT_TRUE(brush.calls.empty());  // no tool held

  world.Tool = Tool::Food;
  world.MouseHeld = true;
  FoodPhase(world, random, &brush);
  // Source 0 is emptied and removed; the moved source is brushed in slot 0 again.
  EXPECT_EQ(brush.calls, (std::vector<int>{0, 0}));
  ASSERT_EQ(world.FoodCount, 1);
  EXPECT_EQ(world.Foods[0].CellX, 2);
  EXPECT_EQ(world.Grid(3, 3).Food, 0);
}

// ---------------------------------------------------------------------------------
// Seeding. Draws r1, r2 give the column offset s(r1) * Floor(2 r2), r3, r4 the row
// offset; a seed that takes root draws r5 for its own seeds.

TEST(FoodPhase, AFullSourceSeedsOnlyIntoFreeInteriorCells) {
  struct Case {
    const char* name;
    int column, row;  // the full source
    std::vector<double> draws;
    int blocker;  // 0 none, 1 food on the target, 2 an ant on it
    bool roots;
    int targetColumn, targetRow;
  };
  const Case cases[] = {
      {"down-right", 3, 3, {0.9, 0.9, 0.9, 0.9, 0.5}, 0, true, 4, 4},
      {"left", 3, 3, {0.1, 0.9, 0.1, 0.1, 0.0}, 0, true, 2, 3},
      {"its own cell", 3, 3, {0.1, 0.1, 0.9, 0.1}, 0, false, 3, 3},
      {"beyond the left border", 1, 3, {0.1, 0.9, 0.9, 0.1}, 0, false, 0, 3},
      {"beyond the bottom border", 3, 5, {0.9, 0.1, 0.9, 0.9}, 0, false, 3, 6},
      {"onto food", 3, 3, {0.9, 0.9, 0.9, 0.9}, 1, false, 4, 4},
      {"onto an ant", 3, 3, {0.9, 0.9, 0.9, 0.9}, 2, false, 4, 4},
  };
  for (const Case& c : cases) {
    World world = FoodWorld();
    const double maxFood = MaxFood(world);
    AddSource(world, c.column, c.row, maxFood);
    if (c.blocker == 1) AddSource(world, c.targetColumn, c.targetRow, 10);
    if (c.blocker == 2) {
      testing::AddLivingAnt(world, 0, CentreOf(world, c.targetColumn),
                            CentreOf(world, c.targetRow));
    }
    const int before = world.FoodCount;
    ScriptedRandomSource random(c.draws);
    FoodPhase(world, random, nullptr);
    EXPECT_EQ(random.Left(), 0u) << c.name;
    EXPECT_EQ(world.Foods[0].Amount, maxFood) << c.name;
    if (c.roots) {
      ASSERT_EQ(world.FoodCount, before + 1) << c.name;
      const FoodSource& sown = world.Foods[before];
      EXPECT_EQ(sown.CellX, c.targetColumn) << c.name;
      EXPECT_EQ(sown.CellY, c.targetRow) << c.name;
      EXPECT_EQ(sown.Seeds, static_cast<int>(std::floor(8 * c.draws[4]) + 1)) << c.name;
      // Visited in the same pass: it has grown once already.
      EXPECT_DOUBLE_EQ(sown.Amount, world.SeedAmount + maxFood / 5000) << c.name;
      EXPECT_EQ(world.Foods[0].Seeds, 2) << c.name;
    } else {
      EXPECT_EQ(world.FoodCount, before) << c.name;
      EXPECT_EQ(world.Foods[0].Seeds, 3) << c.name;
    }
    EXPECT_EQ(testing::BreachReport(world), "") << c.name;
  }
}

TEST(FoodPhase, SeedsRunOut) {
  World world = FoodWorld();
  const double maxFood = MaxFood(world);
  AddSource(world, 3, 3, maxFood, 2);
  // Right, then left, then down: only two take root.
  ScriptedRandomSource random({0.9, 0.9, 0.1, 0.1, 0.3,  //
                               0.1, 0.9, 0.1, 0.1, 0.3,  //
                               0.1, 0.1, 0.9, 0.9});
  for (int tick = 0; tick < 3; ++tick) FoodPhase(world, random, nullptr);
  EXPECT_EQ(random.Left(), 0u);
  EXPECT_EQ(world.FoodCount, 3);
  EXPECT_EQ(world.Foods[0].Seeds, 0);
  EXPECT_EQ(world.Grid(4, 3).Food, world.Foods[1].Amount);
  EXPECT_EQ(world.Grid(2, 3).Food, world.Foods[2].Amount);
  EXPECT_EQ(world.Grid(3, 4).Food, 0);
}

TEST(FoodPhase, NoSeedTakesRootOnceThereAre32767Sources) {
  // 182 x 182 cells hold more than 32767 sources; all but the full one are tiny.
  World world = testing::EmptyWorld(182, 182);
  world.Running = true;
  world.SeedAmount = 1000.0;
  const double maxFood = MaxFood(world);
  AddSource(world, 1, 1, maxFood);
  for (int index = 1; index < 32767; ++index) {
    const int cell = index + 2;  // leave (2, 1) free
    AddSource(world, (cell - 1) % 182 + 1, (cell - 1) / 182 + 1, 1.0);
  }
  ASSERT_EQ(world.FoodCount, 32767);
  EXPECT_FALSE(AppendFoodSource(world, 2, 1, 1, 1.0));
  ScriptedRandomSource random({0.9, 0.9, 0.1, 0.1});  // right: the free cell (2, 1)
  FoodPhase(world, random, nullptr);
  EXPECT_EQ(random.Left(), 0u);
  EXPECT_EQ(world.FoodCount, 32767);
  EXPECT_EQ(world.Grid(2, 1).Food, 0);
  EXPECT_EQ(world.Foods[0].Seeds, 3);
}

TEST(FoodPhase, ASeedNeverHoldsMoreThanACellOnALargeGrid) {
  // 400 cells a side: the start-up seed amount is over four cells' worth. A seed
  // under a brick is frozen at what it was sown with, never cut back by growth.
  World world = testing::EmptyWorld(400, 3);
  world.Running = true;
  const double maxFood = MaxFood(world);
  ASSERT_GT(world.SeedAmount, 4 * maxFood);
  AddSource(world, 2, 2, maxFood);
  testing::LayBrick(world, 3, 2);
  ScriptedRandomSource random({0.9, 0.9, 0.1, 0.1, 0.5});  // right: (3, 2)
  FoodPhase(world, random, nullptr);
  EXPECT_EQ(random.Left(), 0u);
  ASSERT_EQ(world.FoodCount, 2);
  EXPECT_EQ(world.Foods[1].Amount, maxFood);
  EXPECT_EQ(world.Grid(3, 2).Food, maxFood);
  EXPECT_EQ(testing::BreachReport(world), "");
}

}  // namespace
}  // namespace ants
