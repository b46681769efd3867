#pragma once
// Which cell an ant is recorded and counted in. A living ant's recorded cell is
// always an interior cell, and it is the one cell whose AntCount includes it.
// Inline: an ant's step asks these several times.

#include <algorithm>
#include <cmath>

#include "simulation/tick_code.h"
#include "simulation/world.h"

namespace ants {

struct CellNumber {
  int Column = 0;
  int Row = 0;
  friend bool operator==(CellNumber, CellNumber) = default;
};

inline namespace ANTS_TICK_CODE {

namespace detail {

// Floor(coordinate / CellSize) + 1, kept within what an int holds so that a point
// far outside the world still gives a cell outside the grid, never an overflow.
inline int CellNumberOf(double coordinate, double cellSize) {
  const double cell = std::floor(coordinate / cellSize) + 1.0;
  if (!(cell > -1.0e6)) return -1000000;
  if (cell > 1.0e6) return 1000000;
  return static_cast<int>(cell);
}

}  // namespace detail

// The cell of a world point, which may lie outside the grid array.
inline CellNumber CellOfWorldPoint(const World& world, double x, double y) {
  return {detail::CellNumberOf(x, world.CellSize), detail::CellNumberOf(y, world.CellSize)};
}

// The interior cell nearest a world point: its own cell clamped to 1..GridX, 1..GridY.
inline CellNumber NearestInteriorCell(const World& world, double x, double y) {
  const CellNumber cell = CellOfWorldPoint(world, x, y);
  return {std::clamp(cell.Column, 1, std::max(1, world.Grid.Width())),
          std::clamp(cell.Row, 1, std::max(1, world.Grid.Height()))};
}

// Records a living ant in another cell, moving its count from the old cell.
inline void MoveAntToCell(World& world, Ant& ant, CellNumber cell) {
  if (ant.CellX == cell.Column && ant.CellY == cell.Row) return;
  TerrainCell& from = world.Grid(ant.CellX, ant.CellY);
  from.AntCount = static_cast<int16_t>(from.AntCount - 1);
  TerrainCell& to = world.Grid(cell.Column, cell.Row);
  to.AntCount = static_cast<int16_t>(to.AntCount + 1);
  ant.CellX = static_cast<int16_t>(cell.Column);
  ant.CellY = static_cast<int16_t>(cell.Row);
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
