#include "simulation/nests.h"

#include <algorithm>
#include <cmath>

#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// -1 below one half, +1 otherwise: the side a random offset goes to.
double SideOf(double draw) {
  return draw < 0.5 ? -1.0 : 1.0;
}

// Places the far end of an ant on the circle of radius `length` around (x, y).
// Rounding can make length^2 - dx^2 slightly negative: that takes 0, not NaN.
void PlaceOnCircle(RandomSource& random, double length, double x, double y, double& farX,
                   double& farY) {
  const double r1 = random.Next();
  const double r2 = random.Next();
  farX = SideOf(r1) * r2 * length + x;
  const double r3 = random.Next();
  const double dx = farX - x;
  farY = SideOf(r3) * std::sqrt(std::max(0.0, length * length - dx * dx)) + y;
}

}  // namespace

NestFounding AddNest(World& world, RandomSource& random) {
  const int antsPerNest = std::max<int>(0, world.Settings.AntsPerNest);
  if (world.NestCount >= kCounterMax) return NestFounding::TooManyNests;
  if (world.Population + antsPerNest > kCounterMax) return NestFounding::TooManyAnts;

  const int index = world.NestCount;
  world.NestCount = static_cast<int16_t>(world.NestCount + 1);
  world.Nests.resize(static_cast<std::size_t>(world.NestCount));
  Nest& nest = world.Nests[index];
  nest = Nest{};

  nest.Name = "NEST_" + std::to_string(index);
  nest.CellX = world.CurCellX;
  nest.CellY = world.CurCellY;
  nest.X = CellCentre(world, nest.CellX);
  nest.Y = CellCentre(world, nest.CellY);
  nest.QueenSize = world.QueenSize;
  nest.WorkerLength = world.Settings.AntSizeMM * kSizeUnitsPerMillimetre;
  nest.Colour = world.Settings.AntColour;
  nest.AntCount = static_cast<int16_t>(antsPerNest);
  nest.AntArea = world.AntArea;
  const double quarterLength = nest.WorkerLength / 4.0;
  nest.Bite = kPi * (quarterLength * quarterLength);
  nest.FoodStock = 0.0;
  nest.OdorCode = RandomOdorCode(random, OdorCodeValue::kLength);
  nest.LifeSpan = world.Settings.LifeSpan;

  nest.Ants.assign(static_cast<std::size_t>(nest.AntCount) + 1, Ant{});
  int living = 0;
  for (int i = 0; i < nest.AntCount; ++i) {
    Ant& ant = nest.Ants[i];
    ant.Size = (i == 0) ? nest.QueenSize : nest.WorkerLength;
    const double length = ant.Size / world.RefZoomX;
    if (i == 0) {
      // The queen's tail sits on the nest centre, her head on the circle around it.
      ant.TailX = nest.X;
      ant.TailY = nest.Y;
      PlaceOnCircle(random, length, ant.TailX, ant.TailY, ant.HeadX, ant.HeadY);
    } else {
      // A worker's head sits on the nest centre, its tail on the circle around it.
      ant.HeadX = nest.X;
      ant.HeadY = nest.Y;
      PlaceOnCircle(random, length, ant.HeadX, ant.HeadY, ant.TailX, ant.TailY);
    }
    ant.CellX = static_cast<int16_t>(CellColumnOf(world, nest.X));
    ant.CellY = static_cast<int16_t>(CellRowOf(world, nest.Y));
    ant.Load = 0.0;
    ant.Turn = 0.0;
    ant.Colour = nest.Colour;
    ant.LifeFactor = nest.LifeSpan / 100.0;
    const double r4 = random.Next();
    ant.Vitality = std::floor(ant.Size * ant.Size * kPi * (0.1 * r4 + 0.9) * ant.LifeFactor);
    // An ant created with no vitality is a corpse from the start: it is never
    // counted among the living, and the corpse rules clear it.
    if (ant.Vitality > 0.0) ++living;
  }

  world.Population = static_cast<int16_t>(world.Population + living);
  TerrainCell& cell = world.Grid(nest.CellX, nest.CellY);
  cell.AntCount = static_cast<int16_t>(cell.AntCount + living);
  return NestFounding::Founded;
}

std::string NestFoundingMessage(NestFounding result) {
  switch (result) {
    case NestFounding::Founded:
      return {};
    case NestFounding::TooManyNests:
      return "No more nests can be founded: the world already holds 32767 nests.";
    case NestFounding::TooManyAnts:
      return "This nest cannot be founded: the population would pass the limit of 32767 ants.";
  }
  return {};
}

}  // namespace ants
