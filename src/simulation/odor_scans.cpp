/*
 * Scans the plus-shaped cells around an ant and returns a copy of one cell's scent. Food traces
 * are positive and nest traces negative, so each scan tracks two candidates and picks between them
 * at the end.
 */
#include "simulation/odor_scans.h"

#include <algorithm>
#include <cmath>

#include "simulation/world_queries.h"

namespace ants {

namespace {

CellScent ScentOf(const TerrainCell& cell) {
  return {cell.Odor, cell.OdorCode};
}

}  // namespace

CellScent ScanOutward(const World& world, int column, int row) {
  const TerrainGrid& grid = world.Grid;
  const double centre = grid(column, row).Odor;
  CellScent best = ScentOf(grid(column, row));
  CellScent low;
  for (int i = std::max(column - 1, 0); i <= std::min(column + 1, grid.Width()); ++i) {
    for (int j = std::max(row - 1, 0); j <= std::min(row + 1, grid.Height()); ++j) {
      if (i != column && j != row) continue;
      const TerrainCell& cell = grid(i, j);
      // Ties go to the later cell for the best, to the earlier one for the low.
      if (cell.Odor >= best.Odor) best = ScentOf(cell);
      if (cell.Odor < low.Odor && cell.Odor > centre) low = ScentOf(cell);
    }
  }
  // A negative best means every scanned cell holds a nest trace: with centre -5 and neighbours -3
  // and -2, low gives -3.
  return best.Odor >= 0.0 ? best : low;
}

CellScent ScanHomeward(const World& world, int column, int row) {
  const TerrainGrid& grid = world.Grid;
  const double centre = grid(column, row).Odor;
  const double mark = NestMark(world);
  CellScent best = ScentOf(grid(column, row));
  CellScent high;
  for (int i = std::max(column - 1, 0); i <= std::min(column + 1, grid.Width()); ++i) {
    for (int j = std::max(row - 1, 0); j <= std::min(row + 1, grid.Height()); ++j) {
      if (i != column && j != row) continue;
      const TerrainCell& cell = grid(i, j);
      if (cell.Odor == mark) return ScentOf(cell);
      // Zero is skipped, or an empty cell would beat every food trace.
      if (cell.Odor != 0.0 && cell.Odor <= best.Odor) best = ScentOf(cell);
      if (cell.Odor > high.Odor && cell.Odor < centre) high = ScentOf(cell);
    }
  }
  // With centre 5 and neighbours 2 and 4, best is 2 and high is 4, so 4 is returned.
  return std::fabs(best.Odor) < high.Odor ? high : best;
}

}  // namespace ants
