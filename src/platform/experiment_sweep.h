#pragma once
// A sweep: every combination of the swept settings' values with every seed, each a
// run of its own world, run on several threads. Run i's result depends only on its
// settings and seed: runs share nothing, and the files of each go to DIR/run-<i>/
// (stats.csv, world.vworld), so neither the number of threads nor the
// order in which runs finish changes a byte. DIR/summary.csv gathers the runs' rows
// in the order of their numbers; a single run (--index) writes its row to its own
// folder's summary.csv instead. No Qt here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/experiment_run.h"

namespace ants::experiments {

struct SweepAxis {
  std::string Name;
  std::vector<std::string> Values;
};

struct SweepPlan {
  RunPlan Base;  // Seed, StatsPath and SavePath are set per run; PictureDir names a
                 // folder inside each run's, or is empty for no pictures
  std::vector<SweepAxis> Axes;
  uint64_t FirstSeed = 0;
  uint64_t LastSeed = 0;
  int Jobs = 1;
  std::string OutDir;
  std::optional<int64_t> Index;  // only this run
};

// How many runs the sweep has: the product of the axes' value counts times the seeds.
int64_t RunCount(const SweepPlan& sweep);

// Run `index`'s plan. The first axis changes slowest and the seed fastest.
RunPlan RunOf(const SweepPlan& sweep, int64_t index);

// The summary's header and a run's row, each with its line end.
std::string SummaryHeader(const SweepPlan& sweep);
std::string SummaryRow(const SweepPlan& sweep, int64_t index, const FinalFigures& figures);

class SweepProgress {
 public:
  virtual ~SweepProgress() = default;
  // Called from the worker threads, one call at a time.
  virtual void RunFinished(int64_t done, int64_t total) = 0;
};

// Checks the sweep (values of every axis, seeds, the output folder, the first run's
// world) and runs it. `pictures` makes one picture maker per thread; it may be empty
// when no pictures are asked for.
Outcome RunSweep(const SweepPlan& sweep,
                 const std::function<std::unique_ptr<PictureMaker>()>& pictures,
                 SweepProgress* progress);

}  // namespace ants::experiments
