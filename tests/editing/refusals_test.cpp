// Every command the program refuses says what was wrong and what is allowed, and
// leaves the world and the settings exactly as they were.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing/mouse_tools.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "simulation/world_invariants.h"
#include "simulation/world_queries.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

// The program at start-up: settings loaded, no world yet.
World Started() {
  World world;
  LoadStartupState(world);
  return world;
}

// A 12 x 12 world that has run `ticks` ticks, with `antsPerNest` ants in its first nest.
World Running(int antsPerNest = 30, int ticks = 20) {
  World world = Started();
  world.Settings.FoodRate = 20;
  world.Settings.AntsPerNest = static_cast<int16_t>(antsPerNest);
  SeededRandomSource random(11);
  EXPECT_TRUE(CreateWorld(world, {"12", "12", "3", 100}, random).Created);
  world.Running = true;
  for (int tick = 0; tick < ticks; ++tick) Tick(world, random, {});
  world.Settings.AntsPerNest = 30;
  return world;
}

// So many ants that no nest of 30 more can be founded; the current cell is free.
World Crowded() {
  World world = Running(32767 - 10, 3);
  world.CurCellX = 1;
  world.CurCellY = 1;
  return world;
}

// A world whose nest list is full: 32767 nests without ants.
World FullOfNests() {
  World world = testing::EmptyWorld(200, 200);
  for (int index = 0; index < 32767; ++index) {
    testing::AddBareNest(world, 1 + index % 200, 1 + index / 200);
  }
  world.CurCellX = 200;
  world.CurCellY = 200;
  return world;
}

std::string New(World& world, const char* width, const char* height) {
  SeededRandomSource random(5);
  return CreateWorld(world, {width, height, "3", 100}, random).Message;
}

std::string AddNestOnFreeCell(World& world) {
  SeededRandomSource random(5);
  return NestFoundingMessage(AddNest(world, random));
}

// The nest tool pressed on a cell without a nest; the press itself records the
// button, so only the mouse state may change.
std::string PressNestTool(World& world) {
  world.Tool = Tool::Nest;
  MoveOverTerrain(world, 0, 5.0, 5.0);  // over cell (1, 1), free of nests
  SeededRandomSource random(5);
  return NestFoundingMessage(PressOnTerrain(world, random, 1, 5.0, 5.0).Nest);
}

struct Refusal {
  const char* name;
  std::function<World()> before;
  std::function<std::string(World&)> command;
  const char* wrong;    // the part of the message that names what was wrong
  const char* allowed;  // the part that names what is allowed
  bool pressesTheMouse = false;
};

TEST(Refusals, NameTheFaultAndTheRuleAndChangeNothing) {
  const char* const sides = "a whole number of cells from 1 to 32766";
  const char* const cells = "at most 4194304 cells (2048 x 2048)";
  const std::vector<Refusal> refusals = {
      {"a height that is not a number", [] { return Running(); },
       [](World& w) { return New(w, "12", "abc"); }, "The grid height \"abc\" is not a number",
       sides},
      {"an empty height", [] { return Running(); }, [](World& w) { return New(w, "12", ""); },
       "The grid height \"\" is not a number", sides},
      {"negative sides", [] { return Running(); }, [](World& w) { return New(w, "-1", "-1"); },
       "A grid of -1 x -1 cells cannot be made", sides},
      {"a height of 0", [] { return Running(); }, [](World& w) { return New(w, "30", "0"); },
       "A grid of 30 x 0 cells", sides},
      {"a width one past the bound", [] { return Running(); },
       [](World& w) { return New(w, "32767", "1"); }, "A grid of 32767 x 1 cells", sides},
      {"a height one past the bound", [] { return Running(); },
       [](World& w) { return New(w, "1", "32767"); }, "A grid of 1 x 32767 cells", sides},
      {"one cell too many", [] { return Running(); },
       [](World& w) { return New(w, "2048", "2049"); }, "A grid of 2048 x 2049 cells", cells},
      {"a huge number", [] { return Running(); }, [](World& w) { return New(w, "1e12", "30"); },
       "A grid of \"1e12\" x \"30\" cells", sides},
      {"a width that is not a number before the first world", Started,
       [](World& w) { return New(w, "abc", "30"); }, "The grid width \"abc\" is not a number",
       sides},
      {"a nest past the population limit", Crowded, AddNestOnFreeCell, "the population would pass",
       "32767 ants"},
      {"a nest past the nest limit", FullOfNests, AddNestOnFreeCell, "No more nests can be founded",
       "32767 nests"},
      {"the nest tool past the population limit", Crowded, PressNestTool,
       "the population would pass", "32767 ants", true},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    World world = refusal.before();
    World expected = world;
    if (refusal.pressesTheMouse) {
      // The move and the press record the mouse state; the refusal changes nothing else.
      expected.Tool = Tool::Nest;
      MoveOverTerrain(expected, 0, 5.0, 5.0);
      expected.MouseButton = 1;
      expected.MouseHeld = true;
    }
    const std::string message = refusal.command(world);
    EXPECT_NE(message.find(refusal.wrong), std::string::npos) << message;
    EXPECT_NE(message.find(refusal.allowed), std::string::npos) << message;
    EXPECT_EQ(testing::FirstDifference(world, expected), "");
    InvariantOptions between;
    between.When = CheckPoint::BetweenTicks;
    EXPECT_EQ(WorldInvariantBreaches(world, between), std::vector<std::string>{});
  }
}

// The bounds themselves are accepted: the largest sides and the largest grid.
TEST(Refusals, TheBoundsThemselvesAreAccepted) {
  for (const auto& [width, height] : std::vector<std::pair<const char*, const char*>>{
           {"1", "1"}, {"32766", "1"}, {"1", "32766"}, {"2048", "2048"}}) {
    World world = Started();
    SeededRandomSource random(3);
    const NewWorldResult result = CreateWorld(world, {width, height, "3", 100}, random);
    ASSERT_TRUE(result.Created) << width << " x " << height << ": " << result.Message;
    world.Running = true;
    Tick(world, random, {});
    EXPECT_EQ(WorldInvariantBreaches(world), std::vector<std::string>{})
        << width << " x " << height;
  }
}

}  // namespace
}  // namespace ants
