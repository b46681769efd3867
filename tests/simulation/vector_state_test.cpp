#include "simulation/vector_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/food_sources.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "support/small_world.h"

namespace ants {
namespace {

// What a call into Qt can leave behind: the upper halves of the vector registers in
// use (all ones in ymm15). Plain assembly, since a function built for AVX would get
// a vzeroupper of the compiler's own at its end. Called only where CanTell().
void DirtyUpperState() {
  asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}

bool CanTell() {
  return CurrentUpperVectorState() != UpperVectorState::Unknown;
}

TEST(UpperVectorState, ClearingEndsAnInUseState) {
  if (!CanTell()) GTEST_SKIP() << "this processor cannot report the upper state";
  DirtyUpperState();
  EXPECT_EQ(CurrentUpperVectorState(), UpperVectorState::InUse);
  ClearUpperVectorState();
  EXPECT_EQ(CurrentUpperVectorState(), UpperVectorState::Clean);
}

// Hooks that behave as the Qt views do: each one leaves the upper state in use. Each
// records the state it was entered with, which is the state the simulation's code
// just before it ran in.
class DirtyingHooks final : public TickDrawing, public HoldActions, public TickNotices {
 public:
  std::vector<std::string> dirtyEntries;
  std::vector<std::string> reached;

  void ClearViews(const World&) override { Enter("clear"); }
  void DrawCell(const World&, int, int) override { Enter("cell"); }
  void DrawBricks(const World&) override { Enter("bricks"); }
  void DrawNests(const World&) override { Enter("nests"); }
  void DrawFood(const World&) override { Enter("food"); }
  void DrawAnt(const World&, int, int) override { Enter("ant"); }
  void DrawFrames(const World&) override { Enter("frames"); }
  void DrawStatus(const World&) override { Enter("status"); }
  void RemoveAntsBrush(World&) override { Enter("remove-ants"); }
  void FoodBrush(World&, int) override { Enter("food-brush"); }
  void PopulationLimitReached(World& world) override {
    Enter("limit");
    TickNotices::PopulationLimitReached(world);
  }

  TickHooks Hooks() { return {this, this, this}; }

 private:
  void Enter(const std::string& name) {
    if (CurrentUpperVectorState() == UpperVectorState::InUse) dirtyEntries.push_back(name);
    reached.push_back(name);
    DirtyUpperState();
  }
};

bool Reached(const std::vector<std::string>& calls, const std::string& name) {
  for (const std::string& call : calls) {
    if (call == name) return true;
  }
  return false;
}

// A tick entered with the upper state in use, whose every hook leaves it in use
// again, still runs each stretch of its own code with the state clear: each hook is
// entered clean.
TEST(UpperVectorState, TheTickRunsClearBetweenDirtyingHooks) {
  if (!CanTell()) GTEST_SKIP() << "this processor cannot report the upper state";
  World world = testing::EmptyWorld(4, 4);
  const int nest = testing::AddBareNest(world, 2, 2);
  for (int a = 0; a < 5; ++a) testing::AddLivingAnt(world, nest, 60.0 + 20.0 * a, 140.0);
  ASSERT_TRUE(AppendFoodSource(world, 3, 3, 2, 100.0));
  world.Grid(1, 1).Odor = 5;
  world.Running = true;
  SeededRandomSource random(7);

  DirtyingHooks hooks;
  for (const Tool tool : {Tool::Food, Tool::RemoveAnts}) {
    world.Tool = tool;
    world.MouseHeld = true;
    DirtyUpperState();
    Tick(world, random, hooks.Hooks());
  }
  // The population notice, from a count standing at the limit.
  world.Tool = Tool::None;
  world.Population = kPopulationPause;
  DirtyUpperState();
  Tick(world, random, hooks.Hooks());

  for (const char* name : {"clear", "cell", "bricks", "nests", "food", "ant", "frames", "status",
                           "remove-ants", "food-brush", "limit"}) {
    EXPECT_TRUE(Reached(hooks.reached, name)) << name << " was never called";
  }
  EXPECT_TRUE(hooks.dirtyEntries.empty())
      << "entered with the upper state in use: " << ::testing::PrintToString(hooks.dirtyEntries);
  ClearUpperVectorState();
}

}  // namespace
}  // namespace ants
