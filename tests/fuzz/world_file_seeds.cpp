// Writes the world file fuzzer's first inputs: real saved worlds, small enough to be
// mutated quickly, each as a whole file and as the data inside one (which the fuzzer
// takes without the header's checksums).
//   world_file_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editing/bricks.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "storage/world_file.h"

namespace {

using ants::NewWorldInputs;
using ants::SeededRandomSource;
using ants::World;

// The settings callback runs after the startup state is loaded and before CreateWorld, so creation
// already works with the changed values; called later, it would miss creation. An empty callback
// keeps the startup settings.
World NewWorld(const char* columns, const char* rows, SeededRandomSource& random,
               const std::function<void(World&)>& settings = {}) {
  World world;
  ants::LoadStartupState(world);
  if (settings) settings(world);
  NewWorldInputs inputs;
  inputs.GridDimXText = columns;
  inputs.GridDimYText = rows;
  ants::CreateWorld(world, inputs, random);
  world.Running = true;
  return world;
}

// Ticks draw from the caller's generator, the one the world was created with, so its State()
// afterwards matches the world as it then stands.
void Run(World& world, SeededRandomSource& random, int ticks) {
  for (int tick = 0; tick < ticks; ++tick) ants::Tick(world, random, {});
}

// AddBrick and AddNest take no cell of their own, so this must come before each call. Cells count
// from 1: on the 9 by 5 grid, row 5 is the last.
void AtCell(World& world, int column, int row) {
  world.CurCellX = static_cast<int16_t>(column);
  world.CurCellY = static_cast<int16_t>(row);
}

// A failed open is reported too: writing to a failed stream does nothing and leaves it failed, so
// the result is false.
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: world_file_seeds FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  struct Seed {
    const char* name;
    World world;
    // Empty for a world saved without a generator state, so the seeds cover both forms.
    std::optional<ants::storage::RandomState> random;
  };
  std::vector<Seed> seeds;
  {
    World world;
    ants::LoadStartupState(world);
    // CreateWorld is never called here: this seed is the bare startup state.
    seeds.push_back({"no-world", world, std::nullopt});
  }
  {
    SeededRandomSource random(21);
    World world = NewWorld("3", "3", random, [](World& w) { w.Settings.AntsPerNest = 6; });
    Run(world, random, 30);
    seeds.push_back(
        {"three-by-three", world, ants::storage::RandomState{true, 21, random.State()}});
  }
  {
    // Bricks and three nests on a grid that is not square, with food on half the cells.
    SeededRandomSource random(22);
    World world = NewWorld("9", "5", random, [](World& w) {
      w.Settings.AntsPerNest = 8;
      w.Settings.FoodRate = 50;
    });
    // Five bricks in the middle row, columns 2 to 6, leave columns 1 and 7 to 9 open.
    for (int column = 2; column <= 6; ++column) {
      AtCell(world, column, 3);
      ants::AddBrick(world);
    }
    AtCell(world, 1, 1);
    ants::AddNest(world, random);
    AtCell(world, 8, 5);
    ants::AddNest(world, random);
    Run(world, random, 60);
    // Set after the ticks, so these two values reach the saved world without touching the run.
    world.Tool = ants::Tool::Brick;
    world.ShowOdor = 1;
    seeds.push_back({"bricks-three-nests", world, std::nullopt});
  }
  {
    SeededRandomSource random(23);
    World world = NewWorld("1", "1", random);
    Run(world, random, 5);
    seeds.push_back({"one-cell", world, ants::storage::RandomState{true, 23, random.State()}});
  }

  for (const Seed& seed : seeds) {
    const std::string name = seed.name;
    // Four seeds make eight files. The first failed write ends the program with 1, leaving earlier
    // files in place.
    if (!Write(folder / (name + ".vworld"), ants::storage::EncodeWorld(seed.world, seed.random)) ||
        !Write(folder / (name + ".data"),
               ants::storage::EncodeWorldData(seed.world, seed.random))) {
      std::fprintf(stderr, "world_file_seeds: could not write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
