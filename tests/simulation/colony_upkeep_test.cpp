#include "simulation/colony_upkeep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/contact_rules.h"
#include "simulation/food_phase.h"
#include "simulation/food_sources.h"
#include "simulation/numbers.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::ScriptedRandomSource;

constexpr const char* kFirstCode = "1010101010101010";
constexpr const char* kSecondCode = "0101010101010101";

// A 5 x 5 world of 400-unit cells, running: nest 0 on (1, 1) and nest 1 on (5, 5),
// each with its queen at home. Workers are 170.1 size units (17.01 world units)
// long, and bite 5681.
World TwoColonies() {
  World world = testing::EmptyWorld(5, 5);
  world.Running = true;
  for (const auto& [column, code] : {std::pair{1, kFirstCode}, std::pair{5, kSecondCode}}) {
    const int nest = testing::AddBareNest(world, column, column, code);
    testing::AddLivingAnt(world, nest, world.Nests[nest].X + 33.3, world.Nests[nest].Y, 1e6);
  }
  return world;
}

Ant& AntOf(World& world, int nest, int ant) {
  return world.Nests[nest].Ants[ant];
}

// ---------------------------------------------------------------------------------
// Fights. Reach between two workers: (170.1 / 5 + 170.1 / 5) / 2 = 34 size units,
// 3.4 world units.

TEST(SegmentDistance, FromTheHeadToTheNearestPointOfTheBody) {
  Ant enemy;
  enemy.TailX = 0;
  enemy.TailY = 0;
  enemy.HeadX = 10;
  enemy.HeadY = 0;
  const struct {
    double x, y, distance;
  } cases[] = {
      {-3, 4, 5},  // behind the tail
      {13, 4, 5},  // beyond the head
      {5, 4, 4},   // beside the body
      {0, 0, 0},   // on the tail
      {10, 0, 0},  // on the head
  };
  for (const auto& c : cases) {
    Ant attacker;
    attacker.HeadX = c.x;
    attacker.HeadY = c.y;
    EXPECT_DOUBLE_EQ(SegmentDistance(attacker, enemy), c.distance) << c.x << "," << c.y;
  }
}

TEST(FightPhase, StartsOnlyFromThreeAntsInACellAndLeavesTheVictimAtOne) {
  struct Case {
    const char* name;
    double odour, odourAfter;
  };
  const Case cases[] = {{"bare ground", 0, 1}, {"a nest trace", -100, 1}, {"a food trace", 20, 21}};
  for (const Case& c : cases) {
    World world = TwoColonies();
    const int attacker = testing::AddLivingAnt(world, 0, 1000, 1000, 1e6);
    // The victim's body passes 2 units from the attacker's head; it carries food, so
    // it does not strike back.
    const int victim = testing::AddLivingAnt(world, 1, 1010, 1002, 30);
    AntOf(world, 1, victim).Load = 10;
    world.Grid(3, 3).Odor = c.odour;

    ScriptedRandomSource none;
    FightPhase(world, none);
    EXPECT_EQ(AntOf(world, 1, victim).Vitality, 30) << c.name << ": two ants never fight";

    testing::AddLivingAnt(world, 0, 1100, 1100, 1e6);  // a third ant, out of reach
    FightPhase(world, none);
    EXPECT_EQ(AntOf(world, 1, victim).Vitality, 1) << c.name;
    EXPECT_EQ(AntOf(world, 1, victim).Colour, 255) << c.name;
    EXPECT_EQ(world.Grid(3, 3).Odor, c.odourAfter) << c.name;
    EXPECT_EQ(AntOf(world, 0, attacker).Vitality, 1e6) << c.name;
    EXPECT_EQ(world.Population, 5) << c.name;  // an attack never kills
  }
}

TEST(FightPhase, EachAttackerStrikesTheFirstEnemyInReachOfEachEnemyNest) {
  World world = TwoColonies();
  const int friendly = testing::AddBareNest(world, 3, 1, kFirstCode);  // same code
  testing::AddLivingAnt(world, friendly, world.Nests[friendly].X, world.Nests[friendly].Y);
  const int third = testing::AddBareNest(world, 1, 5, "1111000011110000");
  testing::AddLivingAnt(world, third, world.Nests[third].X, world.Nests[third].Y);

  const int attacker = testing::AddLivingAnt(world, 0, 1000, 1000, 1e6);
  const int first = testing::AddLivingAnt(world, 1, 1010, 1001, 1e5);
  const int second = testing::AddLivingAnt(world, 1, 1010, 999, 1e5);
  const int friendAnt = testing::AddLivingAnt(world, friendly, 1010, 1000, 1e5);
  const int other = testing::AddLivingAnt(world, third, 1012, 1000, 1e5);
  for (const auto& [nest, ant] : {std::pair{1, first}, std::pair{1, second},
                                  std::pair{friendly, friendAnt}, std::pair{third, other}}) {
    AntOf(world, nest, ant).Load = 10;  // the enemies do not strike back
  }
  const double bite = world.Nests[0].Bite;

  ScriptedRandomSource none;
  FightPhase(world, none);
  EXPECT_EQ(AntOf(world, 1, first).Vitality, 1e5 - bite);
  EXPECT_EQ(AntOf(world, 1, second).Vitality, 1e5);
  EXPECT_EQ(AntOf(world, friendly, friendAnt).Vitality, 1e5);
  EXPECT_EQ(AntOf(world, third, other).Vitality, 1e5 - bite);
  EXPECT_EQ(world.Grid(3, 3).Odor, 2);

  // Loaded, the attacker strikes no one, yet its first enemy in reach still ends the
  // scan of that nest.
  AntOf(world, 0, attacker).Load = 10;
  FightPhase(world, none);
  EXPECT_EQ(AntOf(world, 1, first).Vitality, 1e5 - bite);
  EXPECT_EQ(AntOf(world, third, other).Vitality, 1e5 - bite);
  EXPECT_EQ(world.Grid(3, 3).Odor, 2);
}

TEST(FightPhase, AnEnemyInTheNextCellIsWithinReach) {
  World world = TwoColonies();
  testing::AddLivingAnt(world, 0, 1199, 1000, 1e6);
  testing::AddLivingAnt(world, 0, 1100, 1100, 1e6);
  testing::AddLivingAnt(world, 0, 1100, 900, 1e6);
  const int victim = testing::AddLivingAnt(world, 1, 1215, 1001, 1e5);
  ASSERT_EQ(AntOf(world, 1, victim).CellX, 4);
  ScriptedRandomSource none;
  FightPhase(world, none);
  EXPECT_EQ(AntOf(world, 1, victim).Vitality, 1e5 - world.Nests[0].Bite);
}

// ---------------------------------------------------------------------------------
// Feeding, ageing, deaths and clearing.

TEST(UpkeepPhase, FeedingAndAgeing) {
  struct Case {
    const char* name;
    double vitalityBites, loadBites, lifeFactor;
    double vitalityAfterBites, loadAfterBites;
  };
  // The hunger threshold is 5 bites; a mortal ant ages a hundredth of a bite a tick.
  const Case cases[] = {
      {"hungry, eats its whole load", 1.0, 1.5, 1.0, 2.5, 0.0},
      {"eats up to the threshold", 4.5, 1.5, 1.0, 5.0, 1.0},
      {"not hungry", 5.5, 1.5, 1.0, 5.5, 1.5},
      {"mortal: ages", 5.5, 0.0, 0.5, 5.49, 0.0},
      {"mortal and hungry: eats, then ages", 1.0, 1.0, 0.5, 1.99, 0.0},
  };
  for (const Case& c : cases) {
    World world = TwoColonies();
    const double bite = world.Nests[0].Bite;
    const int ant = testing::AddLivingAnt(world, 0, 1000, 1000, c.vitalityBites * bite);
    AntOf(world, 0, ant).Load = c.loadBites * bite;
    AntOf(world, 0, ant).LifeFactor = c.lifeFactor;
    ScriptedRandomSource none;
    UpkeepPhase(world, none);
    EXPECT_NEAR(AntOf(world, 0, ant).Vitality, c.vitalityAfterBites * bite, 1e-6) << c.name;
    EXPECT_NEAR(AntOf(world, 0, ant).Load, c.loadAfterBites * bite, 1e-6) << c.name;
  }
}

TEST(UpkeepPhase, AnImmortalAntBroughtDownToOneDiesOfAge) {
  World world = TwoColonies();
  const int ant = testing::AddLivingAnt(world, 0, 1000, 1000, 1.0);
  ScriptedRandomSource none;
  UpkeepPhase(world, none);
  EXPECT_LT(AntOf(world, 0, ant).Vitality, 0);
  EXPECT_EQ(world.Population, 2);
  EXPECT_EQ(world.Grid(3, 3).AntCount, 0);
  EXPECT_EQ(world.Nests[0].AntCount, 2);  // the corpse stays for now
  EXPECT_EQ(world.FoodCount, 0);          // it carried nothing
  EXPECT_EQ(testing::BreachReport(world), "");
}

TEST(DropLoadAsFood, RaisesTheCellsFoodOrFoundsASource) {
  struct Case {
    const char* name;
    double foodBefore;  // < 0: no source on the cell
    double load;
    std::vector<double> draws;
    double foodAfter;  // < 0: MaxFood
    int seeds;         // of the cell's source afterwards
  };
  const Case cases[] = {
      {"onto a source of 1000", 1000, 2000, {}, 3000, 4},
      {"onto bare ground", -1, 2000, {0.5}, 2000, 5},
      {"capped at a cell's capacity", -1, 1e12, {0.0}, -1, 1},
      {"nothing to drop", -1, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    World world = TwoColonies();
    if (c.foodBefore >= 0) AppendFoodSource(world, 3, 3, 4, c.foodBefore);
    ScriptedRandomSource random(c.draws);
    DropLoadAsFood(world, random, 3, 3, c.load);
    EXPECT_EQ(random.Left(), 0u) << c.name;
    const double expected = c.foodAfter < 0 ? MaxFood(world) : c.foodAfter;
    EXPECT_EQ(world.Grid(3, 3).Food, expected) << c.name;
    // The source of the cell holds the new amount after the food phase.
    world.Running = false;
    ScriptedRandomSource paused;
    FoodPhase(world, paused, nullptr);
    if (expected > 0) {
      ASSERT_EQ(world.FoodCount, 1) << c.name;
      EXPECT_EQ(world.Foods[0].Amount, expected) << c.name;
      EXPECT_EQ(world.Foods[0].Seeds, c.seeds) << c.name;
    } else {
      EXPECT_EQ(world.FoodCount, 0) << c.name;
    }
    EXPECT_EQ(testing::BreachReport(world), "") << c.name;
  }
}

TEST(UpkeepPhase, ACorpseIsClearedAbout25TicksLaterAndTheLastAntTakesItsSlot) {
  World world = TwoColonies();
  const int dying = testing::AddLivingAnt(world, 0, 1000, 1000, 1.0);
  testing::AddLivingAnt(world, 0, 1000, 1000, 2e5);
  const int last = testing::AddLivingAnt(world, 0, 1500, 1000, 3e5);
  AntOf(world, 0, dying).LifeFactor = 0.5;
  ScriptedRandomSource none;
  UpkeepPhase(world, none);  // the tick of its death
  ASSERT_LE(AntOf(world, 0, dying).Vitality, 0);
  EXPECT_EQ(world.Population, 4);

  int ticks = 0;
  while (world.Nests[0].AntCount == 4 && ticks < 100) {
    UpkeepPhase(world, none);
    ++ticks;
  }
  EXPECT_EQ(ticks, 25);
  const Nest& nest = world.Nests[0];
  ASSERT_EQ(nest.AntCount, 3);
  EXPECT_EQ(nest.Ants.size(), 4u);
  EXPECT_EQ(nest.Ants[dying].Vitality, 3e5);  // the last ant moved into the slot
  EXPECT_EQ(nest.Ants[dying].HeadX, 1500);
  EXPECT_EQ(nest.Ants[last].HeadX, 1500);  // the spare slot keeps a copy
  EXPECT_EQ(world.Population, 4);
  EXPECT_EQ(testing::BreachReport(world), "");
}

TEST(UpkeepPhase, AColonyEndsWhenItsQueensCorpseIsClearedAlone) {
  World world = TwoColonies();
  const double bite = world.Nests[0].Bite;
  // Nest 0: its queen died long ago and is the last ant; nest 1 keeps a worker.
  Ant& queen = AntOf(world, 0, 0);
  queen.Vitality = 0;
  world.Population = static_cast<int16_t>(world.Population - 1);
  world.Grid(1, 1).AntCount = 0;
  const int worker = testing::AddLivingAnt(world, 1, 1000, 1000, 1e4);
  AntOf(world, 1, worker).LifeFactor = 0.5;
  world.Grid(1, 1).Odor = -250;
  ScriptedRandomSource none;

  // Still above the clearing threshold: the nest stays.
  queen.Vitality = -bite / 4 + 2 * bite / 100 - 1e-6;
  UpkeepPhase(world, none);
  EXPECT_EQ(world.NestCount, 2);
  UpkeepPhase(world, none);
  ASSERT_EQ(world.NestCount, 1);
  EXPECT_EQ(world.Nests.size(), 1u);
  // Nest 1 moved into slot 0 and was still looked after in the same pass.
  EXPECT_EQ(world.Nests[0].OdorCode, OdorCodeValue::FromText(kSecondCode));
  EXPECT_NEAR(AntOf(world, 0, worker).Vitality, 1e4 - 2 * bite / 100, 1e-6);
  EXPECT_EQ(world.Grid(1, 1).Odor, -250);  // the cell keeps its trace
  EXPECT_EQ(testing::BreachReport(world), "");
}

TEST(UpkeepPhase, AQueensCorpseAmongWorkersStaysAndKeepsAgeing) {
  World world = TwoColonies();
  const double bite = world.Nests[0].Bite;
  testing::AddLivingAnt(world, 0, 1000, 1000, 1e4);
  AntOf(world, 0, 0).Vitality = -bite;  // far past the threshold
  world.Population = static_cast<int16_t>(world.Population - 1);
  world.Grid(1, 1).AntCount = 0;
  ScriptedRandomSource none;
  UpkeepPhase(world, none);
  EXPECT_EQ(world.NestCount, 2);
  EXPECT_EQ(world.Nests[0].AntCount, 2);
  EXPECT_NEAR(AntOf(world, 0, 0).Vitality, -bite - bite / 100, 1e-6);
}

}  // namespace
}  // namespace ants
