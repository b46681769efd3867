#pragma once
// One timer tick at a run speed of N: up to N ticks of the simulation, of which only
// the last is drawn. The earlier ones run every phase with no drawing, the hold
// actions and the population check included, so N timer ticks at speed 1 and one at
// speed N leave the world the same.

#include "simulation/random_source.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

inline constexpr int kRunSpeeds[] = {1, 2, 4, 8};

// Told after every tick that ran the simulation (Running at its start).
class StepObserver {
 public:
  virtual ~StepObserver() = default;
  virtual void AfterRunningTick(const World& world) = 0;
};

// Whether the time for this timer tick is spent. A timer tick that has spent it
// skips its remaining undrawn ticks, so a slow machine stays responsive.
class TickBudget {
 public:
  virtual ~TickBudget() = default;
  virtual bool Spent() const = 0;
};

// Runs one timer tick at `speed` (1 or more) and returns how many ticks ran. While
// paused only the one drawn tick runs: the hold actions then act once, as at speed 1.
// A tick that pauses the simulation (the population limit) ends the timer tick; the
// next timer tick draws the paused world. `budget` and `observer` may be null.
int RunTimerTick(World& world, RandomSource& random, const TickHooks& hooks, int speed,
                 const TickBudget* budget, StepObserver* observer);

// One tick as a step: runs a single tick with Running set, then leaves the
// simulation paused. Does nothing while running or before the first world.
// Returns whether a tick ran.
bool RunSingleStep(World& world, RandomSource& random, const TickHooks& hooks,
                   StepObserver* observer);

}  // namespace ants
