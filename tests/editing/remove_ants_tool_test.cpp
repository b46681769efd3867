#include "editing/remove_ants_tool.h"

#include <gtest/gtest.h>

#include <set>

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

// Vitalities above the hunger threshold, so nobody eats its load during a running
// tick; each worker's vitality also names it.
constexpr double kStrong = 40000.0;

class RemoveAntsToolTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { testing::ExpectSound(world); }
  // Nest 0 on (2, 2): its queen, three workers at home (one with a load of 300),
  // a worker on (3, 3) and a corpse at home with a load of 700. Nest 1 on (4, 4):
  // its queen, a worker at home and two workers visiting (2, 2).
  void SetUp() override {
    world.Running = GetParam();
    world.Tool = Tool::RemoveAnts;
    const double two = CellCentre(world, 2);
    const double three = CellCentre(world, 3);
    const double four = CellCentre(world, 4);
    // Queens stand off the cell's centre, out of reach of the food dropped there.
    testing::AddBareNest(world, 2, 2, "1100110011001100");
    testing::AddLivingAnt(world, 0, two + 60, two + 60, kStrong);
    testing::AddLivingAnt(world, 0, two, two, kStrong + 1);
    testing::AddLivingAnt(world, 0, two + 10, two, kStrong + 2);
    testing::AddLivingAnt(world, 0, two, two + 10, kStrong + 3);
    testing::AddLivingAnt(world, 0, three, three, kStrong + 4);
    testing::AddLivingAnt(world, 0, two - 10, two, 0.0);
    world.Nests[0].Ants[2].Load = 300.0;
    world.Nests[0].Ants[5].Load = 700.0;
    testing::AddBareNest(world, 4, 4, "0011001100110011");
    testing::AddLivingAnt(world, 1, four + 60, four, kStrong);
    testing::AddLivingAnt(world, 1, four, four, kStrong + 11);
    testing::AddLivingAnt(world, 1, two - 20, two, kStrong + 12);
    testing::AddLivingAnt(world, 1, two, two - 20, kStrong + 13);
  }

  // The vitalities of the nest's workers still in its list.
  std::set<double> Workers(int nest) const {
    std::set<double> names;
    const Nest& n = world.Nests[nest];
    for (int i = 1; i < n.AntCount; ++i) names.insert(n.Ants[i].Vitality);
    return names;
  }

  World world = testing::EmptyWorld(5, 5);
  SeededRandomSource random{5};
};

TEST_P(RemoveAntsToolTest, HoldOnANestCellTakesEveryLivingWorkerAndLeavesTheQueens) {
  ASSERT_EQ(world.Population, 9);
  ASSERT_EQ(world.Grid(2, 2).AntCount, 6);
  MoveToCell(world, 2, 2);
  Press(world, random, kLeftButton);
  // The press itself removes nothing; the tick's hold action does.
  EXPECT_EQ(world.Population, 9);
  testing::Tick(world, random);

  EXPECT_EQ(world.Population, 4);
  ASSERT_EQ(world.Nests[0].AntCount, 3);
  ASSERT_EQ(world.Nests[1].AntCount, 2);
  EXPECT_EQ(world.Nests[0].Ants.size(), 4u);  // the spare slot is kept
  EXPECT_EQ(world.Nests[1].Ants.size(), 3u);
  EXPECT_EQ(world.Nests[0].Ants[0].Size, world.Nests[0].QueenSize);
  EXPECT_EQ(world.Nests[1].Ants[0].Size, world.Nests[1].QueenSize);
  EXPECT_GT(world.Nests[0].Ants[0].Vitality, 0.0);
  EXPECT_GT(world.Nests[1].Ants[0].Vitality, 0.0);
  // Left: the worker elsewhere and the corpse, which ages while running; the other
  // nest's worker at home.
  const double corpse = world.Running ? -world.Nests[0].Bite * 2.0 / 200.0 : 0.0;
  EXPECT_EQ(Workers(0), (std::set<double>{kStrong + 4, corpse}));
  EXPECT_EQ(Workers(1), (std::set<double>{kStrong + 11}));

  // The load of 300 stays as food in one source; the corpse's load is not added again.
  ASSERT_EQ(world.FoodCount, 1);
  EXPECT_EQ(FindFoodSource(world, 2, 2), 0);
  EXPECT_EQ(world.Grid(2, 2).Food, world.Foods[0].Amount);
  if (!world.Running) {
    EXPECT_EQ(world.Foods[0].Amount, 300.0);
  }

  // Holding on: nothing more to take, and no food made out of the corpse.
  const double food = world.Grid(2, 2).Food;
  if (!world.Running) {
    testing::Tick(world, random);
    EXPECT_EQ(world.Population, 4);
    EXPECT_EQ(world.Grid(2, 2).Food, food);
  }

  // Released, the next tick removes nothing even with ants on the cell.
  Release(world, kLeftButton);
  const int population = world.Population;
  testing::Tick(world, random);
  EXPECT_EQ(world.Population, population);
}

INSTANTIATE_TEST_SUITE_P(PausedAndRunning, RemoveAntsToolTest, ::testing::Bool(),
                         testing::PausedOrRunning);

TEST(RemoveAntsBrush, LoadsOfRemovedAntsStayOnTheCell) {
  struct Case {
    const char* name;
    double sourceBefore;  // < 0 for no source
    double load;          // < 0 for more than the cell holds
    double expectedFood;  // < 0 for MaxFood
    int expectedSources;
  };
  const Case cases[] = {
      {"a new source takes the load", -1.0, 250.0, 250.0, 1},
      {"the cell's source takes the load", 1000.0, 250.0, 1250.0, 1},
      {"no load, no source", -1.0, 0.0, 0.0, 0},
      {"capped at the cell's capacity, new source", -1.0, -1.0, -1.0, 1},
      {"capped at the cell's capacity, old source", 1000.0, -1.0, -1.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::EmptyWorld(3, 3);
    const double full = MaxFood(world);
    testing::AddBareNest(world, 3, 3);
    testing::AddLivingAnt(world, 0, CellCentre(world, 3), CellCentre(world, 3));
    testing::AddLivingAnt(world, 0, CellCentre(world, 1), CellCentre(world, 2));
    world.Nests[0].Ants[1].Load = c.load < 0 ? 2 * full : c.load;
    if (c.sourceBefore >= 0) {
      world.FoodCount = 1;
      world.Foods.assign(2, FoodSource{});
      world.Foods[0] = {1, 2, 3, c.sourceBefore};
      world.Grid(1, 2).Food = c.sourceBefore;
    }
    MoveToCell(world, 1, 2);
    world.MouseHeld = true;
    const bool appends = c.sourceBefore < 0 && c.load != 0.0;
    testing::ScriptedRandomSource draws(appends ? std::vector<double>{0.99}
                                                : std::vector<double>{});

    EXPECT_EQ(RemoveAntsBrush(world, draws), 1);
    testing::ExpectSound(world);
    EXPECT_EQ(draws.Left(), 0u);
    EXPECT_EQ(world.Population, 1);
    EXPECT_EQ(world.Grid(1, 2).AntCount, 0);
    const double expected = c.expectedFood < 0 ? full : c.expectedFood;
    EXPECT_DOUBLE_EQ(world.Grid(1, 2).Food, expected);
    ASSERT_EQ(world.FoodCount, c.expectedSources);
    EXPECT_EQ(world.Foods.size(), static_cast<std::size_t>(c.expectedSources) + 1);
    if (c.expectedSources == 1) {
      EXPECT_DOUBLE_EQ(world.Foods[0].Amount, expected);
      EXPECT_EQ(world.Foods[0].Seeds, appends ? 8 : 3);
    }
  }
}

TEST(RemoveAntsBrush, ACellWithOnlyCorpsesIsLeftAlone) {
  World world = testing::EmptyWorld(3, 3);
  testing::AddBareNest(world, 2, 2);
  testing::AddLivingAnt(world, 0, CellCentre(world, 2), CellCentre(world, 2));
  testing::AddLivingAnt(world, 0, CellCentre(world, 1), CellCentre(world, 1), 0.0);
  world.Nests[0].Ants[1].Load = 900.0;
  MoveToCell(world, 1, 1);
  testing::ScriptedRandomSource noDraws;
  EXPECT_EQ(RemoveAntsBrush(world, noDraws), 0);
  EXPECT_EQ(world.Nests[0].AntCount, 2);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.Grid(1, 1).Food, 0.0);
}

}  // namespace
}  // namespace ants
