#include "simulation/ant_cells.h"

#include <algorithm>
#include <cmath>

namespace ants {

namespace {

// Floor(coordinate / CellSize) + 1, kept within what an int holds so that a point
// far outside the world still gives a cell outside the grid, never an overflow.
int CellNumberOf(double coordinate, double cellSize) {
  const double cell = std::floor(coordinate / cellSize) + 1.0;
  if (!(cell > -1.0e6)) return -1000000;
  if (cell > 1.0e6) return 1000000;
  return static_cast<int>(cell);
}

}  // namespace

CellNumber CellOfWorldPoint(const World& world, double x, double y) {
  return {CellNumberOf(x, world.CellSize), CellNumberOf(y, world.CellSize)};
}

CellNumber NearestInteriorCell(const World& world, double x, double y) {
  const CellNumber cell = CellOfWorldPoint(world, x, y);
  return {std::clamp(cell.Column, 1, std::max(1, world.Grid.Width())),
          std::clamp(cell.Row, 1, std::max(1, world.Grid.Height()))};
}

void MoveAntToCell(World& world, Ant& ant, CellNumber cell) {
  if (ant.CellX == cell.Column && ant.CellY == cell.Row) return;
  TerrainCell& from = world.Grid(ant.CellX, ant.CellY);
  from.AntCount = static_cast<int16_t>(from.AntCount - 1);
  TerrainCell& to = world.Grid(cell.Column, cell.Row);
  to.AntCount = static_cast<int16_t>(to.AntCount + 1);
  ant.CellX = static_cast<int16_t>(cell.Column);
  ant.CellY = static_cast<int16_t>(cell.Row);
}

}  // namespace ants
