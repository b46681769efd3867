#include "simulation/terrain_grid.h"

#include <algorithm>

namespace ants {

TerrainGrid::TerrainGrid(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2)),
      marks_((cells_.size() + 63) / 64) {
  for (int column = 1; column <= width; ++column) {
    for (int row = 1; row <= height; ++row) {
      TerrainCell& cell = cells_[Index(column, row)];
      cell.CellX = static_cast<int16_t>(column);
      cell.CellY = static_cast<int16_t>(row);
      cell.OdorCode = OdorCodeValue::NoColony();
    }
  }
}

void TerrainGrid::RemarkFromCells() {
  std::fill(marks_.begin(), marks_.end(), uint64_t{0});
  for (int column = 1; column <= width_; ++column) {
    for (int row = 1; row <= height_; ++row) {
      const std::size_t index = Index(column, row);
      if (NeedsCellPass(cells_[index])) marks_[index >> 6] |= uint64_t{1} << (index & 63);
    }
  }
}

}  // namespace ants
