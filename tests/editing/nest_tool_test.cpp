#include "editing/nest_tool.h"

#include <gtest/gtest.h>

#include "editing/tool_test_support.h"
#include "editing/tools.h"
#include "simulation/food_sources.h"
#include "simulation/world_queries.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::MoveToCell;
using testing::Press;
using testing::Release;

// A 5 x 5 world with two nests. Nest 0 on (2, 2): its queen, a worker at home with a
// load of 2000, a worker on (3, 2) with a load of 1000 and a corpse at home with a
// load of 500. Nest 1 on (4, 4): its queen and one worker.
class NestToolTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { testing::ExpectSound(world); }
  void SetUp() override {
    world.Running = GetParam();
    world.Tool = Tool::Nest;
    world.QueenSize = 333;
    world.AntArea = 1000.0;
    world.Settings.AntsPerNest = 4;
    const int home = testing::AddBareNest(world, 2, 2, "1100110011001100");
    testing::AddLivingAnt(world, home, CellCentre(world, 2), CellCentre(world, 2));
    testing::AddLivingAnt(world, home, CellCentre(world, 2), CellCentre(world, 2));
    testing::AddLivingAnt(world, home, CellCentre(world, 3), CellCentre(world, 2));
    testing::AddLivingAnt(world, home, CellCentre(world, 2) + 5, CellCentre(world, 2), 0.0);
    world.Nests[home].Ants[1].Load = 2000.0;
    world.Nests[home].Ants[2].Load = 1000.0;
    world.Nests[home].Ants[3].Load = 500.0;
    const int other = testing::AddBareNest(world, 4, 4, "0011001100110011");
    testing::AddLivingAnt(world, other, CellCentre(world, 4), CellCentre(world, 4));
    testing::AddLivingAnt(world, other, CellCentre(world, 4), CellCentre(world, 4));
  }

  World world = testing::EmptyWorld(5, 5);
  SeededRandomSource random{11};
};

TEST_P(NestToolTest, PressOnANestGivesItsStockAndLoadsToTheCell) {
  struct Case {
    const char* name;
    double stock;
    double sourceBefore;  // amount of a source already on the nest cell; < 0 for none
    double expectedFood;  // < 0 for MaxFood
  };
  const Case cases[] = {
      {"no source before: one is added", 4000.0, -1.0, 7000.0},
      {"the cell's source takes it", 4000.0, 1000.0, 8000.0},
      {"capped at the cell's capacity", 1e12, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World before = world;
    World& w = world;
    w.Nests[0].FoodStock = c.stock;
    if (c.sourceBefore >= 0) {
      w.FoodCount = 1;
      w.Foods.assign(2, FoodSource{});
      w.Foods[0] = {2, 2, 6, c.sourceBefore};
      w.Grid(2, 2).Food = c.sourceBefore;
    }
    const double expected = c.expectedFood < 0 ? MaxFood(w) : c.expectedFood;
    ASSERT_EQ(w.Population, 5);

    MoveToCell(w, 2, 2);
    testing::ScriptedRandomSource draws(c.sourceBefore < 0 ? std::vector<double>{0.5}
                                                           : std::vector<double>{});
    const ToolPress press = Press(w, draws, kLeftButton);
    Release(w, kLeftButton);
    EXPECT_FALSE(press.NestRefused());
    EXPECT_EQ(draws.Left(), 0u);
    testing::ExpectSound(w);

    // The living ants are gone from the counts, the corpse's load is not added again.
    EXPECT_EQ(w.NestCount, 1);
    EXPECT_EQ(w.Nests.size(), 1u);
    EXPECT_EQ(w.Nests[0].CellX, 4);
    EXPECT_EQ(w.Nests[0].AntCount, 2);
    EXPECT_EQ(w.Population, 2);
    EXPECT_EQ(w.Grid(2, 2).AntCount, 0);
    EXPECT_EQ(w.Grid(3, 2).AntCount, 0);
    EXPECT_EQ(w.Grid(4, 4).AntCount, 2);

    EXPECT_DOUBLE_EQ(w.Grid(2, 2).Food, expected);
    ASSERT_EQ(w.FoodCount, 1);
    EXPECT_EQ(w.Foods.size(), 2u);
    EXPECT_EQ(w.Foods[0].CellX, 2);
    EXPECT_EQ(w.Foods[0].CellY, 2);
    EXPECT_DOUBLE_EQ(w.Foods[0].Amount, expected);
    EXPECT_EQ(w.Foods[0].Seeds, c.sourceBefore < 0 ? 5 : 6);

    // The cell and its source stay one after a tick of the timer (while running, a
    // full source may also have sown a neighbour).
    testing::Tick(w, random);
    const int source = FindFoodSource(w, 2, 2);
    ASSERT_GE(source, 0);
    if (!w.Running) {
      EXPECT_EQ(w.FoodCount, 1);
    }
    EXPECT_EQ(w.Grid(2, 2).Food, w.Foods[source].Amount);
    testing::ExpectSound(w);
    world = before;
  }
}

TEST_P(NestToolTest, AnEmptyNestLeavesNoSourceAndTheFoodToolThenAddsExactlyOne) {
  for (Ant& ant : world.Nests[0].Ants) ant.Load = 0.0;
  MoveToCell(world, 2, 2);
  testing::ScriptedRandomSource noDraws;
  Press(world, noDraws, kLeftButton);
  Release(world, kLeftButton);
  EXPECT_EQ(world.NestCount, 1);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.Grid(2, 2).Food, 0.0);

  world.Tool = Tool::Food;
  testing::ScriptedRandomSource seedDraw({0.9});
  Press(world, seedDraw, kLeftButton);
  Release(world, kLeftButton);
  ASSERT_EQ(world.FoodCount, 1);
  EXPECT_EQ(FindFoodSource(world, 2, 2), 0);
  EXPECT_EQ(world.Foods[0].Amount, world.SeedAmount);
  testing::Tick(world, random);
  EXPECT_EQ(world.FoodCount, 1);
}

TEST_P(NestToolTest, PressOnACellWithoutANestFoundsOne) {
  MoveToCell(world, 5, 1);
  const ToolPress press = Press(world, random, kLeftButton);
  Release(world, kLeftButton);
  EXPECT_FALSE(press.NestRefused());
  ASSERT_EQ(world.NestCount, 3);
  const Nest& nest = world.Nests[2];
  EXPECT_EQ(nest.CellX, 5);
  EXPECT_EQ(nest.CellY, 1);
  EXPECT_EQ(nest.AntCount, 4);
  EXPECT_EQ(world.Population, 5 + 4);
  EXPECT_EQ(world.Grid(5, 1).AntCount, 4);

  // The same cell again removes it; once more founds a new one there.
  Press(world, random, kRightButton);
  Release(world, kRightButton);
  EXPECT_EQ(world.NestCount, 2);
  EXPECT_FALSE(NestAtCell(world, 5, 1));
  EXPECT_EQ(world.Population, 5);
  Press(world, random, kLeftButton);
  EXPECT_TRUE(NestAtCell(world, 5, 1));
  EXPECT_EQ(world.Population, 9);
}

INSTANTIATE_TEST_SUITE_P(PausedAndRunning, NestToolTest, ::testing::Bool(),
                         testing::PausedOrRunning);

TEST(NestTool, AFoundingTheCountersCannotHoldIsRefusedAndChangesNothing) {
  World world = testing::EmptyWorld(3, 3);
  world.Tool = Tool::Nest;
  world.QueenSize = 333;
  world.Settings.AntsPerNest = 30;
  world.Population = 32767 - 29;
  MoveToCell(world, 2, 2);
  testing::ScriptedRandomSource noDraws;
  const ToolPress press = Press(world, noDraws, kLeftButton);
  EXPECT_TRUE(press.NestRefused());
  EXPECT_EQ(press.Nest, NestFounding::TooManyAnts);
  EXPECT_FALSE(NestFoundingMessage(press.Nest).empty());
  EXPECT_EQ(world.NestCount, 0);
  EXPECT_EQ(world.Population, 32767 - 29);
  EXPECT_EQ(world.Grid(2, 2).AntCount, 0);
}

// With 32767 food sources no more fit in the 16-bit count. Taking away a nest or
// loaded workers on a cell without a source then adds no food there: food that no
// source holds could never be eaten, seen or replaced. On a cell with a source the
// food still joins it.
TEST(FoodAtTheLimit, RemovedNestsAndWorkersAddFoodOnlyToASource) {
  const struct {
    const char* name;
    bool removeNest;  // else the remove-ants tool held on the nest's cell
    bool sourceOnCell;
  } cases[] = {
      {"nest, no source", true, false},
      {"nest, a source", true, true},
      {"workers, no source", false, false},
      {"workers, a source", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::EmptyWorld(182, 182);
    // Ants 2 world units long in cells of 11.
    const int home = testing::AddBareNest(world, 1, 1, "1010101010101010", 20.0, 20.0);
    world.Nests[home].FoodStock = 300.0;
    testing::AddLivingAnt(world, home, CellCentre(world, 1) + 1, CellCentre(world, 1));
    testing::AddLivingAnt(world, home, CellCentre(world, 1), CellCentre(world, 1));
    world.Nests[home].Ants[1].Load = 200.0;
    ASSERT_EQ(world.Grid(1, 1).AntCount, 2);
    if (c.sourceOnCell) {
      ASSERT_TRUE(AppendFoodSource(world, 1, 1, 2, 50.0));
      testing::FillFoodToTheLimit(world, 1);
    } else {
      testing::FillFoodToTheLimit(world, 1);
    }
    ASSERT_EQ(world.FoodCount, 32767);
    world.Tool = c.removeNest ? Tool::Nest : Tool::RemoveAnts;
    MoveToCell(world, 1, 1);
    SeededRandomSource random(5);
    if (c.removeNest) {
      Press(world, random, kLeftButton);
      EXPECT_EQ(world.NestCount, 0);
    } else {
      world.MouseHeld = true;
      testing::Tick(world, random);
      EXPECT_EQ(world.Nests[home].AntCount, 1);  // the queen stays
    }
    const double expected = c.sourceOnCell ? (c.removeNest ? 550.0 : 250.0) : 0.0;
    EXPECT_EQ(world.Grid(1, 1).Food, expected);
    EXPECT_EQ(world.FoodCount, 32767);
    testing::ExpectSound(world);
  }
}

}  // namespace
}  // namespace ants
