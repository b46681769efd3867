/*
 * Checks how CreateWorld builds a new world from typed sizes, the current settings and a random
 * source. Tests load the start-up state, adjust the settings, call CreateWorld and then inspect
 * the nest, food, grid and scale it leaves. A scripted source supplies the draws where their
 * number and order matter, and a seeded one where only the outcome counts. Other tests compare
 * amounts to the last bit with the written order of multiplication, and check that refused sizes
 * leave the previous world standing.
 */
#include "simulation/world_creation.h"

#include <gtest/gtest.h>

#include "simulation/numbers.h"
#include "simulation/world_queries.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

// Draws for a nest of `ants` ants: the code, then r1..r4 per ant.
std::vector<double> NestDraws(int ants) {
  // Sixteen draws make the code, one per character, so a nest of two ants takes 16 + 2 x 4 = 24
  // draws before the first food draw.
  std::vector<double> draws(16, 0.25);
  for (int i = 0; i < ants; ++i) draws.insert(draws.end(), {0.5, 0.5, 0.5, 0.5});
  return draws;
}

World StartupWorld() {
  World world;
  LoadStartupState(world);
  return world;
}

// Fields not set here keep their defaults; a test that needs another value, such as
// LifeSpanSlider, sets it on the returned inputs.
NewWorldInputs Inputs(const char* x, const char* y, const char* antSize = "3") {
  NewWorldInputs inputs;
  inputs.GridDimXText = x;
  inputs.GridDimYText = y;
  inputs.AntSizeText = antSize;
  return inputs;
}

// The nest takes one of the nine cells, which leaves eight placement draws. Left() at 0 shows that
// exactly those were taken, with no seeds or amount drawn for a cell that stays without food.
TEST(CreateWorld, FoodRateZeroDrawsForEveryFreeCellAndPlacesNothing) {
  World world = StartupWorld();
  world.Settings.AntsPerNest = 2;
  world.Settings.FoodRate = 0;
  testing::ScriptedRandomSource random(NestDraws(2));
  random.Add(std::vector<double>(8, 0.999999));  // one placement draw per free cell
  const NewWorldResult result = CreateWorld(world, Inputs("3", "3"), random);
  ASSERT_TRUE(result.Created) << result.Message;
  EXPECT_EQ(random.Left(), 0u);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.Foods.size(), 1u);  // only the spare slot
  EXPECT_FALSE(world.Running);
  EXPECT_TRUE(world.TimerEnabled);
}

TEST(CreateWorld, FoodRateHundredFillsEveryCellButTheNestCell) {
  World world = StartupWorld();
  world.Settings.AntsPerNest = 2;
  world.Settings.FoodRate = 100;
  testing::ScriptedRandomSource random(NestDraws(2));
  // Per free cell, columns outer: placement, seeds, amount.
  for (int cell = 0; cell < 8; ++cell) random.Add({0.5, cell / 8.0, 1.0 / 3.0});
  ASSERT_TRUE(CreateWorld(world, Inputs("3", "3"), random).Created);
  EXPECT_EQ(random.Left(), 0u);
  ASSERT_EQ(world.FoodCount, 8);
  EXPECT_EQ(world.Foods.size(), 9u);
  const double maxFood = MaxFood(world);
  for (int f = 0; f < world.FoodCount; ++f) {
    const FoodSource& source = world.Foods[f];
    EXPECT_FALSE(source.CellX == 1 && source.CellY == 1) << "food on the nest cell";
    // Source f drew f / 8.0 for its seeds, so the draw picks one of the counts 1 to 8: 3 / 8 gives
    // 4 seeds.
    EXPECT_EQ(source.Seeds, f + 1);
    // The amount is (3 x draw + 1) / 4 of a cell's capacity, so a draw of 1/3 gives one half. A
    // third is not exact in binary, hence the tolerance.
    EXPECT_NEAR(source.Amount, maxFood / 2.0, 1e-6);
    EXPECT_EQ(world.Grid(source.CellX, source.CellY).Food, source.Amount);
  }
  // Columns outer, rows inner: the first source is (1, 2), the second (1, 3).
  EXPECT_EQ(world.Foods[0].CellY, 2);
  EXPECT_EQ(world.Foods[1].CellY, 3);
  EXPECT_EQ(world.Foods[2].CellX, 2);
  EXPECT_EQ(world.Grid(1, 1).Food, 0.0);
}

// The middle is half the side rounded down, but at least 1: 21 gives 10, 7 gives 3 and 1 gives 1.
// A width of 0 puts the nest on (10, 10), so the typed height of 5 is not used either.
TEST(CreateWorld, FirstNestSitsInTheMiddleCell) {
  const struct {
    const char* x;
    const char* y;
    int column, row;
  } cases[] = {{"30", "30", 15, 15}, {"21", "21", 10, 10}, {"1", "1", 1, 1},
               {"1", "7", 1, 3},     {"9", "1", 4, 1},     {"0", "5", 10, 10}};
  for (const auto& c : cases) {
    World world = StartupWorld();
    world.Settings.AntsPerNest = 1;
    world.Settings.FoodRate = 0;
    ants::SeededRandomSource random(1);
    ASSERT_TRUE(CreateWorld(world, Inputs(c.x, c.y), random).Created) << c.x << " x " << c.y;
    ASSERT_EQ(world.NestCount, 1);
    EXPECT_EQ(world.Nests[0].CellX, c.column) << c.x;
    EXPECT_EQ(world.Nests[0].CellY, c.row) << c.y;
    EXPECT_TRUE(world.Grid.IsInterior(world.Nests[0].CellX, world.Nests[0].CellY));
  }
}

// The amounts are products evaluated left to right with each square taken first;
// the cases are ones where another order changes the last bits.
TEST(WrittenArithmetic, CapacityBiteAndInitialFoodSquareFirst) {
  for (const char* side : {"30", "100"}) {
    World world = StartupWorld();
    world.Settings.FoodRate = 100;
    world.Settings.AntSizeMM = 0.1;
    // Every draw 0.3: the odour code, the nest's ants, then each cell's placement,
    // seeds and amount.
    testing::ScriptedRandomSource random(std::vector<double>(40000, 0.3));
    // The script must outlast the larger world: 16 draws for the code, 30 x 4 for the ants and
    // 9999 x 3 for the food make 30133 of the 40000.
    ASSERT_TRUE(CreateWorld(world, Inputs(side, side, "0.1"), random).Created);
    const double h = (world.CellSize / 2.0) * world.RefZoomX;
    EXPECT_EQ(MaxFood(world), kPi * (h * h)) << side;
    // If both orders gave the same double for this side, the equality above would pass whichever
    // order the code used, so the test insists that they differ.
    EXPECT_NE(MaxFood(world), (kPi * h) * h) << side << ": no case for the order";

    const double quarter = world.Nests[0].WorkerLength / 4.0;
    EXPECT_EQ(world.Nests[0].Bite, kPi * (quarter * quarter)) << side;
    EXPECT_NE(world.Nests[0].Bite, (kPi * quarter) * quarter) << side << ": no case";

    // A draw of 0.3 gives (0.9 + 1) / 4 = 0.475 of the capacity. The brackets fix the order of
    // evaluation and must stay as they are for the exact comparison below.
    const double amount = (((3.0 * 0.3 + 1.0) / 4.0) * kPi) * (h * h);
    ASSERT_GT(world.FoodCount, 0);
    EXPECT_NE(amount, ((3.0 * 0.3 + 1.0) / 4.0) * ((kPi * h) * h)) << side << ": no case";
    for (int f = 0; f < world.FoodCount; ++f) {
      ASSERT_EQ(world.Foods[f].Amount, amount) << side << " source " << f;
    }
  }
}

// Start-up and New compute a cell's side alike: the single-precision quotient.
TEST(WrittenArithmetic, StartupCellSizeAndSeedAmountAreTheNewCommandsOnes) {
  World world = StartupWorld();
  ASSERT_EQ(world.GridX, 30);
  const double startup = world.CellSize;
  // In single precision the quotient is about 66.666664, which differs from the double 2000.0 /
  // 30.0, so a switch to double arithmetic would show here.
  EXPECT_EQ(startup, static_cast<double>(2000.0f / 30.0f));
  const double quarter = startup / 4.0;
  EXPECT_EQ(world.SeedAmount, kPi * (quarter * quarter) * 10.0);
  ants::SeededRandomSource random(1);
  ASSERT_TRUE(CreateWorld(world, Inputs("30", "30"), random).Created);
  EXPECT_EQ(world.CellSize, startup);
}

TEST(CreateWorld, SetsScaleAndSizesFromTheInputs) {
  World world = StartupWorld();
  ants::SeededRandomSource random(7);
  NewWorldInputs inputs = Inputs("25.5", "25.5", "2");
  inputs.LifeSpanSlider = 40;
  ASSERT_TRUE(CreateWorld(world, inputs, random).Created);
  EXPECT_EQ(world.GridX, 26);  // 25.5 rounds to the even 26
  EXPECT_DOUBLE_EQ(world.CellSize, static_cast<double>(2000.0f / 26.0f));
  EXPECT_EQ(world.WorkerLengthUnits, 113);  // 2 x 56.7 = 113.4
  EXPECT_EQ(world.QueenSize, RoundToInt16(world.CellSize / 2 * 10));
  EXPECT_EQ(world.Settings.LifeSpan, 40);
  // The slider's 40 becomes a factor of 40 / 100. Slot 0 holds the queen, so slot 1 is the first
  // worker.
  EXPECT_EQ(world.Nests[0].Ants[1].LifeFactor, 0.4);
  EXPECT_EQ(world.ShowOdor, 0);
  EXPECT_EQ(world.ShowAnts, 1);
  EXPECT_EQ(world.ZoomX, 10.0);
}

TEST(CreateWorld, LeavesNothingOfThePreviousWorld) {
  World world = StartupWorld();
  world.Settings.FoodRate = 50;
  ants::SeededRandomSource random(3);
  ASSERT_TRUE(CreateWorld(world, Inputs("10", "10"), random).Created);
  // Each of these marks would show if CreateWorld reused old state. Cell (2, 2) lies inside both
  // the 10 x 10 and the 12 x 12 grid, so a leftover odour could be seen there.
  world.Nests[0].FoodStock = 99;
  world.Grid(2, 2).Odor = -40;
  world.Objects.push_back(WorldObject{});
  world.ObjectCount = 1;
  world.Population = 77;
  world.Tool = Tool::Brick;

  world.Settings.FoodRate = 0;
  ASSERT_TRUE(CreateWorld(world, Inputs("12", "12"), random).Created);
  EXPECT_EQ(world.NestCount, 1);
  EXPECT_EQ(world.Nests[0].FoodStock, 0.0);
  EXPECT_EQ(world.Population, 30);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.ObjectCount, 0);
  EXPECT_EQ(world.Objects.size(), 1u);
  EXPECT_EQ(world.Grid(2, 2).Odor, 0.0);
  EXPECT_EQ(world.Grid.Width(), 12);
  EXPECT_EQ(world.Tool, Tool::Brick);  // the selected tool survives
}

TEST(CreateWorld, RefusedSizesKeepThePreviousWorld) {
  World world = StartupWorld();
  ants::SeededRandomSource random(5);
  ASSERT_TRUE(CreateWorld(world, Inputs("8", "6"), random).Created);
  world.Grid(3, 3).Odor = 12;
  world.Running = true;
  world.ZoomX = 14;
  const int16_t population = world.Population;

  const struct {
    const char* x;
    const char* y;
  } refused[] = {{"-1", "-1"},       {"32767", "32767"}, {"2049", "2048"}, {"3000", "3000"},
                 {"1", "0"},         {"5", "x"},         {"5", ""},        {"1e12", "1e12"},
                 {"40000", "40000"}, {"-0.6", "-0.6"}};
  // Some cases break the limit on a side and others only the limit on the number of cells, as 2049
  // x 2048 does by 2048 cells. A size of -0.6 rounds to -1.
  for (const auto& c : refused) {
    // An empty script and Taken() at 0 show that sizes are checked before any number is drawn.
    testing::ScriptedRandomSource noDraws;
    const NewWorldResult result = CreateWorld(world, Inputs(c.x, c.y), noDraws);
    EXPECT_FALSE(result.Created) << c.x << " x " << c.y;
    EXPECT_NE(result.Message.find("32766"), std::string::npos);
    EXPECT_NE(result.Message.find("2048 x 2048"), std::string::npos);
    EXPECT_EQ(noDraws.Taken(), 0u);
  }
  EXPECT_EQ(world.GridX, 8);
  EXPECT_EQ(world.GridY, 6);
  EXPECT_EQ(world.Grid(3, 3).Odor, 12);
  EXPECT_TRUE(world.Running);
  EXPECT_EQ(world.ZoomX, 14);
  EXPECT_EQ(world.Population, population);

  // The bounds themselves are accepted.
  EXPECT_TRUE(CreateWorld(world, Inputs("2048", "2048"), random).Created);
  // A long, narrow world passes because its 32766 cells stay far below 2048 x 2048; its nest
  // stands in column 32766 / 2 = 16383.
  EXPECT_TRUE(CreateWorld(world, Inputs("32766", "1"), random).Created);
  EXPECT_EQ(world.Nests[0].CellX, 16383);
}

// A width that is not a number keeps both old sides, whatever the height says here, whereas a
// valid width with a height of "x" is refused above.
TEST(CreateWorld, NonNumericWidthKeepsTheCurrentSize) {
  World world = StartupWorld();
  ants::SeededRandomSource random(9);
  ASSERT_TRUE(CreateWorld(world, Inputs("12", "9"), random).Created);
  ASSERT_TRUE(CreateWorld(world, Inputs("abc", "abc"), random).Created);
  EXPECT_EQ(world.GridX, 12);
  EXPECT_EQ(world.GridY, 9);
}

}  // namespace
}  // namespace ants
