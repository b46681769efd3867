#include "simulation/terrain_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ants {
namespace {

// What a cell should hold in a new grid: the ring the empty code, interior cells
// the no-colony code, and nothing else anywhere. The first cell that differs.
std::string FirstCellUnlikeANewOne(const TerrainGrid& grid) {
  for (int column = 0; column <= grid.Width() + 1; ++column) {
    for (int row = 0; row <= grid.Height() + 1; ++row) {
      const TerrainCell& cell = grid(column, row);
      const bool codeRight =
          grid.IsInterior(column, row) ? cell.OdorCode.IsNoColony() : cell.OdorCode.IsEmpty();
      if (!codeRight || cell.Odor != 0.0 || cell.Food != 0.0 || cell.OdorColour != 0.0 ||
          cell.AntCount != 0 || cell.ObjectCount != 0 || !grid.CellObjects(column, row).empty() ||
          grid.IsMarked(column, row)) {
        return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
      }
    }
  }
  return "";
}

// Small grids and large ones take their memory differently (large ones from fresh
// pages of the system); both start the same.
TEST(TerrainGrid, StartsWithAnEmptyRingAroundEmptyInteriorCellsAtEverySize) {
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {2, 70}, {700, 600}, {2048, 2048}};
  for (const auto& [width, height] : sizes) {
    const TerrainGrid grid(width, height);
    EXPECT_EQ(grid.Width(), width);
    EXPECT_EQ(grid.Height(), height);
    EXPECT_EQ(FirstCellUnlikeANewOne(grid), "") << width << " x " << height;
  }
}

// A copy is a world of its own: the tests and the benchmark copy worlds to run
// them two ways.
TEST(TerrainGrid, ACopyHoldsTheCellsMarksAndObjectListsAndStandsApart) {
  for (const int side : {5, 700}) {
    TerrainGrid grid(side, side);
    grid(2, 3).Odor = 7.5;
    grid(side, side).AntCount = 2;
    WorldObject brick;
    brick.Name = "PLASTER_BRICK";
    grid(4, 4).ObjectCount = 1;
    grid.CellObjectsToChange(4, 4) = {brick, WorldObject{}};

    TerrainGrid copy = grid;
    grid(2, 3).Odor = 1.0;
    grid.CellObjectsToChange(4, 4).clear();
    EXPECT_EQ(copy(2, 3).Odor, 7.5) << side;
    EXPECT_EQ(copy(side, side).AntCount, 2) << side;
    EXPECT_TRUE(copy.IsMarked(side, side)) << side;
    ASSERT_EQ(copy.CellObjects(4, 4).size(), 2u) << side;
    EXPECT_EQ(copy.CellObjects(4, 4)[0].Name, "PLASTER_BRICK") << side;
    EXPECT_TRUE(copy.CellObjects(4, 3).empty()) << side;

    TerrainGrid moved = std::move(copy);
    EXPECT_EQ(moved(2, 3).Odor, 7.5) << side;
    EXPECT_TRUE(copy.Empty()) << side;  // NOLINT(bugprone-use-after-move): a move empties
    copy = moved;
    EXPECT_EQ(copy(2, 3).Odor, 7.5) << side;
  }
}

// The side table hands out the lists in the order of the array, as the files store
// them, and leaves out lists emptied again.
TEST(TerrainGrid, ObjectListsComeInArrayOrder) {
  TerrainGrid grid(4, 3);
  const std::pair<int, int> cells[] = {{3, 1}, {1, 2}, {0, 4}, {1, 1}, {2, 3}};
  for (const auto& [column, row] : cells) {
    grid.CellObjectsToChange(column, row).resize(static_cast<std::size_t>(column + 1));
  }
  grid.CellObjectsToChange(2, 3).clear();
  std::vector<std::pair<int, int>> seen;
  grid.VisitObjectLists([&](int column, int row, const std::vector<WorldObject>& list) {
    EXPECT_EQ(list.size(), static_cast<std::size_t>(column + 1));
    seen.emplace_back(column, row);
  });
  const std::vector<std::pair<int, int>> wanted = {{0, 4}, {1, 1}, {1, 2}, {3, 1}};
  EXPECT_EQ(seen, wanted);
}

}  // namespace
}  // namespace ants
