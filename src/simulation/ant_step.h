#pragma once
// One living ant's step while running: turn, advance, retreat or stay, the trail
// upkeep, and the home rule that follows.

#include "simulation/ant_cells.h"
#include "simulation/random_source.h"
#include "simulation/tick_code.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

inline namespace ANTS_TICK_CODE {

// Steps ant `ant` of nest `nest` and applies the home rule. Draws, in order: the
// step divisor, then (unless the current cell holds a brick) the turn's side and
// size; a code mix re-seeds and draws 16 more.
void AntStep(World& world, RandomSource& random, int nest, int ant);

// The most ants a cell may hold for the nest's workers to step into it. It depends
// on the scale and the nest only, so the ant loop takes it once per nest.
double CrowdingLimit(const World& world, const Nest& nest);

// AntStep with the nest's CrowdingLimit already taken.
void AntStep(World& world, RandomSource& random, int nest, int ant, double crowdingLimit);

// The move rule: may the worker step from its current cell `current` (interior)
// into `target`? A target outside the interior counts as a wall.
bool StepAllowed(const World& world, int nest, int ant, CellNumber current, CellNumber target);

// The tick's ant loop: every living ant steps, nest by nest, each drawn just before
// its own step (`drawing`), or each nest announced to `antsTaker` before its ants
// step. Returns the number of ants that stepped.
int AntLoop(World& world, RandomSource& random, TickDrawing* drawing, TickDrawing* antsTaker);

}  // namespace ANTS_TICK_CODE
}  // namespace ants
