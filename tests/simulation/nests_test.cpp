/*
 * Founds nests through AddNest in small worlds and checks both the outcome it returns and the
 * state it leaves. A founding places a queen and workers around the centre of the cell given by
 * CurCellX and CurCellY, then raises the nest, population and cell counts. Randomness comes from a
 * script consumed strictly in order: sixteen draws for the odour code, then four per ant. A
 * changed number or order of draws in AddNest therefore breaks these scripts.
 */
#include "simulation/nests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/world_queries.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

std::vector<double> CodeDraws() {
  return std::vector<double>(16, 0.75);
}  // "111...1"

// A 30 x 30 world with cell size 2000/30 and a queen of half a cell (333 units).
World NestWorld() {
  World world = testing::EmptyWorld(30, 30);
  // Head and tail lie a tenth of Size apart, so 333 gives 33.3 units, half of a 66.7-unit cell.
  world.QueenSize = 333;
  world.AntArea = 1.0;
  world.CurCellX = 15;
  world.CurCellY = 15;
  return world;
}

TEST(AddNest, FoundsQueenAndWorkersAroundTheNestCentre) {
  World world = NestWorld();
  world.Settings.AntsPerNest = 3;
  testing::ScriptedRandomSource random(CodeDraws());
  // queen: r1 < 0.5 (left), r2, r3 >= 0.5 (below), r4; two workers likewise.
  random.Add({0.2, 0.6, 0.7, 0.0,           //
              0.8, 1.0 - 1e-12, 0.1, 0.99,  //
              0.4, 0.0, 0.3, 0.5});
  ASSERT_EQ(AddNest(world, random), NestFounding::Founded);
  EXPECT_EQ(random.Left(), 0u);
  EXPECT_EQ(random.Reseeds(), 1);  // the odour code re-seeds

  ASSERT_EQ(world.NestCount, 1);
  const Nest& nest = world.Nests[0];
  EXPECT_EQ(nest.Name, "NEST_0");
  EXPECT_EQ(nest.OdorCode.Text(), "1111111111111111");
  // Cells count from one, so the middle of cell 15 is 14.5 cells from the edge, about 966.7.
  const double centre = 14.5 * world.CellSize;
  EXPECT_DOUBLE_EQ(nest.X, centre);
  EXPECT_DOUBLE_EQ(nest.Y, centre);
  EXPECT_DOUBLE_EQ(nest.WorkerLength, 3.0 * 56.7);
  EXPECT_DOUBLE_EQ(nest.Bite, 3.1415926 * std::pow(3.0 * 56.7 / 4.0, 2));
  ASSERT_EQ(nest.Ants.size(), 4u);  // three ants and the spare slot

  const Ant& queen = nest.Ants[0];
  // The queen is anchored by her tail, the workers below by their heads.
  EXPECT_EQ(queen.TailX, centre);
  EXPECT_EQ(queen.TailY, centre);
  // With r2 = 0.6 the head goes 19.98 units left; the remaining offset is sqrt(33.3^2 - 19.98^2) =
  // 26.64 downwards.
  EXPECT_DOUBLE_EQ(queen.HeadX, centre - 0.6 * 33.3);
  EXPECT_GT(queen.HeadY, centre);
  EXPECT_DOUBLE_EQ(queen.Vitality, std::floor(333.0 * 333.0 * 3.1415926 * 0.9));
  for (int i = 1; i < 3; ++i) {
    const Ant& worker = nest.Ants[i];
    EXPECT_EQ(worker.HeadX, centre);
    EXPECT_EQ(worker.HeadY, centre);
    EXPECT_EQ(worker.Size, nest.WorkerLength);
  }
  EXPECT_LT(nest.Ants[2].TailY, centre);  // r3 = 0.3: above
  for (int i = 0; i < 3; ++i) {
    const Ant& ant = nest.Ants[i];
    EXPECT_NEAR(std::hypot(ant.HeadX - ant.TailX, ant.HeadY - ant.TailY), ant.Size / 10.0, 1e-9);
    EXPECT_FALSE(std::isnan(ant.HeadY) || std::isnan(ant.TailY));
    EXPECT_EQ(ant.CellX, 15);
    EXPECT_EQ(ant.CellY, 15);
    EXPECT_EQ(ant.LifeFactor, 1.0);
  }
  // A full-length offset (r2 ~ 1) puts the tail on the circle's edge, never NaN.
  EXPECT_NEAR(nest.Ants[1].TailY, centre, 1e-3);
  EXPECT_EQ(world.Population, 3);
  EXPECT_EQ(world.Grid(15, 15).AntCount, 3);
}

TEST(AddNest, NamesFollowTheIndexAndOneAntKeepsASpareSlot) {
  World world = NestWorld();
  world.Settings.AntsPerNest = 1;
  for (int n = 0; n < 3; ++n) {
    world.CurCellX = static_cast<int16_t>(5 + n);
    testing::ScriptedRandomSource random(CodeDraws());
    random.Add({0.5, 0.5, 0.5, 0.5});
    ASSERT_EQ(AddNest(world, random), NestFounding::Founded);
  }
  EXPECT_EQ(world.Nests[2].Name, "NEST_2");
  EXPECT_EQ(world.Nests[0].Ants.size(), 2u);
  // The spare slot is zeroed and lies beyond AntCount, so loops over ants must stop at AntCount,
  // not at the vector's size.
  EXPECT_EQ(world.Nests[0].Ants[1].Vitality, 0.0);
  EXPECT_EQ(world.Nests[0].Ants[1].Size, 0.0);
}

TEST(AddNest, AntsCreatedDeadAreNotCountedAlive) {
  World world = NestWorld();
  world.QueenSize = 0;  // a queen of size 0 has vitality 0
  world.Settings.AntsPerNest = 2;
  testing::ScriptedRandomSource random(CodeDraws());
  random.Add({0.1, 0.2, 0.3, 0.4, 0.1, 0.2, 0.3, 0.4});
  ASSERT_EQ(AddNest(world, random), NestFounding::Founded);
  const Nest& nest = world.Nests[0];
  EXPECT_EQ(nest.AntCount, 2);  // the corpse keeps its slot until cleared
  EXPECT_EQ(nest.Ants[0].Vitality, 0.0);
  EXPECT_EQ(nest.Ants[0].HeadX, nest.Ants[0].TailX);
  EXPECT_GT(nest.Ants[1].Vitality, 0.0);
  // AntCount counts occupied slots, while Population and the cell's count take only the living.
  EXPECT_EQ(world.Population, 1);
  EXPECT_EQ(world.Grid(15, 15).AntCount, 1);
}

TEST(AddNest, RefusesToPassTheCounterLimits) {
  World world = NestWorld();
  world.Settings.AntsPerNest = 30;
  // Thirty more ants would make 32768, one past the largest int16_t.
  world.Population = 32767 - 29;
  testing::ScriptedRandomSource random;
  EXPECT_EQ(AddNest(world, random), NestFounding::TooManyAnts);
  EXPECT_EQ(world.NestCount, 0);
  EXPECT_EQ(world.Population, 32767 - 29);
  // The refusal comes before the first draw, so an empty script is enough.
  EXPECT_EQ(random.Taken(), 0u);
  EXPECT_NE(NestFoundingMessage(NestFounding::TooManyAnts).find("32767"), std::string::npos);

  // Room for the thirty ants again, leaving the nest limit as the only ground for refusal.
  world.Population = 0;
  world.NestCount = 32767;
  EXPECT_EQ(AddNest(world, random), NestFounding::TooManyNests);
  EXPECT_EQ(world.NestCount, 32767);
}

}  // namespace
}  // namespace ants
