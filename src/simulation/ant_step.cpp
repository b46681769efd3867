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
  // Home within the circle: the distance (the root of this) below the queen's size.
  const double squaredDistance = offsetY * offsetY + offsetX * offsetX;
  if (!RootBelow(squaredDistance, nest.QueenSize) || !(ended == current)) return;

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

namespace {

// What an ant's step computes from its own record, the scale, the grid's bricks and
// its first draws (the divisor, the turn) alone, before it changes anything: where
// it stands, its turn, where the turn leaves it and the step it would take. Nothing
// an earlier ant's step changes enters it (ants move only themselves, and nothing in
// the loop lays or lifts a brick), so the ant loop can plan the next ants' steps
// before they are due.
struct StepPlan {
  CellNumber Current;  // the interior cell it senses from
  CellNumber Target;   // the cell the step would reach; the queen's: her tail's cell
  double Turn = 0.0;
  double TailX = 0.0;  // after the turn, or as it started when the turn was refused
  double TailY = 0.0;
  double HeadX = 0.0;
  double HeadY = 0.0;
  double Dx = 0.0;  // the step: a half or a third of the body along it
  double Dy = 0.0;
};

// The part of a step's start that takes the draws and reads the grid, for one ant:
// the step divisor's draw, the current cell, and the turn (none on a brick).
struct StepStart {
  const Ant* Walker = nullptr;
  bool Queen = false;
  CellNumber Current;
  double DivisorDraw = 0.0;
  double Turn = 0.0;
};

// `draw` gives the step's draws in order: the divisor, then (unless the current cell
// holds a brick) the turn's side and size.
template <typename Draw>
StepStart StartStep(const World& world, const Ant& ant, bool queen, Draw&& draw) {
  StepStart start;
  start.Walker = &ant;
  start.Queen = queen;
  start.DivisorDraw = draw();
  // A head that lies outside the interior (only a newborn's can) senses from the
  // interior cell nearest it, which is the cell it was recorded in.
  start.Current = queen ? NearestInteriorCell(world, ant.TailX, ant.TailY)
                        : NearestInteriorCell(world, ant.HeadX, ant.HeadY);
  // Turn by less than 60 degrees to either side, unless standing on a brick.
  if (!IsBrick(world, start.Current)) {
    // -1 or 1 on a coin toss, chosen without a branch.
    const double side = ChooseBits(std::floor(2.0 * draw()) == 0.0, -1.0, 1.0);
    const double size = draw();
    start.Turn = side * size * 60.0 * (kPi / 180.0);
  }
  return start;
}

// The plans of up to kLanes ants of one nest from their starts. Each stage runs over
// all the ants before the next: a plan is a chain of dependent operations (the
// divisor, the pivot, the turn's polynomials, the step, the target's division and
// rounding), and a whole plan's instructions outgrow what the processor looks ahead
// over, so whole plans made one after another still ran one after another (8 of
// them gained nothing). Stage by stage, the ants' chains lie side by side and run
// together. Every lane does the same operations as a single plan, so the plans are
// the same to the bit.
template <int kLanes>
void PlanSteps(const World& world, const Nest& nest, const StepStart* starts, int count,
               StepPlan* plans) {
  // Unused lanes repeat the first ant; their plans are thrown away.
  StepStart lane[kLanes];
  for (int l = 0; l < kLanes; ++l) lane[l] = starts[l < count ? l : 0];
  double divisor[kLanes];
  double pivotX[kLanes];
  double pivotY[kLanes];
  for (int l = 0; l < kLanes; ++l) {
    const Ant& ant = *lane[l].Walker;
    // A half or a third of the body.
    divisor[l] = RoundHalfEven(std::floor(2.0 * lane[l].DivisorDraw) + 2.0);
    const double workerPivotX = ant.TailX + (ant.HeadX - ant.TailX) / divisor[l];
    const double workerPivotY = ant.TailY + (ant.HeadY - ant.TailY) / divisor[l];
    pivotX[l] = lane[l].Queen ? nest.X : workerPivotX;
    pivotY[l] = lane[l].Queen ? nest.Y : workerPivotY;
  }
  SineCosine turn[kLanes];
  for (int l = 0; l < kLanes; ++l) turn[l] = TurnSineCosine(lane[l].Turn);
  for (int l = 0; l < kLanes; ++l) {
    const Ant& ant = *lane[l].Walker;
    StepPlan& plan = plans[l];
    plan.Current = lane[l].Current;
    plan.Turn = lane[l].Turn;
    const double cosine = turn[l].Cosine;
    const double sine = turn[l].Sine;
    const double turnedHeadX =
        (ant.HeadX - pivotX[l]) * cosine - (ant.HeadY - pivotY[l]) * sine + pivotX[l];
    const double turnedHeadY =
        (ant.HeadX - pivotX[l]) * sine + (ant.HeadY - pivotY[l]) * cosine + pivotY[l];
    const double turnedTailX =
        (ant.TailX - pivotX[l]) * cosine - (ant.TailY - pivotY[l]) * sine + pivotX[l];
    const double turnedTailY =
        (ant.TailX - pivotX[l]) * sine + (ant.TailY - pivotY[l]) * cosine + pivotY[l];
    // A branch, not a choice on the bits: the turn nearly always stays in bounds,
    // and a predicted branch lets the target's reads start before the test is done.
    if (TurnKeepsHeadInBounds(world, turnedHeadX, turnedHeadY)) {
      plan.HeadX = turnedHeadX;
      plan.HeadY = turnedHeadY;
      plan.TailX = turnedTailX;
      plan.TailY = turnedTailY;
    } else {
      plan.HeadX = ant.HeadX;
      plan.HeadY = ant.HeadY;
      plan.TailX = ant.TailX;
      plan.TailY = ant.TailY;
    }
  }
  for (int l = 0; l < kLanes; ++l) {
    StepPlan& plan = plans[l];
    plan.Dx = (plan.HeadX - plan.TailX) / divisor[l];
    plan.Dy = (plan.HeadY - plan.TailY) / divisor[l];
    // The queen never translates: she ends in her tail's cell.
    plan.Target = lane[l].Queen
                      ? NearestInteriorCell(world, plan.TailX, plan.TailY)
                      : CellOfWorldPoint(world, plan.HeadX + plan.Dx, plan.HeadY + plan.Dy);
  }
}

// The rest of the step, in order: the ant moves into its current cell and turns,
// then advances, retreats or stays, lays its trail and takes the home rule.
void ApplyStep(World& world, RandomSource& random, int nestIndex, int antIndex,
               double crowdingLimit, const StepPlan& plan) {
  Ant& ant = world.Nests[nestIndex].Ants[antIndex];
  const CellNumber current = plan.Current;
  MoveAntToCell(world, ant, current);
  const double startTailX = ant.TailX;
  const double startTailY = ant.TailY;
  const double startHeadX = ant.HeadX;
  const double startHeadY = ant.HeadY;
  ant.Turn = plan.Turn;
  ant.TailX = plan.TailX;
  ant.TailY = plan.TailY;
  ant.HeadX = plan.HeadX;
  ant.HeadY = plan.HeadY;
  const double dx = plan.Dx;
  const double dy = plan.Dy;

  if (antIndex == 0) {
    MoveAntToCell(world, ant, plan.Target);
    HomeRule(world, random, nestIndex, antIndex, current, plan.Target);
    return;
  }

  CellNumber ended = current;
  const CellNumber target = plan.Target;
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

// The plan of one ant, drawing from the source as it goes.
StepPlan PlanOne(const World& world, RandomSource& random, int nestIndex, int antIndex) {
  const Nest& nest = world.Nests[nestIndex];
  const StepStart start =
      StartStep(world, nest.Ants[antIndex], antIndex == 0, [&random] { return random.Next(); });
  StepPlan plan;
  PlanSteps<1>(world, nest, &start, 1, &plan);
  return plan;
}

}  // namespace

void AntStep(World& world, RandomSource& random, int nestIndex, int antIndex) {
  AntStep(world, random, nestIndex, antIndex, CrowdingLimit(world, world.Nests[nestIndex]));
}

void AntStep(World& world, RandomSource& random, int nestIndex, int antIndex,
             double crowdingLimit) {
  ApplyStep(world, random, nestIndex, antIndex, crowdingLimit,
            PlanOne(world, random, nestIndex, antIndex));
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

// How many ants' plans the loop works out at once, stage by stage (PlanSteps). On the
// 32767 world (one core, medians of alternating runs on a loaded machine) the ant
// loop took 130 ns an ant planning one ant at a time and 100 ns planning 8 at once;
// 2 and 4 gave about 115, 16 about 104. Planning one at a time, a second, dependent
// copy of the turn's polynomials cost 40 ns more an ant: the step waited on its own
// chain of arithmetic. On grids of more than kFetchedGridBytes the plans are made
// one at a time: there planning ahead measured slower (about 335 -> 360 ns an ant
// on the 2048 world), as the ants wait on the cells rather than on the arithmetic.
constexpr int kPlansAhead = 8;

// The plans of the next ants of one nest that step, drawn ahead from the state the
// first one's draws start from, each from where the one before it left the draws as
// if its trail and home rule drew nothing (they draw only to mix colony codes). A
// plan is used only when the source is found in the state it was drawn from, so a
// mix, or a source that does not draw from a state word, only costs a new plan.
class PlannedSteps {
 public:
  explicit PlannedSteps(const World& world) : ahead_(!LargeGrid(world.Grid)) {}

  // The plan for ant `ant` of nest `nest`, which is about to step, and the source
  // moved on past its draws.
  const StepPlan& Take(const World& world, RandomSource& random, int nest, int ant) {
    if (next_ < count_ && ants_[next_] == ant && nest_ == nest && random.DrawsFromState() &&
        random.DrawState() == before_[next_]) {
      random.SkipToState(after_[next_]);
      return plans_[next_++];
    }
    const Nest& colony = world.Nests[nest];
    if (!ahead_ || !random.DrawsFromState()) {
      count_ = 0;
      single_ = PlanOne(world, random, nest, ant);
      return single_;
    }
    Plan(world, colony, random.DrawState(), nest, ant);
    random.SkipToState(after_[0]);
    next_ = 1;
    return plans_[0];
  }

 private:
  void Plan(const World& world, const Nest& colony, uint64_t state, int nest, int ant) {
    nest_ = nest;
    count_ = 0;
    StepStart starts[kPlansAhead];
    for (int i = ant; i < colony.AntCount && count_ < kPlansAhead; ++i) {
      const Ant& other = colony.Ants[i];
      // Only the living step; the first is about to.
      if (i != ant && !(other.Vitality > 0.0)) continue;
      ants_[count_] = i;
      before_[count_] = state;
      starts[count_] =
          StartStep(world, other, i == 0, [&state] { return RandomSource::DrawFrom(state); });
      after_[count_] = state;
      ++count_;
    }
    PlanSteps<kPlansAhead>(world, colony, starts, count_, plans_);
  }

  bool ahead_;  // whether to plan ahead at all
  int nest_ = 0;
  int count_ = 0;  // plans made
  int next_ = 0;   // the first not taken
  int ants_[kPlansAhead] = {};
  uint64_t before_[kPlansAhead] = {};
  uint64_t after_[kPlansAhead] = {};
  StepPlan plans_[kPlansAhead];
  StepPlan single_;
};

}  // namespace

// Both loop bounds are taken when the loop starts; nothing in the loop adds or removes
// ants or nests.
int AntLoop(World& world, RandomSource& random, TickDrawing* drawing, TickDrawing* antsTaker) {
  int stepped = 0;
  const int nestCount = world.NestCount;
  CellFetcher fetcher(world);
  PlannedSteps planned(world);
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
        const StepPlan& plan = planned.Take(world, random, k, i);
        ApplyStep(world, random, k, i, crowdingLimit, plan);
        ++stepped;
      }
    }
  }
  return stepped;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
