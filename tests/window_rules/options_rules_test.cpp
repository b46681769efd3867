/*
 * Checks the rules that turn the texts of the Options boxes into shown text, stored values and
 * refusals. The early tests take one rule at a time through tables of typed text; OptionsRefusal
 * then judges a whole OptionsTexts, giving nullopt when nothing is wrong or a message that names
 * the box at fault. Later tests tie the bounds in those messages to the rules behind them, and for
 * the worker length also to the simulation, by founding nests and running a birth on a small world
 * with scripted draws.
 */
#include "windows/options_rules.h"

#include <gtest/gtest.h>

#include "simulation/births.h"
#include "simulation/nests.h"
#include "simulation/numbers.h"
#include "support/scripted_random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

TEST(OptionsRules, PopulationTextBecomesItsWholeMagnitudeOrThirty) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"-5.5", "6"}, {"3.7", "3"}, {"-12.5", "13"}, {"abc", "30"},
               {"-", "30"},   {"", "30"},   {"1e3", "1000"}, {"40000", "40000"}};
  for (const auto& c : cases) EXPECT_EQ(NumAntsText(c.typed), c.shown) << c.typed;
}

// 32767 is the largest int16_t. Nullopt means that nothing is stored, which differs from a typed
// 0, a value that is stored.
TEST(OptionsRules, PopulationAboveTheSixteenBitLimitStoresNothing) {
  EXPECT_EQ(AntsPerNestOf("32767"), std::optional<int16_t>(32767));
  EXPECT_EQ(AntsPerNestOf("0"), std::optional<int16_t>(0));
  EXPECT_EQ(AntsPerNestOf("32768"), std::nullopt);
  EXPECT_EQ(AntsPerNestOf("1e20"), std::nullopt);
}

// Rounding comes before the leading zero is dropped: 0.96 carries to 1.0 and keeps its digit,
// while 0.04 rounds to 0.0 and shows as ".0".
TEST(OptionsRules, OneDecimalTextHasNoLeadingZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, ".5"}, {5.8789, "5.9"}, {12.0, "12.0"}, {0.04, ".0"}, {0.96, "1.0"}};
  for (const auto& c : cases) EXPECT_EQ(OneDecimalText(c.value), c.text) << c.value;
}

// The stored length is the rounded one that is shown: 99 is over 5.8789, shows 5.9 and stores 5.9,
// and typing 5.9 gives the same result again. Text that is no number stays in the box while 3.0 is
// stored; zero and negative lengths also stay but store nothing.
TEST(OptionsRules, WorkerLengthIsCutToHalfACellAndNeverStoresZero) {
  const double cellSize = 2000.0 / 30.0;  // a 30-cell world: half a cell is 5.88 mm
  const struct {
    const char* typed;
    const char* shown;
    std::optional<double> stored;
  } cases[] = {{"2", "2", 2.0},           {"99", "5.9", 5.9}, {"5.9", "5.9", 5.9},
               {"abc", "abc", 3.0},       {"", "", 3.0},      {"0", "0", std::nullopt},
               {"-1", "-1", std::nullopt}};
  for (const auto& c : cases) {
    const AntSizeChange change = AntSizeRule(c.typed, cellSize, 10.0);
    EXPECT_EQ(change.Text, c.shown) << c.typed;
    EXPECT_EQ(change.AntSizeMM, c.stored) << c.typed;
  }
  // On a grid of tiny cells the cut shows ".0", which must not give dead workers.
  EXPECT_EQ(AntSizeRule("3", 2000.0 / 32766.0, 10.0).AntSizeMM, std::nullopt);
}

// A component is held to 0 to 255 both when its text is corrected and again when the colour is
// built, so the second step does not depend on the first having run.
TEST(OptionsRules, ColourComponentsClampAndNeverSpillIntoTheirNeighbours) {
  EXPECT_EQ(ComponentText("300"), "255");
  EXPECT_EQ(ComponentText("-4"), "0");
  EXPECT_EQ(ComponentText("12.7"), "12");
  EXPECT_FALSE(AllNumeric({"1", "", "3"}));
  EXPECT_EQ(ColourOfTexts({"1", "2", "3"}), Rgb(1, 2, 3));
  // A red of 300 typed while green was empty is still unclamped when green is typed.
  EXPECT_EQ(ColourOfTexts({"300", "5", "0"}), Rgb(255, 5, 0));
}

// Starts from texts that pass and spoils one thing at a time, so the refusal can only come from
// that change. In the last case both sides are allowed singly, but 2049 x 2049 is 4198401 cells,
// over the limit of 4194304, which is 2048 x 2048.
TEST(OptionsRules, OkRefusesEachBoxThatCannotBeStored) {
  const OptionsTexts good{"30", "3", {"150", "100", "70"}, "30", "30"};
  EXPECT_EQ(OptionsRefusal(good), std::nullopt);
  const struct {
    void (*spoil)(OptionsTexts&);
    const char* names;
  } cases[] = {
      {[](OptionsTexts& t) { t.NumAnts = "32768"; }, "Starting Population"},
      {[](OptionsTexts& t) { t.AntSize = "0"; }, "Workers Lenght"},
      {[](OptionsTexts& t) { t.AntSize = "-2"; }, "Workers Lenght"},
      {[](OptionsTexts& t) { t.Colour.Red = ""; }, "Ants Color R"},
      {[](OptionsTexts& t) { t.Colour.Green = "256"; }, "Ants Color G"},
      {[](OptionsTexts& t) { t.Colour.Blue = "x"; }, "Ants Color B"},
      {[](OptionsTexts& t) { t.GridDimX = "0"; }, "Grid Dimentions X"},
      {[](OptionsTexts& t) { t.GridDimX = "30.5"; }, "Grid Dimentions X"},
      {[](OptionsTexts& t) { t.GridDimX = "32767"; }, "Grid Dimentions X"},
      {[](OptionsTexts& t) { t.GridDimY = "abc"; }, "Grid Dimentions Y"},
      {[](OptionsTexts& t) { t.GridDimX = t.GridDimY = "2049"; }, "at most 4194304 cells"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one spoiled box from causing the refusal of the next.
    OptionsTexts texts = good;
    c.spoil(texts);
    const auto refusal = OptionsRefusal(texts);
    ASSERT_TRUE(refusal.has_value()) << c.names;
    EXPECT_NE(refusal->find(c.names), std::string::npos) << *refusal;
  }
  // The largest sides and grids the world takes are accepted.
  EXPECT_EQ(OptionsRefusal({"32767", ".1", {"0", "255", "0"}, "2048", "2048"}), std::nullopt);
  // A length that is no number is not refused, in line with AntSizeRule, which stores 3.0 for
  // "abc".
  EXPECT_EQ(OptionsRefusal({"30", "abc", {"0", "0", "0"}, "32766", "1"}), std::nullopt);
}

}  // namespace
}  // namespace ants

namespace ants {
namespace {

// Seed is nullopt both for a blank box and for bad text, so Valid is what tells them apart. The
// largest accepted value is 2^64 - 1; one more is rejected rather than wrapped to 0.
TEST(OptionsRules, TheSeedBoxTakesNothingOrAWhole64BitNumber) {
  const struct {
    const char* text;
    bool valid;
    std::optional<uint64_t> seed;
  } cases[] = {
      {"", true, std::nullopt},
      {"   ", true, std::nullopt},
      {"0", true, 0},
      {" 42 ", true, 42},
      {"18446744073709551615", true, 18446744073709551615ull},
      {"18446744073709551616", false, std::nullopt},
      {"-1", false, std::nullopt},
      {"+3", false, std::nullopt},
      {"1.5", false, std::nullopt},
      {"1e3", false, std::nullopt},
      {"12 34", false, std::nullopt},
      {"seed", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const SeedText parsed = ParseSeedText(c.text);
    EXPECT_EQ(parsed.Valid, c.valid) << '"' << c.text << '"';
    EXPECT_EQ(parsed.Seed, c.seed) << '"' << c.text << '"';
    EXPECT_EQ(SeedRefusal(c.text).has_value(), !c.valid) << '"' << c.text << '"';
    // Only cases with a seed make the round trip through the box text; the blank text for no seed
    // is checked after the loop.
    if (c.seed) {
      EXPECT_EQ(ParseSeedText(SeedBoxText(c.seed)).Seed, c.seed);
    }
  }
  EXPECT_EQ(SeedBoxText(std::nullopt), "");
  EXPECT_EQ(SeedBoxText(18446744073709551615ull), "18446744073709551615");
}

// The bound OK gives is the shortest length whose workers live: founded with the
// nest (scaled by the life span) or born later, at the least vitality draw, r = 0.
TEST(OptionsRules, TheShortestWorkerLengthIsTheShortestWhoseWorkersLive) {
  // Founds a nest of two ants with all scripted draws at 0 and returns the world, so that the
  // vitality of Ants[1] can be read for a given length and life span.
  const auto founded = [](double lengthMM, int lifeSpan) {
    World world = testing::EmptyWorld(3, 3);
    world.Settings.AntSizeMM = lengthMM;
    world.Settings.AntsPerNest = 2;
    world.Settings.LifeSpan = static_cast<int16_t>(lifeSpan);
    world.QueenSize = 100;
    world.CurCellX = world.CurCellY = 2;
    testing::ScriptedRandomSource random(std::vector<double>(16 + 8, 0.0));
    EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
    return world;
  };
  for (const int lifeSpan : {100, 40, 1}) {
    SCOPED_TRACE(lifeSpan);
    const double shortest = ShortestLivingLengthMM(lifeSpan);
    // The bound is tight to a thousandth of a millimetre: at life span 100 it is 0.011, so 0.011
    // must live and 0.010 must not.
    EXPECT_TRUE(WorkersLive(shortest, lifeSpan));
    EXPECT_FALSE(WorkersLive(shortest - 0.001, lifeSpan));
    // The same two lengths go through the real founding code, so a change to its vitality formula
    // that ShortestLivingLengthMM does not follow fails here.
    EXPECT_GT(founded(shortest, lifeSpan).Nests[0].Ants[1].Vitality, 0.0);
    EXPECT_EQ(founded(shortest - 0.001, lifeSpan).Nests[0].Ants[1].Vitality, 0.0);
    const OptionsTexts tooShort{
        "30", NumberText(shortest - 0.001), {"1", "2", "3"}, "30", "30", 2000.0f, 10.0, lifeSpan};
    const std::optional<std::string> refusal = OptionsRefusal(tooShort);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("at least " + NumberText(shortest) + " mm"), std::string::npos)
        << *refusal;
    OptionsTexts fits = tooShort;
    fits.AntSize = NumberText(shortest);
    EXPECT_EQ(OptionsRefusal(fits), std::nullopt);
  }
  // A newborn of the shortest length at life span 100 lives too.
  World world = founded(ShortestLivingLengthMM(100), 100);
  world.Running = true;
  world.Nests[0].FoodStock = world.Nests[0].Bite;
  testing::ScriptedRandomSource draws({0.0, 0.9, 0.5, 0.9});
  BirthPhase(world, draws);
  // This must stop the test on failure, because Ants[2] exists only if the birth took place.
  ASSERT_EQ(world.Nests[0].AntCount, 3);
  EXPECT_GT(world.Nests[0].Ants[2].Vitality, 0.0);
  EXPECT_EQ(ShortestLivingLengthMM(100), 0.011);
}

// On a grid so wide that half a cell shows as ".0" mm, the length is not cut to
// nothing: OK names the widest grid that holds it.
TEST(OptionsRules, AGridTooWideForTheLengthIsRefusedWithTheWidestThatFits) {
  const double wide = CellSizeOfColumns(4000, 2000.0f);
  const AntSizeChange kept = AntSizeRule("3", wide, 10.0);
  EXPECT_EQ(kept.Text, "3");
  EXPECT_EQ(kept.AntSizeMM, std::nullopt);

  // WidestGridFor has to agree with AntSizeRule at the boundary: its result leaves "3" uncut, and
  // one more column changes the text.
  const int widest = WidestGridFor(3.0, 2000.0f, 10.0);
  EXPECT_EQ(AntSizeRule("3", CellSizeOfColumns(widest, 2000.0f), 10.0).Text, "3");
  EXPECT_NE(AntSizeRule("3", CellSizeOfColumns(widest + 1, 2000.0f), 10.0).Text, "3");

  // 4000 x 1000 is 4000000 cells, below the cell limit, so the refusal comes from the length and
  // not from the grid's size.
  const OptionsTexts texts{"30", "3", {"1", "2", "3"}, "4000", "1000"};
  const std::optional<std::string> refusal = OptionsRefusal(texts);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(refusal->find("Workers Lenght"), std::string::npos) << *refusal;
  EXPECT_NE(refusal->find("at most " + std::to_string(widest) + " cells"), std::string::npos)
      << *refusal;
  // A length short enough for that grid is accepted.
  OptionsTexts shorter = texts;
  shorter.AntSize = "0.04";
  EXPECT_EQ(OptionsRefusal(shorter), std::nullopt);
}

}  // namespace
}  // namespace ants
