// The parts of the tick that may run on several threads: one world ticked on one
// thread and on four, from one seed, compared whole after every tick.

#include <gtest/gtest.h>

#include <string>

#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

// 64 colonies of 260 on a 96 x 96 grid, eight to a side two cells apart, with
// food on a twentieth of the cells: enough ants for the bucket build and the fight
// search to split into four parts, and fights along every border.
World CrowdedWorld() {
  World world;
  LoadStartupState(world);
  SeededRandomSource random(5);
  world.Settings.AntSizeMM = 1.0;
  world.Settings.FoodRate = 5;
  world.Settings.AntsPerNest = 260;
  world.Settings.LifeSpan = 70;
  NewWorldInputs inputs;
  inputs.GridDimXText = inputs.GridDimYText = "96";
  inputs.AntSizeText = "1";
  inputs.LifeSpanSlider = 70;
  world.CurCellX = world.CurCellY = 40;
  EXPECT_TRUE(CreateWorld(world, inputs, random).Created);
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      if (i == 0 && j == 0) continue;  // the New command's nest
      world.CurCellX = static_cast<int16_t>(40 + 2 * i);
      world.CurCellY = static_cast<int16_t>(40 + 2 * j);
      EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
    }
  }
  world.ShowAnts = 0;  // attacked ants stay red, so the run can tell fights happened
  world.Running = true;
  return world;
}

TEST(ThreadCounts, OneAndFourThreadsGiveTheSameWorldAfterEveryTick) {
  World one = CrowdedWorld();
  World four = one;
  ASSERT_GE(one.Population, 4 * 4096) << "too few ants to split the work";
  SeededRandomSource oneRandom(3);
  SeededRandomSource fourRandom(3);
  TickHooks oneThread;
  TickHooks fourThreads;
  fourThreads.Threads = 4;
  for (int tick = 1; tick <= 40; ++tick) {
    Tick(one, oneRandom, oneThread);
    Tick(four, fourRandom, fourThreads);
    ASSERT_EQ(testing::FirstDifference(one, four), "") << "after tick " << tick;
    ASSERT_EQ(oneRandom.State(), fourRandom.State()) << "draws diverged at tick " << tick;
  }
  int attacked = 0;
  for (const Nest& nest : one.Nests) {
    for (int i = 0; i < nest.AntCount; ++i) attacked += nest.Ants[i].Colour == Rgb(255, 0, 0);
  }
  EXPECT_GT(attacked, 0);
}

}  // namespace
}  // namespace ants
