/*
 * Tests the lookups on small hand-built worlds, comparing each answer with one worked out by hand.
 * The object and nest tests also lower a count while the list keeps its entries, since the count
 * decides what is looked at. The odour code test scripts its draws, so the whole code is known
 * beforehand.
 */
#include "simulation/world_queries.h"

#include <gtest/gtest.h>

#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

TEST(CellOfPoint, BordersBelongToTheCellRightOrBelow) {
  // With these zooms a cell is 100 * 10 = 1000 wide and 100 * 20 = 2000 high. A point just below
  // zero gives cell 0, so the division rounds down and not towards zero, and 20000 gives 21:
  // results are not clamped to the grid.
  World world = testing::EmptyWorld(20, 20);  // cells of 100 world units
  world.ZoomX = 10;
  world.ZoomY = 20;
  const struct {
    double x, y;
    double column, row;
  } cases[] = {
      {0, 0, 1, 1},           {999.999, 1999.99, 1, 1}, {1000, 2000, 2, 2},
      {1000.001, 0, 2, 1},    {-0.001, -0.001, 0, 0},   {19999.9, 39999.9, 20, 20},
      {20000, 40000, 21, 21},
  };
  for (const auto& c : cases) {
    const PartVertex cell = CellOfPoint(world, c.x, c.y);
    EXPECT_EQ(cell.X, c.column) << c.x;
    EXPECT_EQ(cell.Y, c.row) << c.y;
  }
}

TEST(CellHasObject, MatchesNamesExactly) {
  World world = testing::EmptyWorld(3, 3);
  WorldObject brick;
  brick.Name = "PLASTER_BRICK";
  TerrainCell& cell = world.Grid(2, 2);
  WorldObject rock;
  rock.Name = "ROCK";
  // The empty third object is the spare slot, which the count of 2 leaves out.
  world.Grid.CellObjectsToChange(2, 2) = {rock, brick, WorldObject{}};
  cell.ObjectCount = 2;

  EXPECT_TRUE(CellHasObject(world, "PLASTER_BRICK", 2, 2));
  EXPECT_TRUE(CellHasObject(world, "ROCK", 2, 2));
  EXPECT_FALSE(CellHasObject(world, "plaster_brick", 2, 2));
  EXPECT_FALSE(CellHasObject(world, "PLASTER_BRICK ", 2, 2));
  EXPECT_FALSE(CellHasObject(world, "PLASTER_BRICK", 1, 2));  // no objects at all
  // Entries beyond the count are not looked at.
  cell.ObjectCount = 1;
  EXPECT_FALSE(CellHasObject(world, "PLASTER_BRICK", 2, 2));
}

TEST(NestAtCell, FindsOnlyTheExactCell) {
  World world = testing::EmptyWorld(5, 5);
  testing::AddBareNest(world, 2, 3);
  testing::AddBareNest(world, 4, 4);
  EXPECT_TRUE(NestAtCell(world, 2, 3));
  EXPECT_TRUE(NestAtCell(world, 4, 4));
  EXPECT_FALSE(NestAtCell(world, 3, 2));
  world.NestCount = 1;  // the list beyond the count is not looked at
  EXPECT_FALSE(NestAtCell(world, 4, 4));
}

TEST(RandomOdorCode, ReseedsThenDrawsOneCharacterPerDraw) {
  testing::ScriptedRandomSource random(
      {0.0, 0.49, 0.5, 0.99, 0.1, 0.6, 0.2, 0.7, 0.3, 0.8, 0.4, 0.9, 0.0, 0.0, 0.999, 0.5});
  // A draw below 0.5 gives '0' and any other '1': 0.49 gives '0', 0.5 gives '1'. Sixteen draws for
  // sixteen characters leave none over.
  const OdorCodeValue code = RandomOdorCode(random, 16);
  EXPECT_EQ(code.Text(), "0011010101010011");
  EXPECT_EQ(random.Reseeds(), 1);
  EXPECT_EQ(random.Left(), 0u);
}

}  // namespace
}  // namespace ants
