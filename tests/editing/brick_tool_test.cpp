#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "editing/bricks.h"
#include "editing/tool_test_support.h"
#include "editing/tools.h"
#include "simulation/world_queries.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

using testing::MoveToCell;
using testing::Press;
using testing::Release;

bool HasBrick(const World& world, int column, int row) {
  return CellHasObject(world, kPlasterBrick, column, row);
}

// Both lists agree: the world's list holds one brick per bricked cell, each cell's
// own list holds a copy, and both keep one zero-filled spare slot.
void ExpectBricksExactlyOn(const World& world, const std::vector<std::pair<int, int>>& cells) {
  testing::ExpectSound(world);
  ASSERT_EQ(world.ObjectCount, static_cast<int>(cells.size()));
  ASSERT_EQ(world.Objects.size(), cells.size() + 1);
  EXPECT_TRUE(world.Objects.back().Name.empty());
  for (int column = 1; column <= world.GridX; ++column) {
    for (int row = 1; row <= world.GridY; ++row) {
      const bool wanted =
          std::find(cells.begin(), cells.end(), std::pair{column, row}) != cells.end();
      const TerrainCell& cell = world.Grid(column, row);
      EXPECT_EQ(HasBrick(world, column, row), wanted) << column << "," << row;
      EXPECT_EQ(cell.ObjectCount, wanted ? 1 : 0) << column << "," << row;
      if (wanted) {
        const std::vector<WorldObject>& own = world.Grid.CellObjects(column, row);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_TRUE(own[1].Name.empty());
      }
      int listed = 0;
      for (int i = 0; i < world.ObjectCount; ++i) {
        if (world.Objects[i].CellX == column && world.Objects[i].CellY == row) ++listed;
      }
      EXPECT_EQ(listed, wanted ? 1 : 0) << column << "," << row;
    }
  }
}

class BrickToolTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { testing::ExpectSound(world); }
  void SetUp() override {
    world.Running = GetParam();
    world.Tool = Tool::Brick;
  }
  // A step of the timer between the mouse events: bricks stay as the mouse left them.
  void Tick() { testing::Tick(world, random); }

  World world = testing::EmptyWorld(4, 3);
  SeededRandomSource random{3};
  testing::ScriptedRandomSource noDraws;  // the brick tool never draws
};

TEST_P(BrickToolTest, PressTogglesABrick) {
  MoveToCell(world, 2, 3);
  Press(world, noDraws, kLeftButton);
  Release(world, kLeftButton);
  ExpectBricksExactlyOn(world, {{2, 3}});

  const WorldObject& brick = world.Objects[0];
  EXPECT_EQ(brick.Name, "PLASTER_BRICK");
  EXPECT_EQ(brick.PartCount, 1);
  ASSERT_EQ(brick.Parts.size(), 2u);
  const ObjectPart& part = brick.Parts[0];
  EXPECT_EQ(part.Kind, 1);
  EXPECT_EQ(part.Colour, Rgb(235, 235, 235));
  EXPECT_EQ(part.Material, "CaSO4");
  const double side = world.CellSize;
  ASSERT_EQ(part.Outline.size(), 5u);
  const double corners[4][2] = {
      {side, 2 * side}, {side, 3 * side}, {2 * side, 3 * side}, {2 * side, 2 * side}};
  for (int vertex = 0; vertex < 4; ++vertex) {
    EXPECT_DOUBLE_EQ(part.Outline[vertex].X, corners[vertex][0]) << vertex;
    EXPECT_DOUBLE_EQ(part.Outline[vertex].Y, corners[vertex][1]) << vertex;
  }
  // The cell keeps its own copy, not a share of the world's.
  EXPECT_NE(&world.Grid.CellObjects(2, 3)[0].Parts[0], &part);
  EXPECT_EQ(world.Grid.CellObjects(2, 3)[0].Parts[0].Outline.size(), 5u);

  Tick();
  ExpectBricksExactlyOn(world, {{2, 3}});

  // The press ignores the button: a right press removes the brick as well.
  Press(world, noDraws, kRightButton);
  Release(world, kRightButton);
  ExpectBricksExactlyOn(world, {});
}

TEST_P(BrickToolTest, LeftDragPaintsAndRightDragErases) {
  MoveToCell(world, 1, 1);
  Press(world, noDraws, kLeftButton);
  // Moves inside the painted cell add nothing more.
  MoveToCell(world, 1, 1, kLeftButton);
  MoveToCell(world, 2, 1, kLeftButton);
  Tick();
  MoveToCell(world, 2, 2, kLeftButton);
  MoveToCell(world, 3, 2, kLeftButton);
  Release(world, kLeftButton);
  ExpectBricksExactlyOn(world, {{1, 1}, {2, 1}, {2, 2}, {3, 2}});

  // A right press on an empty cell lays a brick; the first right move takes it away.
  MoveToCell(world, 4, 3);
  Press(world, noDraws, kRightButton);
  ExpectBricksExactlyOn(world, {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {4, 3}});
  MoveToCell(world, 4, 3, kRightButton);
  MoveToCell(world, 3, 2, kRightButton);
  Tick();
  MoveToCell(world, 2, 1, kRightButton);
  MoveToCell(world, 2, 1, kRightButton);
  Release(world, kRightButton);
  ExpectBricksExactlyOn(world, {{1, 1}, {2, 2}});
}

TEST_P(BrickToolTest, DragWithBothButtonsDoesNothing) {
  MoveToCell(world, 1, 2);
  Press(world, noDraws, kLeftButton);
  ExpectBricksExactlyOn(world, {{1, 2}});
  for (int column = 1; column <= 4; ++column) {
    MoveToCell(world, column, 2, kLeftButton + kRightButton);
    Tick();
  }
  ExpectBricksExactlyOn(world, {{1, 2}});
}

INSTANTIATE_TEST_SUITE_P(PausedAndRunning, BrickToolTest, ::testing::Bool(),
                         testing::PausedOrRunning);

TEST(BrickTool, BeyondTheWorldsEdgeLaysOnTheEdgeCellButRemovesNothing) {
  const double huge = 1e12;
  // The largest position a float holds; beyond it a position is ignored.
  const double farthest = std::numeric_limits<float>::max();
  struct Case {
    const char* name;
    double x;
    double y;
    int column;
    int row;
  };
  const Case cases[] = {
      {"left of and above the world", -5.0, -5.0, 1, 1},
      {"far negative", -huge, -huge, 1, 1},
      {"far right", huge, 10.0, 4, 1},
      {"far below", 10.0, huge, 1, 3},
      {"as far as a float goes", farthest, -farthest, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::EmptyWorld(4, 3);
    world.Tool = Tool::Brick;
    testing::ScriptedRandomSource noDraws;
    MoveOverTerrain(world, 0, c.x, c.y);
    EXPECT_EQ(world.CurCellX, c.column);
    EXPECT_EQ(world.CurCellY, c.row);
    Press(world, noDraws, kLeftButton);
    ExpectBricksExactlyOn(world, {{c.column, c.row}});
    // A press or a right drag there finds the brick but compares with the cell
    // beyond the edge, so it stays.
    Release(world, kLeftButton);
    Press(world, noDraws, kLeftButton);
    MoveOverTerrain(world, kRightButton, c.x, c.y);
    ExpectBricksExactlyOn(world, {{c.column, c.row}});
  }
}

TEST(BrickTool, LaysNothingOnce32767ObjectsStand) {
  World world = testing::EmptyWorld(3, 3);
  world.Tool = Tool::Brick;
  world.ObjectCount = 32767;
  world.Objects.assign(32768, WorldObject{});
  MoveToCell(world, 2, 2);
  EXPECT_FALSE(AddBrick(world));
  testing::ScriptedRandomSource noDraws;
  Press(world, noDraws, kLeftButton);
  MoveToCell(world, 3, 3, kLeftButton);
  EXPECT_EQ(world.ObjectCount, 32767);
  EXPECT_EQ(world.Objects.size(), 32768u);
  EXPECT_EQ(world.Grid(2, 2).ObjectCount, 0);
  EXPECT_EQ(world.Grid(3, 3).ObjectCount, 0);
}

}  // namespace
}  // namespace ants
