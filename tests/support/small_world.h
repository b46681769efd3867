#pragma once
// Small worlds built inline in tests: an empty grid of a given size with the
// start-up scale, and ants placed by hand.

#include <string>

#include "simulation/world.h"

namespace ants::testing {

// A world with an empty grid (no nests, no food), the minimap's 2000-unit frame,
// zoom 10 and the default settings. The timer is on and the simulation paused.
World EmptyWorld(int gridX, int gridY);

// Appends a nest with no ants at the centre of a cell; returns its index.
int AddBareNest(World& world, int column, int row, const char* code = "1010101010101010",
                double workerLength = 170.1, double queenSize = 333.0);

// Appends a living ant to a nest, head at (headX, headY) and tail `length` world units
// to the left, counted in its head's cell and in the population; returns its index.
int AddLivingAnt(World& world, int nest, double headX, double headY, double vitality = 1000.0);

// Lays a brick on a cell the way the brick tool does: in the world's list and as a
// copy in the cell's own list, both keeping their spare slot.
void LayBrick(World& world, int column, int row);

// Fills the food list to its 16-bit limit of 32767 sources, a tiny one on each
// interior cell in column order, leaving out the cells of the first `freeRows` rows
// of column 1 and any cell that holds ants. The grid needs room: 182 x 182 will do.
void FillFoodToTheLimit(World& world, int freeRows);

// The world's broken invariants right after a tick, one per line; empty when sound.
std::string BreachReport(const World& world);

// A new world of `grid` x `grid` cells with a nest of `ants` (queen included) in the
// middle of each quarter, workers `antSize` millimetres long, food on `foodRate`
// percent of the cells, after `ticks` running ticks; the same for the same inputs.
World QuartersWorld(int grid, int ants, const char* antSize, int foodRate, int ticks);

}  // namespace ants::testing
