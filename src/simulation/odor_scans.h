#pragma once
// The two neighbourhood scans an ant makes around its current cell before it steps:
// the plus-shaped cells (x - 1, y), (x, y - 1), (x, y), (x, y + 1), (x + 1, y) in
// that order, clamped at column and row 0 (the ring, which carries nothing) and at
// GridX, GridY. They read the grid only. Inline, as five explicit cells: the move
// rule makes one or both at nearly every step.

#include <cmath>

#include "simulation/odor_code.h"
#include "simulation/tick_code.h"
#include "simulation/world.h"
#include "simulation/world_queries.h"

namespace ants {

// What the move rule compares of a scanned cell. A default value is the all-zero
// cell: no trace and the empty code.
struct CellScent {
  double Odor = 0.0;
  OdorCodeValue OdorCode;
};

inline namespace ANTS_TICK_CODE {

namespace detail {

inline CellScent ScentOf(const TerrainCell& cell) {
  return {cell.Odor, cell.OdorCode};
}

// Calls visit(cell) for the plus-shaped cells in scan order; false from visit stops.
// (column, row) is an interior cell, so its west and north neighbours are in the
// array (at worst the ring); its south and east ones are left out beyond the grid.
template <class Visit>
inline void ForEachPlusCell(const TerrainGrid& grid, int column, int row, Visit&& visit) {
  if (!visit(grid(column - 1, row))) return;
  if (!visit(grid(column, row - 1))) return;
  if (!visit(grid(column, row))) return;
  if (row + 1 <= grid.Height() && !visit(grid(column, row + 1))) return;
  if (column + 1 <= grid.Width()) visit(grid(column + 1, row));
}

}  // namespace detail

// Towards food: the strongest cell when it carries no nest trace, otherwise the
// neighbour whose nest trace is the strongest of those weaker than the centre's
// (the all-zero cell when there is none). (column, row) must be an interior cell.
inline CellScent ScanOutward(const World& world, int column, int row) {
  const TerrainGrid& grid = world.Grid;
  const double centre = grid(column, row).Odor;
  CellScent best = detail::ScentOf(grid(column, row));
  CellScent low;
  detail::ForEachPlusCell(grid, column, row, [&](const TerrainCell& cell) {
    // Ties go to the later cell for the best, to the earlier one for the low.
    if (cell.Odor >= best.Odor) best = detail::ScentOf(cell);
    if (cell.Odor < low.Odor && cell.Odor > centre) low = detail::ScentOf(cell);
    return true;
  });
  return best.Odor >= 0.0 ? best : low;
}

// Towards the nest: a nest mark at once, otherwise the strongest nest trace, or one
// step down the food gradient when no nest trace is near. (column, row) must be an
// interior cell.
inline CellScent ScanHomeward(const World& world, int column, int row) {
  const TerrainGrid& grid = world.Grid;
  const double centre = grid(column, row).Odor;
  const double mark = NestMark(world);
  CellScent best = detail::ScentOf(grid(column, row));
  CellScent high;
  const TerrainCell* marked = nullptr;
  detail::ForEachPlusCell(grid, column, row, [&](const TerrainCell& cell) {
    if (cell.Odor == mark) {
      marked = &cell;
      return false;
    }
    if (cell.Odor != 0.0 && cell.Odor <= best.Odor) best = detail::ScentOf(cell);
    if (cell.Odor > high.Odor && cell.Odor < centre) high = detail::ScentOf(cell);
    return true;
  });
  if (marked != nullptr) return detail::ScentOf(*marked);
  return std::fabs(best.Odor) < high.Odor ? high : best;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
