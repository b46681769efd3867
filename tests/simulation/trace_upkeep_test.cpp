#include "simulation/trace_upkeep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/vector_state.h"
#include "simulation/world_queries.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

// The cells handed to the drawing, in order.
class CellOrder final : public TickDrawing {
 public:
  std::vector<std::pair<int, int>> cells;
  void ClearViews(const World&) override {}
  void DrawCell(const World&, int column, int row) override { cells.emplace_back(column, row); }
  void DrawBricks(const World&) override {}
  void DrawNests(const World&) override {}
  void DrawFood(const World&) override {}
  void DrawAnt(const World&, int, int) override {}
  void DrawFrames(const World&) override {}
  void DrawStatus(const World&) override {}
};

// The cell pass as a walk over every interior cell, the model the pass over the
// marked cells must equal.
void CellPassOverEveryCell(World& world, TickDrawing& drawing) {
  const double food = world.Settings.FoodTraceStrength;
  const double nest = world.Settings.NestTraceStrength;
  int32_t traceCells = 0;
  for (int column = 1; column <= world.GridX; ++column) {
    for (int row = 1; row <= world.GridY; ++row) {
      const bool brick = CellHasObject(world, kPlasterBrick, column, row);
      TerrainCell& cell = world.Grid(column, row);
      if (cell.ObjectCount > 0 && brick) {
        cell.Odor = 0.0;
        cell.OdorCode = OdorCodeValue::NoColony();
      }
      if (cell.Odor != 0.0 || cell.AntCount != 0) {
        cell.Odor = Min(Max(cell.Odor, -nest), food);
        cell.OdorColour = OdorColourOf(cell.Odor, food, nest);
        drawing.DrawCell(world, column, row);
        if (world.Running && cell.Odor > 0.0) {
          cell.Odor -= 1.0;
        } else if (world.Running && cell.Odor < 0.0) {
          cell.Odor += 1.0;
        }
      }
      if (cell.Odor == 0.0) cell.OdorCode = OdorCodeValue::NoColony();
      if (cell.Odor != 0.0) ++traceCells;
    }
  }
  world.TraceCells = traceCells;
}

// Right after the pass the marks are exactly the cells the next pass must visit:
// none is missing, and the faded ones were let go so the set does not grow.
std::string MarksBesideNeeds(const TerrainGrid& grid) {
  for (int column = 1; column <= grid.Width(); ++column) {
    for (int row = 1; row <= grid.Height(); ++row) {
      if (grid.IsMarked(column, row) != TerrainGrid::NeedsCellPass(grid(column, row))) {
        return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") is " +
               (grid.IsMarked(column, row) ? "" : "not ") + "marked";
      }
    }
  }
  return "";
}

// A world at work, running and paused, with the edits the pass has to notice
// between ticks: a brick laid on a trace, a code left on a cell without a trace, a
// trace of -0 under a brick, a trace at the last row of a column and one beside the
// ring. The grid is 70 cells high, so columns begin in the middle of mark words.
TEST(CellPass, VisitsTheCellsAWalkOverEveryCellVisitsInTheSameOrder) {
  World world = testing::QuartersWorld(70, 40, "3", 5, 20);
  SeededRandomSource random(7);
  for (int tick = 0; tick < 60; ++tick) {
    world.Running = tick % 7 != 3;
    switch (tick) {
      case 5:
        world.Grid(70, 70).Odor = 33.0;
        world.Grid(1, 1).Odor = -12.5;
        world.Grid(2, 70).Odor = 900.0;
        break;
      case 9: {
        int column = 1;
        while (column < 70 && world.Grid(column, 35).Odor == 0.0) ++column;
        testing::LayBrick(world, column, 35);
        break;
      }
      case 13:
        world.Grid(69, 1).OdorCode = world.Nests[0].OdorCode;
        break;
      case 17:
        testing::LayBrick(world, 3, 3);
        world.Grid(3, 3).Odor = -0.0;
        break;
      default:
        break;
    }
    World model = world;
    CellOrder drawn, modelDrawn;
    CellPass(world, &drawn);
    CellPassOverEveryCell(model, modelDrawn);
    ASSERT_EQ(testing::FirstDifference(world, model), "") << "tick " << tick;
    ASSERT_EQ(world.TraceCells, model.TraceCells) << "tick " << tick;
    ASSERT_EQ(drawn.cells, modelDrawn.cells) << "tick " << tick;
    ASSERT_EQ(MarksBesideNeeds(world.Grid), "") << "tick " << tick;
    world.Running = true;
    Tick(world, random, {});
    ASSERT_EQ(testing::BreachReport(world), "") << "tick " << tick;
  }
  EXPECT_GT(world.TraceCells, 100);
}

// The marks of a column share words with the ring and with the next column: on
// grids whose columns begin and end at every place in a word, with a trace on every
// cell, ring included, the pass hands over each interior cell once, in order.
TEST(CellPass, HandsOverTheInteriorCellsOfEveryColumnWhereverItsWordsBegin) {
  for (const int height : {1, 2, 61, 62, 63, 64, 65, 66, 127, 130}) {
    World world = testing::EmptyWorld(3, height);
    for (int column = 0; column <= 4; ++column) {
      for (int row = 0; row <= height + 1; ++row) world.Grid(column, row).Odor = 9.0;
    }
    CellOrder drawn;
    CellPass(world, &drawn);
    std::vector<std::pair<int, int>> interior;
    for (int column = 1; column <= 3; ++column) {
      for (int row = 1; row <= height; ++row) interior.emplace_back(column, row);
    }
    EXPECT_EQ(drawn.cells, interior) << "height " << height;
    EXPECT_EQ(world.TraceCells, 3 * height) << "height " << height;
  }
}

// A grid filled all at once, as a file is read, keeps no marks from the filling.
TEST(CellPass, MarksRebuiltFromTheCellsAreExactlyThoseThePassNeeds) {
  World world = testing::QuartersWorld(40, 20, "3", 5, 15);
  for (int column = 1; column <= 40; ++column) {
    for (int row = 1; row <= 40; ++row) (void)world.Grid(column, row);
  }
  world.Grid(40, 40).OdorCode = world.Nests[1].OdorCode;  // a code with no trace
  world.Grid.RemarkFromCells();
  EXPECT_EQ(MarksBesideNeeds(world.Grid), "");
  EXPECT_TRUE(world.Grid.IsMarked(40, 40));
}

}  // namespace
}  // namespace ants
