#include "simulation/run_speed.h"

#include "simulation/tick.h"

namespace ants {

namespace {

void RunTick(World& world, RandomSource& random, const TickHooks& hooks, StepObserver* observer) {
  const bool running = world.Running;
  Tick(world, random, hooks);
  if (running && observer != nullptr) observer->AfterRunningTick(world);
}

}  // namespace

int RunTimerTick(World& world, RandomSource& random, const TickHooks& hooks, int speed,
                 const TickBudget* budget, StepObserver* observer) {
  if (!world.TimerEnabled || world.Grid.Empty()) return 0;
  TickHooks undrawn = hooks;
  undrawn.Drawing = nullptr;
  int ticks = 0;
  for (int step = 1; step < speed; ++step) {
    if (!world.Running || (budget != nullptr && budget->Spent())) break;
    RunTick(world, random, undrawn, observer);
    ++ticks;
    // Paused by the population check: the rest of this timer tick would be paused
    // ticks, which repeat the hold actions; the next timer tick draws the pause.
    if (!world.Running) return ticks;
  }
  RunTick(world, random, hooks, observer);
  return ticks + 1;
}

bool RunSingleStep(World& world, RandomSource& random, const TickHooks& hooks,
                   StepObserver* observer) {
  if (!world.TimerEnabled || world.Grid.Empty() || world.Running) return false;
  world.Running = true;
  RunTick(world, random, hooks, observer);
  // The population check may already have paused it.
  world.Running = false;
  return true;
}

}  // namespace ants
