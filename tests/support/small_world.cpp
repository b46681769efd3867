/*
 * Builds worlds for tests in two ways: by hand, from an empty grid to which nests, ants, food and
 * bricks are added, or by running the simulation's own world creation and ticks. The hand-built
 * route starts with EmptyWorld, and the other helpers then change the World passed to them. They
 * keep counts and lists in step: foods, objects and a nest's ants end with one slot more than
 * their count, and a new entry goes into that spare slot.
 */
#include "support/small_world.h"

#include "simulation/nests.h"
#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "simulation/world_invariants.h"
#include "simulation/world_queries.h"

namespace ants::testing {

World EmptyWorld(int gridX, int gridY) {
  World world;
  LoadStartupState(world);
  world.GridX = static_cast<int16_t>(gridX);
  world.GridY = static_cast<int16_t>(gridY);
  // The width alone sets the cell size, so cells are square whatever gridY is. With a 2000-unit
  // frame and 20 columns a cell measures 100 units.
  world.CellSize = static_cast<double>(world.MapScaleWidth / static_cast<float>(gridX));
  world.Grid = TerrainGrid(gridX, gridY);
  world.Foods.assign(1, FoodSource{});
  world.Objects.assign(1, WorldObject{});
  world.TimerEnabled = true;
  world.Running = false;
  return world;
}

int AddBareNest(World& world, int column, int row, const char* code, double workerLength,
                double queenSize) {
  Nest nest;
  nest.Name = "NEST_" + std::to_string(world.NestCount);
  nest.OdorCode = OdorCodeValue::FromText(code);
  nest.CellX = static_cast<int16_t>(column);
  nest.CellY = static_cast<int16_t>(row);
  nest.X = CellCentre(world, column);
  nest.Y = CellCentre(world, row);
  nest.QueenSize = queenSize;
  nest.WorkerLength = workerLength;
  nest.AntArea = world.AntArea > 0 ? world.AntArea : 1.0;
  // The area of a circle whose radius is a quarter of the worker's length: 170.1 gives a radius of
  // 42.525 and a bite of about 5681.
  nest.Bite = kPi * ((workerLength / 4.0) * (workerLength / 4.0));
  nest.Colour = world.Settings.AntColour;
  nest.LifeSpan = 100;
  nest.Ants.assign(1, Ant{});
  // The nest list gets no spare slot, so NestCount equals its size. Appending may move the list,
  // so a reference to a nest taken before this call must not be used after it.
  world.Nests.push_back(nest);
  world.NestCount = static_cast<int16_t>(world.Nests.size());
  return world.NestCount - 1;
}

int AddLivingAnt(World& world, int nestIndex, double headX, double headY, double vitality) {
  Nest& nest = world.Nests[nestIndex];
  const int index = nest.AntCount;
  Ant ant;
  // The first ant of a nest is its queen: she takes the queen's size and is placed in the cell of
  // her tail, while later ants are placed by their head. At a RefZoomX of 10 a worker of 170.1 has
  // its tail 17.01 units left of its head.
  ant.Size = index == 0 ? nest.QueenSize : nest.WorkerLength;
  ant.HeadX = headX;
  ant.HeadY = headY;
  ant.TailX = headX - ant.Size / world.RefZoomX;
  ant.TailY = headY;
  const double cellPointX = index == 0 ? ant.TailX : ant.HeadX;
  const double cellPointY = index == 0 ? ant.TailY : ant.HeadY;
  ant.CellX = static_cast<int16_t>(CellColumnOf(world, cellPointX));
  ant.CellY = static_cast<int16_t>(CellRowOf(world, cellPointY));
  ant.LifeFactor = 1.0;
  ant.Vitality = vitality;
  ant.Colour = nest.Colour;
  nest.Ants[index] = ant;
  nest.AntCount = static_cast<int16_t>(nest.AntCount + 1);
  nest.Ants.resize(static_cast<std::size_t>(nest.AntCount) + 1);
  // With a vitality of zero or less the ant still takes a slot in the nest, but neither the
  // population nor its cell counts it.
  if (vitality > 0.0) {
    world.Population = static_cast<int16_t>(world.Population + 1);
    TerrainCell& cell = world.Grid(ant.CellX, ant.CellY);
    cell.AntCount = static_cast<int16_t>(cell.AntCount + 1);
  }
  return index;
}

void FillFoodToTheLimit(World& world, int freeRows) {
  // Both loops stop at the limit, or when the grid runs out. On 182 x 182 cells with no free rows
  // and no ants, 180 full columns give 32760 sources and the last 7 go into column 181.
  for (int column = 1; column <= world.GridX && world.FoodCount < kCounterMax; ++column) {
    for (int row = 1; row <= world.GridY && world.FoodCount < kCounterMax; ++row) {
      if ((column == 1 && row <= freeRows) || world.Grid(column, row).AntCount != 0) continue;
      world.FoodCount = static_cast<int16_t>(world.FoodCount + 1);
      world.Foods.resize(static_cast<std::size_t>(world.FoodCount) + 1);
      world.Foods[world.FoodCount - 1] = {static_cast<int16_t>(column), static_cast<int16_t>(row),
                                          1, 1.0};
      world.Grid(column, row).Food = 1.0;
    }
  }
}

void LayBrick(World& world, int column, int row) {
  WorldObject brick;
  brick.Name = std::string(kPlasterBrick);
  brick.CellX = static_cast<int16_t>(column);
  brick.CellY = static_cast<int16_t>(row);
  brick.PartCount = 1;
  // Makes sure the slot at ObjectCount exists before it is written; the second resize adds the new
  // spare slot. The cell's own list below needs the same two steps, since it may start out empty.
  world.Objects.resize(static_cast<std::size_t>(world.ObjectCount) + 1);
  world.Objects[world.ObjectCount] = brick;
  world.ObjectCount = static_cast<int16_t>(world.ObjectCount + 1);
  world.Objects.resize(static_cast<std::size_t>(world.ObjectCount) + 1);
  TerrainCell& cell = world.Grid(column, row);
  std::vector<WorldObject>& own = world.Grid.CellObjectsToChange(column, row);
  own.resize(static_cast<std::size_t>(cell.ObjectCount) + 1);
  own[cell.ObjectCount] = brick;
  cell.ObjectCount = static_cast<int16_t>(cell.ObjectCount + 1);
  own.resize(static_cast<std::size_t>(cell.ObjectCount) + 1);
}

std::string BreachReport(const World& world) {
  std::string report;
  for (const std::string& line : WorldInvariantBreaches(world)) report += line + "\n";
  return report;
}

// A world of `grid` x `grid` cells with a nest of `ants` in the middle of each of the
// four quarters, after `ticks` running ticks.
World QuartersWorld(int grid, int ants, const char* antSize, int foodRate, int ticks) {
  World world;
  LoadStartupState(world);
  // The seed depends on the grid and the ant count only, so worlds differing just in ticks or food
  // rate start from the same random stream. For 30 cells and 40 ants it is 237610.
  SeededRandomSource random(static_cast<uint64_t>(grid) * 7919u + static_cast<uint64_t>(ants));
  world.Settings.FoodRate = static_cast<int16_t>(foodRate);
  world.Settings.AntsPerNest = static_cast<int16_t>(ants);
  world.Settings.AntSizeMM = NumericValue(antSize);
  // The two positions mirror each other: a grid of 30 gives 8 and 23, each with 7 cells between it
  // and the nearer edge.
  const int near = grid / 4 + 1;
  const int far = grid - grid / 4;
  world.CurCellX = world.CurCellY = static_cast<int16_t>(near);
  NewWorldInputs inputs;
  inputs.GridDimXText = inputs.GridDimYText = std::to_string(grid);
  inputs.AntSizeText = antSize;
  CreateWorld(world, inputs, random);
  // The near, near quarter is missing here because its cell was already selected when CreateWorld
  // ran.
  for (const auto& [column, row] :
       {std::pair{far, near}, std::pair{near, far}, std::pair{far, far}}) {
    world.CurCellX = static_cast<int16_t>(column);
    world.CurCellY = static_cast<int16_t>(row);
    AddNest(world, random);
  }
  world.Running = true;
  for (int tick = 0; tick < ticks; ++tick) {
    // A pause left by the previous tick is lifted here, so the remaining ticks still run. Nothing
    // lifts one set by the last tick.
    if (!world.Running) world.Running = true;
    Tick(world, random, {});
  }
  return world;
}

}  // namespace ants::testing
