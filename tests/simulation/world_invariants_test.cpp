/*
 * Checks WorldInvariantBreaches from both sides: worlds that ought to be sound must give an empty
 * report, and worlds altered on purpose must give a line that names the alteration. Sound worlds
 * come from CreateWorld with a seeded source or from the test support's builders. For the faults,
 * one sound world is built once and copied for every row of a table, so no row sees another's
 * change. The last tests cover InvariantOptions: the moment of the check, the largest bite, and
 * how many breaches are described.
 */
#include "simulation/world_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "simulation/world_queries.h"
#include "support/small_world.h"

namespace ants {
namespace {

// Ends each line with a newline, so an empty list gives "". Comparing the result with "" therefore
// both tests soundness and prints the breaches found when the comparison fails.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// An 8 x 8 world as the New command builds it, with plenty of food and one brick
// on a cell without food or ants.
World SoundWorld() {
  // The seed and the settings are fixed because the breach table quotes what this world holds: 30
  // living ants, one nest on cell (4, 4) and a queen of size 170.1. Changing either can change
  // those texts.
  World world;
  LoadStartupState(world);
  world.Settings.FoodRate = 40;
  SeededRandomSource random(7);
  const NewWorldResult result = CreateWorld(world, {"8", "8", "3", 100}, random);
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand in
  // a function that returns a World.
  EXPECT_TRUE(result.Created) << result.Message;
  // Takes the first free cell of row 1 and stops there, so exactly one brick is laid. With no free
  // cell in the row none is laid, and the ObjectCount expectation below reports it.
  for (int column = 1; column <= world.GridX; ++column) {
    const TerrainCell& cell = world.Grid(column, 1);
    if (cell.Food == 0.0 && cell.AntCount == 0) {
      testing::LayBrick(world, column, 1);
      break;
    }
  }
  // The breach table relies on both numbers: it reads Objects[0] and quotes object lists of 1 and
  // 2 slots, and it pairs food source 0 with a different one.
  EXPECT_EQ(world.ObjectCount, 1);
  EXPECT_GE(world.FoodCount, 2);
  return world;
}

// The index of a food source that is not the first, so that tests can pair two.
int SecondSource(const World& world) {
  // Goes by FoodCount, not by the end of the list, because the list keeps a spare slot after the
  // last source. With 2 sources the result is 1; with a single source it would be 0, the first
  // itself.
  return world.FoodCount - 1;
}

TEST(WorldInvariants, HoldInWorldsAsTheNewCommandBuildsThem) {
  // Sizes are text, as CreateWorld takes them. They include single rows, a single column, a lone
  // cell and a width of "0", which creation is expected to accept.
  const std::vector<std::pair<std::string, std::string>> sizes = {
      {"30", "30"}, {"1", "1"}, {"1", "40"}, {"40", "1"}, {"7", "3"}, {"0", "5"}, {"2", "2"}};
  for (const auto& [width, height] : sizes) {
    World world;
    LoadStartupState(world);
    world.Settings.FoodRate = 50;
    SeededRandomSource random(3);
    // A world that was not created has nothing to check, so a failure here ends the test instead
    // of going on to the next size.
    ASSERT_TRUE(CreateWorld(world, {width, height, "3", 100}, random).Created);
    EXPECT_EQ(Joined(WorldInvariantBreaches(world)), "") << width << " x " << height;
    // A few paused ticks keep it sound.
    for (int tick = 0; tick < 3; ++tick) Tick(world, random, {});
    EXPECT_EQ(Joined(WorldInvariantBreaches(world)), "") << width << " x " << height;
  }
}

TEST(WorldInvariants, HoldBeforeTheFirstWorld) {
  World world;
  LoadStartupState(world);
  // The startup state, with no world created yet, must already count as sound. Three ants counted
  // with no nest to hold them are then one breach, not several.
  EXPECT_TRUE(WorldInvariantBreaches(world).empty());
  world.Population = 3;
  EXPECT_EQ(WorldInvariantBreaches(world).size(), 1u);
}

TEST(WorldInvariants, HoldInTheHandBuiltFixturesOfTheTestSupport) {
  World world = testing::EmptyWorld(3, 3);
  const int nest = testing::AddBareNest(world, 2, 2);
  // The grid is square, so the centre of column 2 also serves as the centre of row 2. The queen's
  // head is set to the right of it by her size divided by RefZoomX, which puts her in the nest's
  // own cell as the check demands.
  const double centre = CellCentre(world, 2);
  // Queen first, her tail on the nest centre; then two workers.
  testing::AddLivingAnt(world, nest, centre + world.Nests[nest].QueenSize / world.RefZoomX, centre);
  testing::AddLivingAnt(world, nest, centre, centre);
  testing::AddLivingAnt(world, nest, 10.0, 10.0, 0.0);
  EXPECT_EQ(Joined(WorldInvariantBreaches(world)), "");
}

// One row of the fault table: breakWorld alters a sound copy in place, and the report must then
// contain the expected text.
struct Breakage {
  const char* name;
  std::function<void(World&)> breakWorld;
  const char* expected;  // a part of the breach line that names the fault
  // Rows that leave this out are checked as after a tick. A row sets BetweenTicks to show that its
  // fault is reported at that looser point too.
  CheckPoint when = CheckPoint::AfterTick;
};

// Each row is meant to break one rule. Where values depend on one another, the row changes the
// partners as well, so that the named fault does not hide behind a simpler mismatch. Only the
// expected part is searched for, so further breach lines do not fail a row.
TEST(WorldInvariants, ReportEachBreach) {
  const std::vector<Breakage> breakages = {
      {"population one too many", [](World& w) { ++w.Population; },
       "Population is 31 but 30 ants are alive"},
      {"population wrapped past 32767", [](World& w) { w.Population = -32768; },
       "Population is -32768"},
      {"a dead ant still counted", [](World& w) { w.Nests[0].Ants[5].Vitality = 0.0; },
       "Population is 30 but 29"},
      {"a cell counts an ant too many",
       [](World& w) { ++w.Grid(w.Nests[0].CellX, w.Nests[0].CellY).AntCount; },
       "counts 31 living ants but 30 are recorded there"},
      {"a cell count wrapped negative", [](World& w) { w.Grid(1, 2).AntCount = -1; },
       "cell (1, 2) counts -1 living ants but 0"},
      {"an ant recorded in the border ring", [](World& w) { w.Nests[0].Ants[3].CellX = 0; },
       "which is not an interior cell"},
      {"an ant recorded beyond the array", [](World& w) { w.Nests[0].Ants[3].CellX = 12; },
       "recorded in cell (12, 4)"},
      {"an ant recorded away from its head",
       [](World& w) {
         // The cell counts move with the ant: (4, 4) loses one and (3, 4) gains one, so counts and
         // records still agree and only the head is out of place. The decrement has to come before
         // CellX changes and the increment after it, as both look the cell up through the ant.
         Ant& ant = w.Nests[0].Ants[2];
         --w.Grid(ant.CellX, ant.CellY).AntCount;
         ant.CellX = static_cast<int16_t>(ant.CellX - 1);
         ++w.Grid(ant.CellX, ant.CellY).AntCount;
       },
       "but its head lies in cell (4, 4)"},
      {"a source that differs from its cell", [](World& w) { w.Foods[0].Amount /= 2.0; },
       "but its cell"},
      {"a source empty after the food phase",
       [](World& w) {
         // Source and cell are emptied together; emptying one alone would be reported as a
         // difference between them.
         w.Foods[0].Amount = 0.0;
         w.Grid(w.Foods[0].CellX, w.Foods[0].CellY).Food = 0.0;
       },
       "is empty after the food phase"},
      {"food in a cell without a source",
       [](World& w) {
         // Looks for a cell without food, ants or objects, so the food put there is its only
         // fault. The return leaves after the first such cell; without it every free cell would be
         // filled.
         for (int x = 1; x <= w.GridX; ++x) {
           for (int y = 1; y <= w.GridY; ++y) {
             TerrainCell& cell = w.Grid(x, y);
             if (cell.Food == 0.0 && cell.AntCount == 0 && cell.ObjectCount == 0) {
               cell.Food = 10.0;
               return;
             }
           }
         }
       },
       "but no food source lies there"},
      {"two sources on one cell",
       [](World& w) {
         // Moves the last source onto the first. Its old cell is looked up before the move and
         // emptied, or it would hold food without a source, and the amount is copied so that both
         // sources match the food of the shared cell.
         const int second = SecondSource(w);
         TerrainCell& old = w.Grid(w.Foods[second].CellX, w.Foods[second].CellY);
         old.Food = 0.0;
         w.Foods[second].CellX = w.Foods[0].CellX;
         w.Foods[second].CellY = w.Foods[0].CellY;
         w.Foods[second].Amount = w.Foods[0].Amount;
       },
       "two food sources lie on cell"},
      {"a source beyond a cell's capacity",
       [](World& w) {
         // The cell gets the same amount, so the capacity rule is tested and not the agreement
         // between source and cell.
         w.Foods[0].Amount = 3.0 * MaxFood(w);
         w.Grid(w.Foods[0].CellX, w.Foods[0].CellY).Food = w.Foods[0].Amount;
       },
       "food source 0 holds"},
      {"a negative amount",
       [](World& w) {
         w.Foods[0].Amount = -1.0;
         w.Grid(w.Foods[0].CellX, w.Foods[0].CellY).Food = -1.0;
       },
       "holds -1, outside 0 to"},
      {"a source in the border ring", [](World& w) { w.Foods[0].CellY = 9; },
       "which is not an interior cell"},
      {"a source with too many seeds", [](World& w) { w.Foods[0].Seeds = 9; },
       "has 9 seeds, outside 0 to 8"},
      {"a cell code of 15 characters",
       [](World& w) { w.Grid(3, 5).OdorCode = OdorCodeValue::FromText("000000000000000"); },
       "cell (3, 5) has an odour code of 15 characters instead of 16"},
      {"a cell with the ring's empty code",
       [](World& w) { w.Grid(8, 8).OdorCode = OdorCodeValue(); },
       "cell (8, 8) has an odour code of 0 characters"},
      {"a nest code of 12 characters",
       [](World& w) { w.Nests[0].OdorCode = OdorCodeValue::FromText("101010101010"); },
       "nest 0 has an odour code of 12 characters"},
      {"the food list without its spare slot", [](World& w) { w.Foods.pop_back(); },
       "slots instead of"},
      {"the object list without its spare slot", [](World& w) { w.Objects.pop_back(); },
       "ObjectCount is 1 but the list has 1 slots instead of 2"},
      {"an ant array without its spare slot", [](World& w) { w.Nests[0].Ants.pop_back(); },
       "nest 0 counts 30 ants but its array has 30 slots instead of 31"},
      {"a cell's object list without its spare slot",
       [](World& w) {
         // Shortens the cell's own list from 2 slots to 1 and leaves the cell's count and the
         // world's object list as they were.
         w.Grid.CellObjectsToChange(w.Objects[0].CellX, w.Objects[0].CellY).pop_back();
       },
       "counts 1 objects but its list has 1 slots instead of 2"},
      {"an object list on a cell without objects",
       [](World& w) { w.Grid.CellObjectsToChange(2, 5).resize(2); },
       "cell (2, 5) counts 0 objects but its list has 2 slots instead of 1"},
      {"NestCount ahead of the list", [](World& w) { w.NestCount = 2; },
       "NestCount is 2 but the list holds 1 nests"},
      {"NestCount wrapped", [](World& w) { w.NestCount = -32768; }, "NestCount is -32768"},
      {"the queen moved out of slot 0",
       [](World& w) { std::swap(w.Nests[0].Ants[0], w.Nests[0].Ants[1]); },
       "ant 0 of nest 0 has size 170.1 but the nest's queen size is"},
      {"the queen away from her nest",
       [](World& w) {
         // Tail and head shift by the same cell width, so the body keeps its length and the head
         // stays in the recorded cell. The counts of (4, 4) and (5, 4) follow, which leaves the
         // distance from the nest as the fault.
         Ant& queen = w.Nests[0].Ants[0];
         queen.TailX += w.CellSize;
         queen.HeadX += w.CellSize;
         --w.Grid(queen.CellX, queen.CellY).AntCount;
         ++queen.CellX;
         ++w.Grid(queen.CellX, queen.CellY).AntCount;
       },
       "the queen of nest 0 is recorded in cell (5, 4) but her nest stands on (4, 4)"},
      {"two nests on one cell",
       [](World& w) {
         // The copied nest would bring 30 more living ants that Population does not count. It is
         // therefore emptied down to the one spare slot, and NestCount is raised to match the
         // list, which has no spare slot of its own.
         w.Nests.push_back(w.Nests[0]);
         w.Nests.back().AntCount = 0;
         w.Nests.back().Ants.assign(1, Ant{});
         ++w.NestCount;
       },
       "two nests stand on cell (4, 4)"},
      {"a body that changed length", [](World& w) { w.Nests[0].Ants[4].TailX += 0.5; },
       "world units long instead of"},
      {"a position that is not a number", [](World& w) { w.Nests[0].Ants[4].HeadY = std::nan(""); },
       "not a finite number"},
      {"a load of three bites", [](World& w) { w.Nests[0].Ants[4].Load = 3.0 * w.Nests[0].Bite; },
       "outside 0 to two bites"},
      {"a negative food stock", [](World& w) { w.Nests[0].FoodStock = -5.0; },
       "nest 0 has a food stock of -5"},
      {"food in the border ring", [](World& w) { w.Grid(0, 3).Food = 5.0; },
       "border cell (0, 3) holds food 5"},
      {"ants counted in the border ring", [](World& w) { w.Grid(9, 9).AntCount = 1; },
       "border cell (9, 9) holds food 0, 1 ants"},
      {"a brick missing from its cell",
       [](World& w) {
         // Count and list of the cell are reset together, to 0 objects and 1 spare slot. The cell
         // then agrees with itself and differs only from the world's list.
         w.Grid(w.Objects[0].CellX, w.Objects[0].CellY).ObjectCount = 0;
         w.Grid.CellObjectsToChange(w.Objects[0].CellX, w.Objects[0].CellY)
             .assign(1, WorldObject{});
       },
       "holds 0 objects but the world's list has 1 there"},
      {"a brick copy on the wrong cell",
       [](World& w) {
         // The brick lies in row 1, so row 2 is wrong for the copy kept in its cell. The count and
         // the list length stay right.
         w.Grid.CellObjectsToChange(w.Objects[0].CellX, w.Objects[0].CellY)[0].CellY = 2;
       },
       "keeps object 0 \"PLASTER_BRICK\" of cell"},
      {"a trace beyond the food trace strength after a tick",
       [](World& w) { w.Grid(2, 6).Odor = 501.0; },
       "cell (2, 6) has odour 501, outside -250 to 500"},
      {"a trace that is not a number", [](World& w) { w.Grid(2, 6).Odor = std::nan(""); },
       "has an odour that is not a finite number", CheckPoint::BetweenTicks},
      // A writer that reaches a cell without asking the grid for it leaves the cell
      // unmarked, and the cell pass would pass it by.
      {"a trace the cell pass would miss",
       [](World& w) {
         // RemarkFromCells sets the marks from what the cells hold now, so no earlier access
         // leaves (8, 8) marked. The const overload then hands out the cell without marking it,
         // and the cast allows the write; the grid itself is not const, so the write is well
         // defined.
         w.Grid.RemarkFromCells();
         const_cast<TerrainCell&>(std::as_const(w.Grid)(8, 8)).Odor = 7.0;
       },
       "cell (8, 8) has a trace, ants, a colony code or objects but the cell pass"},
      {"a colony code the cell pass would miss",
       [](World& w) {
         // The same way round the marks, here with the nest's colony code instead of a trace.
         w.Grid.RemarkFromCells();
         const_cast<TerrainCell&>(std::as_const(w.Grid)(8, 7)).OdorCode = w.Nests[0].OdorCode;
       },
       "cell (8, 7) has a trace, ants, a colony code or objects but the cell pass"},
      {"a grid that disagrees with GridX", [](World& w) { w.GridX = 9; },
       "the grid has 8 x 8 cells but GridX, GridY are 9, 8"},
  };
  const World sound = SoundWorld();
  // If the starting world had a breach already, a row could find its text without its own change,
  // so the table runs only from a clean report.
  ASSERT_EQ(Joined(WorldInvariantBreaches(sound)), "");
  for (const Breakage& breakage : breakages) {
    World world = sound;
    breakage.breakWorld(world);
    InvariantOptions options;
    options.When = breakage.when;
    const std::string report = Joined(WorldInvariantBreaches(world, options));
    EXPECT_NE(report.find(breakage.expected), std::string::npos)
        << breakage.name << ": expected \"" << breakage.expected << "\" in:\n"
        << report;
  }
}

// Between ticks a removed nest's loads lie in its cell before the cell's source
// takes them over, and odours may stand beyond a strength the user just lowered.
TEST(WorldInvariants, AllowBetweenTicksWhatTheNextTickSettles) {
  World world = SoundWorld();
  // The cell now holds 1.0 more than its source. The odour of 480 fits the startup limit of 500
  // seen in the table above, and passes the limit only once the strength drops to 100.
  world.Grid(world.Foods[0].CellX, world.Foods[0].CellY).Food += 1.0;
  world.Grid(2, 6).Odor = 480.0;
  world.Settings.FoodTraceStrength = 100;
  InvariantOptions between;
  between.When = CheckPoint::BetweenTicks;
  EXPECT_EQ(Joined(WorldInvariantBreaches(world, between)), "");
  // The default options check as after a tick, where both changes count: the food that differs
  // from its source and the odour beyond the new strength.
  EXPECT_EQ(WorldInvariantBreaches(world).size(), 2u);
}

// The remove-ants tool turns a load it finds in a cell without food into a source of
// that amount, which may pass a small cell's capacity; nothing more may.
TEST(WorldInvariants, AllowASourceOverfilledByADroppedLoadUpToTwoBites) {
  // Cells this small hold less than one bite, which the ASSERT_LT below makes sure of. Otherwise
  // the capacity could cover the load, and the allowance of two bites would not be tested.
  World world = testing::EmptyWorld(2000, 1);  // cells of one world unit
  const int nest = testing::AddBareNest(world, 1, 1);
  const double bite = world.Nests[nest].Bite;
  ASSERT_LT(MaxFood(world), bite);
  world.FoodCount = 1;
  // Two slots for one source: the list must keep its spare.
  world.Foods.assign(2, FoodSource{});
  world.Foods[0] = {5, 1, 3, 1.9 * bite};
  world.Grid(5, 1).Food = 1.9 * bite;
  EXPECT_EQ(Joined(WorldInvariantBreaches(world)), "");

  // 1.9 bites passed and 2.1 do not, which sets the limit between them. Cell and source change
  // together, so the amount is the only fault.
  world.Foods[0].Amount = world.Grid(5, 1).Food = 2.1 * bite;
  EXPECT_NE(Joined(WorldInvariantBreaches(world)).find("food source 0 holds"), std::string::npos);

  // A bite of a nest removed since still counts when the caller names it.
  world.Foods[0].Amount = world.Grid(5, 1).Food = 1.9 * bite;
  // With no nest left there is no bite to take the allowance from, so the same 1.9 bites are
  // reported until LargestBite supplies it.
  world.Nests.clear();
  world.NestCount = 0;
  EXPECT_NE(Joined(WorldInvariantBreaches(world)).find("food source 0 holds"), std::string::npos);
  InvariantOptions options;
  options.LargestBite = bite;
  EXPECT_EQ(Joined(WorldInvariantBreaches(world, options)), "");
}

TEST(WorldInvariants, DescribeAtMostTheGivenNumberOfBreaches) {
  World world = SoundWorld();
  // One breach for each of the 64 cells. With MaxReports at 5 the report has 5 described breaches
  // and a closing line for the other 64 - 5 = 59, hence 6 lines.
  for (int column = 1; column <= 8; ++column) {
    for (int row = 1; row <= 8; ++row) world.Grid(column, row).OdorCode = OdorCodeValue();
  }
  InvariantOptions options;
  options.MaxReports = 5;
  const std::vector<std::string> report = WorldInvariantBreaches(world, options);
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report.back(), "... and 59 more breaches");
}

}  // namespace
}  // namespace ants
