// What the headless runner costs and gains, printed as two JSON lines:
//   a sweep of 16 runs of the default world, 2000 ticks each with statistics every
//   tick, at --jobs 1 and at --jobs J (the smaller of 8 and the machine's cores), in
//   the same process, alternately, three times each (medians);
//   the statistics file at every tick against no statistics, on the 2000-ant world,
//   as the runner writes it (sample, row and file), medians over repeated windows.
// Wall-clock times: on a machine that others share, the figures move with its load.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_worlds.h"
#include "json_line.h"
#include "platform/experiment_run.h"
#include "platform/experiment_sweep.h"
#include "simulation/tick.h"

namespace ants::bench {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The one-minute load average as the system tells it, or -1: the figures below are
// only as good as the machine was quiet.
double LoadAverage() {
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file == nullptr) return -1.0;
  char text[64] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  double load = -1.0;
  std::from_chars(text, text + read, load);
  return load;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimeSweep(const fs::path& folder, int jobs) {
  experiments::SweepPlan sweep;
  sweep.Base.Ticks = 2000;
  sweep.FirstSeed = 1;
  sweep.LastSeed = 16;
  sweep.Jobs = jobs;
  sweep.OutDir = (folder / ("jobs-" + std::to_string(jobs))).string();
  const Clock::time_point start = Clock::now();
  const experiments::Outcome outcome = experiments::RunSweep(sweep, {}, nullptr);
  const double seconds = Seconds(start);
  if (!outcome.Ok()) {
    std::fprintf(stderr, "sweep failed: %s\n", outcome.Message.c_str());
    std::exit(1);
  }
  return seconds;
}

// The time from the end of the first tick to the end of the last.
class TickClock final : public experiments::RunProgress {
 public:
  void Ticked(int64_t done, int64_t total) override {
    if (done == 1) first = Clock::now();
    if (done == total) last = Clock::now();
  }
  Clock::time_point first;
  Clock::time_point last;
};

struct RunTimes {
  double TickMs = 0.0;   // per tick, ticks 2 to the last
  double WholeMs = 0.0;  // the whole run, opening and finishing the file included
};

RunTimes TimeRun(const World& start, int ticks, const std::string& statsPath) {
  experiments::PreparedRun run;
  run.world = start;
  run.random.UseSeed(20261218);
  experiments::RunPlan plan;
  plan.Ticks = ticks;
  plan.StatsPath = statsPath;
  TickClock clock;
  const Clock::time_point begin = Clock::now();
  const experiments::Outcome outcome = experiments::ExecuteRun(plan, run, nullptr, &clock, nullptr);
  const double whole = Seconds(begin) * 1000.0;
  if (!outcome.Ok()) {
    std::fprintf(stderr, "run failed: %s\n", outcome.Message.c_str());
    std::exit(1);
  }
  const double loop = std::chrono::duration<double, std::milli>(clock.last - clock.first).count();
  return {loop / (ticks - 1), whole};
}

}  // namespace
}  // namespace ants::bench

int main() {
  using namespace ants;
  using namespace ants::bench;
  const fs::path folder = fs::temp_directory_path() / "velloran-experiments-bench";
  fs::remove_all(folder);
  fs::create_directories(folder);

  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int jobs = std::min(8, cores);
  // Medians of three of each: a shared machine's other work comes and goes.
  std::vector<double> ones;
  std::vector<double> manys;
  for (int repeat = 0; repeat < 3; ++repeat) {
    ones.push_back(TimeSweep(folder, 1));
    manys.push_back(TimeSweep(folder, jobs));
  }
  const double one = Median(ones);
  const double many = Median(manys);
  JsonLine()
      .Text("bench", "sweep")
      .Whole("runs", 16)
      .Whole("ticks", 2000)
      .Whole("cores", cores)
      .Whole("sweep_jobs", jobs)
      .Fixed("sweep_jobs1_s", one, 3)
      .Fixed("sweep_jobsJ_s", many, 3)
      .Fixed("sweep_speedup", one / many, 2)
      .Fixed("goal_speedup", 0.6 * jobs, 2)
      .Fixed("load_average", LoadAverage(), 2)
      .Print();

  for (const ScenarioSetup& setup : Scenarios()) {
    if (setup.Name != "2000") continue;
    SeededRandomSource random(20261218);
    World world = BuildWorld(setup, random);
    world.Running = true;
    for (int tick = 0; tick < setup.WarmupTicks; ++tick) Tick(world, random, {});
    const std::string stats = (folder / "stats.csv").string();
    std::vector<double> bare;
    std::vector<double> withStats;
    std::vector<double> bareWhole;
    std::vector<double> statsWhole;
    for (int repeat = 0; repeat < 15; ++repeat) {
      const RunTimes without = TimeRun(world, setup.WindowTicks, {});
      const RunTimes with = TimeRun(world, setup.WindowTicks, stats);
      bare.push_back(without.TickMs);
      withStats.push_back(with.TickMs);
      bareWhole.push_back(without.WholeMs);
      statsWhole.push_back(with.WholeMs);
    }
    const double bareMs = Median(bare);
    const double statsMs = Median(withStats);
    // What opening, flushing and renaming the file add once per run.
    const double fixedMs =
        Median(statsWhole) - Median(bareWhole) - (statsMs - bareMs) * setup.WindowTicks;
    JsonLine()
        .Text("bench", "stats_every_1")
        .Text("scenario", setup.Name)
        .Whole("ants", world.Population)
        .Whole("ticks", setup.WindowTicks)
        .Fixed("tick_ms", bareMs, 4)
        .Fixed("tick_ms_with_stats", statsMs, 4)
        .Fixed("stats_share", (statsMs - bareMs) / bareMs, 4)
        .Fixed("goal_share", 0.05, 2)
        .Fixed("stats_file_once_ms", fixedMs, 3)
        .Print();
  }
  fs::remove_all(folder);
  return 0;
}
