#include "simulation/trace_upkeep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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

// The cells handed to the drawing, in order, with what each showed when it was
// drawn.
struct DrawnCell {
  int Column = 0;
  int Row = 0;
  double Odor = 0.0;
  double Colour = 0.0;
  int AntCount = 0;
  bool NoFood = false;
  friend bool operator==(const DrawnCell&, const DrawnCell&) = default;
};

// Reads each drawn cell from the grid, or with `looksOnly` from the look the pass
// hands over, which lets the pass fade the cell before the look is drawn.
class CellOrder final : public TickDrawing {
 public:
  explicit CellOrder(bool looksOnly = false) : looksOnly_(looksOnly) {}
  std::vector<std::pair<int, int>> cells;
  std::vector<DrawnCell> seen;
  bool everyCell = true;
  bool WantsEveryCell(const World&) override { return everyCell; }
  void ClearViews(const World&) override {}
  void DrawCell(const World& world, int column, int row) override {
    cells.emplace_back(column, row);
    const TerrainCell& cell = world.Grid(column, row);
    seen.push_back({column, row, cell.Odor, cell.OdorColour, cell.AntCount, cell.Food == 0.0});
  }
  void DrawCellLook(const World& world, const CellLook& look) override {
    if (!looksOnly_) {
      TickDrawing::DrawCellLook(world, look);
      return;
    }
    cells.emplace_back(look.Column, look.Row);
    seen.push_back({look.Column, look.Row, look.Odor, look.OdorColour, look.AntCount, look.NoFood});
  }
  bool ReadsOnlyCellLooks() const override { return looksOnly_; }
  void DrawBricks(const World&) override {}
  void DrawNests(const World&) override {}
  void DrawFood(const World&) override {}
  void DrawAnt(const World&, int, int) override {}
  void DrawFrames(const World&) override {}
  void DrawStatus(const World&) override {}

 private:
  bool looksOnly_ = false;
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
// ring, a row of traces across the whole grid, whole and fractional. The grid is
// 262 cells high, so columns begin in the middle of mark words, and large enough
// for four threads to take a part each; the drawing, where there is one, sees each
// cell clamped and coloured and not yet faded, whatever the thread count, whether it
// reads the grid or only the looks handed over. A drawing that wants only the last
// cell gets that one alone, with its colour, after it faded.
TEST(CellPass, VisitsTheCellsAWalkOverEveryCellVisitsInTheSameOrder) {
  const int side = 262;
  const World start = testing::QuartersWorld(side, 40, "3", 5, 20);
  ASSERT_EQ(CellPassParts(start.Grid, 4), 4) << "too small a grid to split";
  enum class Drawn { No, Every, Last, Looks };
  const struct {
    int threads;
    Drawn drawn;
  } runs[] = {{1, Drawn::Every}, {1, Drawn::No},    {2, Drawn::Every}, {4, Drawn::Every},
              {4, Drawn::No},    {3, Drawn::No},    {1, Drawn::Last},  {4, Drawn::Last},
              {1, Drawn::Looks}, {2, Drawn::Looks}, {4, Drawn::Looks}};
  for (const auto& run : runs) {
    World world = start;
    SeededRandomSource random(7);
    const std::string what = std::to_string(run.threads) + " threads, " +
                             (run.drawn == Drawn::No      ? "not drawn"
                              : run.drawn == Drawn::Every ? "drawn"
                              : run.drawn == Drawn::Last  ? "last cell drawn"
                                                          : "drawn from the looks");
    for (int tick = 0; tick < 40; ++tick) {
      world.Running = tick % 7 != 3;
      switch (tick) {
        case 2:
          for (int column = 1; column <= side; ++column) {
            world.Grid(column, 130).Odor = column % 3 == 0 ? 600.0 : -0.25 * column;
          }
          break;
        case 5:
          world.Grid(side, side).Odor = 33.0;
          world.Grid(1, 1).Odor = -12.5;
          world.Grid(2, side).Odor = 900.0;
          break;
        case 9: {
          int column = 1;
          while (column < side && world.Grid(column, 130).Odor == 0.0) ++column;
          testing::LayBrick(world, column, 130);
          break;
        }
        case 13:
          world.Grid(side - 1, 1).OdorCode = world.Nests[0].OdorCode;
          break;
        case 17:
          testing::LayBrick(world, 3, 3);
          world.Grid(3, 3).Odor = -0.0;
          break;
        default:
          break;
      }
      World model = world;
      CellOrder drawn(run.drawn == Drawn::Looks), modelDrawn;
      drawn.everyCell = run.drawn != Drawn::Last;
      CellPass(world, run.drawn != Drawn::No ? &drawn : nullptr, run.threads);
      CellPassOverEveryCell(model, modelDrawn);
      ASSERT_EQ(testing::FirstDifference(world, model), "") << what << ", tick " << tick;
      ASSERT_EQ(world.TraceCells, model.TraceCells) << what << ", tick " << tick;
      if (run.drawn == Drawn::Every || run.drawn == Drawn::Looks) {
        ASSERT_TRUE(drawn.seen == modelDrawn.seen) << what << ", tick " << tick;
      }
      if (run.drawn == Drawn::Last) {
        ASSERT_FALSE(modelDrawn.seen.empty());
        DrawnCell last = modelDrawn.seen.back();
        last.Odor = model.Grid(last.Column, last.Row).Odor;
        ASSERT_EQ(drawn.seen.size(), 1u) << what << ", tick " << tick;
        ASSERT_TRUE(drawn.seen[0] == last) << what << ", tick " << tick;
      }
      ASSERT_EQ(MarksBesideNeeds(world.Grid), "") << what << ", tick " << tick;
      world.Running = true;
      Tick(world, random, {});
      ASSERT_EQ(testing::BreachReport(world), "") << what << ", tick " << tick;
    }
    EXPECT_GT(world.TraceCells, side) << what;
  }
}

// The pass looks up the colours of whole traces instead of computing them, for the
// strengths of the moment: at every pair of strengths, changed from one pass to the
// next, each trace gets the colour OdorColourOf gives its clamped value.
TEST(CellPass, ColoursEveryTraceAsOdorColourOfAtAnyStrengths) {
  const struct {
    int16_t food, nest;
  } strengths[] = {{500, 250}, {7, 3}, {1, 1}, {0, 0}, {0, 300}, {20000, 20000}, {500, 250}};
  for (const auto& strength : strengths) {
    const double food = strength.food;
    const double nest = strength.nest;
    const double traces[] = {-nest - 3, -nest,    -nest + 1, -1,    0.5,   1,     food - 1,
                             food,      food + 7, 2.5,       -3.75, 1e300, -1e300};
    World world = testing::EmptyWorld(1, 13);
    world.Settings.FoodTraceStrength = strength.food;
    world.Settings.NestTraceStrength = strength.nest;
    for (int row = 1; row <= 13; ++row) world.Grid(1, row).Odor = traces[row - 1];
    CellPass(world, nullptr);
    for (int row = 1; row <= 13; ++row) {
      // A cell without a trace or ants keeps the colour it had.
      const double clamped = Max(Min(traces[row - 1], food), -nest);
      const double wanted = traces[row - 1] == 0.0 ? 0.0 : OdorColourOf(clamped, food, nest);
      EXPECT_EQ(std::bit_cast<uint64_t>(world.Grid(1, row).OdorColour),
                std::bit_cast<uint64_t>(wanted))
          << "trace " << traces[row - 1] << " at strengths " << food << ", " << nest;
    }
  }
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
