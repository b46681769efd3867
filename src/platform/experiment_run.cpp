/*
 * Carries one run from a plan to its output files in two stages. PrepareRun builds the starting
 * world, seeds the random source and checks every output's place. ExecuteRun then ticks that world
 * and writes statistics, pictures and the final world. It must follow a successful PrepareRun on
 * the same PreparedRun, because both work on its world and random source. A process-wide stop flag
 * is read before each tick, and failures travel back as an Outcome with an exit code and a
 * message.
 */
#include "platform/experiment_run.h"

#include <atomic>
#include <filesystem>

#include "editing/nest_tool.h"
#include "simulation/numbers.h"
#include "simulation/run_speed.h"
#include "simulation/tick_hooks.h"
#include "simulation/world_creation.h"
#include "storage/replacing_file.h"
#include "storage/world_file.h"
#include "views/colony_statistics.h"
#include "views/statistics_csv.h"
#include "windows/named_settings.h"

namespace ants::experiments {

namespace {

// One flag serves every run in the process, on whichever thread it ticks. It must be lock-free: a
// signal handler that interrupted a lock's holder could wait on that lock for ever.
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

Outcome BadInput(std::string message) {
  return {kExitBadInput, std::move(message)};
}

// A file the run will write: its folder must take new files, and it is no folder.
std::string CheckOutputFile(const std::string& path, const char* what) {
  std::error_code error;
  // With the error_code overload, a path that does not exist or cannot be examined gives false
  // instead of throwing, and the check goes on to its folder.
  if (std::filesystem::is_directory(path, error)) {
    return std::string("The ") + what + " \"" + path + "\" is a folder.";
  }
  if (std::string refused = storage::FolderWritable(storage::FolderOf(path)); !refused.empty()) {
    return std::string("The ") + what + " cannot be written. " + refused;
  }
  return {};
}

// The grid's width as the New command will read it, for the worker length's limit.
int GridColumnsOf(const std::string& widthText) {
  // The 30 is a stand-by that lets the settings be checked; no grid is made from it. The range
  // test comes before the cast because converting a double too large for int is undefined.
  if (!IsNumeric(widthText)) return 30;
  const double columns = RoundHalfEven(NumericValue(widthText));
  if (columns < kGridSideMin || columns > kGridSideMax) return 30;  // New refuses it
  return static_cast<int>(columns);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The command line takes each side of --grid as plain digits from 1. The New dialog's
// leniencies (a width of 0 for the usual 20 x 20, "3.5", "1e1", spaces, a sign) would
// make a grid other than the one asked for without a word. A side that is no number
// at all is left to New, which names it.
std::optional<std::string> GridTextRefusal(const std::string& text,
                                           const std::pair<std::string, std::string>& sides) {
  for (const std::string* side : {&sides.first, &sides.second}) {
    if (IsNumeric(*side) && !AllDigits(*side)) {
      return "--grid \"" + text + "\" is not columns x rows, such as 30x30. " + GridSizeMessage();
    }
  }
  // Counts "0" and "00" alike. An empty side, as in "x5", is not all digits, so it passes here and
  // goes on to New.
  const auto zero = [](const std::string& side) {
    return AllDigits(side) && side.find_first_not_of('0') == std::string::npos;
  };
  if (zero(sides.first) || zero(sides.second)) {
    return "--grid " + text + ": A grid of " + sides.first + " x " + sides.second +
           " cells cannot be made. " + GridSizeMessage();
  }
  return std::nullopt;
}

// Works in list order and stops at the first refusal, leaving earlier settings applied, so the
// caller must give up the run. RunOf relies on the order: it appends swept values last so that
// they override fixed ones.
std::optional<std::string> ApplySettings(const RunPlan& plan, GlobalSettings& settings,
                                         int columns) {
  for (const auto& [name, value] : plan.Settings) {
    if (auto refusal = ApplyNamedSetting(settings, name, value, columns)) {
      return "--set " + name + "=" + value + ": " + *refusal;
    }
  }
  return std::nullopt;
}

// The population's pause does not stop a headless run: nobody is there to press Play.
class PlayThrough final : public TickNotices {
 public:
  void PopulationLimitReached(World& /*world*/) override {}
};

// Statistics rows every `every` ticks, streamed to a file that appears when complete.
class StatisticsWriter final : public StepObserver {
 public:
  // Keeps a reference, so the file must outlive the writer. The extra 4096 bytes leave room for
  // the row that carries the buffer past kFlushAt, usually without a reallocation.
  StatisticsWriter(storage::ReplacingFile& file, int64_t every) : file_(file), every_(every) {
    buffer_.reserve(kFlushAt + 4096);
  }

  void AfterRunningTick(const World& world) override {
    // Every tick is sampled, though only multiples of every_ give a row: with every_ at 100, a run
    // of 250 ticks has rows for ticks 100 and 200.
    statistics_.Sample(world);
    ++tick_;
    if (tick_ % every_ != 0) return;
    if (!table_) {
      table_.emplace(statistics_);
      buffer_ += table_->Header();
    }
    // The last sample is the one just taken for this tick.
    table_->AppendRow(statistics_, statistics_.WorldSamples().Size() - 1, buffer_);
    if (buffer_.size() >= kFlushAt) Flush();
  }

  // The buffer is emptied whether or not the write succeeded, so no row is handed to the file
  // twice.
  bool Flush() {
    const bool written = file_.Write(buffer_);
    buffer_.clear();
    return written;
  }

  // The rest of the rows; a run that ended before its first row still names the
  // columns, from the world as it stands.
  bool Finish(const World& world) {
    // No table means no row came due. With 5 ticks and every_ at 10 the samples exist and only the
    // header is added; with 0 ticks the world is sampled here first.
    if (!table_) {
      if (statistics_.WorldSamples().Size() == 0) statistics_.Sample(world);
      table_.emplace(statistics_);
      buffer_ += table_->Header();
    }
    return Flush();
  }

  const ColonyStatistics& Statistics() const { return statistics_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  storage::ReplacingFile& file_;
  int64_t every_;
  int64_t tick_ = 0;
  ColonyStatistics statistics_;
  std::optional<StatisticsTable> table_;
  std::string buffer_;
};

// Takes a fresh sample of the final world, so the figures are there even when the plan asks for no
// statistics file.
FinalFigures FiguresOf(const World& world, int64_t ticks) {
  ColonyStatistics statistics;
  statistics.Sample(world);
  const WorldSample& sample = statistics.WorldSamples().At(0);
  FinalFigures figures;
  figures.Ticks = ticks;
  figures.Population = sample.Population;
  figures.Colonies = world.NestCount;
  figures.TerrainFood = sample.TerrainFood;
  figures.CarriedFood = sample.CarriedFood;
  for (int k = 0; k < world.NestCount; ++k) figures.FoodStock += world.Nests[k].FoodStock;
  figures.FoodSources = sample.FoodSources;
  figures.TraceCells = sample.TraceCells;
  return figures;
}

}  // namespace

// "30x20" gives "30" and "20", while "3x3x3" gives nothing. Either half may come back empty or not
// a number; PrepareRun has them checked afterwards.
std::optional<std::pair<std::string, std::string>> SplitGrid(const std::string& text) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos || text.find_first_of("xX", cross + 1) != std::string::npos) {
    return std::nullopt;
  }
  return std::pair{text.substr(0, cross), text.substr(cross + 1)};
}

std::string PictureName(const std::string& folder, int64_t tick, int64_t lastTick) {
  std::string number = std::to_string(tick);
  // The width comes from the last tick, so that sorting by name sorts by tick: tick 50 of 2000
  // becomes tick-0050.png.
  const std::size_t digits = std::to_string(lastTick).size();
  if (number.size() < digits) number.insert(0, digits - number.size(), '0');
  return folder + "/tick-" + number + ".png";
}

void RequestStop(bool stop) {
  // Relaxed order is enough because the flag announces no other data; a run only has to notice it
  // at some later tick.
  stopRequested.store(stop, std::memory_order_relaxed);
}

bool StopRequested() {
  return stopRequested.load(std::memory_order_relaxed);
}

// Returns at the first refusal and may leave `run` half built, so pass a fresh one and drop it
// after a failure.
Outcome PrepareRun(const RunPlan& plan, PreparedRun& run) {
  World& world = run.world;
  if (plan.Ticks < 0) return BadInput("--ticks must be a whole number of 0 or more.");
  if (plan.Every < 1) return BadInput("--every must be a whole number of 1 or more.");
  if (!plan.PictureDir.empty() && (plan.PictureSize < 16 || plan.PictureSize > 8192)) {
    return BadInput("--png-size must be a whole number of pixels from 16 to 8192.");
  }

  if (!plan.WorldFile.empty()) {
    storage::WorldDocument document;
    if (std::string refused = storage::OpenWorldFile(plan.WorldFile, document); !refused.empty()) {
      return BadInput(refused);
    }
    world = std::move(document.world);
    // Applied after the world is loaded, so that --set overrides the file's own settings.
    if (auto refusal = ApplySettings(plan, world.Settings, world.GridX)) return BadInput(*refusal);
    // A seed in the plan wins over the file's. Without one, a seeded file resumes its random
    // sequence from the stored state rather than from its beginning.
    if (plan.Seed) {
      run.random.UseSeed(plan.Seed);
      world.RandomSeed = plan.Seed;
    } else if (document.random && document.random->Seeded) {
      run.random.Continue(document.random->Seed, document.random->State);
    }
  } else {
    const auto sides = SplitGrid(plan.GridText);
    if (!sides) {
      return BadInput("--grid \"" + plan.GridText + "\" is not columns x rows, such as 30x30. " +
                      GridSizeMessage());
    }
    if (auto refusal = GridTextRefusal(plan.GridText, *sides)) return BadInput(*refusal);
    // The order matters: startup values, then the plan's settings over them, then CreateWorld,
    // whose inputs take the worker length and life span from those settings.
    LoadStartupState(world);
    if (auto refusal = ApplySettings(plan, world.Settings, GridColumnsOf(sides->first))) {
      return BadInput(*refusal);
    }
    NewWorldInputs inputs;
    inputs.GridDimXText = sides->first;
    inputs.GridDimYText = sides->second;
    inputs.AntSizeText = NumberText(world.Settings.AntSizeMM);
    inputs.LifeSpanSlider = world.Settings.LifeSpan;
    // Seeded before CreateWorld, which is handed this source, so that whatever it draws already
    // follows the plan's seed.
    run.random.UseSeed(plan.Seed);
    world.RandomSeed = plan.Seed;
    const NewWorldResult created = CreateWorld(world, inputs, run.random);
    if (!created.Created) return BadInput("--grid " + plan.GridText + ": " + created.Message);
  }

  for (const auto& [column, row] : plan.Nests) {
    const std::string cell = std::to_string(column) + "," + std::to_string(row);
    if (!world.Grid.IsInterior(column, row)) {
      return BadInput("--nest " + cell + ": the grid's cells run from 1,1 to " +
                      std::to_string(world.GridX) + "," + std::to_string(world.GridY) + ".");
    }
    // Covers nests from the world file and those founded earlier in this loop, so a repeated
    // --nest 5,5 is refused here and never reaches the toggle.
    for (int k = 0; k < world.NestCount; ++k) {
      if (world.Nests[k].CellX == column && world.Nests[k].CellY == row) {
        return BadInput("--nest " + cell + ": a nest stands on that cell already.");
      }
    }
    // The nest tool works on the current cell, so the cell is moved there first; it stays on the
    // last nest afterwards.
    world.CurCellX = static_cast<int16_t>(column);
    world.CurCellY = static_cast<int16_t>(row);
    const NestFounding founding = ToggleNestAtCurrentCell(world, run.random);
    if (founding != NestFounding::Founded) {
      return BadInput("--nest " + cell + ": " + NestFoundingMessage(founding));
    }
  }

  // Outputs are checked before the first tick, so that a long run does not end with nowhere to
  // write. RunSweep's trial call clears these paths and so touches no output folder.
  if (!plan.StatsPath.empty()) {
    if (std::string refused = CheckOutputFile(plan.StatsPath, "statistics file");
        !refused.empty()) {
      return BadInput(refused);
    }
  }
  if (!plan.SavePath.empty()) {
    if (std::string refused = CheckOutputFile(plan.SavePath, "world file"); !refused.empty()) {
      return BadInput(refused);
    }
  }
  if (!plan.PictureDir.empty()) {
    std::error_code error;
    // The error is not read: if the folder could not be made, FolderWritable reports it next.
    std::filesystem::create_directories(plan.PictureDir, error);
    if (std::string refused = storage::FolderWritable(plan.PictureDir); !refused.empty()) {
      return BadInput("The picture folder cannot be written. " + refused);
    }
  }
  return {};
}

Outcome ExecuteRun(const RunPlan& plan, PreparedRun& run, PictureMaker* pictures,
                   RunProgress* progress, FinalFigures* figures) {
  World& world = run.world;
  if (!plan.PictureDir.empty() && pictures == nullptr) {
    return {kExitFailed, "No pictures can be drawn here."};
  }

  // Declared before the writer that refers to it, and so destroyed after it. The new statistics
  // take the file's place only at Commit, which the early returns below do not reach.
  storage::ReplacingFile statsFile;
  std::optional<StatisticsWriter> statistics;
  if (!plan.StatsPath.empty()) {
    if (std::string refused = statsFile.Open(plan.StatsPath); !refused.empty()) {
      return BadInput(refused);
    }
    statistics.emplace(statsFile, plan.Every);
  }

  PlayThrough playThrough;
  TickHooks hooks;
  hooks.Notices = &playThrough;
  // Set for every run because a world saved below is stored with Running off.
  world.TimerEnabled = true;
  world.Running = true;
  for (int64_t tick = 1; tick <= plan.Ticks; ++tick) {
    // Looked at only between ticks: a request made during the last tick comes too late, and the
    // outputs are still written.
    if (StopRequested()) {
      return {kExitStopped, "Stopped before tick " + std::to_string(tick) + " of " +
                                std::to_string(plan.Ticks) + "; the run wrote no file."};
    }
    RunTimerTick(world, run.random, hooks, 1, nullptr,
                 statistics ? &*statistics : static_cast<StepObserver*>(nullptr));
    if (!plan.PictureDir.empty() && tick % plan.Every == 0) {
      // A picture shows the traces, whatever the world's own view showed: the flag
      // is the drawing's alone, the simulation never reads it.
      const int16_t showOdor = world.ShowOdor;
      world.ShowOdor = 1;
      std::string failed = pictures->Write(world, PictureName(plan.PictureDir, tick, plan.Ticks));
      // Restored before the failure check, so that later ticks and the saved world have the
      // world's own value again.
      world.ShowOdor = showOdor;
      if (!failed.empty()) return {kExitFailed, failed};
    }
    if (progress != nullptr) progress->Ticked(tick, plan.Ticks);
  }
  // Saved as the window leaves a world it runs: paused until Play.
  world.Running = false;

  if (statistics) {
    // When the last write fails, Commit is called for its text, which becomes the message.
    if (!statistics->Finish(world)) return {kExitFailed, statsFile.Commit()};
    if (std::string failed = statsFile.Commit(); !failed.empty()) return {kExitFailed, failed};
  }
  if (!plan.SavePath.empty()) {
    // The state after the last tick goes into the file, so that a later run without --seed can
    // continue the sequence. For an unseeded source the 0 is a filler: PrepareRun looks at Seeded
    // first.
    storage::RandomState random;
    random.Seeded = run.random.Seeded();
    random.Seed = run.random.Seed().value_or(0);
    random.State = run.random.State();
    if (std::string failed = storage::SaveWorldFile(plan.SavePath, world, random);
        !failed.empty()) {
      return {kExitFailed, failed};
    }
  }
  // Filled only when every output succeeded; after a stop or a failure the caller's figures are
  // untouched.
  if (figures != nullptr) *figures = FiguresOf(world, plan.Ticks);
  return {};
}

}  // namespace ants::experiments
