/*
 * Builds a new world in place from the texts of the Options dialog. The grid size is settled
 * first, and a refusal returns before any field of the world is written. After that the order
 * matters: the cell size follows from the new width, the lists and the grid are emptied before the
 * nest is added, and food is scattered last because it skips cells that already hold ants. The
 * nest and the food share one random source, reseeded just before them.
 */
#include "simulation/world_creation.h"

#include <algorithm>
#include <cmath>

#include "simulation/nests.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

struct GridSize {
  long X = 0;
  long Y = 0;
};

// The grid size the command would build, or the reason it must be refused: a
// sentence naming what was asked, followed by the rule.
std::string ResolveGridSize(const World& world, const NewWorldInputs& inputs, GridSize& size) {
  // The world's present size stands unless the width text is a number, so with a width such as
  // "abc" the height text is never looked at.
  size = {world.GridX, world.GridY};
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  if (IsNumeric(inputs.GridDimXText)) {
    if (!IsNumeric(inputs.GridDimYText)) {
      return "The grid height " + quoted(inputs.GridDimYText) + " is not a number. " +
             GridSizeMessage();
    }
    const double x = RoundHalfEven(NumericValue(inputs.GridDimXText));
    const double y = RoundHalfEven(NumericValue(inputs.GridDimYText));
    // Bounded while still a double, because converting a value too large for long is undefined;
    // 1e9 also fits a 32-bit long.
    if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) {
      return "A grid of " + quoted(inputs.GridDimXText) + " x " + quoted(inputs.GridDimYText) +
             " cells cannot be made. " + GridSizeMessage();
    }
    size = {static_cast<long>(x), static_cast<long>(y)};
  } else if (size.X < kGridSideMin || size.Y < kGridSideMin) {
    // Before the first world there is no size to keep.
    return "The grid width " + quoted(inputs.GridDimXText) + " is not a number. " +
           GridSizeMessage();
  }
  // A width that rounds to 0 replaces both sides: 0.4 x 500 gives 20 x 20, not 20 x 500.
  if (size.X == 0) size = {20, 20};
  // The sides are tested before the product, which therefore stays below 1.08e9 and cannot
  // overflow: 2048 x 2048 passes and 2049 x 2048 is refused.
  if (size.X < kGridSideMin || size.X > kGridSideMax || size.Y < kGridSideMin ||
      size.Y > kGridSideMax || size.X * size.Y > kGridCellsMax) {
    return "A grid of " + std::to_string(size.X) + " x " + std::to_string(size.Y) +
           " cells cannot be made. " + GridSizeMessage();
  }
  return {};
}

// The middle cell of a side: Floor(side / 2), but never the border cell 0.
int16_t MiddleCell(int side) {
  return static_cast<int16_t>(std::max(1, side / 2));
}

// The draws run column by column: one for a cell without ants, two more if it gets food, so
// another order would change what a seed produces. With a FoodRate of 2 the threshold is 0.98, and
// a draw of 0.99 places food.
void ScatterFood(World& world, RandomSource& random) {
  const float threshold = static_cast<float>(world.FoodThreshold / 100.0);
  const double radius = (world.CellSize / 2.0) * world.ZoomX;
  const double radiusSquared = radius * radius;
  for (int x = 1; x <= world.GridX; ++x) {
    for (int y = 1; y <= world.GridY; ++y) {
      TerrainCell& cell = world.Grid(x, y);
      if (cell.AntCount != 0) continue;
      const double placement = random.Next();
      if (!(threshold < placement)) continue;
      // The food count is a 16-bit counter: once it is full, no more sources.
      if (world.FoodCount >= kCounterMax) continue;
      world.FoodCount = static_cast<int16_t>(world.FoodCount + 1);
      // Resized before the reference is taken, since growing may move the elements; the first
      // source makes two slots, itself and the spare.
      world.Foods.resize(static_cast<std::size_t>(world.FoodCount) + 1);
      FoodSource& source = world.Foods[world.FoodCount - 1];
      source.CellX = static_cast<int16_t>(x);
      source.CellY = static_cast<int16_t>(y);
      source.Seeds = RoundToInt16(std::floor(8.0 * random.Next()) + 1.0);
      // Between a quarter and all of a cell: ((3 r + 1) / 4) pi h^2, left to right.
      source.Amount = (((3.0 * random.Next() + 1.0) / 4.0) * kPi) * radiusSquared;
      cell.Food = source.Amount;
    }
  }
}

}  // namespace

std::string GridSizeMessage() {
  return "Each side of the grid must be a whole number of cells from 1 to 32766, and the grid "
         "may have at most 4194304 cells (2048 x 2048).";
}

NewWorldResult CreateWorld(World& world, const NewWorldInputs& inputs, RandomSource& random) {
  NewWorldUi headless;
  return CreateWorld(world, inputs, random, headless);
}

NewWorldResult CreateWorld(World& world, const NewWorldInputs& inputs, RandomSource& random,
                           NewWorldUi& ui) {
  GridSize size;
  std::string refusal = ResolveGridSize(world, inputs, size);
  if (!refusal.empty()) return {false, std::move(refusal)};

  world.RefZoomX = 10.0;
  world.RefZoomY = 10.0;
  world.ZoomX = 10.0;
  world.ZoomY = 10.0;
  world.ShowOdor = 0;
  world.ShowAnts = 1;
  world.Running = false;
  ui.ViewReset(world);

  world.GridX = static_cast<int16_t>(size.X);
  world.GridY = static_cast<int16_t>(size.Y);
  world.CellSize = static_cast<double>(world.MapScaleWidth / static_cast<float>(world.GridX));
  ui.CellSizeChanged(world);

  world.Objects.assign(1, WorldObject{});
  world.ObjectCount = 0;
  world.FoodCount = 0;
  world.Foods.assign(1, FoodSource{});
  world.Nests.clear();
  world.Grid = TerrainGrid(world.GridX, world.GridY);

  // Text that is no number leaves the worker length and queen size as they were; "3" gives 170.1,
  // rounded to 170, and a 30-wide grid a queen of 333.
  if (IsNumeric(inputs.AntSizeText)) {
    world.WorkerLengthUnits =
        RoundToInt16(NumericValue(inputs.AntSizeText) * kSizeUnitsPerMillimetre);
    world.QueenSize = RoundToInt16(world.CellSize / 2.0 * world.RefZoomX);
  }
  world.NestCount = 0;
  world.Population = 0;
  const double length = world.WorkerLengthUnits;
  world.AntArea = kPi * ((length / 6) * (length / 6) + (length / 7) * (length / 7) +
                         (length / 5) * (length / 5));
  random.Reseed();
  world.Settings.LifeSpan = static_cast<int16_t>(std::clamp(inputs.LifeSpanSlider, -32768, 32767));
  world.CurCellX = MiddleCell(world.GridX);
  world.CurCellY = MiddleCell(world.GridY);
  // The first nest of an empty world is never refused: the counters start at 0.
  AddNest(world, random);
  world.FoodThreshold = 100.0 - world.Settings.FoodRate;
  ScatterFood(world, random);

  world.Running = false;
  world.TimerEnabled = true;
  world.PopulationPauseNoticed = false;
  return {true, {}};
}

}  // namespace ants
