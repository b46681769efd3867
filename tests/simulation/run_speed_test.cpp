#include "simulation/run_speed.h"

#include <gtest/gtest.h>

#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

// Counts what the tick hands to the window: drawn frames, hold actions, observed
// running ticks and population notices.
struct CountingHooks final : TickDrawing, HoldActions, TickNotices, StepObserver {
  int frames = 0;
  int removeBrushes = 0;
  int runningTicks = 0;
  int notices = 0;
  void DrawStatus(const World&) override { ++frames; }
  void RemoveAntsBrush(World&) override { ++removeBrushes; }
  void PopulationLimitReached(World& world) override {
    ++notices;
    world.Running = !world.Running;
  }
  void AfterRunningTick(const World&) override { ++runningTicks; }
  TickHooks Hooks() { return {this, this, this}; }
};

struct SpentBudget final : TickBudget {
  bool Spent() const override { return true; }
};

// The default world from a fixed seed, running, with the remove-ants tool held in
// a corner so the hold action runs on every tick without touching the colony.
World RunningWorld(RandomSource& random) {
  World world;
  LoadStartupState(world);
  EXPECT_TRUE(CreateWorld(world, NewWorldInputs{}, random).Created);
  world.Running = true;
  world.Tool = Tool::RemoveAnts;
  world.MouseHeld = true;
  return world;
}

TEST(RunSpeed, FastTimerTicksLeaveTheWorldAsTheSameNumberOfSingleTicks) {
  struct Case {
    int speed;
    int timerTicks;
  };
  for (const Case& test : {Case{2, 20}, Case{4, 10}, Case{8, 5}}) {
    SCOPED_TRACE(test.speed);
    SeededRandomSource singleRandom(11);
    World single = RunningWorld(singleRandom);
    CountingHooks singleHooks;
    for (int tick = 0; tick < 40; ++tick) {
      EXPECT_EQ(RunTimerTick(single, singleRandom, singleHooks.Hooks(), 1, nullptr, &singleHooks),
                1);
    }

    SeededRandomSource fastRandom(11);
    World fast = RunningWorld(fastRandom);
    CountingHooks fastHooks;
    for (int tick = 0; tick < test.timerTicks; ++tick) {
      EXPECT_EQ(RunTimerTick(fast, fastRandom, fastHooks.Hooks(), test.speed, nullptr, &fastHooks),
                test.speed);
    }

    EXPECT_EQ(testing::FirstDifference(fast, single), "");
    // Only the last tick of each timer tick is drawn; every tick holds and is seen.
    EXPECT_EQ(singleHooks.frames, 40);
    EXPECT_EQ(fastHooks.frames, test.timerTicks);
    EXPECT_EQ(fastHooks.removeBrushes, 40);
    EXPECT_EQ(fastHooks.runningTicks, 40);
  }
}

TEST(RunSpeed, PausedTimerTickRunsOneDrawnTickWhateverTheSpeed) {
  SeededRandomSource random(3);
  World world = RunningWorld(random);
  world.Running = false;
  CountingHooks hooks;
  EXPECT_EQ(RunTimerTick(world, random, hooks.Hooks(), 8, nullptr, &hooks), 1);
  EXPECT_EQ(hooks.frames, 1);
  EXPECT_EQ(hooks.removeBrushes, 1);  // the tool acts as often as at speed 1
  EXPECT_EQ(hooks.runningTicks, 0);   // a paused tick is no sample
}

TEST(RunSpeed, SpentBudgetLeavesOnlyTheDrawnTick) {
  SeededRandomSource random(3);
  World world = RunningWorld(random);
  CountingHooks hooks;
  const SpentBudget spent;
  EXPECT_EQ(RunTimerTick(world, random, hooks.Hooks(), 8, &spent, &hooks), 1);
  EXPECT_EQ(hooks.frames, 1);
  EXPECT_EQ(hooks.runningTicks, 1);
}

TEST(RunSpeed, PopulationPauseEndsTheTimerTick) {
  // A population standing at the limit pauses at the first check; the other ticks
  // of that timer tick would be paused ones that repeat the check and the hold.
  World world = testing::EmptyWorld(5, 5);
  const int nest = testing::AddBareNest(world, 3, 3);
  testing::AddLivingAnt(world, nest, 200.0, 200.0);
  world.Population = kPopulationPause;
  world.Running = true;
  SeededRandomSource random(5);
  CountingHooks hooks;
  EXPECT_EQ(RunTimerTick(world, random, hooks.Hooks(), 4, nullptr, &hooks), 1);
  EXPECT_FALSE(world.Running);
  EXPECT_EQ(hooks.notices, 1);
  EXPECT_EQ(hooks.frames, 0);  // the pause is drawn by the next timer tick
}

TEST(RunSpeed, SingleStepRunsExactlyOneRunningTickAndStaysPaused) {
  SeededRandomSource steppedRandom(21);
  World stepped = RunningWorld(steppedRandom);
  stepped.Running = false;
  SeededRandomSource runRandom(21);
  World run = RunningWorld(runRandom);

  CountingHooks hooks;
  EXPECT_TRUE(RunSingleStep(stepped, steppedRandom, hooks.Hooks(), &hooks));
  Tick(run, runRandom, {nullptr, &hooks, nullptr});
  run.Running = false;
  EXPECT_FALSE(stepped.Running);
  EXPECT_EQ(testing::FirstDifference(stepped, run), "");
  EXPECT_EQ(hooks.frames, 1);
  EXPECT_EQ(hooks.runningTicks, 1);

  // Not while running, and not before the first world.
  stepped.Running = true;
  EXPECT_FALSE(RunSingleStep(stepped, steppedRandom, hooks.Hooks(), &hooks));
  World none;
  EXPECT_FALSE(RunSingleStep(none, steppedRandom, hooks.Hooks(), &hooks));
  EXPECT_FALSE(none.Running);
  EXPECT_EQ(hooks.runningTicks, 1);
}

}  // namespace
}  // namespace ants
