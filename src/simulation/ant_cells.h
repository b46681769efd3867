#pragma once
// Which cell an ant is recorded and counted in. A living ant's recorded cell is
// always an interior cell, and it is the one cell whose AntCount includes it.

#include "simulation/world.h"

namespace ants {

struct CellNumber {
  int Column = 0;
  int Row = 0;
  friend bool operator==(CellNumber, CellNumber) = default;
};

// The cell of a world point, which may lie outside the grid array.
CellNumber CellOfWorldPoint(const World& world, double x, double y);

// The interior cell nearest a world point: its own cell clamped to 1..GridX, 1..GridY.
CellNumber NearestInteriorCell(const World& world, double x, double y);

// Records a living ant in another cell, moving its count from the old cell.
void MoveAntToCell(World& world, Ant& ant, CellNumber cell);

}  // namespace ants
