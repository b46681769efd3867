#include "simulation/tick.h"

#include <algorithm>

#include "simulation/ant_step.h"
#include "simulation/births.h"
#include "simulation/colony_upkeep.h"
#include "simulation/food_phase.h"
#include "simulation/trace_upkeep.h"
#include "simulation/vector_state.h"
#include "simulation/worker_pool.h"

namespace ants {

namespace {

// Each ant is drawn just before its own step. Both loop bounds are taken when the
// loop starts; nothing in the loop adds or removes ants or nests. Returns the number
// of ants that stepped.
int AntLoop(World& world, RandomSource& random, TickDrawing* drawing, TickDrawing* antsTaker) {
  int stepped = 0;
  const int nestCount = world.NestCount;
  for (int k = 0; k < nestCount; ++k) {
    if (antsTaker != nullptr) antsTaker->NestAntsStarting(world, k);
    const int antCount = world.Nests[k].AntCount;
    // Nothing in the loop changes the scale or a nest's ant area.
    const double crowdingLimit = CrowdingLimit(world, world.Nests[k]);
    for (int i = 0; i < antCount; ++i) {
      if (drawing != nullptr) {
        drawing->DrawAnt(world, k, i);
        ClearUpperVectorState();
      }
      Nest& nest = world.Nests[k];
      Ant& ant = nest.Ants[i];
      // An attacked ant shows red until it has been drawn once.
      if (world.ShowAnts != 0) ant.Colour = nest.Colour;
      if (ant.Vitality > 0.0 && world.Running) {
        AntStep(world, random, k, i, crowdingLimit);
        ++stepped;
      }
    }
  }
  return stepped;
}

}  // namespace

void Tick(World& world, RandomSource& random, const TickHooks& hooks) {
  if (!world.TimerEnabled || world.Grid.Empty()) return;
  TickDrawing* drawing = hooks.Drawing;

  // Whatever ran before the tick, and every hook, may leave the vector registers'
  // upper halves in use (Qt does); the tick's own code runs with them clear.
  ClearUpperVectorState();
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
  CellPass(world, drawing);
  if (drawing != nullptr) {
    drawing->DrawBricks(world);
    ClearUpperVectorState();
    drawing->DrawNests(world);
    ClearUpperVectorState();
    drawing->DrawFood(world);
    ClearUpperVectorState();
  }
  const bool antsDrawn = drawing != nullptr && drawing->DrawAllAnts(world);
  if (hooks.Probe != nullptr) hooks.Probe->AntLoopStarted();
  const int stepped =
      AntLoop(world, random, antsDrawn ? nullptr : drawing, antsDrawn ? drawing : nullptr);
  if (hooks.Probe != nullptr) hooks.Probe->AntLoopFinished(stepped);
  // Announced once each time the population arrives at the limit: announcing it at
  // every tick would pause a world whose ants never die at every Play for ever.
  if (world.Population != kPopulationPause) {
    world.PopulationPauseNoticed = false;
  } else if (!world.PopulationPauseNoticed) {
    world.PopulationPauseNoticed = true;
    if (hooks.Notices != nullptr) {
      hooks.Notices->PopulationLimitReached(world);
      ClearUpperVectorState();
    } else {
      world.Running = !world.Running;
    }
  }
  if (drawing != nullptr) {
    drawing->DrawFrames(world);
    ClearUpperVectorState();
  }
  if (world.Running) BirthPhase(world, random);
  if (drawing != nullptr) drawing->DrawStatus(world);
}

}  // namespace ants
