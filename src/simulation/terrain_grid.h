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
//
// The cells' own object lists sit beside the cells, keyed by cell: few cells have
// one, and only bricks' tools, the cell pass on a cell with objects and the files
// read them.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "simulation/records.h"

namespace ants {

// Zero-filled memory for the cells of a grid, at least 64-byte aligned. Large grids
// take fresh pages from the system, which come zeroed, and ask for large pages: the
// cell pass and the ants reach cells all over a grid of over a hundred megabytes, and
// with small pages nearly every reach would also miss the address translation cache.
void* AllocateZeroedCells(std::size_t bytes);
void FreeCells(void* cells, std::size_t bytes);

class TerrainGrid {
 public:
  TerrainGrid() = default;
  // Allocates (width + 2) x (height + 2) zero cells: interior cells hold the
  // no-colony code, ring cells the empty one.
  TerrainGrid(int width, int height);
  TerrainGrid(const TerrainGrid& other);
  TerrainGrid(TerrainGrid&& other) noexcept;
  TerrainGrid& operator=(const TerrainGrid& other);
  TerrainGrid& operator=(TerrainGrid&& other) noexcept;
  ~TerrainGrid();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return cellCount_ == 0; }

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

  // The cell's own object list: its ObjectCount objects and a spare slot, or no
  // list at all (empty). Not inline: the ant loop's second build must not carry
  // a copy of the table's code (tick_code.h).
  const std::vector<WorldObject>& CellObjects(int column, int row) const;
  // The same list for changing it; a cell without one gets an empty list.
  std::vector<WorldObject>& CellObjectsToChange(int column, int row);
  // visit(column, row, list) for every cell whose list is not empty, in the order
  // of the array (columns outer, rows inner).
  template <typename Visit>
  void VisitObjectLists(Visit&& visit) const {
    const std::size_t stride = static_cast<std::size_t>(height_) + 2;
    for (const auto& [index, list] : objects_) {
      if (list.empty()) continue;
      visit(static_cast<int>(index / stride), static_cast<int>(index % stride), list);
    }
  }

  // Asks the processor to fetch the cell and its mark for writing, so that a walk
  // over cells scattered across a large grid waits less for each. Nothing for a
  // cell outside the array.
  void Prefetch(int column, int row) const {
    if (!InArray(column, row)) return;
    const std::size_t index = Index(column, row);
    __builtin_prefetch(&cells_[index], 1);
    __builtin_prefetch(&marks_[index >> 6], 1);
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
    VisitMarkedPart(0, 1, visit);
  }

  // Part `part` of `parts` of the same walk: the parts split the marked cells into
  // runs that follow one another in the walk's order, and different parts touch
  // different cells and different words of the marks, so they may run at once.
  template <typename Visit>
  void VisitMarkedPart(int part, int parts, Visit&& visit) {
    if (Empty() || width_ < 1 || height_ < 1) return;
    const std::size_t stride = static_cast<std::size_t>(height_) + 2;
    const std::size_t first = Index(1, 1);
    const std::size_t last = Index(width_, height_);
    const std::size_t words = (last >> 6) - (first >> 6) + 1;
    const std::size_t beginWord =
        (first >> 6) + words * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
    const std::size_t endWord =
        (first >> 6) + words * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
    if (beginWord == endWord) return;
    // The marked cells lie scattered over the array, each one a cache miss: the
    // cells a few visits ahead are fetched while the current one is worked on.
    constexpr std::size_t kAhead = 32;
    struct Ahead {
      std::size_t Index;
      int Column;
      int Row;
    };
    Ahead ahead[kAhead];
    std::size_t pending = 0;  // cells fetched and not yet visited, ahead[0..pending)
    std::size_t next = 0;     // the oldest of them
    const auto visitCell = [&](const Ahead& cell) {
      if (!visit(cell.Column, cell.Row, cells_[cell.Index])) {
        marks_[cell.Index >> 6] &= ~(uint64_t{1} << (cell.Index & 63));
      }
    };
    int column = static_cast<int>((std::max(beginWord << 6, first)) / stride);
    std::size_t columnStart = static_cast<std::size_t>(column) * stride;
    for (std::size_t word = beginWord; word < endWord; ++word) {
      uint64_t bits = marks_[word];
      if (bits == 0) continue;
      const std::size_t base = word << 6;
      if (base < first) bits &= ~uint64_t{0} << (first - base);
      if (last - base < 63) bits &= ~uint64_t{0} >> (63 - (last - base));
      while (bits != 0) {
        const std::size_t index = base + static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        while (index >= columnStart + stride) {
          ++column;
          columnStart += stride;
        }
        const int row = static_cast<int>(index - columnStart);
        if (row == 0 || row > height_) continue;  // the ring is never visited
        __builtin_prefetch(&cells_[index], 1);
        if (pending == kAhead) {
          visitCell(ahead[next]);
          ahead[next] = {index, column, row};
          next = (next + 1) % kAhead;
        } else {
          ahead[pending++] = {index, column, row};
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
  void Release();

  int width_ = 0;
  int height_ = 0;
  std::size_t cellCount_ = 0;
  TerrainCell* cells_ = nullptr;  // cellCount_ cells from AllocateZeroedCells
  std::vector<uint64_t> marks_;   // one bit per cell of cells_, same order
  std::map<std::size_t, std::vector<WorldObject>> objects_;  // by the cell's index
};

}  // namespace ants
