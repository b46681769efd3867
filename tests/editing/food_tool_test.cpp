#include "editing/food_tool.h"

#include <gtest/gtest.h>

#include "editing/tool_test_support.h"
#include "editing/tools.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::MoveToCell;
using testing::Press;
using testing::Release;

class FoodToolTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { testing::ExpectSound(world); }
  void SetUp() override {
    world.Running = GetParam();
    world.Tool = Tool::Food;
  }
  // What a running tick adds to a source after the brush.
  double Growth() const { return world.Running ? MaxFood(world) / 5000.0 : 0.0; }

  World world = testing::EmptyWorld(30, 30);
  SeededRandomSource random{7};
};

TEST_P(FoodToolTest, ClickAddsASourceAndHoldingGrowsItBySeedAmountPerTick) {
  MoveToCell(world, 2, 3);
  testing::ScriptedRandomSource pressDraws({0.3});
  Press(world, pressDraws, kLeftButton);
  ASSERT_EQ(world.FoodCount, 1);
  ASSERT_EQ(world.Foods.size(), 2u);  // the spare slot follows the source
  const FoodSource& source = world.Foods[0];
  EXPECT_EQ(source.CellX, 2);
  EXPECT_EQ(source.CellY, 3);
  EXPECT_EQ(source.Seeds, 3);  // Floor(0.3 * 8) + 1
  EXPECT_EQ(source.Amount, world.SeedAmount);
  EXPECT_EQ(world.Grid(2, 3).Food, world.SeedAmount);

  for (int tick = 1; tick <= 3; ++tick) {
    testing::Tick(world, random);
    ASSERT_EQ(world.FoodCount, 1);
    EXPECT_DOUBLE_EQ(world.Foods[0].Amount, (tick + 1) * world.SeedAmount + tick * Growth())
        << "tick " << tick;
    EXPECT_EQ(world.Grid(2, 3).Food, world.Foods[0].Amount);
    testing::ExpectSound(world, CheckPoint::AfterTick);
  }
  const double held = world.Foods[0].Amount;

  // A second press on a cell with food adds nothing and takes no draw.
  Release(world, kLeftButton);
  testing::ScriptedRandomSource noDraws;
  Press(world, noDraws, kLeftButton);
  EXPECT_EQ(world.FoodCount, 1);
  EXPECT_EQ(world.Foods[0].Amount, held);

  // Released, the hold action stops.
  Release(world, kLeftButton);
  testing::Tick(world, random);
  EXPECT_DOUBLE_EQ(world.Foods[0].Amount, held + Growth());
}

TEST_P(FoodToolTest, RightHoldEmptiesAndRemovesTheSource) {
  MoveToCell(world, 4, 1);
  testing::ScriptedRandomSource pressDraws({0.0});
  // The press adds a source whatever the button; the hold then takes it away again.
  Press(world, pressDraws, kRightButton);
  ASSERT_EQ(world.FoodCount, 1);
  world.Foods[0].Amount = 2.5 * world.SeedAmount;
  world.Grid(4, 1).Food = world.Foods[0].Amount;

  // Growth comes after the brush while running; a source brushed to nothing is
  // removed in the same pass.
  testing::Tick(world, random);
  EXPECT_DOUBLE_EQ(world.Foods[0].Amount, 1.5 * world.SeedAmount + Growth());
  testing::Tick(world, random);
  EXPECT_DOUBLE_EQ(world.Foods[0].Amount, 0.5 * world.SeedAmount + 2 * Growth());
  EXPECT_EQ(world.Grid(4, 1).Food, world.Foods[0].Amount);
  testing::ExpectSound(world, CheckPoint::AfterTick);
  testing::Tick(world, random);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.Foods.size(), 1u);
  EXPECT_EQ(world.Grid(4, 1).Food, 0.0);
  testing::ExpectSound(world, CheckPoint::AfterTick);
}

TEST_P(FoodToolTest, ARightClickOfOneTickLeavesNothing) {
  MoveToCell(world, 3, 3);
  testing::ScriptedRandomSource pressDraws({0.5});
  Press(world, pressDraws, kRightButton);
  ASSERT_EQ(world.FoodCount, 1);
  testing::Tick(world, random);
  Release(world, kRightButton);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.Grid(3, 3).Food, 0.0);
}

INSTANTIATE_TEST_SUITE_P(PausedAndRunning, FoodToolTest, ::testing::Bool(),
                         testing::PausedOrRunning);

TEST(FoodBrush, ChangesOnlyTheSourceUnderTheMouse) {
  struct Case {
    const char* name;
    int button;
    double startSeeds;  // amount in SeedAmounts; negative means "just below MaxFood"
    bool onSource;
    double expectedSeeds;  // negative means MaxFood
  };
  const Case cases[] = {
      {"left adds one seed amount", 1, 1.0, true, 2.0},
      {"left stops at the cell's capacity", 1, -1.0, true, -1.0},
      {"right takes one seed amount", 2, 2.5, true, 1.5},
      {"right stops at zero", 2, 0.5, true, 0.0},
      {"both buttons change nothing", 3, 1.0, true, 1.0},
      {"a source beside the mouse is left alone", 1, 1.0, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::EmptyWorld(30, 30);
    const double full = MaxFood(world);
    const double start = c.startSeeds < 0 ? full - 1.0 : c.startSeeds * world.SeedAmount;
    world.FoodCount = 1;
    world.Foods.assign(2, FoodSource{});
    world.Foods[0] = {7, 8, 2, start};
    world.Grid(7, 8).Food = start;
    MoveToCell(world, c.onSource ? 7 : 8, 8);
    world.MouseButton = static_cast<int16_t>(c.button);
    world.MouseHeld = true;

    const double amount = FoodBrush(world, 0);
    const double expected = c.expectedSeeds < 0 ? full : c.expectedSeeds * world.SeedAmount;
    EXPECT_DOUBLE_EQ(amount, expected);
    EXPECT_DOUBLE_EQ(world.Foods[0].Amount, expected);
    EXPECT_DOUBLE_EQ(world.Grid(7, 8).Food, expected);
  }
}

TEST(FoodBrush, AnIndexOutsideTheListTouchesNothing) {
  World world = testing::EmptyWorld(3, 3);
  MoveToCell(world, 1, 1);
  world.MouseButton = kLeftButton;
  world.MouseHeld = true;
  // The spare slot after the last source is no source, whatever it holds.
  world.Foods[0] = {1, 1, 1, 5.0};
  for (int index : {-1, 0, 1, 32767}) {
    EXPECT_EQ(FoodBrush(world, index), 0.0) << index;
  }
  EXPECT_EQ(world.Foods[0].Amount, 5.0);
  EXPECT_EQ(world.Grid(1, 1).Food, 0.0);
}

TEST(FoodPress, NeverPutsASecondSourceOnACell) {
  World world = testing::EmptyWorld(3, 3);
  world.Tool = Tool::Food;
  // A source left with nothing in it, as a removal can leave until the next food phase.
  world.FoodCount = 1;
  world.Foods.assign(2, FoodSource{});
  world.Foods[0] = {2, 2, 4, 0.0};
  MoveToCell(world, 2, 2);
  testing::ScriptedRandomSource noDraws;
  Press(world, noDraws, kLeftButton);
  EXPECT_EQ(world.FoodCount, 1);
  EXPECT_EQ(world.Foods[0].Amount, world.SeedAmount);
  EXPECT_EQ(world.Foods[0].Seeds, 4);
  EXPECT_EQ(world.Grid(2, 2).Food, world.SeedAmount);
}

TEST(FoodPress, AddsNothingOnce32767SourcesStand) {
  World world = testing::EmptyWorld(3, 3);
  world.Tool = Tool::Food;
  world.FoodCount = 32767;
  world.Foods.assign(32768, FoodSource{});
  MoveToCell(world, 3, 3);
  testing::ScriptedRandomSource noDraws;
  Press(world, noDraws, kLeftButton);
  EXPECT_EQ(world.FoodCount, 32767);
  EXPECT_EQ(world.Foods.size(), 32768u);
  EXPECT_EQ(world.Grid(3, 3).Food, 0.0);
}

// The seed amount is fixed at start-up (a 30-cell grid); from about 190 cells a
// side it is more than a cell holds. A press never puts more than a cell holds.
TEST(FoodPress, PutsAtMostACellsCapacity) {
  const struct {
    int side;
    bool capped;
  } cases[] = {{30, false}, {189, false}, {191, true}, {2048, true}};
  for (const auto& c : cases) {
    World world = testing::EmptyWorld(c.side, 1);
    world.Tool = Tool::Food;
    const double seed = world.SeedAmount;
    const double full = MaxFood(world);
    ASSERT_EQ(seed > full, c.capped) << c.side;
    MoveToCell(world, 1, 1);
    SeededRandomSource random(2);
    Press(world, random, kLeftButton);
    ASSERT_EQ(world.FoodCount, 1) << c.side;
    EXPECT_EQ(world.Foods[0].Amount, c.capped ? full : seed) << c.side;
    EXPECT_EQ(world.Grid(1, 1).Food, world.Foods[0].Amount) << c.side;
  }
}

}  // namespace
}  // namespace ants
