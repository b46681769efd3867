#include <gtest/gtest.h>

#include <limits>

#include "editing/tool_test_support.h"
#include "editing/tools.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

TEST(MouseMove, SetsTheCurrentCellClampedToTheGrid) {
  struct Case {
    const char* name;
    double zoom;
    double x;
    double y;
    int column;
    int row;
  };
  // A 4 x 3 grid of cells 500 world units wide; view units are world units x zoom.
  const Case cases[] = {
      {"origin", 10, 0, 0, 1, 1},
      {"a cell border belongs to the cell after it", 10, 5000, 10000, 2, 3},
      {"just before a border", 10, 4999.9, 9999.9, 1, 2},
      {"double zoom", 20, 10000, 10000, 2, 2},
      {"above and left of the world", 10, -1, -1, 1, 1},
      {"beyond the right and lower edges", 10, 1e9, 1e9, 4, 3},
      {"as far as a float goes", 10, std::numeric_limits<float>::max(),
       -std::numeric_limits<float>::max(), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::EmptyWorld(4, 3);
    world.ZoomX = c.zoom;
    world.ZoomY = c.zoom;
    MoveOverTerrain(world, 0, c.x, c.y);
    EXPECT_EQ(world.MouseX, static_cast<float>(c.x));
    EXPECT_EQ(world.MouseY, static_cast<float>(c.y));
    EXPECT_EQ(world.CurCellX, c.column);
    EXPECT_EQ(world.CurCellY, c.row);
  }
}

TEST(MousePressAndRelease, RecordTheButtonAndTheHold) {
  World world = testing::EmptyWorld(2, 2);
  testing::ScriptedRandomSource noDraws;
  PressOnTerrain(world, noDraws, 4, 1.0, 1.0);
  EXPECT_EQ(world.MouseButton, 4);
  EXPECT_TRUE(world.MouseHeld);
  // The press and the release do not move the mouse: tools act on the last move's cell.
  EXPECT_EQ(world.MouseX, 0.0f);
  ReleaseOnTerrain(world, kRightButton, 7.0, 7.0);
  EXPECT_EQ(world.MouseButton, kRightButton);
  EXPECT_FALSE(world.MouseHeld);
  EXPECT_EQ(world.MouseX, 0.0f);
}

// A position that is no number (NaN, infinity, beyond a float's range) is no
// position: a move or a press there changes nothing; a release still releases.
TEST(NonFinitePositions, AreIgnoredByTheMoveAndThePress) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x, y;
  } cases[] = {{nan, 10}, {10, nan}, {inf, 10}, {10, -inf}, {1e300, 10}, {nan, nan}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    World world = testing::EmptyWorld(4, 3);
    world.Tool = Tool::Food;
    MoveOverTerrain(world, 0, 600.0, 700.0);
    const float mouseX = world.MouseX;
    const float mouseY = world.MouseY;
    const int16_t column = world.CurCellX;
    const int16_t row = world.CurCellY;
    MoveOverTerrain(world, kLeftButton, c.x, c.y);
    EXPECT_EQ(world.MouseX, mouseX);
    EXPECT_EQ(world.MouseY, mouseY);
    EXPECT_EQ(world.CurCellX, column);
    EXPECT_EQ(world.CurCellY, row);
    testing::ScriptedRandomSource noDraws;
    PressOnTerrain(world, noDraws, kLeftButton, c.x, c.y);
    EXPECT_FALSE(world.MouseHeld);
    EXPECT_EQ(world.FoodCount, 0);
    // A press at a position, then a release that is no number: the tool lets go.
    testing::ScriptedRandomSource seeds({0.5});
    PressOnTerrain(world, seeds, kLeftButton, 600.0, 700.0);
    EXPECT_EQ(world.FoodCount, 1);
    ReleaseOnTerrain(world, kLeftButton, c.x, c.y);
    EXPECT_FALSE(world.MouseHeld);
  }
}

TEST(NoTool, PressesAndDragsOnlyMoveTheMouseState) {
  World world = testing::EmptyWorld(3, 3);
  SeededRandomSource random(2);
  testing::MoveToCell(world, 2, 2);
  for (int button : {kLeftButton, kRightButton}) {
    testing::Press(world, random, button);
    testing::MoveToCell(world, 3, 1, button);
    testing::Tick(world, random);
    testing::Release(world, button);
  }
  EXPECT_EQ(world.CurCellX, 3);
  EXPECT_EQ(world.CurCellY, 1);
  EXPECT_EQ(world.ObjectCount, 0);
  EXPECT_EQ(world.FoodCount, 0);
  EXPECT_EQ(world.NestCount, 0);
}

// Before the first world the grid is empty: whatever the tool and wherever the mouse,
// nothing is touched.
TEST(EveryTool, DoesNothingBeforeAWorldExists) {
  const double far = 1e30;
  for (const Tool tool : {Tool::None, Tool::Food, Tool::Brick, Tool::RemoveAnts, Tool::Nest}) {
    SCOPED_TRACE(static_cast<int>(tool));
    World world;
    LoadStartupState(world);
    world.Tool = tool;
    world.QueenSize = 333;
    testing::ScriptedRandomSource noDraws;
    for (double position : {0.0, -far, far, 500.0}) {
      MoveOverTerrain(world, 0, position, position);
      const ToolPress press = PressOnTerrain(world, noDraws, kLeftButton, position, position);
      EXPECT_FALSE(press.NestRefused());
      MoveOverTerrain(world, kLeftButton, position, position);
      MoveOverTerrain(world, kRightButton, position, position);
      ReleaseOnTerrain(world, kLeftButton, position, position);
    }
    EXPECT_EQ(world.ObjectCount, 0);
    EXPECT_EQ(world.FoodCount, 0);
    EXPECT_EQ(world.NestCount, 0);
    EXPECT_EQ(world.Population, 0);
  }
}

}  // namespace
}  // namespace ants
