/*
 * Runs the phases of one timer tick in order and chooses which build of the ant loop steps the
 * ants. Fights, upkeep and births depend on Running, while the food phase, cell pass, ant loop and
 * drawing are reached in a paused world too. Drawing is interleaved with the phases, so moving a
 * phase also changes what the drawing calls see.
 */
#include "simulation/tick.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "simulation/ant_step.h"
#include "simulation/births.h"
#include "simulation/colony_upkeep.h"
#include "simulation/food_phase.h"
#include "simulation/tick_code.h"
#include "simulation/trace_upkeep.h"
#include "simulation/vector_state.h"
#include "simulation/worker_pool.h"

namespace ants {

#if defined(ANTS_HAVE_AVX2_TICK)
// The ant loop's AVX2 build; ant_step.h declares the baseline's (see tick_code.h).
namespace avx2 {
int AntLoop(World& world, RandomSource& random, TickDrawing* drawing, TickDrawing* antsTaker);
}
#endif

namespace {

#if defined(ANTS_HAVE_AVX2_TICK)
std::atomic<bool> baselineForced{false};

// Decided once, at the first call: changing the environment variable later has no effect, and
// values other than exactly 1 leave AVX2 allowed.
bool ProcessorRunsAvx2() {
  static const bool runs = [] {
    if (!__builtin_cpu_supports("avx2")) return false;
    const char* forced = std::getenv("VELLORAN_BASELINE_TICK");
    return forced == nullptr || std::string_view(forced) != "1";
  }();
  return runs;
}
#endif

int AntLoopForProcessor(World& world, RandomSource& random, TickDrawing* drawing,
                        TickDrawing* antsTaker) {
#if defined(ANTS_HAVE_AVX2_TICK)
  if (AvxTickCodeChosen()) return avx2::AntLoop(world, random, drawing, antsTaker);
#endif
  return baseline::AntLoop(world, random, drawing, antsTaker);
}

}  // namespace

bool AvxTickCodeChosen() {
#if defined(ANTS_HAVE_AVX2_TICK)
  // The forced flag is read at every call, so a change to it takes effect at the next ant loop.
  return ProcessorRunsAvx2() && !baselineForced.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void ForceBaselineTickCode([[maybe_unused]] bool force) {
#if defined(ANTS_HAVE_AVX2_TICK)
  baselineForced.store(force, std::memory_order_relaxed);
#endif
}

void Tick(World& world, RandomSource& random, const TickHooks& hooks) {
  if (!world.TimerEnabled || world.Grid.Empty()) return;
  TickDrawing* drawing = hooks.Drawing;

  // Whatever ran before the tick, and every hook, may leave the vector registers'
  // upper halves in use (Qt does); the tick's own code runs with them clear.
  ClearUpperVectorState();
  // A count of 0 or less becomes 1, which keeps the cell pass on this thread.
  world.Indices.Threads = std::clamp(hooks.Threads, 1, kMostThreads);
  random.Reseed();
  if (drawing != nullptr) {
    drawing->ClearViews(world);
    ClearUpperVectorState();
  }
  if (world.Tool == Tool::RemoveAnts && world.MouseHeld && hooks.Hold != nullptr) {
    hooks.Hold->RemoveAntsBrush(world);
    ClearUpperVectorState();
  }
  if (world.Running) FightPhase(world, random);
  if (world.Running) UpkeepPhase(world, random);
  FoodPhase(world, random, hooks.Hold);
  CellPass(world, drawing, world.Indices.Threads);
  if (drawing != nullptr) {
    drawing->DrawBricks(world);
    ClearUpperVectorState();
    drawing->DrawNests(world);
    ClearUpperVectorState();
    drawing->DrawFood(world);
    ClearUpperVectorState();
  }
  // A drawing that took all ants goes to the loop as antsTaker, and the drawing argument is then
  // null, so each ant is drawn by one way only.
  const bool antsDrawn = drawing != nullptr && drawing->DrawAllAnts(world);
  if (hooks.Probe != nullptr) hooks.Probe->AntLoopStarted();
  const int stepped = AntLoopForProcessor(world, random, antsDrawn ? nullptr : drawing,
                                          antsDrawn ? drawing : nullptr);
  if (hooks.Probe != nullptr) hooks.Probe->AntLoopFinished(stepped);
  // Announced once each time the population arrives at the limit: announcing it at
  // every tick would pause a world whose ants never die at every Play for ever.
  if (world.Population != kPopulationPause) {
    world.PopulationPauseNoticed = false;
  } else if (!world.PopulationPauseNoticed) {
    world.PopulationPauseNoticed = true;
    if (hooks.Notices != nullptr) {
      if (drawing != nullptr) drawing->FinishHandedDrawing();
      hooks.Notices->PopulationLimitReached(world);
      ClearUpperVectorState();
    } else {
      // With no notices given, Running is toggled here, as the default PopulationLimitReached
      // does.
      world.Running = !world.Running;
    }
  }
  if (drawing != nullptr) {
    drawing->DrawFrames(world);
    ClearUpperVectorState();
  }
  // Running is read again because the limit notice may have changed it: a tick paused there has no
  // births. The status comes after the births and so sees their result, while the frames were
  // drawn before them.
  if (world.Running) BirthPhase(world, random);
  if (drawing != nullptr) drawing->DrawStatus(world);
}

}  // namespace ants
