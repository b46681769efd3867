// The ant loop's two builds, the one for any x86-64 processor and the one for
// processors with AVX2: one world ticked on each, from one seed, compared whole
// after every tick.

#include "simulation/tick_code.h"

#include <gtest/gtest.h>

#include <string>

#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

// Ticks with the baseline build forced while it lives.
class BaselineForced {
 public:
  BaselineForced() { ForceBaselineTickCode(true); }
  ~BaselineForced() { ForceBaselineTickCode(false); }
  BaselineForced(const BaselineForced&) = delete;
  BaselineForced& operator=(const BaselineForced&) = delete;
};

TEST(TickCode, BothBuildsGiveTheSameWorldAfterEveryTick) {
  if (!AvxTickCodeChosen()) GTEST_SKIP() << "this build or processor runs only the baseline";
  struct Case {
    const char* Name;
    int Grid;
    int Ants;
    const char* AntSize;
    int FoodRate;
    bool Bricks;
  };
  const Case cases[] = {
      // Fights, loads, births and the population limit.
      {"crowded grid", 30, 500, "3", 20, false},
      // Many small cells with traces and codes, small ants.
      {"large grid", 300, 200, "0.97", 2, false},
      // Ants turned back by a wall across the middle.
      {"wall of bricks", 40, 300, "2", 10, true},
      // Workers longer than a cell.
      {"ants longer than a cell", 12, 60, "9", 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World fast = testing::QuartersWorld(c.Grid, c.Ants, c.AntSize, c.FoodRate, 0);
    if (c.Bricks) {
      for (int column = 2; column < c.Grid; ++column) {
        if (column % 7 != 0) testing::LayBrick(fast, column, c.Grid / 2);
      }
    }
    World plain = fast;
    SeededRandomSource fastRandom(11);
    SeededRandomSource plainRandom(11);
    for (int tick = 1; tick <= 60; ++tick) {
      // A world paused at the population limit goes on.
      fast.Running = plain.Running = true;
      Tick(fast, fastRandom, {});
      {
        const BaselineForced baseline;
        ASSERT_FALSE(AvxTickCodeChosen());
        Tick(plain, plainRandom, {});
      }
      ASSERT_EQ(testing::FirstDifference(fast, plain), "") << "after tick " << tick;
      ASSERT_EQ(fastRandom.State(), plainRandom.State()) << "draws diverged at tick " << tick;
    }
    EXPECT_EQ(testing::BreachReport(fast), "");
  }
}

}  // namespace
}  // namespace ants
