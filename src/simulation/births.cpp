#include "simulation/births.h"

#include <algorithm>
#include <cmath>

#include "simulation/ant_cells.h"
#include "simulation/numbers.h"

namespace ants {

namespace {

// -1 below one half, +1 otherwise.
double SideOf(double draw) {
  return draw < 0.5 ? -1.0 : 1.0;
}

void BearWorker(World& world, RandomSource& random, Nest& nest) {
  nest.AntCount = static_cast<int16_t>(nest.AntCount + 1);
  nest.Ants.resize(static_cast<std::size_t>(nest.AntCount) + 1);
  Ant& ant = nest.Ants[nest.AntCount - 1];
  // The slot may hold a copy of an ant moved when a corpse was cleared: start afresh.
  ant = Ant{};
  ant.TailX = nest.X;
  ant.TailY = nest.Y;
  ant.Size = nest.WorkerLength;
  const double r = random.Next();
  ant.Vitality = std::floor((kPi * (ant.Size * ant.Size)) * (0.1 * r + 0.9));
  const double length = nest.WorkerLength / world.RefZoomX;
  const double s1 = SideOf(random.Next());
  const double r2 = random.Next();
  ant.HeadX = ant.TailX + ((s1 * r2) * nest.WorkerLength) / world.RefZoomX;
  const double s3 = SideOf(random.Next());
  const double offsetX = ant.HeadX - ant.TailX;
  // Rounding can make length^2 - offset^2 slightly negative: that takes 0, not NaN.
  ant.HeadY = ant.TailY + s3 * std::sqrt(std::max(0.0, length * length - offsetX * offsetX));
  ant.Turn = 0.0;
  ant.Load = 0.0;
  ant.Colour = nest.Colour;
  ant.LifeFactor = nest.LifeSpan / 100.0;  // as for the ants founded with the nest
  // A worker longer than half a cell can have its head beyond the world's edge; it is
  // recorded, and counted, in the interior cell nearest its head.
  const CellNumber cell = NearestInteriorCell(world, ant.HeadX, ant.HeadY);
  ant.CellX = static_cast<int16_t>(cell.Column);
  ant.CellY = static_cast<int16_t>(cell.Row);
  if (ant.Vitality > 0.0) {
    world.Population = static_cast<int16_t>(world.Population + 1);
    TerrainCell& home = world.Grid(cell.Column, cell.Row);
    home.AntCount = static_cast<int16_t>(home.AntCount + 1);
  }
}

}  // namespace

void BirthPhase(World& world, RandomSource& random) {
  const int nestCount = world.NestCount;
  for (int k = 0; k < nestCount; ++k) {
    Nest& nest = world.Nests[k];
    if (nest.AntCount < 1) continue;  // a nest founded without ants has no queen
    if (!world.Running || !(nest.Ants[0].Vitality > 0.0)) continue;
    if (!(nest.Bite > 0.0)) continue;  // a bite of 0 would breed for ever
    while (nest.FoodStock >= nest.Bite) {
      if (world.Population >= kCounterMax || nest.AntCount >= kCounterMax) break;
      BearWorker(world, random, nest);
      nest.FoodStock -= nest.Bite;
    }
  }
}

}  // namespace ants
