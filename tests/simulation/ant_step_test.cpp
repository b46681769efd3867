#include "simulation/ant_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/odor_scans.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/trails.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

using testing::ScriptedRandomSource;

constexpr const char* kNestCode = "1010101010101010";
constexpr const char* kOtherCode = "0101010101010101";
constexpr double kMark = -250.0;  // the default nest-trace strength

// A 5 x 5 world of 400-unit cells with one nest on (1, 1): a queen whose tail sits on
// the nest centre, and one worker pointing right with its head at (headX, headY).
// A worker length of 160 size units is 16 world units long.
struct StepWorld {
  World world;
  int nest = 0;
  int worker = 1;
};

StepWorld MakeStepWorld(double headX, double headY, double workerLength = 160.0, int gridX = 5,
                        int gridY = 5) {
  StepWorld step;
  step.world = testing::EmptyWorld(gridX, gridY);
  step.world.Running = true;
  step.nest = testing::AddBareNest(step.world, 1, 1, kNestCode, workerLength, 200.0);
  const Nest& nest = step.world.Nests[step.nest];
  testing::AddLivingAnt(step.world, step.nest, nest.X + 20.0, nest.Y);  // tail on the centre
  step.worker = testing::AddLivingAnt(step.world, step.nest, headX, headY);
  return step;
}

Ant& WorkerOf(StepWorld& step) {
  return step.world.Nests[step.nest].Ants[step.worker];
}

void SetTail(StepWorld& step, double tailX, double tailY) {
  WorkerOf(step).TailX = tailX;
  WorkerOf(step).TailY = tailY;
}

// Draws of a step: divisor 2, and a turn of exactly 0 (side -1, size 0).
std::vector<double> StraightStep() {
  return {0.0, 0.0, 0.0};
}

// ---------------------------------------------------------------------------------
// The move rule, from cell (3, 3) of a 5 x 5 grid. The scans read, in order, the
// west (2, 3), north (3, 2), centre, south (3, 4) and east (4, 3) cells.

struct Neighbourhood {
  double centre = 0, west = 0, north = 0, south = 0, east = 0;
};

void Paint(World& world, const Neighbourhood& odours) {
  world.Grid(3, 3).Odor = odours.centre;
  world.Grid(2, 3).Odor = odours.west;
  world.Grid(3, 2).Odor = odours.north;
  world.Grid(3, 4).Odor = odours.south;
  world.Grid(4, 3).Odor = odours.east;
}

TEST(MoveRule, OdourCasesAllowAStep) {
  struct Case {
    const char* name;
    double load;
    Neighbourhood odours;
    CellNumber target;
    const char* eastCode;  // code of the east cell
    bool allowed;
  };
  const Case cases[] = {
      {"stays in its cell", 0, {10, 50, 0, 0, 0}, {3, 3}, "", true},
      {"the same odours one cell on", 0, {10, 50, 0, 0, 0}, {4, 3}, "", false},
      {"on the outward best", 0, {10, 0, 0, 0, 50}, {4, 3}, "", true},
      {"no food trace near", 0, {-5, -4, 0, 0, -3}, {4, 3}, "", true},
      // Bare ground under the ant still counts as no food trace.
      {"no food trace near, standing on bare ground", 0, {0, -4, 0, 0, -3}, {4, 3}, "", true},
      {"no food trace near fails beside a food trace", 0, {-5, -4, 7, 0, -3}, {4, 3}, "", false},
      {"down the food gradient", 0, {20, 0, 0, 0, 15}, {4, 3}, "", true},
      {"down the food gradient fails beside a stronger trace",
       0,
       {20, 25, 0, 0, 15},
       {4, 3},
       "",
       false},
      {"into the nest mark", 100, {-100, 0, 0, 0, kMark}, {4, 3}, "", true},
      {"into the nest mark fails one short of the mark",
       100,
       {-100, 0, 0, 0, kMark + 1},
       {4, 3},
       "",
       false},
      {"onto a food trace, no nest trace near", 100, {0, 0, 0, 0, 30}, {4, 3}, "", true},
      {"onto a food trace fails beside a nest trace", 100, {0, 0, -40, 0, 30}, {4, 3}, "", false},
      {"up from the weakest food trace", 100, {50, 0, 0, 0, 60}, {4, 3}, "", true},
      {"up from the weakest food trace fails on a nest mark",
       100,
       {kMark, 0, 0, 0, 60},
       {4, 3},
       "",
       false},
      {"home along its own trace", 100, {-100, 0, 0, 0, kMark + 1}, {4, 3}, kNestCode, true},
      {"home along its own trace, weaker cell",
       100,
       {-200, 0, 0, 0, -230},
       {4, 3},
       kNestCode,
       true},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(1000, 1000);
    Paint(step.world, c.odours);
    if (*c.eastCode != '\0') step.world.Grid(4, 3).OdorCode = OdorCodeValue::FromText(c.eastCode);
    WorkerOf(step).Load = c.load;
    EXPECT_EQ(StepAllowed(step.world, step.nest, step.worker, {3, 3}, c.target), c.allowed)
        << c.name;
  }
}

// Every case of the move rule evaluated, both scans made: what the rule decides when
// nothing is left out.
bool EveryCaseAllows(const World& world, int nestIndex, int antIndex, CellNumber current,
                     CellNumber target) {
  const Nest& nest = world.Nests[nestIndex];
  const CellScent outward = ScanOutward(world, current.Column, current.Row);
  const CellScent homeward = ScanHomeward(world, current.Column, current.Row);
  const double load = nest.Ants[antIndex].Load;
  const double here = world.Grid(current.Column, current.Row).Odor;
  const double there = world.Grid(target.Column, target.Row).Odor;
  const bool empty = load == 0.0;
  const bool loaded = load > 0.0;
  return target == current || (empty && there == outward.Odor) ||
         (empty && here <= 0.0 && outward.Odor <= 0.0) ||
         (empty && there == homeward.Odor && here == outward.Odor) || (loaded && there == kMark) ||
         (loaded && there > 0.0 && homeward.Odor == 0.0) ||
         (loaded && here > kMark && there == outward.Odor && here == homeward.Odor) ||
         (loaded && homeward.OdorCode == nest.OdorCode && (there < 0.0 || homeward.Odor != 0.0) &&
          there == homeward.Odor);
}

// The rule tries its cases in an order that skips a scan where it can; on every
// neighbourhood of a few odours (ties, marks, both signs), both codes and every load
// it decides as the full evaluation does.
TEST(MoveRule, DecidesAsEveryCaseEvaluatedInFull) {
  const double odours[] = {kMark, -100.0, -1.0, 0.0, 1.0, 20.0};
  const double loads[] = {0.0, 100.0, -1.0};
  const CellNumber targets[] = {{3, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 3}};
  const CellNumber cells[] = {{3, 3}, {2, 3}, {3, 2}, {3, 4}, {4, 3}};
  StepWorld step = MakeStepWorld(1000, 1000);
  int mismatches = 0;
  int allowed = 0;
  int checked = 0;
  for (int pattern = 0; pattern < 6 * 6 * 6 * 6 * 6; ++pattern) {
    int rest = pattern;
    for (const CellNumber cell : cells) {
      step.world.Grid(cell.Column, cell.Row).Odor = odours[rest % 6];
      rest /= 6;
    }
    for (const bool ownCodes : {true, false}) {
      for (int c = 0; c < 5; ++c) {
        // Own codes everywhere, or the neighbours alternating with no colony.
        step.world.Grid(cells[c].Column, cells[c].Row).OdorCode =
            ownCodes || c % 2 == 0 ? OdorCodeValue::FromText(kNestCode) : OdorCodeValue::NoColony();
      }
      for (const double load : loads) {
        WorkerOf(step).Load = load;
        for (const CellNumber target : targets) {
          const bool expected = EveryCaseAllows(step.world, step.nest, step.worker, {3, 3}, target);
          const bool actual = StepAllowed(step.world, step.nest, step.worker, {3, 3}, target);
          ++checked;
          allowed += actual;
          if (actual != expected && ++mismatches <= 5) {
            ADD_FAILURE() << "pattern " << pattern << " load " << load << " target "
                          << target.Column << "," << target.Row << ": " << actual;
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // Both answers occur often, so the comparison means something.
  EXPECT_GT(allowed, checked / 10);
  EXPECT_LT(allowed, checked - checked / 10);
}

TEST(MoveRule, WallsCrowdingDiagonalsAndForeignCodesRefuseAStep) {
  struct Case {
    const char* name;
    double load;
    CellNumber current;
    CellNumber target;
    const char* targetCode;  // empty: leave the no-colony code
    int antsInTarget;
    bool brick;
    bool allowed;
  };
  // With all odours 0 an empty ant may go anywhere case c allows; a loaded ant steps
  // into a nest mark (case e), so only the guards decide.
  const Case cases[] = {
      {"free cell", 0, {3, 3}, {4, 3}, "", 0, false, true},
      {"outside the grid", 0, {5, 3}, {6, 3}, "", 0, false, false},
      {"far outside the array", 0, {5, 3}, {9, 3}, "", 0, false, false},
      {"above the grid", 0, {3, 1}, {3, 0}, "", 0, false, false},
      {"brick", 0, {3, 3}, {4, 3}, "", 0, true, false},
      {"diagonal", 0, {3, 3}, {4, 4}, "", 0, false, false},
      {"two ants: at the limit of 2.5", 0, {3, 3}, {4, 3}, "", 2, false, true},
      {"three ants: crowded", 0, {3, 3}, {4, 3}, "", 3, false, false},
      {"loaded into the own code", 100, {3, 3}, {4, 3}, kNestCode, 0, false, true},
      {"loaded into no colony", 100, {3, 3}, {4, 3}, "", 0, false, true},
      {"loaded into another colony", 100, {3, 3}, {4, 3}, kOtherCode, 0, false, false},
      {"loaded into a mixture", 100, {3, 3}, {4, 3}, "1010101010101011", 0, false, false},
      {"empty into another colony", 0, {3, 3}, {4, 3}, kOtherCode, 0, false, true},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(1000, 1000);
    // (RefZoomX * CellSize)^2 / AntArea / 2 = 4000^2 / 3.2e6 / 2 = 2.5 ants.
    step.world.Nests[step.nest].AntArea = 3.2e6;
    WorkerOf(step).Load = c.load;
    if (c.load > 0 && step.world.Grid.IsInterior(c.target.Column, c.target.Row)) {
      step.world.Grid(c.target.Column, c.target.Row).Odor = kMark;
    }
    if (*c.targetCode != '\0') {
      step.world.Grid(c.target.Column, c.target.Row).OdorCode =
          OdorCodeValue::FromText(c.targetCode);
    }
    if (c.antsInTarget > 0)
      step.world.Grid(c.target.Column, c.target.Row).AntCount = int16_t(c.antsInTarget);
    if (c.brick) testing::LayBrick(step.world, c.target.Column, c.target.Row);
    EXPECT_EQ(StepAllowed(step.world, step.nest, step.worker, c.current, c.target), c.allowed)
        << c.name;
  }
}

TEST(OdorScans, TiesAndTheAllZeroCell) {
  World world = testing::EmptyWorld(5, 5);
  // Outward: a nest trace weakest in its neighbourhood with no zero or positive
  // neighbour gives the all-zero cell.
  Paint(world, {-10, -20, -30, -40, -50});
  world.Grid(3, 3).OdorCode = OdorCodeValue::FromText(kNestCode);
  CellScent outward = ScanOutward(world, 3, 3);
  EXPECT_EQ(outward.Odor, 0);
  EXPECT_TRUE(outward.OdorCode.IsEmpty());
  // Of the nest traces weaker than the centre's, the strongest; ties go to the
  // earlier cell.
  Paint(world, {-50, -20, -10, -20, -60});
  world.Grid(2, 3).OdorCode = OdorCodeValue::FromText(kOtherCode);
  outward = ScanOutward(world, 3, 3);
  EXPECT_EQ(outward.Odor, -20);
  EXPECT_EQ(outward.OdorCode, OdorCodeValue::FromText(kOtherCode));  // west before south
  // The best: ties go to the later cell.
  Paint(world, {0, 30, 0, 30, 10});
  world.Grid(3, 4).OdorCode = OdorCodeValue::FromText(kNestCode);
  EXPECT_EQ(ScanOutward(world, 3, 3).OdorCode, OdorCodeValue::FromText(kNestCode));

  // Homeward: a nest mark wins at once, even over a stronger trace scanned later.
  Paint(world, {-100, 0, kMark, 0, -240});
  EXPECT_EQ(ScanHomeward(world, 3, 3).Odor, kMark);
  // On a food trace with no nest trace near: one step down the food gradient.
  Paint(world, {50, 40, 60, 45, 0});
  EXPECT_EQ(ScanHomeward(world, 3, 3).Odor, 45);
  // A strong nest trace wins over a food trace.
  Paint(world, {50, 40, -200, 45, 0});
  EXPECT_EQ(ScanHomeward(world, 3, 3).Odor, -200);

  // At the corner the ring's row and column 0 are read and carry nothing.
  world.Grid(1, 1).Odor = -7;
  world.Grid(2, 1).Odor = -9;
  world.Grid(1, 2).Odor = 0;
  EXPECT_EQ(ScanOutward(world, 1, 1).Odor, 0);
  EXPECT_EQ(ScanHomeward(world, 1, 1).Odor, -9);
}

// ---------------------------------------------------------------------------------
// Trails.

TEST(LayTrail, FirstMatchingRowApplies) {
  struct Case {
    const char* name;
    double load, current, reached;
    double currentAfter, reachedAfter;
  };
  const Case cases[] = {
      {"empty: food ahead extends back over a nest trace", 0, -5, 10, 9, 10},
      {"empty: never over a nest mark", 0, kMark, 300, kMark, 300},
      {"empty: a weaker food trace ahead matches row 1 and does nothing", 0, -20, 10, -20, 10},
      {"empty: behind a stronger nest trace", 0, -5, -20, -19, -20},
      {"empty: the nest trace extends outwards", 0, -20, -5, -20, -19},
      {"empty: leaving a nest mark onto bare ground", 0, kMark, 0, kMark, kMark + 1},
      {"empty: walking up a food trace", 0, 5, 10, 9, 10},
      {"empty: walking down a food trace", 0, 10, 5, 10, 5},
      {"empty: bare ground", 0, 0, 0, 0, 0},
      {"loaded: home along the nest trace", 100, -200, -230, -229, -230},
      {"loaded: never over a nest mark", 100, kMark, kMark, kMark, kMark},
      {"loaded: stronger food ahead over a nest trace", 100, -20, 30, 29, 30},
      {"loaded: stronger food ahead over a nest mark", 100, kMark, 300, 299, 300},
      {"loaded: weaker food ahead", 100, -20, 10, -20, 10},
      {"loaded: the food trace is carried homewards", 100, 100, 40, 100, 99},
      {"loaded: into a weaker nest trace", 100, 100, -50, 100, 99},
      {"loaded: never onto a nest mark", 100, 100, kMark, 100, kMark},
      {"loaded: not over a stronger nest trace", 100, 100, -120, 100, -120},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(1000, 1000);
    WorkerOf(step).Load = c.load;
    step.world.Grid(3, 3).Odor = c.current;
    step.world.Grid(4, 3).Odor = c.reached;
    ScriptedRandomSource random;
    LayTrail(step.world, random, step.nest, step.worker, {3, 3}, {4, 3});
    EXPECT_EQ(step.world.Grid(3, 3).Odor, c.currentAfter) << c.name;
    EXPECT_EQ(step.world.Grid(4, 3).Odor, c.reachedAfter) << c.name;
    // The current cell takes the colony's code; a cell in the same row does not.
    EXPECT_EQ(step.world.Grid(3, 3).OdorCode, OdorCodeValue::FromText(kNestCode)) << c.name;
    EXPECT_TRUE(step.world.Grid(4, 3).OdorCode.IsNoColony()) << c.name;
  }
}

TEST(StampOdorCode, WritesMixesOrLeavesTheCode) {
  StepWorld step = MakeStepWorld(1000, 1000);
  World& world = step.world;
  const OdorCodeValue nestCode = OdorCodeValue::FromText(kNestCode);

  ScriptedRandomSource none;
  StampOdorCode(world, none, step.nest, step.worker, 3, 3);  // no colony yet
  EXPECT_EQ(world.Grid(3, 3).OdorCode, nestCode);
  StampOdorCode(world, none, step.nest, step.worker, 3, 3);  // already its own
  EXPECT_EQ(world.Grid(3, 3).OdorCode, nestCode);
  EXPECT_EQ(none.Reseeds(), 0);

  // Another colony's code: re-seed, then per position the nest's character when the
  // draw is below one half, else the cell's.
  world.Grid(2, 2).OdorCode = OdorCodeValue::FromText("1111111111111111");
  std::vector<double> draws(16, 0.9);
  draws[0] = 0.1;
  draws[1] = 0.1;
  draws[15] = 0.4;
  ScriptedRandomSource mixing(draws);
  StampOdorCode(world, mixing, step.nest, step.worker, 2, 2);
  EXPECT_EQ(world.Grid(2, 2).OdorCode.Text(), "1011111111111110");
  EXPECT_EQ(mixing.Reseeds(), 1);
  EXPECT_EQ(mixing.Left(), 0u);

  // A dead ant stamps nothing; neither does anyone on the ring.
  WorkerOf(step).Vitality = 0;
  StampOdorCode(world, none, step.nest, step.worker, 4, 4);
  EXPECT_TRUE(world.Grid(4, 4).OdorCode.IsNoColony());
  WorkerOf(step).Vitality = 10;
  StampOdorCode(world, none, step.nest, step.worker, 0, 3);
  StampOdorCode(world, none, step.nest, step.worker, 6, 6);
  EXPECT_TRUE(world.Grid(0, 3).OdorCode.IsEmpty());
  EXPECT_TRUE(world.Grid(6, 6).OdorCode.IsEmpty());
}

// ---------------------------------------------------------------------------------
// Whole steps.

TEST(AntStep, AdvancesIntoTheNextCellAndMovesItsCount) {
  // Head 4 units left of the border of column 4, step of 8 units.
  StepWorld step = MakeStepWorld(1196, 1000);
  SetTail(step, 1180, 1000);
  ScriptedRandomSource random(StraightStep());
  AntStep(step.world, random, step.nest, step.worker);
  EXPECT_EQ(random.Left(), 0u);
  const Ant& worker = WorkerOf(step);
  EXPECT_EQ(worker.HeadX, 1204);
  EXPECT_EQ(worker.TailX, 1188);
  EXPECT_EQ(worker.HeadY, 1000);
  EXPECT_EQ(worker.CellX, 4);
  EXPECT_EQ(step.world.Grid(3, 3).AntCount, 0);
  EXPECT_EQ(step.world.Grid(4, 3).AntCount, 1);
  // Bare ground: nothing is laid, but the cell left behind takes the colony's code.
  EXPECT_EQ(step.world.Grid(3, 3).Odor, 0);
  EXPECT_EQ(step.world.Grid(4, 3).Odor, 0);
  EXPECT_EQ(step.world.Grid(3, 3).OdorCode, OdorCodeValue::FromText(kNestCode));
  EXPECT_EQ(testing::BreachReport(step.world), "");
}

TEST(AntStep, TrailsAlongTheWay) {
  struct Case {
    const char* name;
    double load;
    double current, target;
    double currentAfter, targetAfter;
  };
  const Case cases[] = {
      {"empty off the nest mark", 0, kMark, 0, kMark, kMark + 1},
      {"loaded down the food trace", 100, 100, 40, 100, 99},
      {"loaded into the nest mark", 100, 100, kMark, 100, kMark},
      {"loaded home along the nest trace", 100, -200, -230, -229, -230},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(1196, 1000);
    SetTail(step, 1180, 1000);
    WorkerOf(step).Load = c.load;
    step.world.Grid(3, 3).Odor = c.current;
    step.world.Grid(4, 3).Odor = c.target;
    step.world.Grid(4, 3).OdorCode = OdorCodeValue::FromText(kNestCode);
    ScriptedRandomSource random(StraightStep());
    AntStep(step.world, random, step.nest, step.worker);
    EXPECT_EQ(WorkerOf(step).CellX, 4) << c.name;
    EXPECT_EQ(step.world.Grid(3, 3).Odor, c.currentAfter) << c.name;
    EXPECT_EQ(step.world.Grid(4, 3).Odor, c.targetAfter) << c.name;
  }
}

TEST(AntStep, RetreatsWhenTheStepIsRefused) {
  // A worker 600 units long (steps of 300): head in (3, 3), target (4, 3) a brick,
  // back cell (2, 3) free.
  StepWorld step = MakeStepWorld(1000, 1000, 6000.0);
  SetTail(step, 400, 1000);
  testing::LayBrick(step.world, 4, 3);
  step.world.Grid(3, 3).Odor = kMark;
  ScriptedRandomSource random(StraightStep());
  AntStep(step.world, random, step.nest, step.worker);
  const Ant& worker = WorkerOf(step);
  EXPECT_EQ(worker.HeadX, 700);
  EXPECT_EQ(worker.TailX, 100);
  EXPECT_EQ(worker.CellX, 2);
  EXPECT_EQ(step.world.Grid(3, 3).AntCount, 0);
  EXPECT_EQ(step.world.Grid(2, 3).AntCount, 1);
  EXPECT_EQ(step.world.Grid(2, 3).Odor, kMark + 1);  // the trail follows the retreat
  EXPECT_EQ(testing::BreachReport(step.world), "");
}

TEST(AntStep, StaysWithTheTurnUndoneAndLaysTheTrailOnABrick) {
  StepWorld step = MakeStepWorld(1000, 1000, 6000.0);
  SetTail(step, 400, 1000);
  testing::LayBrick(step.world, 2, 3);
  step.world.Grid(3, 3).Odor = kMark;
  // Divisor 2 and a turn of +30 degrees: the target (4, 4) is diagonal, the back
  // cell (2, 3) a brick.
  ScriptedRandomSource random({0.0, 0.9, 0.5});
  AntStep(step.world, random, step.nest, step.worker);
  const Ant& worker = WorkerOf(step);
  EXPECT_NEAR(worker.Turn, 3.1415926 / 6.0, 1e-12);
  EXPECT_EQ(worker.HeadX, 1000);
  EXPECT_EQ(worker.HeadY, 1000);
  EXPECT_EQ(worker.TailX, 400);
  EXPECT_EQ(worker.TailY, 1000);
  EXPECT_EQ(worker.CellX, 3);
  EXPECT_EQ(step.world.Grid(3, 3).AntCount, 1);
  EXPECT_EQ(step.world.Grid(2, 3).Odor, kMark + 1);  // the cell pass clears it later
}

TEST(AntStep, ARefusedRetreatNeverWritesTheRing) {
  struct Case {
    const char* name;
    double headX, headY, tailX, tailY;
    CellNumber current, brick, ring;
    std::vector<double> draws;
  };
  // The tail lies beyond the world's edge and the head points inwards, so the back
  // cell is a ring cell, and the target is a brick. At the corner the ant stands on
  // the brick (and so does not turn), and the back cell is diagonal to it.
  const double diagonal = 600.0 / std::sqrt(2.0);
  const Case cases[] = {
      {"left edge", 100, 1000, -500, 1000, {1, 3}, {2, 3}, {0, 3}, StraightStep()},
      {"top-left corner", 100, 100, 100 - diagonal, 100 - diagonal, {1, 1}, {1, 1}, {0, 0}, {0.0}},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(c.headX, c.headY, 6000.0);
    SetTail(step, c.tailX, c.tailY);
    testing::LayBrick(step.world, c.brick.Column, c.brick.Row);
    step.world.Grid(c.current.Column, c.current.Row).Odor = kMark;
    ScriptedRandomSource random(c.draws);
    AntStep(step.world, random, step.nest, step.worker);
    EXPECT_EQ(random.Left(), 0u) << c.name;
    EXPECT_EQ(WorkerOf(step).HeadX, c.headX) << c.name;
    EXPECT_EQ(WorkerOf(step).CellX, c.current.Column) << c.name;
    const TerrainCell& ring = step.world.Grid(c.ring.Column, c.ring.Row);
    EXPECT_EQ(ring.Odor, 0) << c.name;
    EXPECT_TRUE(ring.OdorCode.IsEmpty()) << c.name;
    EXPECT_EQ(testing::BreachReport(step.world), "") << c.name;
  }
}

TEST(AntStep, TurnsOnlyWithinTheMinimapAndTheGridArray) {
  struct Case {
    const char* name;
    int gridX, gridY;
    double workerLength;
    double headX, headY, tailX, tailY;
    std::vector<double> draws;
    double headXAfter, headYAfter;
  };
  const Case cases[] = {
      // Pivot (992, 1000); +30 degrees leaves the head in its cell, then it steps on.
      {"applied",
       5,
       5,
       160,
       1000,
       1000,
       984,
       1000,
       {0.0, 0.9, 0.5},
       992 + 2 * 8 * std::cos(3.1415926 / 6),
       1000 + 2 * 8 * std::sin(3.1415926 / 6)},
      // Pointing up at x = 1990: a turn to the right would pass x = 2000, so the ant
      // keeps its orientation and steps straight up.
      {"beyond the minimap", 5, 5, 6000, 1990, 500, 1990, 1100, {0.0, 0.9, 0.5}, 1990, 200},
      // A 5 x 2 grid is 800 units high while the minimap is 2000: a turn of almost
      // 60 degrees down takes a 1200-unit ant's head to row 4, beyond the ring row 3.
      // Refused, it steps straight on by a third of its length.
      {"beyond the ring", 5, 2, 12000, 1000, 700, -200, 700, {0.5, 0.9, 0.999999}, 1400, 700},
      // A 600-unit ant's head only reaches the ring row: the turn is applied, the
      // target lies beyond the ring and the back cell in it, so the ant stays.
      {"into the ring", 5, 2, 6000, 1000, 700, 400, 700, {0.5, 0.9, 0.999999}, 1000, 700},
  };
  for (const Case& c : cases) {
    StepWorld step = MakeStepWorld(c.headX, c.headY, c.workerLength, c.gridX, c.gridY);
    SetTail(step, c.tailX, c.tailY);
    ScriptedRandomSource random(c.draws);
    AntStep(step.world, random, step.nest, step.worker);
    EXPECT_NEAR(WorkerOf(step).HeadX, c.headXAfter, 1e-9) << c.name;
    EXPECT_NEAR(WorkerOf(step).HeadY, c.headYAfter, 1e-9) << c.name;
    EXPECT_EQ(testing::BreachReport(step.world), "") << c.name;
  }
}

TEST(AntStep, ABrickUnderfootTakesNoTurnDraws) {
  StepWorld step = MakeStepWorld(1196, 1000);
  SetTail(step, 1180, 1000);
  testing::LayBrick(step.world, 3, 3);
  ScriptedRandomSource random({0.0});
  AntStep(step.world, random, step.nest, step.worker);
  EXPECT_EQ(random.Left(), 0u);
  EXPECT_EQ(WorkerOf(step).Turn, 0);
  EXPECT_EQ(WorkerOf(step).CellX, 4);
}

// ---------------------------------------------------------------------------------
// The home rule.

TEST(HomeRule, TheQueenMarksHerCellAndNeverLeavesIt) {
  StepWorld step = MakeStepWorld(1000, 1000);
  Nest& nest = step.world.Nests[step.nest];
  for (int tick = 0; tick < 3; ++tick) {
    ScriptedRandomSource random({0.7, 0.9, 0.8});
    AntStep(step.world, random, step.nest, 0);
    EXPECT_EQ(nest.Ants[0].TailX, nest.X);
    EXPECT_EQ(nest.Ants[0].TailY, nest.Y);
    EXPECT_EQ(nest.Ants[0].CellX, 1);
    EXPECT_EQ(step.world.Grid(1, 1).Odor, kMark);
    EXPECT_EQ(step.world.Grid(1, 1).OdorCode, nest.OdorCode);
    step.world.Grid(1, 1).Odor = 0;
  }
  EXPECT_NEAR(std::hypot(nest.Ants[0].HeadX - nest.X, nest.Ants[0].HeadY - nest.Y), 20, 1e-9);
}

TEST(HomeRule, DeliveryFeedsTheQueenUpToFiveBites) {
  struct Case {
    const char* name;
    double queenBites, stockBites, loadBites;
    double queenAfterBites, stockAfterBites;
  };
  const Case cases[] = {
      {"fed up to five bites", 4.0, 2.0, 1.0, 5.0, 2.0},
      {"eats the whole stock", 1.0, 0.0, 1.5, 2.5, 0.0},
      {"above five bites she does not eat", 6.0, 0.0, 1.0, 6.0, 1.0},
  };
  for (const Case& c : cases) {
    // A worker whose head sits on the nest centre steps within the nest cell.
    StepWorld step = MakeStepWorld(200, 200);
    SetTail(step, 184, 200);
    Nest& nest = step.world.Nests[step.nest];
    const double bite = nest.Bite;
    nest.Ants[0].Vitality = c.queenBites * bite;
    nest.FoodStock = c.stockBites * bite;
    WorkerOf(step).Load = c.loadBites * bite;
    ScriptedRandomSource random(StraightStep());
    AntStep(step.world, random, step.nest, step.worker);
    EXPECT_EQ(WorkerOf(step).HeadX, 208) << c.name;
    EXPECT_EQ(WorkerOf(step).Load, 0) << c.name;
    EXPECT_NEAR(nest.Ants[0].Vitality, c.queenAfterBites * bite, 1e-6) << c.name;
    EXPECT_NEAR(nest.FoodStock, c.stockAfterBites * bite, 1e-6) << c.name;
    EXPECT_EQ(step.world.Grid(1, 1).Odor, kMark) << c.name;
  }
}

TEST(HomeRule, AnAntThatChangedCellsIsNotHome) {
  // A home circle of 4000 size units (400 world units) reaches into cell (2, 1).
  StepWorld step = MakeStepWorld(396, 200);
  SetTail(step, 380, 200);
  Nest& nest = step.world.Nests[step.nest];
  nest.QueenSize = 4000;
  nest.Ants[0].Vitality = 6 * nest.Bite;  // too strong to eat
  WorkerOf(step).Load = 50;
  ScriptedRandomSource random(StraightStep());
  AntStep(step.world, random, step.nest, step.worker);
  EXPECT_EQ(WorkerOf(step).CellX, 2);
  EXPECT_EQ(WorkerOf(step).Load, 50);
  EXPECT_EQ(nest.FoodStock, 0);

  // The next step stays within (2, 1): now it is home.
  ScriptedRandomSource again(StraightStep());
  AntStep(step.world, again, step.nest, step.worker);
  EXPECT_EQ(WorkerOf(step).CellX, 2);
  EXPECT_EQ(WorkerOf(step).Load, 0);
  EXPECT_EQ(nest.FoodStock, 50);
  EXPECT_EQ(step.world.Grid(2, 1).Odor, kMark);
}

TEST(HomeRule, AQueenIsFedOnlyFromHerOwnNest) {
  StepWorld step = MakeStepWorld(1000, 1000);
  const int other = testing::AddBareNest(step.world, 5, 5, kOtherCode, 160.0, 200.0);
  Nest& otherNest = step.world.Nests[other];
  testing::AddLivingAnt(step.world, other, otherNest.X + 20, otherNest.Y, 1.0);
  const int worker = testing::AddLivingAnt(step.world, other, otherNest.X, otherNest.Y);
  otherNest.Ants[worker].TailX = otherNest.X - 16;
  otherNest.Ants[worker].Load = 3 * otherNest.Bite;
  step.world.Nests[step.nest].Ants[0].Vitality = 1.0;
  step.world.Nests[step.nest].FoodStock = 10 * step.world.Nests[step.nest].Bite;

  ScriptedRandomSource random(StraightStep());
  AntStep(step.world, random, other, worker);
  EXPECT_NEAR(otherNest.Ants[0].Vitality, 3 * otherNest.Bite + 1.0, 1e-6);
  EXPECT_EQ(otherNest.FoodStock, 0);
  EXPECT_EQ(step.world.Nests[step.nest].Ants[0].Vitality, 1.0);
}

// ---------------------------------------------------------------------------------
// The ant loop.

// The loop's order with nothing worked out ahead: every living ant of each nest in
// turn, one AntStep after another, each taking its draws as it steps.
int StepOneByOne(World& world, RandomSource& random) {
  int stepped = 0;
  for (int k = 0; k < world.NestCount; ++k) {
    const double crowdingLimit = CrowdingLimit(world, world.Nests[k]);
    for (int i = 0; i < world.Nests[k].AntCount; ++i) {
      Ant& ant = world.Nests[k].Ants[i];
      if (world.ShowAnts != 0) ant.Colour = world.Nests[k].Colour;
      if (ant.Vitality > 0.0 && world.Running) {
        AntStep(world, random, k, i, crowdingLimit);
        ++stepped;
      }
    }
  }
  return stepped;
}

// Kills every fifth living worker of nest `nest` that carries nothing, counted out
// of its cell and the population as a death by age is.
void KillEveryFifthEmptyWorker(World& world, int nest) {
  Nest& colony = world.Nests[nest];
  for (int i = 5; i < colony.AntCount; i += 5) {
    Ant& ant = colony.Ants[i];
    if (!(ant.Vitality > 0.0) || ant.Load != 0.0) continue;
    ant.Vitality = 0.0;
    TerrainCell& cell = world.Grid(ant.CellX, ant.CellY);
    cell.AntCount = static_cast<int16_t>(cell.AntCount - 1);
    world.Population = static_cast<int16_t>(world.Population - 1);
  }
}

// The loop plans the next ants' steps from draws read ahead; whatever an earlier
// ant's step draws besides its own (a colony-code mix where trails of two colonies
// cross), and ants that are dead or stand on bricks, must leave the world and the
// draws exactly as stepping the ants one by one leaves them.
TEST(AntLoop, StepsEveryLivingAntAsOneStepAfterAnother) {
  struct Case {
    const char* name;
    int grid;
    int ants;
    const char* antSize;
    int foodRate;
    bool bricks;
    bool foreignCodes;
  };
  const Case cases[] = {
      // Four colonies whose trails meet: mixes, fights, loads and births.
      {"crowded colonies", 30, 500, "3", 20, false, false},
      // Small ants in many cells, as in the largest populations.
      {"small ants on a larger grid", 120, 400, "0.97", 20, false, false},
      // A wall with gaps: turns refused on bricks take no turn draws.
      {"wall of bricks", 40, 300, "2", 10, true, false},
      // Every cell marked by a colony that is not there: nearly every step mixes
      // codes, so draws are taken between the ants' own.
      {"foreign codes everywhere", 30, 300, "3", 20, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world = testing::QuartersWorld(c.grid, c.ants, c.antSize, c.foodRate, 0);
    if (c.bricks) {
      for (int column = 2; column < c.grid; ++column) {
        if (column % 7 != 0) testing::LayBrick(world, column, c.grid / 2);
      }
    }
    if (c.foreignCodes) {
      const OdorCodeValue foreign = OdorCodeValue::FromText("1100110011001100");
      for (int column = 1; column <= c.grid; ++column) {
        for (int row = 1; row <= c.grid; ++row) world.Grid(column, row).OdorCode = foreign;
      }
    }
    SeededRandomSource random(29);
    for (int tick = 1; tick <= 40; ++tick) {
      world.Running = true;  // on through the population pause
      // Now and then every fifth worker of the first colony dies: the loop passes
      // over the dead until they are cleared.
      if (tick % 10 == 1) KillEveryFifthEmptyWorker(world, 0);
      World oneByOne = world;
      SeededRandomSource oneByOneRandom = random;
      SeededRandomSource loopRandom = random;
      const int stepped = AntLoop(world, loopRandom, nullptr, nullptr);
      ASSERT_EQ(stepped, StepOneByOne(oneByOne, oneByOneRandom)) << "at tick " << tick;
      ASSERT_EQ(testing::FirstDifference(world, oneByOne), "") << "at tick " << tick;
      ASSERT_EQ(loopRandom.State(), oneByOneRandom.State()) << "draws diverged at tick " << tick;
      Tick(world, random, {});
    }
    EXPECT_EQ(testing::BreachReport(world), "");
  }
}

}  // namespace
}  // namespace ants
