#pragma once
// A person at the simulator, replayed from a stream of bytes: New with any grid
// size, every mouse tool with either or both buttons pressed, dragged, held and
// released anywhere, zoom, scroll and the minimap, Play and Pause, the toggles,
// the Options settings, and ticks running and paused. After every action the world
// invariants must hold; after a refused command the world and the settings must be
// exactly as before. The same driver runs under libFuzzer and, from fixed seeds,
// inside the test suite.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ants::fuzz {

struct StreamLimits {
  // Accepted worlds with more cells than this are not built: they only slow the run
  // down. Sizes past the bounds are always tried, since they must be refused.
  long MaxCells = 6000;
  // Now and then (one New in LargeWorldOneIn) a world above 32,768 cells is built
  // with every cell sown, so the 16-bit food count fills; its ticks are few.
  int LargeWorldOneIn = 40;
  long MaxLargeCells = 40000;
  int MaxTicksPerLargeAction = 2;
  // Whether the Options' empty seed box may put the run on the clock. The suite's
  // fixed seeds keep to seeded sequences, so a failure there replays.
  bool ClockAllowed = true;
  // The stream ends after this many actions even if bytes are left.
  int MaxActions = 600;
  int MaxTicksPerAction = 16;
};

struct StreamReport {
  std::string Failure;             // empty when every check held
  std::vector<std::string> Trail;  // the last actions before the failure, oldest first
  long Actions = 0;
  long Ticks = 0;
  long WorldsCreated = 0;
  long Refusals = 0;  // refused New commands, nest foundings and Options OKs
  long NestRefusals = 0;
  long LargeWorlds = 0;    // worlds above 32,768 cells built
  long FullFoodLists = 0;  // actions after which the food count stood at 32767
  long StatisticsSamples = 0;
  int LargestPopulation = 0;
};

// Runs the actions the bytes spell out and stops at the first failure.
StreamReport RunActionStream(const uint8_t* data, std::size_t size,
                             const StreamLimits& limits = {});

// Reproducible bytes for a bounded run from a fixed seed.
std::vector<uint8_t> SeededBytes(uint64_t seed, std::size_t size);

// The failure and its trail as text, for a test's message or the fuzzer's log.
std::string Describe(const StreamReport& report);

}  // namespace ants::fuzz
