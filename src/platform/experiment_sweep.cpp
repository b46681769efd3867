#include "platform/experiment_sweep.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "simulation/numbers.h"
#include "storage/replacing_file.h"
#include "windows/named_settings.h"

namespace ants::experiments {

namespace {

std::string RunFolder(const SweepPlan& sweep, int64_t index) {
  return sweep.OutDir + "/run-" + std::to_string(index);
}

// A value in a CSV cell: quoted when it holds a comma or a quote.
std::string Cell(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int64_t RunCount(const SweepPlan& sweep) {
  int64_t count = static_cast<int64_t>(sweep.LastSeed - sweep.FirstSeed) + 1;
  for (const SweepAxis& axis : sweep.Axes) count *= static_cast<int64_t>(axis.Values.size());
  return count;
}

RunPlan RunOf(const SweepPlan& sweep, int64_t index) {
  RunPlan plan = sweep.Base;
  const int64_t seeds = static_cast<int64_t>(sweep.LastSeed - sweep.FirstSeed) + 1;
  plan.Seed = sweep.FirstSeed + static_cast<uint64_t>(index % seeds);
  int64_t rest = index / seeds;
  std::vector<std::pair<std::string, std::string>> swept(sweep.Axes.size());
  for (std::size_t a = sweep.Axes.size(); a-- > 0;) {
    const SweepAxis& axis = sweep.Axes[a];
    const int64_t count = static_cast<int64_t>(axis.Values.size());
    swept[a] = {axis.Name, axis.Values[static_cast<std::size_t>(rest % count)]};
    rest /= count;
  }
  // The swept values come after the fixed ones, so they win where both name a setting.
  plan.Settings.insert(plan.Settings.end(), swept.begin(), swept.end());
  const std::string folder = RunFolder(sweep, index);
  plan.StatsPath = folder + "/stats.csv";
  plan.SavePath = folder + "/world.vworld";
  if (!sweep.Base.PictureDir.empty()) plan.PictureDir = folder + "/" + sweep.Base.PictureDir;
  return plan;
}

std::string SummaryHeader(const SweepPlan& sweep) {
  std::string line = "run";
  for (const SweepAxis& axis : sweep.Axes) line += "," + Cell(axis.Name);
  line +=
      ",seed,ticks,population,colonies,food_on_terrain,food_carried,food_stock,food_sources,"
      "trace_cells\n";
  return line;
}

std::string SummaryRow(const SweepPlan& sweep, int64_t index, const FinalFigures& figures) {
  const RunPlan plan = RunOf(sweep, index);
  std::string line;
  AppendNumber(line, index);
  const std::size_t fixed = plan.Settings.size() - sweep.Axes.size();
  for (std::size_t a = 0; a < sweep.Axes.size(); ++a) {
    line += "," + Cell(plan.Settings[fixed + a].second);
  }
  line += ',';
  AppendNumber(line, *plan.Seed);
  for (int64_t value : {figures.Ticks, int64_t{figures.Population}, int64_t{figures.Colonies}}) {
    line += ',';
    AppendNumber(line, value);
  }
  for (double value : {figures.TerrainFood, figures.CarriedFood, figures.FoodStock}) {
    line += ',';
    AppendNumber(line, value);
  }
  for (int64_t value : {int64_t{figures.FoodSources}, int64_t{figures.TraceCells}}) {
    line += ',';
    AppendNumber(line, value);
  }
  line += '\n';
  return line;
}

Outcome RunSweep(const SweepPlan& sweep,
                 const std::function<std::unique_ptr<PictureMaker>()>& pictures,
                 SweepProgress* progress) {
  const auto bad = [](std::string message) { return Outcome{kExitBadInput, std::move(message)}; };
  if (sweep.LastSeed < sweep.FirstSeed) {
    return bad("--seeds A..B needs A no larger than B.");
  }
  if (sweep.LastSeed - sweep.FirstSeed >= 1'000'000) {
    return bad("--seeds A..B may span at most 1000000 seeds.");
  }
  for (std::size_t a = 0; a < sweep.Axes.size(); ++a) {
    const SweepAxis& axis = sweep.Axes[a];
    if (axis.Values.empty()) return bad("--sweep " + axis.Name + " has no values.");
    // A setting swept twice would run with its last axis's value only, while the
    // summary named the other axis's values too.
    for (std::size_t b = 0; b < a; ++b) {
      if (sweep.Axes[b].Name == axis.Name) {
        return bad("--sweep " + axis.Name + " is given more than once: give all its values " +
                   "in one --sweep " + axis.Name + "=v1,v2,...");
      }
    }
    for (const std::string& value : axis.Values) {
      GlobalSettings scratch;
      // The worker length's limit depends on the grid; the runs' own checks see it.
      if (axis.Name == "AntSizeMM") continue;
      if (auto refusal = ApplyNamedSetting(scratch, axis.Name, value, 30)) {
        return bad("--sweep " + axis.Name + "=" + value + ": " + *refusal);
      }
    }
  }
  const int64_t count = RunCount(sweep);
  if (sweep.Index && (*sweep.Index < 0 || *sweep.Index >= count)) {
    return bad("--index " + std::to_string(*sweep.Index) + ": the sweep's runs are numbered 0 to " +
               std::to_string(count - 1) + ".");
  }
  std::error_code error;
  std::filesystem::create_directories(sweep.OutDir, error);
  if (std::string refused = storage::FolderWritable(sweep.OutDir); !refused.empty()) {
    return bad("The output folder cannot be written. " + refused);
  }

  const int64_t first = sweep.Index.value_or(0);
  const int64_t last = sweep.Index ? *sweep.Index : count - 1;
  const int64_t total = last - first + 1;
  // Every run is checked before any starts, so that a refused world file or setting
  // is told at once and not after an hour of the others.
  {
    PreparedRun scratch;
    RunPlan plan = RunOf(sweep, first);
    plan.StatsPath.clear();
    plan.SavePath.clear();
    plan.PictureDir.clear();
    Outcome checked = PrepareRun(plan, scratch);
    if (!checked.Ok()) return checked;
    // Every run has the first run's grid, so each swept worker length is measured
    // against it here, and not only when its run comes.
    for (const SweepAxis& axis : sweep.Axes) {
      if (axis.Name != "AntSizeMM") continue;
      for (const std::string& value : axis.Values) {
        GlobalSettings settings = scratch.world.Settings;
        if (auto refusal = ApplyNamedSetting(settings, axis.Name, value, scratch.world.GridX)) {
          return bad("--sweep " + axis.Name + "=" + value + ": " + *refusal);
        }
      }
    }
  }

  std::vector<std::string> rows(static_cast<std::size_t>(total));
  std::vector<Outcome> outcomes(static_cast<std::size_t>(total));
  std::atomic<int64_t> next{0};
  std::atomic<int64_t> done{0};
  std::mutex progressLock;
  const auto worker = [&] {
    std::unique_ptr<PictureMaker> maker;
    if (!sweep.Base.PictureDir.empty() && pictures) maker = pictures();
    for (int64_t slot = next++; slot < total && !StopRequested(); slot = next++) {
      const int64_t index = first + slot;
      Outcome& outcome = outcomes[static_cast<std::size_t>(slot)];
      const RunPlan plan = RunOf(sweep, index);
      std::error_code made;
      std::filesystem::create_directories(RunFolder(sweep, index), made);
      PreparedRun run;
      outcome = PrepareRun(plan, run);
      FinalFigures figures;
      if (outcome.Ok()) outcome = ExecuteRun(plan, run, maker.get(), nullptr, &figures);
      if (outcome.Ok()) {
        std::string& row = rows[static_cast<std::size_t>(slot)];
        row = SummaryRow(sweep, index, figures);
        // A run alone (a cluster's job) keeps its summary row in its folder, to be
        // gathered with the others' afterwards; a whole sweep writes them together.
        if (sweep.Index) {
          const std::string failed = storage::WriteReplacingFile(
              RunFolder(sweep, index) + "/summary.csv", SummaryHeader(sweep) + row);
          if (!failed.empty()) outcome = {kExitFailed, failed};
        }
      }
      const int64_t finished = ++done;
      if (progress != nullptr) {
        const std::lock_guard<std::mutex> lock(progressLock);
        progress->RunFinished(finished, total);
      }
    }
  };
  const int threads = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(sweep.Jobs, total)));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();

  // Stopped: the runs that finished keep their folders; no summary claims the rest.
  if (StopRequested()) {
    return {kExitStopped, "Stopped before every run had finished; no summary was written."};
  }

  for (std::size_t slot = 0; slot < outcomes.size(); ++slot) {
    if (!outcomes[slot].Ok()) {
      Outcome failed = outcomes[slot];
      failed.Message =
          "Run " + std::to_string(first + static_cast<int64_t>(slot)) + ": " + failed.Message;
      return failed;
    }
  }
  // A single run of a sweep (a cluster's job) writes only its own folder.
  if (sweep.Index) return {};
  std::string summary = SummaryHeader(sweep);
  for (const std::string& row : rows) summary += row;
  if (std::string failed = storage::WriteReplacingFile(sweep.OutDir + "/summary.csv", summary);
      !failed.empty()) {
    return {kExitFailed, failed};
  }
  return {};
}

}  // namespace ants::experiments
