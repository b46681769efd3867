/*
 * Answers which cell a view point falls in and what stands on a cell, and draws random odour
 * codes; the lookups only read the world.
 */
#include "simulation/world_queries.h"

#include <cmath>

namespace ants {
inline namespace ANTS_TICK_CODE {

// The zoom turns view units into world units, and the 1 added skips the ring. A point at 125 with
// zoom 10 and CellSize 5 gives 2.5, so column 3. Nothing is clamped.
PartVertex CellOfPoint(const World& world, double viewX, double viewY) {
  PartVertex cell;
  cell.X = std::floor(viewX / world.ZoomX / world.CellSize) + 1.0;
  cell.Y = std::floor(viewY / world.ZoomY / world.CellSize) + 1.0;
  return cell;
}

bool CellHasObject(const World& world, std::string_view name, int column, int row) {
  if (!world.Grid.InArray(column, row)) return false;
  const TerrainCell& cell = world.Grid(column, row);
  if (cell.ObjectCount <= 0) return false;
  const std::vector<WorldObject>& objects = world.Grid.CellObjects(column, row);
  // The list's spare slot is left out.
  const int count = std::min<int>(cell.ObjectCount, static_cast<int>(objects.size()));
  for (int index = 0; index < count; ++index) {
    if (objects[index].Name == name) return true;
  }
  return false;
}

bool NestAtCell(const World& world, int column, int row) {
  for (int index = 0; index < world.NestCount; ++index) {
    const Nest& nest = world.Nests[index];
    if (nest.CellX == column && nest.CellY == row) return true;
  }
  return false;
}

OdorCodeValue RandomOdorCode(RandomSource& random, int length) {
  random.Reseed();
  OdorCodeValue code;
  for (int position = 0; position < length; ++position) {
    // A draw below 0.5 gives '0'.
    code.Append(std::floor(2.0 * random.Next()) == 0.0 ? '0' : '1');
  }
  return code;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
