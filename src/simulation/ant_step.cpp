#include "simulation/ant_step.h"

#include <cmath>
#include <cstddef>

#include "simulation/bit_choice.h"
#include "simulation/numbers.h"
#include "simulation/odor_scans.h"
#include "simulation/trails.h"
#include "simulation/turn_trig.h"
#include "simulation/vector_state.h"
#include "simulation/world_queries.h"

namespace ants {
inline namespace ANTS_TICK_CODE {

namespace {

bool IsBrick(const World& world, CellNumber cell) {
  return IsBrickCell(world, cell.Column, cell.Row);
}

// A turn is applied only while the head stays within the minimap's outer size
// (compared in single precision, as the picture's size is held) and within the
// grid array: the grid has a single ring cell beyond each edge, and with a grid
// higher or wider than the other side, or very small cells, the outer size reaches
// much further than that.
bool TurnKeepsHeadInBounds(const World& world, double headX, double headY) {
  const float x = static_cast<float>(headX);
  const float y = static_cast<float>(headY);
  if (!(x >= 0.0f && x <= world.MapOuterWidth && y >= 0.0f && y <= world.MapOuterHeight)) {
    return false;
  }
  const CellNumber cell = CellOfWorldPoint(world, headX, headY);
  return world.Grid.InArray(cell.Column, cell.Row);
}

// Marks the nest, delivers the load and feeds the queen when the ant is home: within
// the home circle, and still in the cell it started the step in.
void HomeRule(World& world, RandomSource& random, int nestIndex, int antIndex, CellNumber current,
              CellNumber ended) {
  Nest& nest = world.Nests[nestIndex];
  Ant& ant = nest.Ants[antIndex];
  const double mark = NestMark(world);
  if (antIndex == 0) {
    world.Grid(ant.CellX, ant.CellY).Odor = mark;
    StampOdorCode(world, random, nestIndex, 0, ant.CellX, ant.CellY);
  }
  const double offsetY = world.RefZoomY * nest.Y - world.RefZoomY * ant.HeadY;
  const double offsetX = world.RefZoomX * nest.X - world.RefZoomX * ant.HeadX;
  const double distance = std::sqrt(offsetY * offsetY + offsetX * offsetX);
  if (!(distance < nest.QueenSize) || !(ended == current)) return;

  world.Grid(current.Column, current.Row).Odor = mark;
  if (ant.Load > 0.0) {
    nest.FoodStock += ant.Load;
    ant.Load = 0.0;
  }
  Ant& queen = nest.Ants[0];
  const double lifeCap = 5.0 * nest.Bite;
  if (queen.Vitality > 0.0 && queen.Vitality <= lifeCap) {
    const double meal = Min(nest.FoodStock, lifeCap - queen.Vitality);
    queen.Vitality += meal;
    nest.FoodStock -= meal;
  }
}

}  // namespace

double CrowdingLimit(const World& world, const Nest& nest) {
  const double side = world.RefZoomX * world.CellSize;
  return side * side / nest.AntArea / 2.0;
}

namespace {

bool StepAllowedWithin(const World& world, int nestIndex, int antIndex, CellNumber current,
                       CellNumber target, double crowdingLimit) {
  const TerrainGrid& grid = world.Grid;
  const Nest& nest = world.Nests[nestIndex];
  const Ant& ant = nest.Ants[antIndex];
  if (!grid.IsInterior(target.Column, target.Row)) return false;
  const TerrainCell& to = grid(target.Column, target.Row);
  if (!(to.AntCount <= crowdingLimit)) return false;
  if (IsBrick(world, target)) return false;
  if (target.Column != current.Column && target.Row != current.Row) return false;
  // A loaded ant refuses cells marked by another colony, or by a mixture of colonies.
  if (!(ant.Load == 0.0 || to.OdorCode == nest.OdorCode || to.OdorCode.IsNoColony())) {
    return false;
  }

  // An empty ant heads out along the food traces; a loaded one heads home along its
  // colony's nest trace. Any one of the cases below allows the step. They are tried
  // in an order that leaves a scan of the neighbourhood out whenever a case without
  // it decides: the scans only read the grid, so skipping one changes nothing.
  if (target == current) return true;  // it stays in its cell
  const double load = ant.Load;
  const double here = grid(current.Column, current.Row).Odor;
  const double there = to.Odor;
  if (load == 0.0) {
    const CellScent outward = ScanOutward(world, current.Column, current.Row);
    const bool onTheOutwardBest = there == outward.Odor;
    const bool noFoodTraceNear = here <= 0.0 && outward.Odor <= 0.0;
    if (onTheOutwardBest || noFoodTraceNear) return true;
    if (!(here == outward.Odor)) return false;
    const bool downTheFoodGradient = there == ScanHomeward(world, current.Column, current.Row).Odor;
    return downTheFoodGradient;
  }
  if (!(load > 0.0)) return false;
  const double mark = NestMark(world);
  const bool intoTheNestMark = there == mark;
  if (intoTheNestMark) return true;
  const CellScent homeward = ScanHomeward(world, current.Column, current.Row);
  const bool ontoFoodTraceNoNestTraceNear = there > 0.0 && homeward.Odor == 0.0;
  const bool homeAlongItsOwnTrace = homeward.OdorCode == nest.OdorCode &&
                                    (there < 0.0 || homeward.Odor != 0.0) && there == homeward.Odor;
  if (ontoFoodTraceNoNestTraceNear || homeAlongItsOwnTrace) return true;
  if (!(here > mark && here == homeward.Odor)) return false;
  const bool upFromTheWeakestFoodTrace =
      there == ScanOutward(world, current.Column, current.Row).Odor;
  return upFromTheWeakestFoodTrace;
}

}  // namespace

bool StepAllowed(const World& world, int nestIndex, int antIndex, CellNumber current,
                 CellNumber target) {
  return StepAllowedWithin(world, nestIndex, antIndex, current, target,
                           CrowdingLimit(world, world.Nests[nestIndex]));
}

void AntStep(World& world, RandomSource& random, int nestIndex, int antIndex) {
  AntStep(world, random, nestIndex, antIndex, CrowdingLimit(world, world.Nests[nestIndex]));
}

void AntStep(World& world, RandomSource& random, int nestIndex, int antIndex,
             double crowdingLimit) {
  Nest& nest = world.Nests[nestIndex];
  Ant& ant = nest.Ants[antIndex];
  const bool queen = antIndex == 0;

  // Start: the step divisor (a half or a third of the body) and the current cell.
  const double divisor = RoundHalfEven(std::floor(2.0 * random.Next()) + 2.0);
  const double startTailX = ant.TailX;
  const double startTailY = ant.TailY;
  const double startHeadX = ant.HeadX;
  const double startHeadY = ant.HeadY;
  // A head that lies outside the interior (only a newborn's can) senses from the
  // interior cell nearest it, which is the cell it was recorded in.
  const CellNumber current = queen ? NearestInteriorCell(world, ant.TailX, ant.TailY)
                                   : NearestInteriorCell(world, ant.HeadX, ant.HeadY);
  MoveAntToCell(world, ant, current);
  double pivotX = nest.X;
  double pivotY = nest.Y;
  if (!queen) {
    pivotX = ant.TailX + (ant.HeadX - ant.TailX) / divisor;
    pivotY = ant.TailY + (ant.HeadY - ant.TailY) / divisor;
  }

  // Turn by less than 60 degrees to either side, unless standing on a brick.
  ant.Turn = 0.0;
  if (!IsBrick(world, current)) {
    // -1 or 1 on a coin toss, chosen without a branch.
    const double side = ChooseBits(std::floor(2.0 * random.Next()) == 0.0, -1.0, 1.0);
    const double size = random.Next();
    ant.Turn = side * size * 60.0 * (kPi / 180.0);
  }
  const SineCosine turn = TurnSineCosine(ant.Turn);
  const double cosine = turn.Cosine;
  const double sine = turn.Sine;
  const double turnedHeadX = (startHeadX - pivotX) * cosine - (startHeadY - pivotY) * sine + pivotX;
  const double turnedHeadY = (startHeadX - pivotX) * sine + (startHeadY - pivotY) * cosine + pivotY;
  if (TurnKeepsHeadInBounds(world, turnedHeadX, turnedHeadY)) {
    ant.HeadX = turnedHeadX;
    ant.HeadY = turnedHeadY;
    ant.TailX = (startTailX - pivotX) * cosine - (startTailY - pivotY) * sine + pivotX;
    ant.TailY = (startTailX - pivotX) * sine + (startTailY - pivotY) * cosine + pivotY;
  }

  const double dx = (ant.HeadX - ant.TailX) / divisor;
  const double dy = (ant.HeadY - ant.TailY) / divisor;

  if (queen) {
    // The queen never translates: she ends in her tail's cell.
    const CellNumber ended = NearestInteriorCell(world, ant.TailX, ant.TailY);
    MoveAntToCell(world, ant, ended);
    HomeRule(world, random, nestIndex, antIndex, current, ended);
    return;
  }

  CellNumber ended = current;
  const CellNumber target = CellOfWorldPoint(world, ant.HeadX + dx, ant.HeadY + dy);
  if (StepAllowedWithin(world, nestIndex, antIndex, current, target, crowdingLimit)) {
    ant.TailX += dx;
    ant.TailY += dy;
    ant.HeadX += dx;
    ant.HeadY += dy;
    MoveAntToCell(world, ant, target);
    LayTrail(world, random, nestIndex, antIndex, current, target);
    ended = target;
  } else {
    // A retreat checks neither crowding, codes nor odours; a back cell outside the
    // interior counts as a wall.
    const CellNumber back = CellOfWorldPoint(world, ant.HeadX - dx, ant.HeadY - dy);
    if (world.Grid.IsInterior(back.Column, back.Row) && !IsBrick(world, back)) {
      MoveAntToCell(world, ant, back);
      LayTrail(world, random, nestIndex, antIndex, current, back);
      ant.TailX -= dx;
      ant.TailY -= dy;
      ant.HeadX -= dx;
      ant.HeadY -= dy;
      ended = back;
    } else {
      // Staying still lays the trail towards the refused cell, then undoes the turn.
      LayTrail(world, random, nestIndex, antIndex, current, back);
      ant.TailX = startTailX;
      ant.TailY = startTailY;
      ant.HeadX = startHeadX;
      ant.HeadY = startHeadY;
    }
  }
  HomeRule(world, random, nestIndex, antIndex, current, ended);
}

namespace {

// How many ants ahead of the one stepping the loop fetches the cells of. On a grid
// far larger than the caches (2048 x 2048 cells, 134 MB) an ant's first read of
// its own cell missed them nearly every time; fetched 16 ants ahead the loop took
// about 5% less there (385 -> 360 ns an ant, 2048 world, one core), and 8 to 32 ants
// ahead gave the same within the noise.
constexpr int kCellsFetchedAhead = 16;

// The fetching is left out on grids of up to this many bytes of cells: on the
// 180 x 180 grid (1 MB) the cells stay in the caches, and the fetches took some 45
// instructions an ant and gained nothing measurable.
constexpr std::size_t kFetchedGridBytes = std::size_t{16} << 20;

bool LargeGrid(const TerrainGrid& grid) {
  const auto cells =
      static_cast<std::size_t>(grid.Width() + 2) * static_cast<std::size_t>(grid.Height() + 2);
  return cells * sizeof(TerrainCell) > kFetchedGridBytes;
}

// Walks the ants kCellsFetchedAhead ahead of the loop, in the loop's order (on into
// the next nests), and asks for the cache lines of each one's recorded cell and of
// the four plus-shaped cells around it, which its step and its scans read first.
// Only a hint: the lines may be evicted again, and a dead ant's cell costs a wasted
// fetch, no more. The neighbours are found by the distances between cells in the
// grid's array, taken once: one cell lookup an ant instead of five.
class CellFetcher {
 public:
  explicit CellFetcher(const World& world)
      : world_(world),
        grid_(world.Grid),
        nestCount_(LargeGrid(world.Grid) ? world.NestCount : 0),
        columnStep_(grid_.Empty() ? 0 : &grid_(1, 0) - &grid_(0, 0)),
        rowStep_(grid_.Empty() ? 0 : &grid_(0, 1) - &grid_(0, 0)) {
    for (int i = 0; i < kCellsFetchedAhead; ++i) Advance();
  }

  // Moves on by one ant and fetches its cells; on a small grid it does nothing.
  // Inlined by force: GCC 12 takes a function of prefetches alone for one without
  // effects and drops the calls to it.
  [[gnu::always_inline]] void Advance() {
    while (nest_ < nestCount_ && ant_ >= world_.Nests[nest_].AntCount) {
      ++nest_;
      ant_ = 0;
    }
    if (nest_ >= nestCount_) return;
    const Ant& ant = world_.Nests[nest_].Ants[ant_++];
    if (!grid_.IsInterior(ant.CellX, ant.CellY)) return;
    const TerrainCell* cell = &grid_(ant.CellX, ant.CellY);
    __builtin_prefetch(cell);
    __builtin_prefetch(cell - rowStep_);
    __builtin_prefetch(cell + rowStep_);
    __builtin_prefetch(cell - columnStep_);
    __builtin_prefetch(cell + columnStep_);
  }

 private:
  const World& world_;
  const TerrainGrid& grid_;
  const int nestCount_;
  const std::ptrdiff_t columnStep_;
  const std::ptrdiff_t rowStep_;
  int nest_ = 0;  // the next ant to fetch for: ant_ of nest_
  int ant_ = 0;
};

}  // namespace

// Both loop bounds are taken when the loop starts; nothing in the loop adds or removes
// ants or nests.
int AntLoop(World& world, RandomSource& random, TickDrawing* drawing, TickDrawing* antsTaker) {
  int stepped = 0;
  const int nestCount = world.NestCount;
  CellFetcher fetcher(world);
  for (int k = 0; k < nestCount; ++k) {
    if (antsTaker != nullptr) antsTaker->NestAntsStarting(world, k);
    const int antCount = world.Nests[k].AntCount;
    // Nothing in the loop changes the scale or a nest's ant area.
    const double crowdingLimit = CrowdingLimit(world, world.Nests[k]);
    for (int i = 0; i < antCount; ++i) {
      fetcher.Advance();
      if (drawing != nullptr) {
        drawing->DrawAnt(world, k, i);
        ClearUpperVectorState();
      }
      Nest& nest = world.Nests[k];
      Ant& ant = nest.Ants[i];
      // An attacked ant shows red until it has been drawn once.
      if (world.ShowAnts != 0) ant.Colour = nest.Colour;
      if (ant.Vitality > 0.0 && world.Running) {
        AntStep(world, random, k, i, crowdingLimit);
        ++stepped;
      }
    }
  }
  return stepped;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
