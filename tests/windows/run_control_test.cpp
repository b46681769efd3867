// The run control without a window: the timer, the speeds, single steps, holds and
// the population notice on a small world with one colony.

#include "windows/run_control.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/worker_pool.h"
#include "support/small_world.h"
#include "views/drawing_passes.h"

namespace ants {
namespace {

struct CountingObserver final : StepObserver {
  void AfterRunningTick(const World&) override { ++runningTicks; }
  int runningTicks = 0;
};

struct RecordingRunView final : RunControlView {
  void TickShown(bool changed) override { shown.push_back(changed); }
  void PopulationLimitReached() override {
    ++notices;
    timerRanDuringNotice = control->TimerRunning();
  }
  std::vector<bool> shown;
  int notices = 0;
  bool timerRanDuringNotice = false;
  RunControl* control = nullptr;
};

struct RunBench {
  RunBench() : world(testing::EmptyWorld(12, 12)) {
    world.CurCellX = 6;
    world.CurCellY = 6;
    EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
    view.control = &control;
  }
  World world;
  SeededRandomSource random{9};
  CountingObserver observer;
  RecordingRunView view;
  RunControl control{world, random, nullptr, nullptr, &observer, view};
};

TEST(RunControl, ATimerTickRunsAsManyTicksAsTheSpeedAsks) {
  const struct {
    int speed;
    bool accepted;
    int ticks;
  } cases[] = {{1, true, 1}, {2, true, 2}, {8, true, 8}, {3, false, 1}, {0, false, 1}};
  for (const auto& c : cases) {
    RunBench bench;
    bench.world.Running = true;
    EXPECT_EQ(bench.control.SetSpeed(c.speed), c.accepted) << c.speed;
    bench.control.Tick();
    EXPECT_EQ(bench.observer.runningTicks, c.ticks) << c.speed;
    EXPECT_EQ(bench.view.shown, std::vector<bool>{true}) << c.speed;
  }
}

// The next undrawn tick runs only when it and the drawn one after it fit in the
// budget, each costing the larger of last time's average and this time's so far.
TEST(RunControl, AFastTimerTickStopsBeforeItsBudgetIsSpent) {
  const struct {
    double elapsedMs;
    int ticksDone;
    double lastCostMs;
    bool spent;
  } cases[] = {
      {0.0, 0, 2.5, false},    // the first tick
      {17.5, 7, 2.5, false},   // steady: eight ticks of 2.5 ms fit
      {40.0, 16, 2.5, false},  // 40 + 2 x 2.5 is the budget exactly
      {41.0, 16, 2.5, true},   // a millisecond more is past it
      {0.0, 0, 23.0, true},    // a tick and a drawn tick of 23 ms do not fit
      {9.0, 1, 2.9, false},    // dearer than last time: 9 + 2 x 9 fits
      {27.0, 3, 2.9, false},   // 27 + 2 x 9 is the budget exactly
      {36.0, 4, 2.9, true},    // but not once more; last time's 2.9 would have let it
      {10.0, 4, 12.0, false},  // cheaper than last time: last time's cost counts
      {25.0, 4, 12.0, true},   // 25 + 2 x 12 is past the budget
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimerTickBudgetSpent(c.elapsedMs, c.ticksDone, c.lastCostMs), c.spent)
        << c.elapsedMs << " ms after " << c.ticksDone << " ticks, last cost " << c.lastCostMs;
  }
}

TEST(RunControl, TheTicksGetTheThreadsItWasGiven) {
  const struct {
    int asked;
    int used;
  } cases[] = {{1, 1}, {3, 3}, {0, 1}, {kMostThreads + 1, kMostThreads}};
  for (const auto& c : cases) {
    RunBench bench;
    bench.world.Running = true;
    bench.control.SetThreads(c.asked);
    bench.control.Tick();
    EXPECT_EQ(bench.world.Indices.Threads, c.used) << c.asked;
    // A single step takes the same path.
    bench.world.Indices.Threads = 0;
    bench.world.Running = false;
    bench.control.Step();
    EXPECT_EQ(bench.world.Indices.Threads, c.used) << c.asked;
  }
  const int fitting = TickThreadsForThisMachine();
  EXPECT_GE(fitting, 1);
  EXPECT_LE(fitting, 4);
  // A process pinned to fewer processors counts only those.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  int kept = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &pinned);
    ++kept;
    ASSERT_EQ(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
    EXPECT_EQ(TickThreadsForThisMachine(), kept);
    EXPECT_EQ(TerrainPainter::ThreadsForThisMachine(), kept);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
}

TEST(RunControl, AStepRunsOneTickOnlyWhilePaused) {
  RunBench bench;
  bench.control.SetSpeed(8);
  bench.control.Tick();  // paused: drawn, not run, yet its food and traces move on
  EXPECT_EQ(bench.observer.runningTicks, 0);
  bench.control.Step();
  EXPECT_EQ(bench.observer.runningTicks, 1);
  EXPECT_FALSE(bench.world.Running);
  EXPECT_EQ(bench.view.shown, (std::vector<bool>{true, true}));

  bench.world.Running = true;
  bench.control.Step();  // running: no step
  bench.world.Running = false;
  bench.world.TimerEnabled = false;
  bench.control.Step();  // before the first world: no step
  EXPECT_EQ(bench.observer.runningTicks, 1);
  EXPECT_EQ(bench.view.shown.size(), 2u);
  bench.control.Tick();  // before the first world nothing changes
  EXPECT_EQ(bench.view.shown, (std::vector<bool>{true, true, false}));
}

TEST(RunControl, HoldsNestAndOnlyTheLastReleaseRestartsTheTimer) {
  RunBench bench;
  bench.control.Start();
  bench.control.Hold(true);
  bench.control.Hold(true);
  EXPECT_FALSE(bench.control.TimerRunning());
  bench.control.Hold(false);
  EXPECT_FALSE(bench.control.TimerRunning());
  bench.control.Hold(false);
  EXPECT_TRUE(bench.control.TimerRunning());
  bench.control.Hold(false);  // an unmatched release changes nothing
  EXPECT_TRUE(bench.control.TimerRunning());

  // A world opened during a hold starts the timer when the hold ends.
  RunBench idle;
  idle.control.Hold(true);
  idle.control.Resume();
  EXPECT_FALSE(idle.control.TimerRunning());
  idle.control.Hold(false);
  EXPECT_TRUE(idle.control.TimerRunning());

  // Nothing starts it again once the program exits.
  idle.control.StopForGood();
  idle.control.Resume();
  idle.control.Hold(true);
  idle.control.Hold(false);
  EXPECT_FALSE(idle.control.TimerRunning());
}

TEST(RunControl, ThePopulationNoticeRunsWithTheTimerStopped) {
  for (const bool exiting : {false, true}) {
    RunBench bench;
    bench.control.Start();
    bench.world.Running = true;
    bench.world.Population = kPopulationPause;
    if (exiting) {
      bench.control.StopForGood();
      bench.control.Start();  // the tick still runs from the last timer event
    }
    bench.control.Tick();
    EXPECT_EQ(bench.view.notices, 1) << exiting;
    EXPECT_FALSE(bench.view.timerRanDuringNotice) << exiting;
    EXPECT_EQ(bench.control.TimerRunning(), !exiting) << exiting;
  }
}

}  // namespace
}  // namespace ants
