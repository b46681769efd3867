#pragma once
// The two neighbourhood scans an ant makes around its current cell before it steps:
// the plus-shaped cells (x - 1, y), (x, y - 1), (x, y), (x, y + 1), (x + 1, y) in
// that order, clamped at column and row 0 (the ring, which carries nothing) and at
// GridX, GridY. They read the grid only.

#include "simulation/odor_code.h"
#include "simulation/world.h"

namespace ants {

// What the move rule compares of a scanned cell. A default value is the all-zero
// cell: no trace and the empty code.
struct CellScent {
  double Odor = 0.0;
  OdorCodeValue OdorCode;
};

// Towards food: the strongest cell when it carries no nest trace, otherwise the
// neighbour whose nest trace is the strongest of those weaker than the centre's
// (the all-zero cell when there is none). (column, row) must be an interior cell.
CellScent ScanOutward(const World& world, int column, int row);

// Towards the nest: a nest mark at once, otherwise the strongest nest trace, or one
// step down the food gradient when no nest trace is near. (column, row) must be an
// interior cell.
CellScent ScanHomeward(const World& world, int column, int row);

}  // namespace ants
