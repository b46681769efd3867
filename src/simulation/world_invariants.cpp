/*
 * Compares the world's counters, lists and grid cells with one another and returns a line of text
 * for each disagreement, up to a limit. The entry function at the end passes per-cell tallies
 * through the checks in a fixed order: the nests fill the tally of living ants, the foods that of
 * sources, the objects that of bricks. The cell check comes last because it holds each cell's own
 * claims against those finished tallies. A breach does not stop the run, and the loops over
 * counted lists are clamped to the real list sizes, so a wrong counter is reported without reading
 * past a list.
 */
#include "simulation/world_invariants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "simulation/ant_cells.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// Collects breach lines up to a limit and counts the rest.
class Breaches {
 public:
  explicit Breaches(int limit) : limit_(limit) {}

  // Counts one breach and, while the limit allows, joins the parts into its line through the
  // Append overloads. With a limit of 50, breaches 1 to 50 are kept as text and the 51st only
  // moves the counter.
  template <typename... Parts>
  void Add(const Parts&... parts) {
    ++total_;
    if (total_ > limit_) return;
    std::string line;
    (Append(line, parts), ...);
    lines_.push_back(std::move(line));
  }

  // Turns the overflow into one closing line: a limit of 1 and 4 breaches give the first breach
  // and then "... and 3 more breaches". The world decoder cuts the first four characters off that
  // line, so its start is part of a contract. The lines are moved out, so call this once, after
  // the last Add.
  std::vector<std::string> Finish() {
    if (total_ > limit_) {
      lines_.push_back("... and " + std::to_string(total_ - limit_) + " more breaches");
    }
    return std::move(lines_);
  }

 private:
  static void Append(std::string& line, std::string_view text) { line += text; }
  // A string literal decays to this overload. Without it string_view and std::string would both
  // need a user-defined conversion, and the call would be ambiguous.
  static void Append(std::string& line, const char* text) { line += text; }
  static void Append(std::string& line, const std::string& text) { line += text; }
  static void Append(std::string& line, int value) { line += std::to_string(value); }
  static void Append(std::string& line, long value) { line += std::to_string(value); }
  // Without an exact match a list size would convert equally well to int, long, int16_t or double,
  // and the call would not compile.
  static void Append(std::string& line, std::size_t value) { line += std::to_string(value); }
  static void Append(std::string& line, int16_t value) { line += std::to_string(value); }
  static void Append(std::string& line, double value) { line += NumberText(value); }

  int limit_;
  int total_ = 0;
  std::vector<std::string> lines_;
};

std::string CellName(int column, int row) {
  return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

std::string AntName(int nest, int ant) {
  return "ant " + std::to_string(ant) + " of nest " + std::to_string(nest);
}

// Per-cell tallies over the whole array, ring included.
class CellTally {
 public:
  // Takes its size from the grid itself, not from GridX and GridY, which may be the very numbers
  // in doubt. The two extra columns and rows are the ring: a 30 x 20 grid gives 32 x 22 = 704
  // counters, all starting at 0.
  explicit CellTally(const TerrainGrid& grid)
      : height_(grid.Height() + 2),
        counts_(static_cast<std::size_t>(grid.Width() + 2) * static_cast<std::size_t>(height_)) {}
  // There is no range check here, so callers test InArray or IsInterior first. With a height of
  // 22, cell (2, 5) is counter 2 * 22 + 5 = 49.
  int& operator()(int column, int row) {
    return counts_[static_cast<std::size_t>(column) * static_cast<std::size_t>(height_) +
                   static_cast<std::size_t>(row)];
  }

 private:
  // Declared before counts_ because the constructor uses it to size them, and members are
  // initialised in the order of declaration.
  int height_;
  std::vector<int> counts_;
};

// False for NaN and for both infinities. Range tests alone would let a NaN through, since each
// comparison with it is false.
bool Finite(double value) {
  return std::isfinite(value);
}

// Without a grid there are no cells to compare with, so the four counters must be 0. Of the lists,
// only the nests are looked at.
void CheckEmptyWorld(const World& world, Breaches& breaches) {
  if (world.NestCount != 0 || !world.Nests.empty()) {
    breaches.Add("no world exists, yet NestCount is ", world.NestCount, " and the list holds ",
                 world.Nests.size(), " nests");
  }
  if (world.Population != 0) {
    breaches.Add("no world exists, yet Population is ", world.Population);
  }
  if (world.FoodCount != 0) breaches.Add("no world exists, yet FoodCount is ", world.FoodCount);
  if (world.ObjectCount != 0) {
    breaches.Add("no world exists, yet ObjectCount is ", world.ObjectCount);
  }
}

// A bite given in the options wins, because the nest that had it may be gone from the world. With
// no option and no nests the result is 0, and the callers' food limit is then the cell capacity
// alone.
double LargestBiteOf(const World& world, const InvariantOptions& options) {
  if (options.LargestBite > 0.0) return options.LargestBite;
  double largest = 0.0;
  for (const Nest& nest : world.Nests) largest = Max(largest, nest.Bite);
  return largest;
}

// Checks the ants of one nest and adds the living ones to `living` and `livingTotal`. Both run on
// across the nests, so the caller sets them to zero once, before the first nest.
void CheckAnts(const World& world, int nestIndex, CellTally& living, long& livingTotal,
               Breaches& breaches) {
  const Nest& nest = world.Nests[nestIndex];
  const TerrainGrid& grid = world.Grid;
  // The array has a spare slot after the counted ants, which is left out here. The smaller of the
  // two numbers keeps the loop inside the array when the count is too high, and a negative count
  // gives no pass at all.
  const int count = std::min<int>(nest.AntCount, static_cast<int>(nest.Ants.size()));
  for (int index = 0; index < count; ++index) {
    const Ant& ant = nest.Ants[index];
    // A lambda, so that the name's text is built only for an ant that has a breach to report.
    const auto name = [&] { return AntName(nestIndex, index); };
    if (!Finite(ant.TailX) || !Finite(ant.TailY) || !Finite(ant.HeadX) || !Finite(ant.HeadY) ||
        !Finite(ant.Vitality) || !Finite(ant.Load)) {
      breaches.Add(name(), " has a position, vitality or load that is not a finite number");
      // The geometry below would mean nothing for such an ant. It is skipped before it is counted,
      // so one that should be alive can also show up as a wrong Population and a wrong cell count.
      continue;
    }
    const bool inInterior = grid.IsInterior(ant.CellX, ant.CellY);
    if (!inInterior) {
      breaches.Add(name(), " is recorded in cell ", CellName(ant.CellX, ant.CellY),
                   ", which is not an interior cell of the ", world.GridX, " x ", world.GridY,
                   " grid");
    }
    // An ant without vitality keeps its slot in the array but counts neither towards Population
    // nor towards its cell. InArray rather than IsInterior guards the tally, as that is all the
    // indexing needs.
    if (ant.Vitality > 0.0) {
      ++livingTotal;
      if (grid.InArray(ant.CellX, ant.CellY)) ++living(ant.CellX, ant.CellY);
    }

    // Slot 0 is the queen: her size, and her tail on the nest's own cell.
    const double wantedSize = index == 0 ? nest.QueenSize : nest.WorkerLength;
    if (ant.Size != wantedSize) {
      breaches.Add(name(), " has size ", ant.Size, " but the nest's ",
                   index == 0 ? "queen size is " : "worker length is ", wantedSize);
    }
    if (index == 0 && (ant.CellX != nest.CellX || ant.CellY != nest.CellY)) {
      breaches.Add("the queen of nest ", nestIndex, " is recorded in cell ",
                   CellName(ant.CellX, ant.CellY), " but her nest stands on ",
                   CellName(nest.CellX, nest.CellY));
    }

    // A worker is counted where its head is, the queen where her tail is. A newborn
    // longer than half a cell can have its head beyond the world's edge: it is then
    // counted in the interior cell nearest its head until its steps bring it in.
    const double pointX = index == 0 ? ant.TailX : ant.HeadX;
    const double pointY = index == 0 ? ant.TailY : ant.HeadY;
    const CellNumber nearest = NearestInteriorCell(world, pointX, pointY);
    const int column = nearest.Column;
    const int row = nearest.Row;
    // An ant outside the interior has been reported above. Comparing it with the nearest interior
    // cell as well would only repeat that breach.
    if (inInterior && (column != ant.CellX || row != ant.CellY)) {
      breaches.Add(name(), " is recorded in cell ", CellName(ant.CellX, ant.CellY), " but its ",
                   index == 0 ? "tail" : "head", " lies in cell ", CellName(column, row));
    }

    // Moves translate or rotate the body; its length never changes.
    const double length = std::hypot(ant.HeadX - ant.TailX, ant.HeadY - ant.TailY);
    // Size is divided by the reference zoom to get world units: a size of 30 at zoom 10 is 3
    // units. The tolerance is relative for long ants, here 0.000003, and stays at 0.000001 for
    // those shorter than one unit, which leaves room for the rounding of many moves.
    const double wantedLength = ant.Size / world.RefZoomX;
    if (std::fabs(length - wantedLength) > 1e-6 * Max(1.0, wantedLength)) {
      breaches.Add(name(), " is ", length, " world units long instead of ", wantedLength);
    }

    // A load grows by at most one bite, and only while below one bite.
    if (ant.Load < 0.0 || ant.Load > 2.0 * nest.Bite) {
      // With a bite of 0.5, an ant carrying 0.49 may still take a whole bite and reach 0.99, so
      // 1.0 bounds its load.
      breaches.Add(name(), " carries ", ant.Load, ", outside 0 to two bites (", 2.0 * nest.Bite,
                   ")");
    }
  }
}

void CheckNests(const World& world, CellTally& living, long& livingTotal, Breaches& breaches) {
  const TerrainGrid& grid = world.Grid;
  if (world.NestCount < 0 || static_cast<std::size_t>(world.NestCount) != world.Nests.size()) {
    breaches.Add("NestCount is ", world.NestCount, " but the list holds ", world.Nests.size(),
                 " nests");
  }
  CellTally nestsOnCell(grid);
  // Runs over the list rather than up to NestCount, so that every nest present is checked even
  // when the counter is wrong.
  for (std::size_t index = 0; index < world.Nests.size(); ++index) {
    const Nest& nest = world.Nests[index];
    const int nestIndex = static_cast<int>(index);
    const auto name = [&] { return "nest " + std::to_string(nestIndex); };
    if (nest.OdorCode.Length() != OdorCodeValue::kLength) {
      breaches.Add(name(), " has an odour code of ", nest.OdorCode.Length(),
                   " characters instead of 16");
    }
    // The tally is raised only for an interior cell. Testing for exactly 2 reports a crowded cell
    // once, however many nests share it.
    if (!grid.IsInterior(nest.CellX, nest.CellY)) {
      breaches.Add(name(), " stands on cell ", CellName(nest.CellX, nest.CellY),
                   ", which is not an interior cell");
    } else if (++nestsOnCell(nest.CellX, nest.CellY) == 2) {
      breaches.Add("two nests stand on cell ", CellName(nest.CellX, nest.CellY));
    }
    if (nest.AntCount < 0) breaches.Add(name(), " has a negative ant count ", nest.AntCount);
    // A count of -1 wraps round to 0 slots here and would match an empty array, which is why a
    // negative count has its own test above.
    if (nest.Ants.size() != static_cast<std::size_t>(nest.AntCount) + 1) {
      breaches.Add(name(), " counts ", nest.AntCount, " ants but its array has ", nest.Ants.size(),
                   " slots instead of ", nest.AntCount + 1, " (the ants and one spare)");
    }
    if (!Finite(nest.FoodStock) || nest.FoodStock < 0.0) {
      breaches.Add(name(), " has a food stock of ", nest.FoodStock);
    }
    if (!Finite(nest.Bite) || nest.Bite < 0.0) breaches.Add(name(), " has a bite of ", nest.Bite);
    CheckAnts(world, nestIndex, living, livingTotal, breaches);
  }
}

// Checks the source list and fills `sources`, which the cell check needs later to find food that
// no source accounts for.
void CheckFoods(const World& world, const InvariantOptions& options, CellTally& sources,
                Breaches& breaches) {
  const TerrainGrid& grid = world.Grid;
  if (world.FoodCount < 0 || world.Foods.size() != static_cast<std::size_t>(world.FoodCount) + 1) {
    breaches.Add("FoodCount is ", world.FoodCount, " but the list has ", world.Foods.size(),
                 " slots instead of ", world.FoodCount + 1, " (the sources and one spare)");
  }
  const double capacity = MaxFood(world);
  // A source may hold more than a cell's capacity when it was made from an ant's load. With a
  // capacity of 10 and a largest bite of 7 the limit is 14, and with a bite of 3 it stays 10.
  const double limit = Max(capacity, 2.0 * LargestBiteOf(world, options));
  const int count = std::min<int>(world.FoodCount, static_cast<int>(world.Foods.size()));
  for (int index = 0; index < count; ++index) {
    const FoodSource& source = world.Foods[index];
    const auto name = [&] { return "food source " + std::to_string(index); };
    if (!grid.IsInterior(source.CellX, source.CellY)) {
      breaches.Add(name(), " lies on cell ", CellName(source.CellX, source.CellY),
                   ", which is not an interior cell");
      // The tally and the grid are both indexed by this cell further down, so a source off the
      // interior goes no further.
      continue;
    }
    if (++sources(source.CellX, source.CellY) == 2) {
      breaches.Add("two food sources lie on cell ", CellName(source.CellX, source.CellY));
    }
    if (source.Seeds < 0 || source.Seeds > 8) {
      breaches.Add(name(), " has ", source.Seeds, " seeds, outside 0 to 8");
    }
    if (!Finite(source.Amount) || source.Amount < 0.0 || source.Amount > limit) {
      breaches.Add(name(), " holds ", source.Amount, ", outside 0 to ", limit);
    }
    // The two amounts are compared exactly, without a tolerance. Between ticks a source may
    // rightly differ from its cell or be empty, so both tests are left out then.
    if (options.When == CheckPoint::AfterTick) {
      const double cellFood = grid(source.CellX, source.CellY).Food;
      if (source.Amount != cellFood) {
        breaches.Add(name(), " holds ", source.Amount, " but its cell ",
                     CellName(source.CellX, source.CellY), " holds ", cellFood);
      }
      if (source.Amount == 0.0) breaches.Add(name(), " is empty after the food phase");
    }
  }
}

// Checks the world's own object list and fills `bricks`. The cells keep lists of their own, and
// the tally is how the two records are compared later.
void CheckObjects(const World& world, CellTally& bricks, Breaches& breaches) {
  const TerrainGrid& grid = world.Grid;
  if (world.ObjectCount < 0 ||
      world.Objects.size() != static_cast<std::size_t>(world.ObjectCount) + 1) {
    breaches.Add("ObjectCount is ", world.ObjectCount, " but the list has ", world.Objects.size(),
                 " slots instead of ", world.ObjectCount + 1, " (the objects and one spare)");
  }
  const int count = std::min<int>(world.ObjectCount, static_cast<int>(world.Objects.size()));
  for (int index = 0; index < count; ++index) {
    const WorldObject& object = world.Objects[index];
    if (object.Name != kPlasterBrick) {
      breaches.Add("object ", index, " is named \"", object.Name, "\", not a plaster brick");
    }
    if (!grid.IsInterior(object.CellX, object.CellY)) {
      breaches.Add("object ", index, " stands on cell ", CellName(object.CellX, object.CellY),
                   ", which is not an interior cell");
      continue;
    }
    ++bricks(object.CellX, object.CellY);
  }
}

// The own list of an interior cell that counts objects: its ObjectCount bricks of
// this cell and a spare slot.
void CheckOwnObjects(const TerrainGrid& grid, int column, int row, Breaches& breaches) {
  const TerrainCell& cell = grid(column, row);
  const std::vector<WorldObject>& objects = grid.CellObjects(column, row);
  const auto name = [&] { return "cell " + CellName(column, row); };
  if (cell.ObjectCount < 0 || objects.size() != static_cast<std::size_t>(cell.ObjectCount) + 1) {
    breaches.Add(name(), " counts ", cell.ObjectCount, " objects but its list has ", objects.size(),
                 " slots instead of ", cell.ObjectCount + 1);
  }
  // Leaves out the spare slot and stays inside a list that is too short. A negative count runs no
  // pass, having been reported just above.
  const int own = std::min<int>(cell.ObjectCount, static_cast<int>(objects.size()));
  for (int index = 0; index < own; ++index) {
    const WorldObject& object = objects[index];
    if (object.Name != kPlasterBrick || object.CellX != column || object.CellY != row) {
      breaches.Add(name(), " keeps object ", index, " \"", object.Name, "\" of cell ",
                   CellName(object.CellX, object.CellY));
    }
  }
}

// Needs the three tallies complete, so it runs after the nests, foods and objects have been
// checked. Each interior cell is then compared with what those lists say about it.
void CheckCells(const World& world, const InvariantOptions& options, CellTally& living,
                CellTally& sources, CellTally& bricks, Breaches& breaches) {
  const TerrainGrid& grid = world.Grid;
  const double limit = Max(MaxFood(world), 2.0 * LargestBiteOf(world, options));
  const double foodStrength = world.Settings.FoodTraceStrength;
  const double nestStrength = world.Settings.NestTraceStrength;
  // Starts at 0 and ends at Width + 1 to take in the ring: a grid 30 wide is walked from column 0
  // to 31.
  for (int column = 0; column <= grid.Width() + 1; ++column) {
    for (int row = 0; row <= grid.Height() + 1; ++row) {
      const TerrainCell& cell = grid(column, row);
      const auto name = [&] { return "cell " + CellName(column, row); };
      if (!grid.IsInterior(column, row)) {
        // The ring is never part of the world and carries nothing, not even a trace.
        if (cell.Food != 0.0 || cell.AntCount != 0 || cell.ObjectCount != 0) {
          breaches.Add("border ", name(), " holds food ", cell.Food, ", ", cell.AntCount,
                       " ants and ", cell.ObjectCount, " objects instead of nothing");
        }
        if (cell.Odor != 0.0 || !cell.OdorCode.IsEmpty()) {
          breaches.Add("border ", name(), " carries odour ", cell.Odor, " and a code of ",
                       cell.OdorCode.Length(), " characters instead of nothing");
        }
        continue;
      }
      // The cell pass visits only the marked cells; one it skips would keep its
      // trace unfaded, its colour stale and its code, and the drawing would miss it.
      if (TerrainGrid::NeedsCellPass(cell) && !grid.IsMarked(column, row)) {
        breaches.Add(name(), " has a trace, ants, a colony code or objects but the cell ",
                     "pass would pass it by");
      }
      if (cell.OdorCode.Length() != OdorCodeValue::kLength) {
        breaches.Add(name(), " has an odour code of ", cell.OdorCode.Length(),
                     " characters instead of 16");
      }
      // Catches both a cell that missed an arrival or a death and an ant recorded in the wrong
      // cell. A wrong move typically gives two breaches, one cell counting too many and another
      // too few.
      if (cell.AntCount != living(column, row)) {
        breaches.Add(name(), " counts ", cell.AntCount, " living ants but ", living(column, row),
                     " are recorded there");
      }
      if (!Finite(cell.Food) || cell.Food < 0.0 || cell.Food > limit) {
        breaches.Add(name(), " holds food ", cell.Food, ", outside 0 to ", limit);
      } else if (cell.Food > 0.0 && sources(column, row) == 0) {
        breaches.Add(name(), " holds food ", cell.Food, " but no food source lies there");
      }
      // Food traces are positive and nest traces negative, so each side has its own bound.
      // Strengths of 100 and 50 allow odours from -50 to 100. The bound is tested only right after
      // a tick.
      if (!Finite(cell.Odor)) {
        breaches.Add(name(), " has an odour that is not a finite number");
      } else if (options.When == CheckPoint::AfterTick &&
                 (cell.Odor > foodStrength || cell.Odor < -nestStrength)) {
        breaches.Add(name(), " has odour ", cell.Odor, ", outside -", nestStrength, " to ",
                     foodStrength);
      }
      // Cells without objects are most of the grid; their lists are checked from the
      // side table below.
      if (cell.ObjectCount != 0) CheckOwnObjects(grid, column, row, breaches);
      // Agreement and the limit of one brick are separate rules: two bricks recorded the same way
      // in both places pass here and are reported by the next test.
      if (cell.ObjectCount != bricks(column, row)) {
        breaches.Add(name(), " holds ", cell.ObjectCount, " objects but the world's list has ",
                     bricks(column, row), " there");
      }
      if (cell.ObjectCount > 1) breaches.Add(name(), " holds ", cell.ObjectCount, " bricks");
    }
  }
  // An interior cell without objects may keep the spare slot its last brick left.
  grid.VisitObjectLists([&](int column, int row, const std::vector<WorldObject>& objects) {
    if (grid.IsInterior(column, row) && grid(column, row).ObjectCount == 0 && objects.size() != 1) {
      breaches.Add("cell ", CellName(column, row), " counts 0 objects but its list has ",
                   objects.size(), " slots instead of 1");
    }
  });
}

}  // namespace

// Returns the breaches in the order the checks find them, so a caller that shows only the first
// line sees the grid and nest faults before those of single cells.
std::vector<std::string> WorldInvariantBreaches(const World& world,
                                                const InvariantOptions& options) {
  Breaches breaches(options.MaxReports);
  // An empty grid ends the check here, since there are no cells to build tallies for.
  if (world.Grid.Empty()) {
    CheckEmptyWorld(world, breaches);
    return breaches.Finish();
  }
  const TerrainGrid& grid = world.Grid;
  // A mismatch is reported and the check goes on. The tallies and the interior tests use the
  // grid's own size, so wrong GridX or GridY values do not lead them astray.
  if (grid.Width() != world.GridX || grid.Height() != world.GridY) {
    breaches.Add("the grid has ", grid.Width(), " x ", grid.Height(),
                 " cells but GridX, GridY are ", world.GridX, ", ", world.GridY);
  }
  if (world.GridX < kGridSideMin || world.GridX > kGridSideMax || world.GridY < kGridSideMin ||
      world.GridY > kGridSideMax) {
    breaches.Add("the grid size ", world.GridX, " x ", world.GridY, " is outside 1 to ",
                 kGridSideMax, " on a side");
  }

  CellTally living(grid);
  long livingTotal = 0;
  CheckNests(world, living, livingTotal, breaches);
  // livingTotal is complete only once every nest has been walked, so the comparison stands after
  // CheckNests.
  if (livingTotal != world.Population) {
    breaches.Add("Population is ", world.Population, " but ", livingTotal, " ants are alive");
  }
  CellTally sources(grid);
  CheckFoods(world, options, sources, breaches);
  CellTally bricks(grid);
  CheckObjects(world, bricks, breaches);
  CheckCells(world, options, living, sources, bricks, breaches);
  return breaches.Finish();
}

}  // namespace ants
