// What the statistics history costs a tick: the benchmark's worlds run headless from
// a fixed seed, and each tick is timed with and without a sample after it. One JSON
// line per scenario on stdout; times are medians over the measured ticks.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_worlds.h"
#include "json_line.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "views/colony_statistics.h"

namespace ants::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kSeed = 20261218;
constexpr int kMeasuredTicks = 300;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Timings {
  double TickMs = 0.0;
  double SampleUs = 0.0;
};

// Runs the measured ticks from `start`, sampling after each when `statistics` is given.
Timings Measure(const World& start, ColonyStatistics* statistics) {
  World world = start;
  SeededRandomSource random(kSeed + 1);
  std::vector<double> ticks;
  std::vector<double> samples;
  for (int tick = 0; tick < kMeasuredTicks; ++tick) {
    const Clock::time_point before = Clock::now();
    Tick(world, random, {});
    const Clock::time_point ticked = Clock::now();
    if (statistics != nullptr) statistics->Sample(world);
    const Clock::time_point sampled = Clock::now();
    ticks.push_back(std::chrono::duration<double, std::milli>(ticked - before).count());
    samples.push_back(std::chrono::duration<double, std::micro>(sampled - ticked).count());
  }
  return {Median(ticks), statistics != nullptr ? Median(samples) : 0.0};
}

}  // namespace
}  // namespace ants::bench

int main() {
  using namespace ants;
  using namespace ants::bench;
  for (const ScenarioSetup& setup : Scenarios()) {
    SeededRandomSource random(kSeed);
    World world = BuildWorld(setup, random);
    world.Running = true;
    for (int tick = 0; tick < setup.WarmupTicks; ++tick) Tick(world, random, {});
    const Timings bare = Measure(world, nullptr);
    ColonyStatistics statistics;
    const Timings sampled = Measure(world, &statistics);
    JsonLine()
        .Text("scenario", setup.Name)
        .Whole("ants", world.Population)
        .Whole("nests", world.NestCount)
        .Fixed("tick_ms", bare.TickMs, 4)
        .Fixed("tick_ms_with_statistics", sampled.TickMs, 4)
        .Fixed("sample_us", sampled.SampleUs, 3)
        .Fixed("sample_share", sampled.SampleUs / 1000.0 / bare.TickMs, 5)
        .Print();
  }
  return 0;
}
