#pragma once
// The terrain: interior cells 1..Width by 1..Height inside a ring of border cells at
// index 0 and Width + 1 / Height + 1. The ring exists in memory, zero-filled, and is
// never part of the world.
//
// The grid also keeps one bit per cell for the cell pass: every cell handed out for
// writing is marked, and the pass visits only marked cells and unmarks those it
// leaves with nothing to do. A cell the pass must visit (a trace, ants, a colony
// code, objects) is therefore always marked; a marked cell with nothing on it costs
// the pass a visit that changes nothing.

#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>

#include "simulation/records.h"

namespace ants {

// Storage for the cells of a large grid in memory the system may back with large
// pages: the cell pass and the ants reach cells all over a grid of hundreds of
// megabytes, and with small pages nearly every reach would also miss the address
// translation cache. Large grids start on a large page, so every cell starts a
// cache line; small grids take the ordinary allocation.
void* AllocateLargePages(std::size_t bytes, std::size_t alignment);
void FreeLargePages(void* pointer, std::size_t bytes, std::size_t alignment);

template <typename T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) {}  // NOLINT: rebinding converts
  T* allocate(std::size_t count) {
    return static_cast<T*>(AllocateLargePages(count * sizeof(T), alignof(T)));
  }
  void deallocate(T* pointer, std::size_t count) {
    FreeLargePages(pointer, count * sizeof(T), alignof(T));
  }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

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

  // Marks the cell for the cell pass: whoever asks for a cell to change may change
  // it into one the pass must visit.
  TerrainCell& operator()(int column, int row) {
    assert(InArray(column, row));
    const std::size_t index = Index(column, row);
    marks_[index >> 6] |= uint64_t{1} << (index & 63);
    return cells_[index];
  }
  const TerrainCell& operator()(int column, int row) const {
    assert(InArray(column, row));
    return cells_[Index(column, row)];
  }

  // Whether the cell pass will visit the cell.
  bool IsMarked(int column, int row) const {
    assert(InArray(column, row));
    const std::size_t index = Index(column, row);
    return ((marks_[index >> 6] >> (index & 63)) & 1) != 0;
  }

  // Whether the cell pass has anything to do on the cell: a trace (of either sign,
  // or not a number), living ants, a colony code to clear, or objects (a brick
  // clears the trace under it).
  static bool NeedsCellPass(const TerrainCell& cell) {
    return cell.Odor != 0.0 || cell.AntCount != 0 || !cell.OdorCode.IsNoColony() ||
           cell.ObjectCount != 0;
  }

  // Marks exactly the interior cells that need the cell pass, for a grid whose cells
  // were filled all at once (a world read from a file).
  void RemarkFromCells();

  // The marked interior cells in the order of the cell pass, columns outer and rows
  // inner: visit(column, row, cell) returns whether the cell stays marked. The visit
  // gets the cell itself and must not ask the grid for cells.
  template <typename Visit>
  void VisitMarked(Visit&& visit) {
    // The marked cells lie scattered over the array, each one a cache miss: the
    // cells a few visits ahead are fetched while the current one is worked on.
    constexpr std::size_t kAhead = 16;
    struct Ahead {
      std::size_t Index;
      int Column;
    };
    Ahead ahead[kAhead];
    std::size_t pending = 0;  // cells fetched and not yet visited, ahead[0..pending)
    std::size_t next = 0;     // the oldest of them
    const std::size_t stride = static_cast<std::size_t>(height_) + 2;
    const auto visitCell = [&](const Ahead& cell) {
      const int row = static_cast<int>(cell.Index - static_cast<std::size_t>(cell.Column) * stride);
      if (!visit(cell.Column, row, cells_[cell.Index])) {
        marks_[cell.Index >> 6] &= ~(uint64_t{1} << (cell.Index & 63));
      }
    };
    for (int column = 1; column <= width_; ++column) {
      const std::size_t first = static_cast<std::size_t>(column) * stride + 1;
      const std::size_t last = first + static_cast<std::size_t>(height_) - 1;
      for (std::size_t word = first >> 6; word <= (last >> 6); ++word) {
        uint64_t bits = marks_[word];
        if (bits == 0) continue;
        const std::size_t base = word << 6;
        if (base < first) bits &= ~uint64_t{0} << (first - base);
        if (last - base < 63) bits &= ~uint64_t{0} >> (63 - (last - base));
        while (bits != 0) {
          const std::size_t index = base + static_cast<std::size_t>(std::countr_zero(bits));
          bits &= bits - 1;
          __builtin_prefetch(&cells_[index].Odor, 1);  // the line of the hot fields
          if (pending == kAhead) {
            visitCell(ahead[next]);
            ahead[next] = {index, column};
            next = (next + 1) % kAhead;
          } else {
            ahead[pending++] = {index, column};
          }
        }
      }
    }
    for (std::size_t k = 0; k < pending; ++k) visitCell(ahead[(next + k) % kAhead]);
  }

 private:
  // Columns outer, rows inner, as the cell pass walks them.
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(height_ + 2) +
           static_cast<std::size_t>(row);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<TerrainCell, LargePageAllocator<TerrainCell>> cells_;
  std::vector<uint64_t> marks_;  // one bit per cell of cells_, same order
};

}  // namespace ants
