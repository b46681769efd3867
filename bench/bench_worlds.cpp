#include "bench_worlds.h"

#include "simulation/food_sources.h"
#include "simulation/nests.h"
#include "simulation/world_creation.h"
#include "simulation/world_queries.h"

namespace ants::bench {

namespace {

// Moves a nest founded by the New command, and its ants, to the centre of another
// cell, carrying the cell counts along.
void MoveNest(World& world, int index, int column, int row) {
  Nest& nest = world.Nests[index];
  const double dx = CellCentre(world, column) - nest.X;
  const double dy = CellCentre(world, row) - nest.Y;
  TerrainCell& from = world.Grid(nest.CellX, nest.CellY);
  TerrainCell& to = world.Grid(column, row);
  for (int i = 0; i < nest.AntCount; ++i) {
    Ant& ant = nest.Ants[i];
    ant.TailX += dx;
    ant.TailY += dy;
    ant.HeadX += dx;
    ant.HeadY += dy;
    ant.CellX = static_cast<int16_t>(column);
    ant.CellY = static_cast<int16_t>(row);
    if (ant.Vitality > 0.0) {
      from.AntCount = static_cast<int16_t>(from.AntCount - 1);
      to.AntCount = static_cast<int16_t>(to.AntCount + 1);
    }
  }
  nest.X += dx;
  nest.Y += dy;
  nest.CellX = static_cast<int16_t>(column);
  nest.CellY = static_cast<int16_t>(row);
}

std::vector<NestSpot> SpreadNests(int grid, int perSide, int total) {
  std::vector<NestSpot> spots;
  const int count = perSide * perSide;
  const double spacing = static_cast<double>(grid) / perSide;
  for (int j = 0; j < perSide; ++j) {
    for (int i = 0; i < perSide; ++i) {
      NestSpot spot;
      spot.Column = static_cast<int>(spacing * (i + 0.5)) + 1;
      spot.Row = static_cast<int>(spacing * (j + 0.5)) + 1;
      const int index = j * perSide + i;
      spot.Ants = total / count + (index < total % count ? 1 : 0);
      spots.push_back(spot);
    }
  }
  return spots;
}

}  // namespace

std::vector<ScenarioSetup> Scenarios() {
  std::vector<ScenarioSetup> scenarios;

  ScenarioSetup standard;
  standard.Name = "default";
  standard.Nests = {{15, 15, 30}};
  standard.WarmupTicks = 500;
  standard.WindowTicks = 200;
  standard.Repeats = 5;
  standard.LiteralSamples = 50;
  scenarios.push_back(standard);

  // Measured soon after creation, while the population is still at 2000: it only
  // grows from there.
  ScenarioSetup crowd;
  crowd.Name = "2000";
  crowd.FoodRate = 20;
  crowd.Nests = {{8, 8, 500}, {23, 8, 500}, {8, 23, 500}, {23, 23, 500}};
  crowd.WarmupTicks = 20;
  crowd.WindowTicks = 100;
  crowd.Repeats = 5;
  crowd.LiteralSamples = 20;
  scenarios.push_back(crowd);

  // A worker of 0.97 mm is 55 size units, just within half of a 111-unit cell.
  // 256 colonies of 128 ants (the last 127), one to every square of 11 x 11 cells,
  // meet along the borders of their squares.
  ScenarioSetup full;
  full.Name = "32767";
  full.Grid = 180;
  full.AntSizeText = "0.97";
  full.FoodRate = 20;
  full.Nests = SpreadNests(180, 16, 32767);
  full.WarmupTicks = 400;
  full.WindowTicks = 40;
  full.Repeats = 3;
  full.LiteralSamples = 3;
  scenarios.push_back(full);

  // The largest world New accepts with the most ants it can hold: the same 256
  // colonies over a 2048 x 2048 grid at the default worker size and food rate, each
  // alone in a square of 128 x 128 cells. After the warm-up about a fifth of its 4.2
  // million cells carry a trace, and the cell pass visits each of them every tick.
  ScenarioSetup largest;
  largest.Name = "2048";
  largest.Grid = 2048;
  largest.FoodRate = 2;
  largest.Nests = SpreadNests(2048, 16, 32767);
  largest.WarmupTicks = 30;
  largest.WindowTicks = 10;
  largest.Repeats = 2;
  largest.LiteralSamples = 1;
  scenarios.push_back(largest);
  return scenarios;
}

World BuildWorld(const ScenarioSetup& setup, RandomSource& random) {
  World world;
  LoadStartupState(world);
  world.Settings.FoodRate = static_cast<int16_t>(setup.FoodRate);
  world.Settings.AntSizeMM = NumericValue(setup.AntSizeText);
  world.Settings.AntsPerNest = static_cast<int16_t>(setup.Nests.front().Ants);
  NewWorldInputs inputs;
  inputs.GridDimXText = inputs.GridDimYText = std::to_string(setup.Grid);
  inputs.AntSizeText = setup.AntSizeText;
  CreateWorld(world, inputs, random);
  MoveNest(world, 0, setup.Nests.front().Column, setup.Nests.front().Row);
  for (std::size_t n = 1; n < setup.Nests.size(); ++n) {
    world.Settings.AntsPerNest = static_cast<int16_t>(setup.Nests[n].Ants);
    world.CurCellX = static_cast<int16_t>(setup.Nests[n].Column);
    world.CurCellY = static_cast<int16_t>(setup.Nests[n].Row);
    AddNest(world, random);
  }
  for (const Nest& nest : world.Nests) {
    const int source = FindFoodSource(world, nest.CellX, nest.CellY);
    if (source >= 0) {
      world.Grid(nest.CellX, nest.CellY).Food = 0.0;
      RemoveFoodSource(world, source);
    }
  }
  return world;
}

}  // namespace ants::bench
