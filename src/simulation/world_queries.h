#pragma once
// Shared lookups on the world used by every layer.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "simulation/odor_code.h"
#include "simulation/random_source.h"
#include "simulation/records.h"
#include "simulation/tick_code.h"
#include "simulation/world.h"

namespace ants {

inline namespace ANTS_TICK_CODE {

inline constexpr std::string_view kPlasterBrick = "PLASTER_BRICK";

// The cell of a terrain-view point (view units): column and row as floats in X, Y.
PartVertex CellOfPoint(const World& world, double viewX, double viewY);

// The cell (column, row) of a world point.
inline int CellColumnOf(const World& world, double worldX) {
  return static_cast<int>(std::floor(worldX / world.CellSize)) + 1;
}
inline int CellRowOf(const World& world, double worldY) {
  return static_cast<int>(std::floor(worldY / world.CellSize)) + 1;
}

// Does the cell's own object list hold an object named exactly `name`?
bool CellHasObject(const World& world, std::string_view name, int column, int row);

// Is a plaster brick on the cell? Cells outside the array count as walls.
inline bool IsBrickCell(const World& world, int column, int row) {
  if (!world.Grid.InArray(column, row)) return true;
  return world.Grid(column, row).ObjectCount > 0 &&
         CellHasObject(world, kPlasterBrick, column, row);
}

// Does some nest stand on this cell?
bool NestAtCell(const World& world, int column, int row);

// Re-seeds the source, then draws `length` characters "0"/"1".
OdorCodeValue RandomOdorCode(RandomSource& random, int length);

// The odour a nest leaves on its own cell and on the cell of an ant that arrives
// home: the strongest nest trace there is.
inline double NestMark(const World& world) {
  return -static_cast<double>(world.Settings.NestTraceStrength);
}

// World position of the centre of a cell.
inline double CellCentre(const World& world, int cellNumber) {
  return (cellNumber - 1) * world.CellSize + world.CellSize / 2.0;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
