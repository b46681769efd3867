#include "simulation/terrain_grid.h"

namespace ants {

TerrainGrid::TerrainGrid(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2)) {
  for (int column = 1; column <= width; ++column) {
    for (int row = 1; row <= height; ++row) {
      TerrainCell& cell = cells_[Index(column, row)];
      cell.CellX = static_cast<int16_t>(column);
      cell.CellY = static_cast<int16_t>(row);
      cell.OdorCode = OdorCodeValue::NoColony();
    }
  }
}

}  // namespace ants
