/*
 * Manages the memory behind a grid: one block of zero-filled cells, with the mark bits and object
 * lists keyed by the same Index. The block does not record its size, so cellCount_ must keep the
 * count it was allocated with until Release gives it back. Copies get a block of their own, while
 * moves take the other grid's block and leave that grid empty. Cells are written here through
 * cells_ directly, which sets no marks, unlike the writing operator().
 */
#include "simulation/terrain_grid.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ants {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a grid takes a few pages at most and gains nothing from its own
// mapping.
constexpr std::size_t kOwnMappingFrom = 4 * kLargePage;
constexpr std::size_t kCellAlignment = 64;  // a cache line, so no cell spans two

// Gives the next multiple of unit, which must not be zero: with a 2 MiB unit, 9 MiB becomes 10 MiB
// and 8 MiB stays as it is.
std::size_t RoundedUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

const std::vector<WorldObject> kNoObjects;

}  // namespace

void* AllocateZeroedCells(std::size_t bytes) {
#if defined(__linux__)
  if (bytes >= kOwnMappingFrom) {
    // A fresh mapping is zero-filled by the system page by page as it is first
    // touched, which saves writing the whole grid once more. Mapped one large page
    // more than asked, and trimmed to start on a large page.
    const std::size_t rounded = RoundedUp(bytes, kLargePage);
    void* mapped = mmap(nullptr, rounded + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // For 9 MiB asked, 12 MiB are mapped and 10 MiB kept. A mapping that starts 0.5 MiB past a
    // large page loses 1.5 MiB in front and 0.5 MiB behind; one that starts on a large page loses
    // 2 MiB behind.
    const std::uintptr_t aligned = RoundedUp(start, kLargePage);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::size_t tail = kLargePage - (aligned - start);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + rounded), tail);
    // Only a hint: where the system declines, the pages stay small.
    madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  void* cells = ::operator new (bytes, std::align_val_t{kCellAlignment});
  std::memset(cells, 0, bytes);
  return cells;
}

void FreeCells(void* cells, std::size_t bytes) {
  if (cells == nullptr) return;
#if defined(__linux__)
  // The same test as in AllocateZeroedCells, so bytes must be the size asked for there: it decides
  // how the block goes back, and rounded up it is the length left after trimming.
  if (bytes >= kOwnMappingFrom) {
    munmap(cells, RoundedUp(bytes, kLargePage));
    return;
  }
#endif
  ::operator delete (cells, std::align_val_t{kCellAlignment});
}

// A 100 x 50 grid has 102 x 52 = 5304 cells and 83 words of marks, all clear. Members are
// initialised in the order the class declares them, so cellCount_ must stay declared before cells_
// and marks_.
TerrainGrid::TerrainGrid(int width, int height)
    : width_(width),
      height_(height),
      cellCount_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2)),
      cells_(static_cast<TerrainCell*>(AllocateZeroedCells(cellCount_ * sizeof(TerrainCell)))),
      marks_((cellCount_ + 63) / 64) {
  // Zero bytes are an interior cell; only the ring needs its empty code written.
  for (int row = 0; row <= height + 1; ++row) {
    cells_[Index(0, row)] = TerrainCell{};
    cells_[Index(width + 1, row)] = TerrainCell{};
  }
  for (int column = 1; column <= width; ++column) {
    cells_[Index(column, 0)] = TerrainCell{};
    cells_[Index(column, height + 1)] = TerrainCell{};
  }
}

TerrainGrid::TerrainGrid(const TerrainGrid& other)
    : width_(other.width_),
      height_(other.height_),
      cellCount_(other.cellCount_),
      cells_(cellCount_ == 0 ? nullptr
                             : static_cast<TerrainCell*>(
                                   AllocateZeroedCells(cellCount_ * sizeof(TerrainCell)))),
      marks_(other.marks_),
      objects_(other.objects_) {
  if (cellCount_ != 0) std::memcpy(cells_, other.cells_, cellCount_ * sizeof(TerrainCell));
}

TerrainGrid::TerrainGrid(TerrainGrid&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      cellCount_(std::exchange(other.cellCount_, 0)),
      cells_(std::exchange(other.cells_, nullptr)),
      marks_(std::move(other.marks_)),
      objects_(std::move(other.objects_)) {
  other.marks_.clear();
  other.objects_.clear();
}

TerrainGrid& TerrainGrid::operator=(const TerrainGrid& other) {
  // The copy is complete before the old block is released, so a failed allocation leaves this grid
  // as it was.
  if (this != &other) *this = TerrainGrid(other);
  return *this;
}

TerrainGrid& TerrainGrid::operator=(TerrainGrid&& other) noexcept {
  if (this == &other) return *this;
  Release();
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  cellCount_ = std::exchange(other.cellCount_, 0);
  cells_ = std::exchange(other.cells_, nullptr);
  marks_ = std::move(other.marks_);
  objects_ = std::move(other.objects_);
  other.marks_.clear();
  other.objects_.clear();
  return *this;
}

TerrainGrid::~TerrainGrid() {
  Release();
}

// Needs the old cellCount_ for the size, so it is cleared last. A second call finds null cells and
// frees nothing.
void TerrainGrid::Release() {
  FreeCells(cells_, cellCount_ * sizeof(TerrainCell));
  cells_ = nullptr;
  cellCount_ = 0;
}

const std::vector<WorldObject>& TerrainGrid::CellObjects(int column, int row) const {
  assert(InArray(column, row));
  if (objects_.empty()) return kNoObjects;
  const auto found = objects_.find(Index(column, row));
  return found == objects_.end() ? kNoObjects : found->second;
}

std::vector<WorldObject>& TerrainGrid::CellObjectsToChange(int column, int row) {
  assert(InArray(column, row));
  // Adds an empty list where the cell has none. Neither the cell's ObjectCount nor its mark
  // changes here.
  return objects_[Index(column, row)];
}

void TerrainGrid::RemarkFromCells() {
  std::fill(marks_.begin(), marks_.end(), uint64_t{0});
  for (int column = 1; column <= width_; ++column) {
    for (int row = 1; row <= height_; ++row) {
      const std::size_t index = Index(column, row);
      // Index 130, for example, is bit 2 of word 2.
      if (NeedsCellPass(cells_[index])) marks_[index >> 6] |= uint64_t{1} << (index & 63);
    }
  }
}

}  // namespace ants
