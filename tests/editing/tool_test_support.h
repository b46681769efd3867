#pragma once
// Driving the terrain view's handlers as a person would: moves to cell centres,
// presses, releases and ticks of the timer with the tools' hold actions connected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/mouse_tools.h"
#include "editing/tool_hold_actions.h"
#include "simulation/tick.h"
#include "simulation/world.h"
#include "simulation/world_invariants.h"

namespace ants::testing {

// The view position (view units) of the centre of a cell at the current zoom.
inline double ViewOfCell(const World& world, int cell, double zoom) {
  return (cell - 0.5) * world.CellSize * zoom;
}

inline void MoveToCell(World& world, int column, int row, int buttons = 0) {
  MoveOverTerrain(world, buttons, ViewOfCell(world, column, world.ZoomX),
                  ViewOfCell(world, row, world.ZoomY));
}

inline ToolPress Press(World& world, RandomSource& random, int button) {
  return PressOnTerrain(world, random, button, world.MouseX, world.MouseY);
}

inline void Release(World& world, int button) {
  ReleaseOnTerrain(world, button, world.MouseX, world.MouseY);
}

// One tick of the timer with the tools' hold actions in its slots.
inline void Tick(World& world, RandomSource& random) {
  ToolHoldActions hold(random);
  TickHooks hooks;
  hooks.Hold = &hold;
  Tick(world, random, hooks);
}

// The world keeps its rules: counts agree with the lists, spare slots are kept,
// sources agree with their cells.
inline void ExpectSound(const World& world, CheckPoint when = CheckPoint::BetweenTicks) {
  InvariantOptions options;
  options.When = when;
  const std::vector<std::string> breaches = WorldInvariantBreaches(world, options);
  std::string lines;
  for (const std::string& breach : breaches) lines += breach + "\n";
  EXPECT_TRUE(breaches.empty()) << lines;
}

// Test names for the paused and the running simulation.
inline std::string PausedOrRunning(const ::testing::TestParamInfo<bool>& running) {
  return running.param ? "Running" : "Paused";
}

}  // namespace ants::testing
