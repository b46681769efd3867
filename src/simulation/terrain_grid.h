#pragma once
// The terrain: interior cells 1..Width by 1..Height inside a ring of border cells at
// index 0 and Width + 1 / Height + 1. The ring exists in memory, zero-filled, and is
// never part of the world.

#include <cassert>
#include <cstdint>
#include <vector>

#include "simulation/records.h"

namespace ants {

class TerrainGrid {
 public:
  TerrainGrid() = default;
  // Allocates (width + 2) x (height + 2) zero cells; interior cells get their
  // coordinates and the no-colony code, ring cells stay all zero.
  TerrainGrid(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return cells_.empty(); }

  // Any cell of the array, ring included.
  bool InArray(int column, int row) const {
    return column >= 0 && row >= 0 && column <= width_ + 1 && row <= height_ + 1;
  }
  bool IsInterior(int column, int row) const {
    return column >= 1 && row >= 1 && column <= width_ && row <= height_;
  }

  TerrainCell& operator()(int column, int row) {
    assert(InArray(column, row));
    return cells_[Index(column, row)];
  }
  const TerrainCell& operator()(int column, int row) const {
    assert(InArray(column, row));
    return cells_[Index(column, row)];
  }

 private:
  // Columns outer, rows inner, as the cell pass walks them.
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(height_ + 2) +
           static_cast<std::size_t>(row);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<TerrainCell> cells_;
};

}  // namespace ants
