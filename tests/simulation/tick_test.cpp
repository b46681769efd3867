#include "simulation/tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/world_creation.h"
#include "support/small_world.h"

namespace ants {
namespace {

// Records the order in which the tick reaches its hooks.
class RecordingHooks final : public TickDrawing, public HoldActions, public TickNotices {
 public:
  std::vector<std::string> calls;

  void ClearViews(const World&) override { calls.push_back("clear"); }
  void DrawCell(const World&, int column, int row) override {
    calls.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
  }
  void DrawBricks(const World&) override { calls.push_back("bricks"); }
  void DrawNests(const World&) override { calls.push_back("nests"); }
  void DrawFood(const World&) override { calls.push_back("food"); }
  void DrawAnt(const World&, int nest, int ant) override {
    calls.push_back("ant " + std::to_string(nest) + "," + std::to_string(ant));
  }
  void DrawFrames(const World&) override { calls.push_back("frames"); }
  void DrawStatus(const World&) override { calls.push_back("status"); }
  void RemoveAntsBrush(World&) override { calls.push_back("remove-ants"); }
  void FoodBrush(World&, int food) override {
    calls.push_back("food-brush " + std::to_string(food));
  }
  void PopulationLimitReached(World& world) override {
    calls.push_back(std::string("limit while ") + (world.Running ? "running" : "paused"));
    TickNotices::PopulationLimitReached(world);
  }

  TickHooks Hooks() { return {this, this, this}; }
};

TEST(Tick, DoesNothingBeforeTheFirstWorld) {
  World world;
  LoadStartupState(world);
  RecordingHooks hooks;
  SeededRandomSource random(1);
  Tick(world, random, hooks.Hooks());
  EXPECT_TRUE(hooks.calls.empty());
}

TEST(Tick, RunsItsPhasesInOrder) {
  World world = testing::EmptyWorld(2, 2);
  const int nest = testing::AddBareNest(world, 1, 1);
  testing::AddLivingAnt(world, nest, 10, 10);
  testing::AddLivingAnt(world, nest, 20, 10);
  world.Grid(2, 1).Odor = 5;
  world.Tool = Tool::RemoveAnts;
  world.MouseHeld = true;
  RecordingHooks hooks;
  SeededRandomSource random(1);
  Tick(world, random, hooks.Hooks());
  // Only cells with a trace or ants are drawn, columns outer.
  const std::vector<std::string> expected = {"clear",   "remove-ants", "cell 1,1", "cell 2,1",
                                             "bricks",  "nests",       "food",     "ant 0,0",
                                             "ant 0,1", "frames",      "status"};
  EXPECT_EQ(hooks.calls, expected);
}

TEST(Tick, PausedNothingFadesAndOdourlessCellsGetTheNoColonyCode) {
  World world = testing::EmptyWorld(3, 3);
  world.Grid(1, 1).Odor = 7;
  world.Grid(2, 2).Odor = -3;
  world.Grid(3, 3).OdorCode = OdorCodeValue::FromText("1111111111111111");
  world.Grid(3, 3).Odor = 0;
  SeededRandomSource random(1);
  Tick(world, random, {});
  EXPECT_EQ(world.Grid(1, 1).Odor, 7);
  EXPECT_EQ(world.Grid(2, 2).Odor, -3);
  EXPECT_TRUE(world.Grid(3, 3).OdorCode.IsNoColony());

  world.Running = true;
  Tick(world, random, {});
  EXPECT_EQ(world.Grid(1, 1).Odor, 6);
  EXPECT_EQ(world.Grid(2, 2).Odor, -2);
}

TEST(Tick, CellPassClampsColoursAndClearsBricksWhilePaused) {
  World world = testing::EmptyWorld(3, 1);
  world.Grid(1, 1).Odor = 700;
  world.Grid(2, 1).Odor = -300;
  WorldObject brick;
  brick.Name = "PLASTER_BRICK";
  world.Grid.CellObjectsToChange(3, 1) = {brick};
  world.Grid(3, 1).ObjectCount = 1;
  world.Grid(3, 1).Odor = 40;
  world.Grid(3, 1).OdorCode = OdorCodeValue::FromText("1111111111111111");
  SeededRandomSource random(1);
  Tick(world, random, {});
  EXPECT_EQ(world.Grid(1, 1).Odor, 500);
  EXPECT_EQ(world.Grid(1, 1).OdorColour, Rgb(116, 168, 116));
  EXPECT_EQ(world.Grid(2, 1).Odor, -250);
  EXPECT_EQ(world.Grid(2, 1).OdorColour, Rgb(139, 129, 103));
  EXPECT_EQ(world.Grid(3, 1).Odor, 0);
  EXPECT_TRUE(world.Grid(3, 1).OdorCode.IsNoColony());
}

// The statistics read the count of cells with a trace from the cell pass: what is
// left once it faded them, interior cells only, bricks cleared.
TEST(Tick, CellPassCountsTheCellsLeftWithATrace) {
  World world = testing::EmptyWorld(5, 1);
  world.Grid(1, 1).Odor = 700;   // clamped to 500, fades to 499
  world.Grid(2, 1).Odor = 1;     // fades to nothing
  world.Grid(3, 1).Odor = -0.5;  // swings to 0.5
  world.Grid(0, 0).Odor = 9;     // the ring is never part of the world
  WorldObject brick;
  brick.Name = "PLASTER_BRICK";
  world.Grid.CellObjectsToChange(4, 1) = {brick};
  world.Grid(4, 1).ObjectCount = 1;
  world.Grid(4, 1).Odor = 40;
  world.Running = true;
  SeededRandomSource random(1);
  Tick(world, random, {});
  EXPECT_EQ(world.TraceCells, 2);
  world.Grid(5, 1).Odor = -30;
  Tick(world, random, {});
  EXPECT_EQ(world.TraceCells, 3);
}

// Immortal colonies never lower the count: pressing Play after the message must let
// births carry the population past the limit instead of pausing at every tick.
TEST(Tick, AWorldAtTheLimitGrowsPastItWhenPlayIsPressedAgain) {
  World world = testing::EmptyWorld(3, 3);
  const int nest = testing::AddBareNest(world, 2, 2);
  testing::AddLivingAnt(world, nest, world.Nests[nest].X + 33.3, world.Nests[nest].Y, 1e6);
  world.Nests[nest].FoodStock = 3.5 * world.Nests[nest].Bite;
  world.Population = 2000;  // the check and the births read the counter only
  world.Running = true;
  SeededRandomSource random(1);
  Tick(world, random, {});
  EXPECT_FALSE(world.Running);  // paused before the births
  EXPECT_EQ(world.Population, 2000);
  world.Running = true;  // the user presses Play
  Tick(world, random, {});
  EXPECT_TRUE(world.Running);
  EXPECT_EQ(world.Population, 2003);
}

TEST(Tick, PopulationLimitIsAnnouncedOnceEachTimeItIsReached) {
  World world = testing::EmptyWorld(2, 2);
  testing::AddBareNest(world, 1, 1);
  world.Population = 2000;  // the check reads the counter only
  world.Running = false;
  RecordingHooks hooks;
  SeededRandomSource random(1);

  Tick(world, random, hooks.Hooks());
  EXPECT_TRUE(world.Running);  // a paused world arriving at the limit resumes
  // Still at the limit: no second message, the world goes on (and may grow past it).
  Tick(world, random, hooks.Hooks());
  EXPECT_TRUE(world.Running);
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "limit while paused"), 1);
  EXPECT_EQ(std::count(hooks.calls.begin(), hooks.calls.end(), "limit while running"), 0);

  // Arriving again, from below, pauses again; the message comes after the ants and
  // before the frames.
  world.Population = 1999;
  Tick(world, random, hooks.Hooks());
  EXPECT_TRUE(world.Running);
  world.Population = 2000;
  hooks.calls.clear();
  Tick(world, random, hooks.Hooks());
  EXPECT_FALSE(world.Running);
  const auto limit = std::find(hooks.calls.begin(), hooks.calls.end(), "limit while running");
  ASSERT_NE(limit, hooks.calls.end());
  EXPECT_EQ(*(limit + 1), "frames");
  // Play pressed again at the limit: the next ticks run on.
  world.Running = true;
  Tick(world, random, hooks.Hooks());
  Tick(world, random, hooks.Hooks());
  EXPECT_TRUE(world.Running);
}

}  // namespace
}  // namespace ants
