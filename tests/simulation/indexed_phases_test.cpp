// The indexed fights and pickups against their literal loops: two copies of one
// world, one per form, ticked from one seed and compared whole after every tick.

#include "simulation/indexed_phases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "simulation/colony_upkeep.h"
#include "simulation/food_phase.h"
#include "simulation/food_sources.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

struct Colony {
  int Column = 0;
  int Row = 0;
  int Ants = 0;
};

struct DifferentialCase {
  const char* Name;
  int Grid;
  const char* AntSize;  // millimetres
  int LifeSpan;
  int FoodRate;
  Colony First;
  Colony Second;
  int Ticks;
};

World MakeWorld(const DifferentialCase& setup, uint64_t seed) {
  World world;
  LoadStartupState(world);
  SeededRandomSource random(seed);
  world.Settings.AntSizeMM = NumericValue(setup.AntSize);
  world.Settings.FoodRate = static_cast<int16_t>(setup.FoodRate);
  world.Settings.AntsPerNest = static_cast<int16_t>(setup.First.Ants);
  world.CurCellX = static_cast<int16_t>(setup.First.Column);
  world.CurCellY = static_cast<int16_t>(setup.First.Row);
  NewWorldInputs inputs;
  inputs.GridDimXText = inputs.GridDimYText = std::to_string(setup.Grid);
  inputs.AntSizeText = setup.AntSize;
  inputs.LifeSpanSlider = setup.LifeSpan;
  EXPECT_TRUE(CreateWorld(world, inputs, random).Created);
  // The first nest stands in the middle cell; move the second beside it.
  world.Settings.AntsPerNest = static_cast<int16_t>(setup.Second.Ants);
  world.CurCellX = static_cast<int16_t>(setup.Second.Column);
  world.CurCellY = static_cast<int16_t>(setup.Second.Row);
  EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
  EXPECT_NE(world.Nests[0].OdorCode, world.Nests[1].OdorCode);
  // Attacked ants stay red while ants are not shown, so the run can tell that
  // fights happened.
  world.ShowAnts = 0;
  world.Running = true;
  return world;
}

void PrintTo(const DifferentialCase& setup, std::ostream* out) {
  *out << setup.Name;
}

class IndexedPhases : public ::testing::TestWithParam<DifferentialCase> {};

TEST_P(IndexedPhases, MatchTheLiteralLoopsAfterEveryTick) {
  const DifferentialCase& setup = GetParam();
  World literal = MakeWorld(setup, 7);
  World indexed = MakeWorld(setup, 7);
  literal.LiteralPhases = true;
  indexed.LiteralPhases = false;
  ASSERT_EQ(testing::FirstDifference(literal, indexed), "");

  SeededRandomSource literalRandom(11);
  SeededRandomSource indexedRandom(11);
  int ticksWithLoads = 0;
  for (int tick = 1; tick <= setup.Ticks; ++tick) {
    Tick(literal, literalRandom, {});
    Tick(indexed, indexedRandom, {});
    const std::string difference = testing::FirstDifference(literal, indexed);
    ASSERT_EQ(difference, "") << "after tick " << tick;
    ASSERT_EQ(literalRandom.Next(), indexedRandom.Next()) << "draws diverged at tick " << tick;

    bool loaded = false;
    for (const Nest& nest : literal.Nests) {
      for (int i = 0; i < nest.AntCount; ++i) loaded = loaded || nest.Ants[i].Load > 0.0;
    }
    if (loaded) ++ticksWithLoads;
  }

  // The run has to exercise both phases: ants were attacked and food was taken.
  int attacked = 0;
  for (const Nest& nest : literal.Nests) {
    for (int i = 0; i < nest.AntCount; ++i) attacked += nest.Ants[i].Colour == Rgb(255, 0, 0);
  }
  EXPECT_GT(attacked, 0);
  EXPECT_GT(ticksWithLoads, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, IndexedPhases,
    ::testing::Values(
        // Two mortal colonies side by side on middling cells, food on a tenth of the
        // cells: crowded nest cells, deaths, clearing and births.
        DifferentialCase{"CrowdedTwoColonies", 30, "3", 60, 10, {15, 15, 90}, {17, 15, 90}, 2000},
        // Ants 2.3 cells long on cells of 25 world units: reach and bodies span
        // several cells and every cell is crowded after one ant.
        DifferentialCase{"LargeAntsTinyCells", 80, "10", 100, 4, {40, 40, 70}, {42, 41, 70}, 2000}),
    [](const ::testing::TestParamInfo<DifferentialCase>& parameter) {
      return std::string(parameter.param.Name);
    });

// Ants whose heads lie far outside the world are bucketed at its edge and still met;
// an ant without a finite head meets nobody; an ant of endless size reaches every
// enemy nest's first living ant, wherever it is. Both forms agree on all of them.
TEST(IndexedFights, MatchTheLiteralScanOnOddAnts) {
  World world = testing::EmptyWorld(10, 10);
  world.Running = true;
  testing::AddBareNest(world, 10, 5, "1111000011110000");
  testing::AddBareNest(world, 10, 6, "0000111100001111");
  testing::AddBareNest(world, 2, 2, "1100110011001100");
  for (int i = 0; i < 3; ++i) testing::AddLivingAnt(world, 0, 1950.0, 900.0);
  testing::AddLivingAnt(world, 1, 1951.0, 900.0);
  // Then these four move far beyond the right edge, still counted in one cell (a
  // crowded cell holds three or more).
  for (int n = 0; n < 2; ++n) {
    for (Ant& ant : world.Nests[n].Ants) {
      ant.HeadX += 5000.0;
      ant.TailX += 5000.0;
    }
  }
  ASSERT_EQ(world.Grid(10, 5).AntCount, 4);
  // Nest 2: a queen with no finite head and two workers, one of endless size, in a
  // crowded cell far from the others.
  for (int i = 0; i < 3; ++i) testing::AddLivingAnt(world, 2, 300.0, 300.0);
  world.Nests[2].Ants[0].HeadX = std::nan("");
  world.Nests[2].Ants[2].Size = std::numeric_limits<double>::infinity();

  World literal = world;
  literal.LiteralPhases = true;
  World indexed = world;
  indexed.LiteralPhases = false;
  SeededRandomSource literalRandom(1);
  SeededRandomSource indexedRandom(1);
  FightPhase(literal, literalRandom);
  FightPhase(indexed, indexedRandom);
  EXPECT_EQ(testing::FirstDifference(literal, indexed), "");

  // The far ants fought each other; the endless one reached the first ant of nests 0
  // and 1 as well.
  EXPECT_EQ(literal.Nests[1].Ants[0].Vitality, 1.0);
  EXPECT_EQ(literal.Nests[0].Ants[0].Vitality, 1.0);
  EXPECT_EQ(literal.Nests[0].Ants[0].Colour, Rgb(255, 0, 0));
  EXPECT_EQ(literal.Nests[2].Ants[1].Vitality, world.Nests[2].Ants[1].Vitality);
}

// The pickups search the buckets the fights built, after the upkeep has moved ants
// and nests in their lists, and the food loop moves sources in its list as it
// empties them. Nest 0 ends (its queen's corpse is cleared), so nest 1 moves into
// its slot; nest 1's corpse in slot 1 is cleared, so its last ant, standing at
// source 1, moves into slot 1. Source 0 holds 1.5 bites for two takers and is
// emptied, so source 1 moves into its slot and is visited there.
TEST(IndexedPickups, FollowTheAntsAndSourcesMovedInTheirLists) {
  World world = testing::EmptyWorld(5, 5);
  world.Running = true;
  testing::AddBareNest(world, 1, 1, "1111000011110000");
  testing::AddBareNest(world, 5, 5, "0000111100001111");
  const double bite = world.Nests[1].Bite;
  testing::AddLivingAnt(world, 0, 300.0, 200.0, -bite / 4.0);  // a queen's corpse, alone
  testing::AddLivingAnt(world, 1, world.Nests[1].X + 33.3, world.Nests[1].Y, 1e6);
  testing::AddLivingAnt(world, 1, 1800.0, 1800.0, -bite / 4.0);  // a worker's corpse
  testing::AddLivingAnt(world, 1, 1000.0, 1000.0, 1e6);          // at source 0
  testing::AddLivingAnt(world, 1, 1001.0, 1000.0, 1e6);          // at source 0
  testing::AddLivingAnt(world, 1, 600.0, 1400.0, 1e6);           // at source 1
  ASSERT_TRUE(AppendFoodSource(world, 3, 3, 1, 1.5 * bite));
  ASSERT_TRUE(AppendFoodSource(world, 2, 4, 1, 3.0 * bite));

  World literal = world;
  literal.LiteralPhases = true;
  World indexed = world;
  for (World* form : {&literal, &indexed}) {
    SeededRandomSource random(1);
    FightPhase(*form, random);
    UpkeepPhase(*form, random);
    FoodPhase(*form, random, nullptr);
  }
  EXPECT_EQ(testing::FirstDifference(literal, indexed), "");

  ASSERT_EQ(literal.NestCount, 1);
  ASSERT_EQ(literal.FoodCount, 1);
  const Nest& nest = literal.Nests[0];
  EXPECT_EQ(nest.Ants[1].Load, bite);  // the ant moved from slot 4
  EXPECT_EQ(nest.Ants[2].Load, bite);
  EXPECT_EQ(nest.Ants[3].Load, 1.5 * bite - bite);
  EXPECT_EQ(literal.Foods[0].CellX, 2);
}

// A bite that is not finite leaves its victim's vitality NaN, no longer living for
// the attackers after it: the next attacker strikes the enemy nest's next ant.
TEST(IndexedFights, MatchTheLiteralScanWhenABiteIsNotFinite) {
  World world = testing::EmptyWorld(10, 10);
  world.Running = true;
  testing::AddBareNest(world, 5, 5, "1111000011110000");
  testing::AddBareNest(world, 2, 2, "0000111100001111");
  world.Nests[0].Bite = std::nan("");
  testing::AddLivingAnt(world, 1, 100.0, 100.0);  // a queen far away
  for (int i = 0; i < 3; ++i) testing::AddLivingAnt(world, 0, 1000.0, 1000.0);
  testing::AddLivingAnt(world, 1, 1001.0, 1000.0);
  testing::AddLivingAnt(world, 1, 1001.0, 1000.0);

  World literal = world;
  literal.LiteralPhases = true;
  World indexed = world;
  SeededRandomSource literalRandom(1);
  SeededRandomSource indexedRandom(1);
  FightPhase(literal, literalRandom);
  FightPhase(indexed, indexedRandom);
  EXPECT_EQ(testing::FirstDifference(literal, indexed), "");
  EXPECT_TRUE(std::isnan(literal.Nests[1].Ants[1].Vitality));
  EXPECT_TRUE(std::isnan(literal.Nests[1].Ants[2].Vitality));
}

// A bite near the largest double makes one tick of ageing infinite, so living ants
// die and are cleared in the same upkeep, after the fights bucketed them: the
// pickups that follow must not find their keys, stale, in the buckets.
TEST(IndexedPhasesHugeBite, LivingAntsClearedInOneUpkeepLeaveNoStaleKeys) {
  const DifferentialCase setup{"HugeBite", 30, "3", 20, 20, {15, 15, 60}, {16, 15, 60}, 0};
  World literal = MakeWorld(setup, 7);
  World indexed = literal;
  literal.LiteralPhases = true;
  indexed.LiteralPhases = false;
  SeededRandomSource literalRandom(11);
  SeededRandomSource indexedRandom(11);
  for (int tick = 1; tick <= 64; ++tick) {
    // The ants spread out among the food first.
    if (tick == 60) {
      for (World* world : {&literal, &indexed}) {
        for (Nest& nest : world->Nests) nest.Bite = 1e308;
      }
    }
    Tick(literal, literalRandom, {});
    Tick(indexed, indexedRandom, {});
    ASSERT_EQ(testing::FirstDifference(literal, indexed), "") << "after tick " << tick;
    ASSERT_EQ(literalRandom.Next(), indexedRandom.Next()) << "draws diverged at tick " << tick;
  }
}

}  // namespace
}  // namespace ants
