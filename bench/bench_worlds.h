#pragma once
// The benchmark's worlds, built the way the New command and the nest tool build
// them, from a fixed seed.

#include <string>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants::bench {

struct NestSpot {
  int Column = 0;
  int Row = 0;
  int Ants = 0;  // queen included
};

struct ScenarioSetup {
  std::string Name;
  int Grid = 30;                  // cells per side
  std::string AntSizeText = "3";  // worker length, millimetres
  int FoodRate = 2;               // percent of cells with food at creation
  std::vector<NestSpot> Nests;    // the first one is the New command's
  int WarmupTicks = 0;            // running ticks before the measurement
  int WindowTicks = 0;            // ticks measured per run
  int Repeats = 0;                // runs of the window, each from the same state
  int LiteralSamples = 0;         // ticks on which both forms of the phases are timed
};

// default: the default world; 2000: four nests of 500 in the quarters of a 30 x 30
// grid; 32767: 256 nests on a 180 x 180 grid, workers half a cell long; 2048: 256
// nests on a 2048 x 2048 grid.
std::vector<ScenarioSetup> Scenarios();

// A new world for the scenario, paused as the New command leaves it; nests beyond
// the first are founded as the nest tool founds them, and no food lies under a nest.
World BuildWorld(const ScenarioSetup& setup, RandomSource& random);

}  // namespace ants::bench
