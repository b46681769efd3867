/*
 * Tests that a World survives being encoded, saved, opened and decoded, and that damaged files are
 * refused. RunWorld, FoundNestAt and LayBrickAt build worlds from seeded generators, so a build
 * can be repeated exactly; WorldKinds collects such builders for the round trip test. The damage
 * tests alter a sound file, its unpacked data or the world before writing, and FileAround
 * recomputes sizes and checksums so that altered data gets past the outer checks. The fixture at
 * the end gives each disk test its own folder. Encoding, decoding, saving and opening report
 * success as an empty fault text, which the tests assert before they use a result.
 */
#include "storage/world_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zstd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "editing/bricks.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "simulation/world_invariants.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

using storage::RandomState;
using storage::WorldDocument;

// A world made by New from the given inputs and run `ticks` running ticks.
World RunWorld(const NewWorldInputs& inputs, SeededRandomSource& random, int ticks,
               const std::function<void(World&)>& before = {}) {
  World world;
  LoadStartupState(world);
  // Runs after the start-up state is loaded, which would overwrite its changes, and before
  // CreateWorld, so that the new world is made with the changed settings.
  if (before) before(world);
  // An EXPECT and not an ASSERT, because the fatal form returns without a value and so cannot
  // stand in a function that returns a World.
  EXPECT_TRUE(CreateWorld(world, inputs, random).Created);
  world.Running = true;
  // With ticks at 0 the caller gets the freshly made world, already set to running, and can add
  // nests or bricks before it ticks the world itself. The empty hooks leave out painter, held
  // tools and notices.
  for (int tick = 0; tick < ticks; ++tick) Tick(world, random, {});
  return world;
}

// A nest founded on a cell the way the nest tool does it.
void FoundNestAt(World& world, SeededRandomSource& random, int column, int row) {
  // AddNest takes no cell as an argument; it works on the world's current cell, which therefore
  // has to be set first and stays changed afterwards.
  world.CurCellX = static_cast<int16_t>(column);
  world.CurCellY = static_cast<int16_t>(row);
  EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
}

// Goes through the current cell as FoundNestAt does, but needs no generator, so laying bricks
// leaves the random sequence where it was.
void LayBrickAt(World& world, int column, int row) {
  world.CurCellX = static_cast<int16_t>(column);
  world.CurCellY = static_cast<int16_t>(row);
  EXPECT_TRUE(AddBrick(world));
}

// Holds a builder instead of a finished world, because the round trip test builds each kind twice
// and expects equal bytes. A builder must therefore seed its own generator and depend on nothing
// outside itself.
struct NamedWorld {
  std::string name;
  std::function<World()> build;
};

// Every kind of world the suite builds elsewhere.
std::vector<NamedWorld> WorldKinds() {
  return {
      {"before the first world",
       [] {
         World world;
         LoadStartupState(world);
         return world;
       }},
      {"default after 300 ticks",
       [] {
         SeededRandomSource random(11);
         return RunWorld(NewWorldInputs{}, random, 300);
       }},
      {"crowded: three nests of 300 and food on a fifth of the cells",
       [] {
         SeededRandomSource random(12);
         World world = RunWorld(NewWorldInputs{}, random, 0, [](World& w) {
           w.Settings.FoodRate = 20;
           w.Settings.AntsPerNest = 300;
         });
         FoundNestAt(world, random, 5, 5);
         FoundNestAt(world, random, 25, 8);
         // Ticked here and not by RunWorld, so that all three nests are present from the first
         // tick.
         for (int tick = 0; tick < 150; ++tick) Tick(world, random, {});
         return world;
       }},
      {"bricks around the nest, then run",
       [] {
         SeededRandomSource random(13);
         World world = RunWorld(NewWorldInputs{}, random, 0);
         for (int column = 12; column <= 19; ++column) LayBrickAt(world, column, 12);
         // Starts at row 13 because the loop before has already laid a brick on (12, 12). Together
         // they lay 8 + 7 = 15 bricks in the shape of an L.
         for (int row = 13; row <= 19; ++row) LayBrickAt(world, 12, row);
         for (int tick = 0; tick < 200; ++tick) Tick(world, random, {});
         // The view and the mouse as a user leaves them.
         world.ZoomX = world.ZoomY = 13.0;
         world.ViewCentreX = 812.25f;
         world.ShowOdor = 1;
         world.Tool = Tool::Brick;
         world.MouseX = 301.5f;
         world.MouseButton = 1;
         world.MouseHeld = true;
         world.NextGridX = world.NextGridY = 40;
         // Uses all 64 bits: the top and the lowest bit are both set, so a reader that went
         // through a double or a narrower integer would not return the same seed.
         world.RandomSeed = 0xFEEDFACECAFEBEEFull;
         return world;
       }},
      {"tiny and not square, ants longer than a cell",
       [] {
         SeededRandomSource random(14);
         NewWorldInputs inputs;
         inputs.GridDimXText = "3";
         inputs.GridDimYText = "7";
         return RunWorld(inputs, random, 400, [](World& w) {
           w.Settings.AntSizeMM = 40.0;
           w.Settings.FoodRate = 50;
         });
       }},
      {"at the counter limits: one nest of 32767 ants",
       [] {
         SeededRandomSource random(15);
         // 32767 is the largest value of a signed 16-bit counter, so the file has to carry a nest
         // that is already full.
         World world = RunWorld(NewWorldInputs{}, random, 0,
                                [](World& w) { w.Settings.AntsPerNest = 32767; });
         Tick(world, random, {});
         return world;
       }},
      {"just after the population message at 2000 ants",
       [] {
         SeededRandomSource random(16);
         World world =
             RunWorld(NewWorldInputs{}, random, 0, [](World& w) { w.Settings.AntsPerNest = 1000; });
         // The second nest of 1000 brings the population to 2000, so the single tick that follows
         // meets the population check. Running must then be false, and the file has to keep that
         // pause together with its notice flag.
         FoundNestAt(world, random, 4, 4);
         Tick(world, random, {});
         EXPECT_FALSE(world.Running) << "the population check did not pause";
         EXPECT_TRUE(world.PopulationPauseNoticed);
         return world;
       }},
  };
}

// Decodes into a fresh document and hands the fault back through the reference. Callers look at
// the fault first, since after a refusal the document holds nothing from the file.
WorldDocument Decoded(const std::vector<uint8_t>& bytes, std::string& fault) {
  WorldDocument document;
  fault = storage::DecodeWorld(bytes.data(), bytes.size(), document);
  return document;
}

TEST(WorldFile, EveryKindOfWorldComesBackFieldByFieldAndWritesTheSameBytes) {
  for (const NamedWorld& kind : WorldKinds()) {
    SCOPED_TRACE(kind.name);
    const World world = kind.build();
    // The world must be sound before it is written: the reader refuses broken invariants, and a
    // faulty builder would otherwise look like a fault of the file format.
    ASSERT_EQ(testing::BreachReport(world), "");
    const std::vector<uint8_t> bytes = storage::EncodeWorld(world, std::nullopt);
    std::string fault;
    const WorldDocument opened = Decoded(bytes, fault);
    ASSERT_EQ(fault, "");
    EXPECT_EQ(testing::FirstDifference(world, opened.world), "");
    // The next grid size and the random seed get expectations of their own beside the comparison
    // of the two worlds.
    EXPECT_EQ(opened.world.NextGridX, world.NextGridX);
    EXPECT_EQ(opened.world.NextGridY, world.NextGridY);
    EXPECT_EQ(opened.world.RandomSeed, world.RandomSeed);
    EXPECT_FALSE(opened.random.has_value());
    // The same world gives the same bytes, also as rebuilt by the reader, whose
    // lists have other capacities.
    EXPECT_TRUE(storage::EncodeWorld(opened.world, std::nullopt) == bytes);
    // A second build from the same seeds has to encode alike too, so nothing that varies between
    // two equal runs, such as an address, may reach the bytes.
    EXPECT_TRUE(storage::EncodeWorld(kind.build(), std::nullopt) == bytes);
  }
}

TEST(WorldFile, SpareSlotsKeepWhatTheyHold) {
  // A birth reuses the spare ant slot without setting its life factor, so whatever
  // the slot holds decides the newborn's ageing.
  SeededRandomSource random(21);
  World world = RunWorld(NewWorldInputs{}, random, 5);
  Nest& nest = world.Nests[0];
  // The living ants occupy slots 0 to AntCount - 1, so index AntCount is the first spare slot;
  // FoodCount points to the spare food slot in the same way. Both lists must be longer than their
  // counters for these writes to be valid.
  nest.Ants[nest.AntCount].LifeFactor = 0.37;
  world.Foods[world.FoodCount].Amount = 12.5;
  std::string fault;
  const WorldDocument opened = Decoded(storage::EncodeWorld(world, std::nullopt), fault);
  ASSERT_EQ(fault, "");
  EXPECT_EQ(opened.world.Nests[0].Ants[nest.AntCount].LifeFactor, 0.37);
  EXPECT_EQ(opened.world.Foods[world.FoodCount].Amount, 12.5);
}

TEST(WorldFile, FloatsKeepEveryBit) {
  SeededRandomSource random(22);
  World world = RunWorld(NewWorldInputs{}, random, 2);
  Ant& ant = world.Nests[0].Ants[1];
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Each value here breaks under a different shortcut. Negative zero loses its sign if it is
  // treated as plain zero, and the smallest subnormal vanishes if tiny values are flushed. 0.1 +
  // 0.2 is 0.30000000000000004 and needs 17 digits as text, while the float next above 1000
  // differs from it by only 2^-14.
  ant.Turn = -0.0;
  ant.Colour = tiny;
  world.Nests[0].FoodStock = 0.1 + 0.2;
  world.ViewCentreX = std::nextafter(1000.0f, 2000.0f);
  std::string fault;
  const WorldDocument opened = Decoded(storage::EncodeWorld(world, std::nullopt), fault);
  ASSERT_EQ(fault, "");
  EXPECT_EQ(testing::FirstDifference(world, opened.world), "");
  // Checked by its sign bit because -0.0 == 0.0 holds, so an ordinary comparison would accept a
  // lost sign.
  EXPECT_TRUE(std::signbit(opened.world.Nests[0].Ants[1].Turn));
}

TEST(WorldFile, ASeededRunContinuesAfterARoundTripAsItWouldHave) {
  // The round trip runs once with a kept seed, 31 being the one the generator below starts from,
  // and once without. In both passes State is filled in later from the live generator.
  const RandomState states[] = {{true, 31, 0}, {false, 0, 0}};
  for (const RandomState& kept : states) {
    SeededRandomSource random(31);
    World world =
        RunWorld(NewWorldInputs{}, random, 200, [](World& w) { w.Settings.FoodRate = 10; });
    FoundNestAt(world, random, 6, 24);
    LayBrickAt(world, 20, 20);

    RandomState state = kept;
    // Taken after the last draw before the save, since founding the nest above also uses the
    // generator. A draw between this line and the ticks below would set the two runs apart.
    state.State = random.State();
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "seeded-continuation.vworld";
    ASSERT_EQ(storage::SaveWorldFile(path.string(), world, state), "");
    WorldDocument opened;
    ASSERT_EQ(storage::OpenWorldFile(path.string(), opened), "");
    ASSERT_TRUE(opened.random.has_value());
    EXPECT_EQ(*opened.random, state);

    // The seed 0 does not matter: SetState replaces it with the saved position before the first
    // draw.
    SeededRandomSource resumed(0);
    resumed.SetState(opened.random->State);
    // Each world advances with its own generator. One value lost in the file, or one draw too
    // many, would make the runs diverge, and 500 ticks give such a difference time to spread into
    // the state compared afterwards.
    for (int tick = 0; tick < 500; ++tick) {
      Tick(world, random, {});
      Tick(opened.world, resumed, {});
    }
    EXPECT_EQ(testing::FirstDifference(world, opened.world), "");
    // Two worlds in which nothing happens would also match, so the run has to show a grown
    // population.
    EXPECT_GT(world.Population, 30) << "the run did not go anywhere";
  }
}

// ---- Damaged files -------------------------------------------------------------

// A file around data built by hand, with correct sizes and checksums, as the
// writer would make it: damaged data must then be found by the reader itself.
std::vector<uint8_t> FileAround(const std::vector<uint8_t>& data, const World& like) {
  // Starts from a real file so that the first 16 bytes of the header come from the writer itself.
  // Only the sizes, the checksums and the packed data are put in anew.
  std::vector<uint8_t> file = storage::EncodeWorld(like, std::nullopt);
  std::vector<uint8_t> packed(ZSTD_compressBound(data.size()));
  // Level 1 matters: the damage test first demands that undamaged data gives the writer's file
  // byte for byte, which another level would generally not do.
  packed.resize(ZSTD_compress(packed.data(), packed.size(), data.data(), data.size(), 1));
  // Keeps the 40-byte header and drops the old packed data. The header holds the unpacked size at
  // offset 16, the packed size at 24, the checksum of the packed data at 32 and the header's own
  // checksum at 36.
  file.resize(40);
  const uint64_t dataSize = data.size();
  const uint64_t packedSize = packed.size();
  std::memcpy(file.data() + 16, &dataSize, 8);
  std::memcpy(file.data() + 24, &packedSize, 8);
  file.insert(file.end(), packed.begin(), packed.end());
  const auto crc = [](const uint8_t* bytes, std::size_t size) {
    // CRC-32, bitwise: independent of the table-driven one under test.
    uint32_t sum = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
      sum ^= bytes[i];
      for (int bit = 0; bit < 8; ++bit) sum = (sum & 1u) ? (sum >> 1) ^ 0xEDB88320u : sum >> 1;
    }
    return ~sum;
  };
  const uint32_t dataCrc = crc(file.data() + 40, packed.size());
  std::memcpy(file.data() + 32, &dataCrc, 4);
  // Has to come last: it covers the first 36 bytes, which include both sizes and the data checksum
  // written just before.
  const uint32_t headerCrc = crc(file.data(), 36);
  std::memcpy(file.data() + 36, &headerCrc, 4);
  return file;
}

// Replaces the first occurrence of `pattern` in `data` by `replacement`.
void Patch(std::vector<uint8_t>& data, const std::vector<uint8_t>& pattern,
           const std::vector<uint8_t>& replacement) {
  // The bytes are overwritten in place and the length of the data stays the same. A replacement
  // shorter than the pattern changes only the front of the match; the rest is left as it was.
  const auto at = std::search(data.begin(), data.end(), pattern.begin(), pattern.end());
  ASSERT_NE(at, data.end()) << "pattern not found";
  std::copy(replacement.begin(), replacement.end(), at);
}

TEST(WorldFile, DamagedFilesAreRefusedWithTheirFaultAndChangeNothing) {
  SeededRandomSource random(41);
  NewWorldInputs inputs;
  // Width and height differ, so a reader that swapped them would be noticed.
  inputs.GridDimXText = "17";
  inputs.GridDimYText = "23";
  const World world = RunWorld(inputs, random, 50);
  const std::vector<uint8_t> good = storage::EncodeWorld(world, std::nullopt);
  const std::vector<uint8_t> data = storage::EncodeWorldData(world, std::nullopt);
  // The checks written by hand agree with the writer's on undamaged data.
  ASSERT_TRUE(FileAround(data, world) == good);

  // Data damaged in one field, its file otherwise sound.
  const auto withData = [&](const std::function<void(std::vector<uint8_t>&)>& damage) {
    std::vector<uint8_t> changed = data;
    damage(changed);
    return FileAround(changed, world);
  };
  // A world damaged in memory, written by the (trusting) writer.
  const auto withWorld = [&](const std::function<void(World&)>& damage) {
    // Works on a copy, so the damage of one case cannot reach the next. The writer encodes
    // whatever it is given, which leaves the finding to the reader.
    World changed = world;
    damage(changed);
    return storage::EncodeWorld(changed, std::nullopt);
  };
  // The sizes are 32-bit numbers with the low byte first, 17 and then 23. In the nest pattern
  // below, 1 is the number of nests and 6 the length of the name NEST_0 that follows.
  const std::vector<uint8_t> gridHead = {1, 17, 0, 0, 0, 23, 0, 0, 0};
  const std::vector<uint8_t> firstNest = {1, 0, 0, 0, 6, 0, 0, 0, 'N', 'E', 'S', 'T', '_', '0'};

  const struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* fault;  // a part of the message
  } cases[] = {
      {"empty", {}, "it is not a world file"},
      {"text",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
       "it is not a world file"},
      {"cut in the header", {good.begin(), good.begin() + 20}, "truncated: 20 bytes"},
      {"cut in the data", {good.begin(), good.end() - 9}, "it is truncated"},
      {"bytes after the end",
       [&] {
         std::vector<uint8_t> file = good;
         file.push_back(0);
         return file;
       }(),
       "1 unexpected bytes follow its end"},
      {"a flipped bit in the data",
       [&] {
         std::vector<uint8_t> file = good;
         // Half the file's size lies beyond the 40-byte header, so the flipped bit falls into the
         // packed data and the header still checks out.
         file[file.size() / 2] ^= 0x10;
         return file;
       }(),
       "the checksum does not match"},
      {"a flipped bit in the header's sizes",
       [&] {
         std::vector<uint8_t> file = good;
         // Byte 17 belongs to the unpacked size, which starts at offset 16. The header's checksum
         // has to catch this before the size is used.
         file[17] ^= 0x01;
         return file;
       }(),
       "the header's checksum does not match"},
      {"a newer format",
       [&] {
         std::vector<uint8_t> file = good;
         // Byte 8 holds the format number. The header's checksum is not renewed here, yet the
         // expected fault names the format, so the reader must look at the format before that
         // checksum.
         file[8] = 2;
         return file;
       }(),
       "written in format 2 by a newer version of the program"},
      {"a grid beyond the limits", withData([&](std::vector<uint8_t>& d) {
         // 0x88, 0x13 is 136 + 19 * 256 = 5000. FileAround renews the checksums, so only the limit
         // on the grid's size can refuse this file.
         Patch(d, gridHead, {1, 0x88, 0x13, 0, 0, 0x88, 0x13, 0, 0});  // 5000 x 5000
       }),
       "the grid of 5000 x 5000 cells is beyond the limits"},
      {"a grid that disagrees with the world's size", withWorld([](World& w) { w.GridY = 24; }),
       "the grid has 17 x 23 cells but the world's size is 17 x 24"},
      {"a length field past the end", withData([&](std::vector<uint8_t>& d) {
         // With the low byte first, 0, 0, 0, 0x40 reads as 0x40000000 = 1073741824. The reader has
         // to hold such a length against the remaining data before it reserves room for the list.
         Patch(d, firstNest, {0, 0, 0, 0x40, 6});  // 2^30 nests
       }),
       "the length of the nest list (1073741824) runs past the end of the data"},
      {"the data stops early",
       withData([](std::vector<uint8_t>& d) { d.resize(50); }),  // within the settings
       "ends too early"},
      {"the data goes on", withData([](std::vector<uint8_t>& d) { d.push_back(7); }),
       "1 bytes follow the end of the world's data"},
      {"a count that disagrees with its list", withWorld([](World& w) { w.NestCount = 2; }),
       "NestCount is 2 but the list holds 1 nests"},
      {"an ant count that disagrees with the ants",
       withWorld([](World& w) { w.Nests[0].Ants.pop_back(); }), "nest 0 counts"},
      {"a food source outside the array", withWorld([](World& w) { w.Foods[0].CellX = 400; }),
       "food source 0 lies on cell (400, "},
      {"an ant outside the array", withWorld([](World& w) { w.Nests[0].Ants[3].CellY = -1; }),
       "ant 3 of nest 0 is in cell ("},
      {"a NaN vitality", withWorld([](World& w) { w.Nests[0].Ants[2].Vitality = std::nan(""); }),
       "an ant's Vitality is not a finite number"},
      {"an infinite odour", withWorld([](World& w) { w.Grid(3, 4).Odor = -HUGE_VAL; }),
       "the odour of cell (3, 4) is not a finite number"},
      {"a zero zoom", withWorld([](World& w) { w.ZoomX = 0.0; }), "ZoomX is 0, not above 0"},
      {"a toggle that is not 0 or 1", withWorld([](World& w) { w.ShowOdor = 7; }),
       "the drawing toggles hold 7 and 1"},
      {"a scent no dialog sets: a tick would lay odour outside every bound",
       withWorld([](World& w) { w.Settings.NestTraceStrength = -250; }),
       "the nest scent setting -250 is outside 1 to 500"},
      {"a colour component beyond 255", withWorld([](World& w) { w.Settings.AntGreen = 300; }),
       "the green setting 300 is outside 0 to 255"},
      {"a negative starting population", withWorld([](World& w) { w.Settings.AntsPerNest = -4; }),
       "the starting population setting -4 is outside 0 to 32767"},
      {"a reference zoom no start-up sets", withWorld([](World& w) { w.RefZoomX = 1e-300; }),
       "the reference zoom is 1e-300 x 10, not 10 x 10"},
      {"a cell size that does not fit the grid", withWorld([](World& w) { w.CellSize = 100.0; }),
       "the cell size 100 does not fit a world 17 cells wide"},
      {"a nest away from its cell's centre", withWorld([](World& w) { w.Nests[0].X += 40.0; }),
       "nest 0 stands on cell (8, 11) but its centre ("},
      {"a broken invariant", withWorld([](World& w) { w.Grid(2, 2).AntCount = 5; }),
       "the world it holds is not sound: cell (2, 2) counts 5 living ants"},
  };

  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.name);
    SeededRandomSource other(42);
    // The document already holds another world and a random state, so a reader that filled in part
    // of it before finding the fault would be caught by the comparisons below.
    WorldDocument document{RunWorld(NewWorldInputs{}, other, 10), RandomState{true, 1, 2}};
    const World before = document.world;
    const std::string fault =
        storage::DecodeWorld(damaged.file.data(), damaged.file.size(), document);
    // The table gives only part of each message, enough to tell which check refused the file; the
    // full text is shown when it does not match.
    EXPECT_NE(fault.find(damaged.fault), std::string::npos) << fault;
    EXPECT_EQ(testing::FirstDifference(before, document.world), "");
    EXPECT_TRUE(document.random == (RandomState{true, 1, 2}));
  }
}

// ---- Files on disk ---------------------------------------------------------------

class WorldFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so tests of this fixture do not meet each
    // other's files. Clearing it first removes what an interrupted run may have left.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("world-file-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SeededRandomSource random(51);
    world_ = RunWorld(NewWorldInputs{}, random, 20);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator yields entries in no particular order; sorting makes the list
    // comparable with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
  World world_;
};

TEST_F(WorldFileOnDisk, ASaveReplacesTheFileAndLeavesNothingBeside) {
  const std::string path = (folder_ / "maze.vworld").string();
  ASSERT_EQ(storage::SaveWorldFile(path, world_), "");
  SeededRandomSource random(52);
  World later = RunWorld(NewWorldInputs{}, random, 40);
  ASSERT_EQ(storage::SaveWorldFile(path, later), "");
  // Comparing the complete list of names, and not just looking for the file, also shows that no
  // temporary file was left behind.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"maze.vworld"});
  WorldDocument opened;
  ASSERT_EQ(storage::OpenWorldFile(path, opened), "");
  EXPECT_EQ(testing::FirstDifference(later, opened.world), "");
}

TEST_F(WorldFileOnDisk, AFailedSaveKeepsThePreviousFileAndSaysWhy) {
  const std::string path = (folder_ / "keep.vworld").string();
  ASSERT_EQ(storage::SaveWorldFile(path, world_), "");
  std::ifstream stream(path, std::ios::binary);
  const std::string previous((std::istreambuf_iterator<char>(stream)), {});

  // A disk that fills up after a hundred bytes: the file size limit fails the write.
  std::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the limit fails with an error instead of ending the
  // process. Only the soft limit is lowered, because a process may raise that again up to the
  // unchanged hard limit.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SeededRandomSource random(53);
  const std::string message = storage::SaveWorldFile(path, RunWorld(NewWorldInputs{}, random, 30));
  // Restored before the save is judged, as the limit holds for the whole process and would also
  // stop later writes to other files.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_EQ(message, "Could not save \"" + path + "\": File too large");
  std::ifstream again(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), previous);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.vworld"});
}

TEST_F(WorldFileOnDisk, PathsThatCannotBeUsedAreNamedInTheMessage) {
  const std::string missing = (folder_ / "no-such-folder" / "a.vworld").string();
  const std::string folder = folder_.string();
  // The saves and opens run while this table is being built, in the order written; the loop below
  // only compares the collected messages.
  const struct {
    std::string message;
    std::string expected;
  } cases[] = {
      {storage::SaveWorldFile(missing, world_),
       "Could not save \"" + missing + "\": No such file or directory"},
      {storage::SaveWorldFile(folder, world_), "Could not save \"" + folder + "\": it is a folder"},
      {[&] {
         WorldDocument document;
         return storage::OpenWorldFile(missing, document);
       }(),
       "Could not open \"" + missing + "\": No such file or directory"},
      {[&] {
         WorldDocument document;
         return storage::OpenWorldFile(folder, document);
       }(),
       "Could not open \"" + folder + "\": it is a folder"},
  };
  for (const auto& refusal : cases) EXPECT_EQ(refusal.message, refusal.expected);
}

TEST_F(WorldFileOnDisk, AnOpenedFileThatIsDamagedNamesTheFile) {
  const std::string path = (folder_ / "broken.vworld").string();
  ASSERT_EQ(storage::SaveWorldFile(path, world_), "");
  // 100 bytes leave the 40-byte header whole and 60 bytes of packed data, so the file is still
  // recognised and refused as truncated.
  std::filesystem::resize_file(path, 100);
  WorldDocument document;
  const std::string message = storage::OpenWorldFile(path, document);
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix. The full size that follows in the message depends on the world and is left out.
  EXPECT_EQ(message.rfind("Could not open \"" + path + "\": it is truncated: 100 bytes of ", 0), 0u)
      << message;
  // The document began empty and has to stay so: a refused file leaves no grid behind.
  EXPECT_TRUE(document.world.Grid.Empty());
}

}  // namespace
}  // namespace ants
