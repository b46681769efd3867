// The long run: the default 30 x 30 world with food rate 20 and immortal colonies
// (life span 100), ticked headless with the drawing passes on do-nothing canvases.
// It presses Play at the start and again whenever the simulation pauses (the pause
// at 2000 ants), grows to the 16-bit population limit and stays there. The world's
// invariants are checked every few ticks; resident memory must stay flat once the
// population has stopped growing. Prints what it saw; exits 1 on the first fault.
//
// With --churn it runs a busier world instead: 190 x 190 cells (above 32,768) with
// every cell sown, so the food count stands at its limit; mortal colonies (life span
// 30); nests founded and removed with the nest tool, the remove-ants tool held on
// nests and the food tool held with either button, all at random; the statistics
// sampled after every running tick. Its resident memory must stay within a bound.
//
//   ants_soak [--ticks N] [--check-every K] [--seed S] [--churn 1]

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "editing/mouse_tools.h"
#include "editing/tool_hold_actions.h"
#include "editing/tools.h"
#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world.h"
#include "simulation/world_creation.h"
#include "simulation/world_invariants.h"
#include "simulation/world_queries.h"
#include "views/colony_statistics.h"
#include "views/drawing_passes.h"
#include "views/null_canvas.h"
#include "views/viewport.h"

namespace {

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 when unknown.
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::size_t digits = line.find_first_of("0123456789", prefix.size());
    long kilobytes = -1;
    if (digits != std::string::npos) {
      std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
    }
    return kilobytes;
  }
  return -1;
}

// The whole of `text` as a number, or false.
template <typename Number>
bool ReadWhole(const char* text, Number& value) {
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  return error == std::errc() && stop == end && stop != text;
}

// The population message of the window, headless: count it and pause as
// btnStop does.
class CountingNotices final : public ants::TickNotices {
 public:
  long Shown = 0;
  void PopulationLimitReached(ants::World& world) override {
    ++Shown;
    world.Running = !world.Running;
  }
};

struct Arguments {
  long Ticks = 200000;
  long CheckEvery = 10;
  uint64_t Seed = 20261218;
  bool Churn = false;
};

bool Parse(int argc, char** argv, Arguments& arguments) {
  for (int index = 1; index + 1 < argc; index += 2) {
    const char* name = argv[index];
    const char* value = argv[index + 1];
    bool read = false;
    if (std::strcmp(name, "--ticks") == 0) {
      read = ReadWhole(value, arguments.Ticks);
    } else if (std::strcmp(name, "--check-every") == 0) {
      read = ReadWhole(value, arguments.CheckEvery);
    } else if (std::strcmp(name, "--seed") == 0) {
      read = ReadWhole(value, arguments.Seed);
    } else if (std::strcmp(name, "--churn") == 0) {
      arguments.Churn = std::strcmp(value, "0") != 0;
      read = true;
    }
    if (!read) return false;
  }
  return argc % 2 == 1 && arguments.Ticks > 0 && arguments.CheckEvery > 0;
}

// The mouse over the centre of a cell, in view units at the current zoom.
void MoveToCell(ants::World& world, int column, int row, int buttons) {
  ants::MoveOverTerrain(world, buttons, (column - 0.5) * world.CellSize * world.ZoomX,
                        (row - 0.5) * world.CellSize * world.ZoomY);
}

int Churn(const Arguments& arguments) {
  using namespace ants;
  World world;
  LoadStartupState(world);
  world.Settings.FoodRate = 100;
  world.Settings.AntsPerNest = 40;
  SeededRandomSource random(arguments.Seed);
  SeededRandomSource person(arguments.Seed + 1);  // what the user does, apart
  NullCanvas terrainView;
  NullCanvas minimap;
  terrainView.SetScaleSize(6000.0f, 4500.0f);
  minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
  Viewport viewport(world, terrainView);
  TerrainPainter painter(terrainView, minimap, viewport);
  ToolHoldActions hold(random);
  CountingNotices notices;
  const TickHooks hooks{&painter, &hold, &notices};
  ColonyStatistics statistics;

  const NewWorldResult created = CreateWorld(world, {"190", "190", "3", 30}, random);
  if (!created.Created) {
    std::fprintf(stderr, "the churn world was refused: %s\n", created.Message.c_str());
    return 1;
  }
  const int fullFoodAtStart = world.FoodCount;
  world.Running = true;
  const auto draw = [&person](int count) {
    return static_cast<int>(std::floor(person.Next() * count));
  };

  const auto start = std::chrono::steady_clock::now();
  long founded = 0, removed = 0, refused = 0, checks = 0, ticksAtFoodLimit = 0;
  long largestRss = 0, largestStatistics = 0;
  int largestNests = 0, largestPopulation = 0;
  InvariantOptions options;
  options.MaxReports = 10;
  for (long tick = 1; tick <= arguments.Ticks; ++tick) {
    // Every few ticks the user does something: mostly founding and removing nests,
    // else a tool held for the next ticks.
    if (tick % 5 == 0) {
      world.MouseHeld = false;
      const int choice = draw(10);
      if (choice < 4 || world.NestCount == 0) {
        world.Tool = Tool::Nest;
        MoveToCell(world, 1 + draw(world.GridX), 1 + draw(world.GridY), 0);
        const bool present = NestAtCell(world, world.CurCellX, world.CurCellY);
        const ToolPress press = PressOnTerrain(world, random, kLeftButton, 0, 0);
        if (press.NestRefused()) {
          ++refused;
        } else if (present) {
          ++removed;
        } else {
          ++founded;
        }
        ReleaseOnTerrain(world, kLeftButton, 0, 0);
      } else if (choice < 7) {
        const Nest& nest = world.Nests[draw(world.NestCount)];
        world.Tool = choice == 4 ? Tool::Nest : Tool::RemoveAnts;
        if (choice == 4) {  // a nest removed on purpose
          MoveToCell(world, nest.CellX, nest.CellY, 0);
          PressOnTerrain(world, random, kLeftButton, 0, 0);
          ReleaseOnTerrain(world, kLeftButton, 0, 0);
          ++removed;
        } else {  // the remove-ants tool held on a nest for the next ticks
          MoveToCell(world, nest.CellX, nest.CellY, kLeftButton);
          PressOnTerrain(world, random, kLeftButton, 0, 0);
        }
      } else {  // the food tool held, either button
        world.Tool = Tool::Food;
        const int button = choice == 9 ? kRightButton : kLeftButton;
        MoveToCell(world, 1 + draw(world.GridX), 1 + draw(world.GridY), button);
        PressOnTerrain(world, random, button, 0, 0);
      }
    }
    const bool running = world.Running;
    Tick(world, random, hooks);
    if (running) statistics.Sample(world);
    if (!world.Running) world.Running = true;  // Play again after the message
    if (world.FoodCount == kCounterMax) ++ticksAtFoodLimit;
    largestNests = std::max<int>(largestNests, world.NestCount);
    largestPopulation = std::max<int>(largestPopulation, world.Population);
    largestStatistics =
        std::max(largestStatistics, static_cast<long>(statistics.ColonyMemoryBytes() / 1024));
    if (tick % arguments.CheckEvery == 0 || tick == arguments.Ticks) {
      ++checks;
      const std::vector<std::string> breaches = WorldInvariantBreaches(world, options);
      if (!breaches.empty()) {
        std::printf("FAULT at tick %ld (population %d, %d nests):\n", tick, world.Population,
                    world.NestCount);
        for (const std::string& line : breaches) std::printf("  %s\n", line.c_str());
        return 1;
      }
    }
    if (tick % 100 == 0) largestRss = std::max(largestRss, StatusKilobytes("VmRSS"));
    if (tick % 5000 == 0) {
      std::printf("tick %ld: %d nests, population %d, food sources %d, VmRSS %ld kB\n", tick,
                  world.NestCount, world.Population, world.FoodCount, StatusKilobytes("VmRSS"));
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("churn: %ld ticks on 190 x 190 cells in %.1f s (%.0f ticks/s)\n", arguments.Ticks,
              seconds, static_cast<double>(arguments.Ticks) / seconds);
  std::printf("invariant checks: %ld (every %ld ticks and the last), all held\n", checks,
              arguments.CheckEvery);
  std::printf("food sources at the start: %d; ticks with the food count at %d: %ld\n",
              fullFoodAtStart, kCounterMax, ticksAtFoodLimit);
  std::printf("nests founded %ld, removed with the tool %ld, refused %ld; most at once %d\n",
              founded, removed, refused, largestNests);
  std::printf("colonies seen by the statistics: %d lines kept, %d dropped; largest %ld kB\n",
              static_cast<int>(statistics.Colonies().size()), statistics.DroppedLines(),
              largestStatistics);
  std::printf("largest population %d; final %d in %d nests\n", largestPopulation, world.Population,
              world.NestCount);
  std::printf("peak memory (VmHWM): %ld kB; largest resident (VmRSS): %ld kB\n",
              StatusKilobytes("VmHWM"), largestRss);
  // The world, its lists and the statistics' bound: well under 256 MB in all.
  if (largestRss > 256 * 1024) {
    std::printf("FAULT: resident memory passed 256 MB\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, arguments)) {
    std::fprintf(stderr, "usage: ants_soak [--ticks N] [--check-every K] [--seed S] [--churn 1]\n");
    return 2;
  }
  if (arguments.Churn) return Churn(arguments);
  using namespace ants;
  World world;
  LoadStartupState(world);
  world.Settings.FoodRate = 20;
  SeededRandomSource random(arguments.Seed);
  NullCanvas terrainView;
  NullCanvas minimap;
  terrainView.SetScaleSize(6000.0f, 4500.0f);
  minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
  Viewport viewport(world, terrainView);
  TerrainPainter painter(terrainView, minimap, viewport);
  CountingNotices notices;
  const TickHooks hooks{&painter, nullptr, &notices};

  const NewWorldResult created = CreateWorld(world, {"30", "30", "3", 100}, random);
  if (!created.Created) {
    std::fprintf(stderr, "the default world was refused: %s\n", created.Message.c_str());
    return 1;
  }
  world.Running = true;  // Play

  const auto start = std::chrono::steady_clock::now();
  long playsPressed = 1;
  long checks = 0;
  long limitTick = -1;    // first tick at the 16-bit limit
  long settledTick = -1;  // the tick at which resident memory is measured as settled
  long settledRss = -1;
  long largestRssAfter = -1;
  int lowestAfterLimit = kCounterMax;
  int largestPopulation = 0;
  InvariantOptions options;
  options.MaxReports = 10;
  for (long tick = 1; tick <= arguments.Ticks; ++tick) {
    Tick(world, random, hooks);
    if (!world.Running) {
      world.Running = true;  // the user acknowledges the message and presses Play again
      ++playsPressed;
    }
    largestPopulation = std::max<int>(largestPopulation, world.Population);
    if (limitTick < 0 && world.Population == kCounterMax) {
      limitTick = tick;
      settledTick = tick + 1000;  // let the lists' storage reach its final size first
    }
    if (limitTick >= 0) {
      if (world.Population < lowestAfterLimit) lowestAfterLimit = world.Population;
      if (tick == settledTick) settledRss = StatusKilobytes("VmRSS");
      if (settledRss >= 0 && tick % 100 == 0) {
        largestRssAfter = std::max(largestRssAfter, StatusKilobytes("VmRSS"));
      }
    }
    if (tick % arguments.CheckEvery == 0 || tick == arguments.Ticks) {
      ++checks;
      const std::vector<std::string> breaches = WorldInvariantBreaches(world, options);
      if (!breaches.empty()) {
        std::printf("FAULT at tick %ld (population %d):\n", tick, world.Population);
        for (const std::string& line : breaches) std::printf("  %s\n", line.c_str());
        return 1;
      }
    }
    if (tick % 20000 == 0) {
      std::printf("tick %ld: population %d, food sources %d, VmRSS %ld kB\n", tick,
                  world.Population, world.FoodCount, StatusKilobytes("VmRSS"));
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  long antRecords = 0;
  for (const Nest& nest : world.Nests) antRecords += nest.AntCount;
  std::printf("ticks run: %ld in %.1f s (%.0f ticks/s)\n", arguments.Ticks, seconds,
              static_cast<double>(arguments.Ticks) / seconds);
  std::printf("invariant checks: %ld (every %ld ticks and the last), all held\n", checks,
              arguments.CheckEvery);
  std::printf("population messages: %ld; Play pressed %ld times\n", notices.Shown, playsPressed);
  std::printf("largest population: %d; final population %d in %d nests (%ld ant records)\n",
              largestPopulation, world.Population, world.NestCount, antRecords);
  if (limitTick >= 0) {
    std::printf("16-bit limit %d reached at tick %ld; lowest population after it: %d\n",
                kCounterMax, limitTick, lowestAfterLimit);
  } else {
    std::printf("the 16-bit limit was not reached\n");
  }
  std::printf("food sources: %d; first nest's stock: %.0f\n", world.FoodCount,
              world.NestCount > 0 ? world.Nests[0].FoodStock : 0.0);
  std::printf("peak memory (VmHWM): %ld kB; resident at the end (VmRSS): %ld kB\n",
              StatusKilobytes("VmHWM"), StatusKilobytes("VmRSS"));
  int status = 0;
  if (settledRss >= 0) {
    std::printf("resident memory 1000 ticks after the limit: %ld kB; largest after that: %ld kB\n",
                settledRss, largestRssAfter);
    // Flat: no more than a megabyte of drift once the lists have stopped growing.
    if (largestRssAfter - settledRss > 1024) {
      std::printf("FAULT: resident memory grew after the population stopped growing\n");
      status = 1;
    }
  }
  if (limitTick >= 0 && lowestAfterLimit != kCounterMax) {
    std::printf("FAULT: the population left the limit in an immortal world\n");
    status = 1;
  }
  return status;
}
