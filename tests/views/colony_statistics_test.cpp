#include "views/colony_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "simulation/random_source.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"
#include "views/statistics_csv.h"

namespace ants {
namespace {

const char* const kCodeA = "1010101010101010";
const char* const kCodeB = "0110011001100110";

const ColonySample& Latest(const ColonyHistory& colony) {
  return colony.Samples.At(colony.Samples.Size() - 1);
}

// Two colonies on a 5 x 5 grid: A with three living ants and a corpse, B with two,
// some of them loaded, and two heaps of food.
World TwoColonies() {
  World world = testing::EmptyWorld(5, 5);
  const int a = testing::AddBareNest(world, 2, 2, kCodeA);
  const int b = testing::AddBareNest(world, 4, 4, kCodeB);
  world.Nests[b].Colour = Rgb(10, 20, 30);
  for (int i = 0; i < 3; ++i) testing::AddLivingAnt(world, a, 500.0, 500.0);
  testing::AddLivingAnt(world, a, 500.0, 500.0, 0.0);
  world.Nests[a].Ants[1].Load = 5.0;
  world.Nests[a].Ants[3].Load = 100.0;  // a corpse carries nothing that counts
  for (int i = 0; i < 2; ++i) testing::AddLivingAnt(world, b, 1700.0, 1700.0);
  world.Nests[b].Ants[1].Load = 2.0;
  world.Nests[a].FoodStock = 7.0;
  world.Nests[b].FoodStock = 1.0;
  world.Foods.assign(3, FoodSource{});
  world.Foods[0].Amount = 100.0;
  world.Foods[1].Amount = 50.0;
  world.FoodCount = 2;
  return world;
}

// Removes a nest the way colony upkeep does: the last record moves into its slot.
void RemoveNest(World& world, int index) {
  for (int i = 0; i < world.Nests[index].AntCount; ++i) {
    if (world.Nests[index].Ants[i].Vitality > 0.0) --world.Population;
  }
  world.Nests[index] = world.Nests[world.NestCount - 1];
  world.Nests.pop_back();
  --world.NestCount;
}

TEST(ColonyStatistics, SamplesEachColonyAndTheWorld) {
  World world = TwoColonies();
  ColonyStatistics statistics;
  statistics.Sample(world);

  ASSERT_EQ(statistics.WorldSamples().Size(), 1u);
  const WorldSample& sample = statistics.WorldSamples().At(0);
  EXPECT_EQ(sample.Tick, 1);
  EXPECT_EQ(sample.Population, 5);
  EXPECT_DOUBLE_EQ(sample.TerrainFood, 150.0);
  EXPECT_DOUBLE_EQ(sample.CarriedFood, 7.0);

  const std::vector<ColonyHistory>& colonies = statistics.Colonies();
  ASSERT_EQ(colonies.size(), 2u);
  EXPECT_EQ(colonies[0].Number, 1);
  EXPECT_EQ(Latest(colonies[0]).Population, 3.0f);
  EXPECT_EQ(Latest(colonies[0]).FoodStock, 7.0f);
  EXPECT_EQ(colonies[1].Number, 2);
  EXPECT_EQ(Latest(colonies[1]).Population, 2.0f);
  EXPECT_EQ(Latest(colonies[1]).FoodStock, 1.0f);
  EXPECT_EQ(colonies[1].Colour, Rgb(10, 20, 30));
}

TEST(ColonyStatistics, ColoniesKeepTheirLinesWhenTheNestListMoves) {
  World world = TwoColonies();
  ColonyStatistics statistics;
  statistics.Sample(world);
  // A dies; B's record moves into slot 0 and must go on with B's line.
  RemoveNest(world, 0);
  world.Nests[0].FoodStock = 4.0;
  statistics.Sample(world);

  const std::vector<ColonyHistory>& colonies = statistics.Colonies();
  ASSERT_EQ(colonies.size(), 2u);
  EXPECT_FALSE(colonies[0].Alive);
  EXPECT_EQ(colonies[0].Samples.Size(), 1u);  // A's line ends where A died
  EXPECT_EQ(colonies[0].LastTick, 1);
  EXPECT_TRUE(colonies[1].Alive);
  ASSERT_EQ(colonies[1].Samples.Size(), 2u);
  EXPECT_EQ(colonies[1].FirstTick(), 1);
  EXPECT_EQ(Latest(colonies[1]).FoodStock, 4.0f);
  EXPECT_EQ(statistics.WorldSamples().At(1).Population, 2);

  // A new nest on A's cell, even with A's code, is a new colony with a line of its own.
  statistics.Sample(world);
  testing::AddBareNest(world, 2, 2, kCodeA);
  statistics.Sample(world);
  ASSERT_EQ(statistics.Colonies().size(), 3u);
  EXPECT_EQ(statistics.Colonies()[2].Number, 3);
  EXPECT_EQ(statistics.Colonies()[2].FirstTick(), 4);
  EXPECT_EQ(statistics.Colonies()[1].Samples.Size(), 4u);
}

TEST(ColonyStatistics, HistoryIsBoundedAndForgetsDeadColoniesWithIt) {
  World world = TwoColonies();
  ColonyStatistics statistics;
  const auto length = static_cast<int>(ColonyStatistics::kHistoryLength);
  for (int tick = 0; tick < length + 5; ++tick) statistics.Sample(world);
  EXPECT_EQ(statistics.WorldSamples().Size(), ColonyStatistics::kHistoryLength);
  EXPECT_EQ(statistics.WorldSamples().At(0).Tick, 6);
  EXPECT_EQ(statistics.Colonies()[0].Samples.Size(), ColonyStatistics::kHistoryLength);
  EXPECT_EQ(statistics.Colonies()[0].FirstTick(), 6);

  // A dies at tick length + 5; its line stays until that tick leaves the history.
  RemoveNest(world, 0);
  for (int tick = 0; tick < length - 1; ++tick) statistics.Sample(world);
  EXPECT_EQ(statistics.Colonies().size(), 2u);
  statistics.Sample(world);
  ASSERT_EQ(statistics.Colonies().size(), 1u);
  EXPECT_EQ(statistics.Colonies()[0].Number, 2);
  EXPECT_TRUE(statistics.Colonies()[0].Alive);
}

// A line holds exactly its history, not the vector's next power of two.
TEST(ColonyStatistics, AFullLineHoldsExactlyItsHistory) {
  World world = TwoColonies();
  ColonyStatistics statistics;
  for (std::size_t tick = 0; tick < ColonyStatistics::kHistoryLength; ++tick) {
    statistics.Sample(world);
  }
  const std::size_t full = ColonyStatistics::kHistoryLength * sizeof(ColonySample);
  for (const ColonyHistory& colony : statistics.Colonies()) {
    EXPECT_EQ(colony.Samples.MemoryBytes(), full) << colony.Number;
  }
}

// A thousand nests living for the whole history would take 80 MB of lines: the
// oldest go, and the memory stays within the bound.
TEST(ColonyStatistics, ManyColoniesStayWithinTheMemoryBound) {
  World world = testing::EmptyWorld(40, 40);
  for (int n = 0; n < 1000; ++n) {
    const int nest = testing::AddBareNest(world, n % 40 + 1, n / 40 + 1, kCodeA);
    testing::AddLivingAnt(world, nest, world.Nests[nest].X, world.Nests[nest].Y);
  }
  ColonyStatistics statistics;
  std::size_t most = 0;
  for (std::size_t tick = 0; tick < ColonyStatistics::kHistoryLength; ++tick) {
    statistics.Sample(world);
    most = std::max(most, statistics.ColonyMemoryBytes());
  }
  EXPECT_LE(most, ColonyStatistics::kMemoryLimitBytes);
  EXPECT_GT(statistics.DroppedLines(), 0);
  // The oldest went first: the lines kept are numbered on from the first kept.
  const std::vector<ColonyHistory>& colonies = statistics.Colonies();
  ASSERT_FALSE(colonies.empty());
  for (std::size_t index = 1; index < colonies.size(); ++index) {
    EXPECT_LT(colonies[index - 1].Number, colonies[index].Number);
  }
  EXPECT_EQ(colonies.front().Number, statistics.DroppedLines() + 1);
  // Every living nest is still followed, if only by a newer line.
  for (const ColonyHistory& colony : colonies) EXPECT_TRUE(colony.Alive) << colony.Number;
}

TEST(ColonyStatistics, NestsFoundedAndRemovedDropTheOldestLinesOfATightBound) {
  World world = TwoColonies();
  ColonyStatistics statistics(std::size_t{256} << 10);
  for (int round = 0; round < 200; ++round) {
    // A nest lives for 50 samples on a cell of its own, then goes.
    const int nest = testing::AddBareNest(world, round % 5 + 1, 5, kCodeB);
    testing::AddLivingAnt(world, nest, world.Nests[nest].X, world.Nests[nest].Y);
    for (int tick = 0; tick < 50; ++tick) {
      statistics.Sample(world);
      ASSERT_LE(statistics.ColonyMemoryBytes(), std::size_t{256} << 10) << round;
    }
    RemoveNest(world, nest);
  }
  EXPECT_GT(statistics.DroppedLines(), 0);
  statistics.Clear();
  EXPECT_EQ(statistics.DroppedLines(), 0);
}

// The table the window exports and the runner streams: a colony's cells are empty
// after it died, and the later colony has no column in a table made before it.
TEST(ColonyStatistics, TableHasAColumnPerColonyAndEmptyCellsOutsideItsLife) {
  World world = TwoColonies();
  world.TraceCells = 2;  // as the cell pass left it
  ColonyStatistics statistics;
  statistics.Sample(world);
  const StatisticsTable early(statistics);
  RemoveNest(world, 0);
  world.Foods[1].Amount = 0.25;
  statistics.Sample(world);

  EXPECT_EQ(StatisticsCsv(statistics),
            "tick,population,ants_1,ants_2,food_on_terrain,food_carried,food_stock_1,"
            "food_stock_2,food_sources,trace_cells\n"
            "1,5,3,2,150,7,7,1,2,2\n"
            "2,2,,2,100.25,2,,1,2,2\n");

  testing::AddBareNest(world, 2, 2, kCodeA);
  statistics.Sample(world);
  std::string row;
  early.AppendRow(statistics, 2, row);
  EXPECT_EQ(early.Header(),
            "tick,population,ants_1,ants_2,food_on_terrain,food_carried,food_stock_1,"
            "food_stock_2,food_sources,trace_cells\n");
  EXPECT_EQ(row, "3,2,,2,100.25,2,,1,2,2\n");
}

TEST(ColonyStatistics, ClearStartsAgainFromTheFirstTick) {
  World world = TwoColonies();
  ColonyStatistics statistics;
  statistics.Sample(world);
  const uint64_t revision = statistics.Revision();
  statistics.Clear();
  EXPECT_GT(statistics.Revision(), revision);
  EXPECT_EQ(statistics.WorldSamples().Size(), 0u);
  EXPECT_TRUE(statistics.Colonies().empty());
  statistics.Sample(world);
  EXPECT_EQ(statistics.WorldSamples().At(0).Tick, 1);
  EXPECT_EQ(statistics.Colonies()[0].Number, 1);
}

TEST(ColonyStatistics, FollowsARunningWorldTickByTick) {
  World world;
  LoadStartupState(world);
  SeededRandomSource random(17);
  ASSERT_TRUE(CreateWorld(world, NewWorldInputs{}, random).Created);
  world.Running = true;
  ColonyStatistics statistics;
  const int founders = world.Population;
  int tick = 1;
  // Until food has come home and become an ant, so the lines have risen.
  for (; tick <= 3000 && world.Population <= founders; ++tick) {
    RunTimerTick(world, random, {}, 1, nullptr, &statistics);
    const WorldSample& sample = statistics.WorldSamples().At(statistics.WorldSamples().Size() - 1);
    ASSERT_EQ(sample.Tick, tick);
    ASSERT_EQ(sample.Population, world.Population);
    float colonyAnts = 0.0f;
    for (const ColonyHistory& colony : statistics.Colonies()) {
      if (colony.Alive) colonyAnts += Latest(colony).Population;
    }
    ASSERT_EQ(colonyAnts, static_cast<float>(world.Population)) << "tick " << tick;
    const ColonyHistory& first = statistics.Colonies()[0];
    ASSERT_EQ(Latest(first).FoodStock, static_cast<float>(world.Nests[0].FoodStock));
  }
  EXPECT_GT(statistics.WorldSamples().At(statistics.WorldSamples().Size() - 1).Population,
            founders);
}

}  // namespace
}  // namespace ants
