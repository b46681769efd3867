/*
 * Checks how the birth phase turns a nest's food stock into new ants. Each test builds a small
 * running world, sets the stock in bites, scripts the random draws and runs BirthPhase once. It
 * then compares the nest's slots and stock, and often the population and the cell's count, with
 * values worked out by hand. Each birth takes four draws in a fixed order, so a script must list
 * them in that order, birth after birth.
 */
#include "simulation/births.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/numbers.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::ScriptedRandomSource;

// A 5 x 5 world of 400-unit cells, running, with a nest on (3, 3) whose workers are
// 160 size units (16 world units) long, and its queen.
World BirthWorld(double workerLength = 160.0, int gridX = 5, int gridY = 5, int column = 3,
                 int row = 3) {
  World world = testing::EmptyWorld(gridX, gridY);
  world.Running = true;
  testing::AddBareNest(world, column, row, "1010101010101010", workerLength, 200.0);
  // The queen has to be the first ant added, because slot 0 is the queen's. She stands 20 units
  // off the nest's centre, still inside its 400-unit cell.
  testing::AddLivingAnt(world, 0, world.Nests[0].X + 20, world.Nests[0].Y);
  return world;
}

TEST(BirthPhase, ThreeAndAHalfBitesGiveThreeWorkers) {
  World world = BirthWorld();
  Nest& nest = world.Nests[0];
  // A life span of 40 reaches the newborn as a LifeFactor of 0.4.
  nest.LifeSpan = 40;
  nest.FoodStock = 3.5 * nest.Bite;
  // The spare slot holds what a cleared corpse left there.
  nest.Ants[1].LifeFactor = 0.37;
  nest.Ants[1].Load = 99;
  nest.Ants[1].Turn = 1.5;
  // Per birth: vitality, then the head's side, offset and vertical side.
  ScriptedRandomSource random({0.0, 0.1, 0.5, 0.9,  //
                               0.5, 0.9, 0.0, 0.1,  //
                               0.99, 0.6, 0.75, 0.4});
  BirthPhase(world, random);
  EXPECT_EQ(random.Left(), 0u);

  // Fatal on failure, since the loop below reads slots 1 to 3.
  ASSERT_EQ(nest.AntCount, 4);
  // One slot more than AntCount: the queen, three newborns and a spare at the end.
  EXPECT_EQ(nest.Ants.size(), 5u);
  EXPECT_NEAR(nest.FoodStock, 0.5 * nest.Bite, 1e-9);
  EXPECT_EQ(world.Population, 4);
  EXPECT_EQ(world.Grid(3, 3).AntCount, 4);
  const double length = 16.0;
  const double r[] = {0.0, 0.5, 0.99};
  // A side draw of 0.1 points left and 0.9 or 0.6 right, and the next draw scales the length: -0.5
  // * 16 = -8, then 0, then 0.75 * 16 = 12.
  const double offsets[] = {-0.5 * length, 0.0, 0.75 * length};
  const double vertical[] = {1.0, -1.0, -1.0};
  for (int i = 1; i <= 3; ++i) {
    const Ant& ant = nest.Ants[i];
    EXPECT_EQ(ant.TailX, nest.X) << i;
    EXPECT_EQ(ant.TailY, nest.Y) << i;
    EXPECT_DOUBLE_EQ(ant.HeadX - nest.X, offsets[i - 1]) << i;
    // The tail sits on the nest and the body has a fixed length, so the horizontal offset settles
    // the vertical one: for -8 it is sqrt(256 - 64), about 13.86.
    EXPECT_NEAR(ant.HeadY - nest.Y,
                vertical[i - 1] * std::sqrt(length * length - offsets[i - 1] * offsets[i - 1]),
                1e-9)
        << i;
    EXPECT_NEAR(std::hypot(ant.HeadX - ant.TailX, ant.HeadY - ant.TailY), length, 1e-9) << i;
    // For a draw of 0 this is floor(80424.77 * 0.9) = 72382. The draw moves vitality only between
    // 90 and 100 percent of pi times the squared length.
    EXPECT_EQ(ant.Vitality, std::floor(3.1415926 * 160.0 * 160.0 * (0.1 * r[i - 1] + 0.9))) << i;
    EXPECT_EQ(ant.Size, nest.WorkerLength) << i;
    EXPECT_EQ(ant.LifeFactor, 0.4) << i;  // the nest's life span, never a stale value
    EXPECT_EQ(ant.Load, 0) << i;
    EXPECT_EQ(ant.Turn, 0) << i;
    EXPECT_EQ(ant.Colour, nest.Colour) << i;
    EXPECT_EQ(ant.CellX, 3) << i;
    EXPECT_EQ(ant.CellY, 3) << i;
  }
  EXPECT_EQ(testing::BreachReport(world), "");
}

// A newborn's head offset and vitality are the products as written, left to right
// with the square first: ((s1 r2) length) / zoom and (pi size^2) (0.1 r + 0.9). The
// draws are ones where another order gives another bit, or another whole vitality.
TEST(BirthPhase, NewbornsFollowTheWrittenArithmetic) {
  const double length = 0.1 * kSizeUnitsPerMillimetre;
  World world = BirthWorld(length);
  Nest& nest = world.Nests[0];
  nest.FoodStock = nest.Bite;
  const double r = 0.40605734668661414;
  const double r2 = 0.25148;
  ScriptedRandomSource random({r, 0.9, r2, 0.1});
  BirthPhase(world, random);
  ASSERT_EQ(nest.AntCount, 2);
  const Ant& born = nest.Ants[1];
  const double headX = nest.X + ((1.0 * r2) * length) / world.RefZoomX;
  EXPECT_EQ(born.HeadX, headX);
  // Guards the test itself: if both orders gave the same double, the check above would pass for
  // either and prove nothing.
  EXPECT_NE(headX, nest.X + 1.0 * r2 * (length / world.RefZoomX)) << "no case for the order";
  const double vitality = std::floor((kPi * (length * length)) * (0.1 * r + 0.9));
  EXPECT_EQ(born.Vitality, vitality);
  EXPECT_NE(vitality, std::floor(kPi * length * length * (0.1 * r + 0.9))) << "no case";
}

// A stock equal to the bite is enough for a birth. Taking the bite from an equal stock leaves
// exactly 0, so no tolerance is needed.
TEST(BirthPhase, ExactlyOneBiteGivesOneWorkerAndLeavesNothing) {
  World world = BirthWorld();
  world.Nests[0].FoodStock = world.Nests[0].Bite;
  ScriptedRandomSource random({0.5, 0.5, 0.5, 0.5});
  BirthPhase(world, random);
  EXPECT_EQ(world.Nests[0].AntCount, 2);
  EXPECT_EQ(world.Nests[0].FoodStock, 0);
}

TEST(BirthPhase, NothingIsBornWhileTheRulesForbidIt) {
  struct Case {
    const char* name;
    void (*prepare)(World&);
  };
  const Case cases[] = {
      {"paused", [](World& w) { w.Running = false; }},
      {"the queen is dead", [](World& w) { w.Nests[0].Ants[0].Vitality = 0; }},
      {"a bite of 0 would breed for ever",
       [](World& w) {
         w.Nests[0].WorkerLength = 0;
         w.Nests[0].Bite = 0;
       }},
      {"the population counter is full", [](World& w) { w.Population = 32767; }},
      {"the nest's ant counter is full",
       [](World& w) {
         Nest& nest = w.Nests[0];
         // 32767 ants plus the spare slot.
         nest.Ants.resize(32768, nest.Ants[0]);
         nest.AntCount = 32767;
       }},
  };
  for (const Case& c : cases) {
    World world = BirthWorld();
    // Set before prepare runs, so the case with a bite of 0 still has a positive stock, which
    // subtracting 0 would never use up.
    world.Nests[0].FoodStock = 2.5 * world.Nests[0].Bite;
    c.prepare(world);
    // Read after prepare, because a case may change the ant count itself.
    const int ants = world.Nests[0].AntCount;
    const double stock = world.Nests[0].FoodStock;
    ScriptedRandomSource random;
    BirthPhase(world, random);
    EXPECT_EQ(world.Nests[0].AntCount, ants) << c.name;
    EXPECT_EQ(world.Nests[0].FoodStock, stock) << c.name;  // the stock waits
  }
}

TEST(BirthPhase, BirthsStopWhenTheCounterFillsAndTheRestWaits) {
  World world = BirthWorld();
  // Leaves room for one more ant, although the stock of three bites would pay for three. One is
  // born and two bites stay.
  world.Population = 32766;
  world.Grid(3, 3).AntCount = 0;  // only the counter matters here
  Nest& nest = world.Nests[0];
  nest.FoodStock = 3 * nest.Bite;
  ScriptedRandomSource random({0.5, 0.5, 0.5, 0.5});
  BirthPhase(world, random);
  EXPECT_EQ(world.Population, 32767);
  EXPECT_EQ(nest.AntCount, 2);
  EXPECT_NEAR(nest.FoodStock, 2 * nest.Bite, 1e-9);
}

TEST(BirthPhase, ALongNewbornBeyondTheEdgeIsCountedInTheNearestInteriorCell) {
  struct Case {
    const char* name;
    std::vector<double> draws;
    int column, row;
  };
  // A 3 x 2 grid of 666.7-unit cells, the nest on (1, 1) with its centre at 333.3,
  // workers 1000 world units long.
  const Case cases[] = {
      {"beyond the left and top edges", {0.5, 0.1, 0.9, 0.1}, 1, 1},
      {"beyond the bottom edge", {0.5, 0.9, 0.1, 0.9}, 1, 2},
      {"inside, in the next cell", {0.5, 0.9, 0.9, 0.1}, 2, 1},
  };
  // In the first case the head lies at 333.3 - 900 = -566.7 across and 333.3 - 435.9 = -102.6
  // down, outside both edges, so the ant is counted in cell (1, 1).
  for (const Case& c : cases) {
    World world = BirthWorld(10000.0, 3, 2, 1, 1);
    world.Nests[0].FoodStock = world.Nests[0].Bite;
    ScriptedRandomSource random(c.draws);
    BirthPhase(world, random);
    const Ant& newborn = world.Nests[0].Ants[1];
    EXPECT_EQ(newborn.CellX, c.column) << c.name;
    EXPECT_EQ(newborn.CellY, c.row) << c.name;
    // The queen already stands in (1, 1), so a newborn there makes two; in another cell it is
    // alone.
    EXPECT_EQ(world.Grid(c.column, c.row).AntCount, c.column == 1 && c.row == 1 ? 2 : 1) << c.name;
    EXPECT_EQ(testing::BreachReport(world), "") << c.name;
  }
}

TEST(BirthPhase, AnAntBornDeadIsNeverCounted) {
  // Workers 0.5 size units long: a vitality of Floor(pi 0.25 (0.9 + 0.1 r)) = 0.
  World world = BirthWorld(0.5);
  world.Nests[0].FoodStock = world.Nests[0].Bite;
  ScriptedRandomSource random({0.5, 0.5, 0.5, 0.5});
  BirthPhase(world, random);
  // A dead newborn still takes a slot and uses up its bite. AntCount therefore includes it, while
  // the population and the cell's count cover only the living queen.
  EXPECT_EQ(world.Nests[0].AntCount, 2);
  EXPECT_EQ(world.Nests[0].Ants[1].Vitality, 0);
  EXPECT_EQ(world.Population, 1);
  EXPECT_EQ(world.Grid(3, 3).AntCount, 1);
  EXPECT_EQ(testing::BreachReport(world), "");
}

}  // namespace
}  // namespace ants
