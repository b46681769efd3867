/*
 * Supplies the storage behind a grid's cells and sets cells and mark bits in bulk. The cell vector
 * gets and returns its memory through the two allocation functions, which must take the same
 * branch for the same block. Both grid loops reach cells_ directly, since the writing operator()
 * would mark every cell.
 */
#include "simulation/terrain_grid.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ants {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a grid takes a few pages at most and gains nothing.
constexpr std::size_t kLargePagesFrom = 4 * kLargePage;

}  // namespace

void* AllocateLargePages(std::size_t bytes, std::size_t alignment) {
#if defined(__linux__)
  if (bytes >= kLargePagesFrom) {
    // aligned_alloc wants a multiple of the alignment: 9 MiB becomes 10 MiB.
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* pointer = std::aligned_alloc(kLargePage, rounded);
    if (pointer == nullptr) throw std::bad_alloc();
    // Only a hint: where the system declines, the pages stay small.
    madvise(pointer, rounded, MADV_HUGEPAGE);
    return pointer;
  }
#endif
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    return ::operator new (bytes, std::align_val_t{alignment});
  }
  return ::operator new(bytes);
}

void FreeLargePages(void* pointer, std::size_t bytes, std::size_t alignment) {
#if defined(__linux__)
  // `bytes` must equal the size asked for at allocation, as it decides between free and operator
  // delete.
  if (bytes >= kLargePagesFrom) {
    std::free(pointer);
    return;
  }
#endif
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete (pointer, std::align_val_t{alignment});
    return;
  }
  ::operator delete(pointer);
}

// The mark words round up: a 10 by 10 grid has 144 cells with its ring, so 3 words, all starting
// unmarked.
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
  // Drops stale marks, the ring's included.
  std::fill(marks_.begin(), marks_.end(), uint64_t{0});
  for (int column = 1; column <= width_; ++column) {
    for (int row = 1; row <= height_; ++row) {
      const std::size_t index = Index(column, row);
      // Index 130 is bit 2 of word 2.
      if (NeedsCellPass(cells_[index])) marks_[index >> 6] |= uint64_t{1} << (index & 63);
    }
  }
}

}  // namespace ants
