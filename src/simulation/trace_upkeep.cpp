#include "simulation/trace_upkeep.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "simulation/numbers.h"
#include "simulation/vector_state.h"
#include "simulation/worker_pool.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// The pass on several threads splits the walk into runs of this many words of
// marks (64 cells each), taken by the threads one after another: small enough that
// the threads share the work evenly wherever the traces lie, large enough that the
// hand-overs cost little. A grid of one run stays on one thread.
constexpr std::size_t kWordsPerRun = 256;
constexpr int kMostRuns = 512;

// The colours of the whole-numbered traces, which are nearly all of them (traces
// are laid and fade by whole units): a lookup instead of six divisions and three
// roundings per cell. Each entry is OdorColourOf itself, so a colour from the table
// is the colour computed. Kept per thread between passes, for the strengths it was
// made for.
class TraceColours {
 public:
  // Strengths whose range is wider than this are left to OdorColourOf.
  static constexpr int kMostEntries = 4096;

  void Prepare(int16_t foodStrength, int16_t nestStrength) {
    if (prepared_ && foodStrength == food_ && nestStrength == nest_) return;
    prepared_ = true;
    food_ = foodStrength;
    nest_ = nestStrength;
    lowest_ = -static_cast<int>(nestStrength);
    highest_ = lowest_ - 1;  // no entries
    colours_.clear();
    const int entries = static_cast<int>(foodStrength) - lowest_ + 1;
    if (entries < 1 || entries > kMostEntries) return;
    highest_ = foodStrength;
    colours_.resize(static_cast<std::size_t>(entries));
    for (int odor = lowest_; odor <= highest_; ++odor) {
      colours_[static_cast<std::size_t>(odor - lowest_)] =
          OdorColourOf(odor, foodStrength, nestStrength);
    }
  }

  double Of(double odor) const {
    // Any whole trace between the strengths, of either sign of zero: -0 and 0 give
    // one colour. Fractions and anything outside (not a number included) are
    // computed.
    if (odor >= lowest_ && odor <= highest_) {
      const int whole = static_cast<int>(odor);
      if (whole == odor) return colours_[static_cast<std::size_t>(whole - lowest_)];
    }
    return OdorColourOf(odor, food_, nest_);
  }

 private:
  bool prepared_ = false;
  int16_t food_ = 0;
  int16_t nest_ = 0;
  int lowest_ = 0;   // the trace of the first entry
  int highest_ = 0;  // of the last; below lowest_ when there are none
  std::vector<double> colours_;
};

// What every cell's upkeep reads of the world, fixed for the pass.
struct PassFacts {
  const World* Owner = nullptr;
  double FoodStrength = 0.0;
  double NestStrength = 0.0;
  bool Running = false;
  const TraceColours* Colours = nullptr;
};

// The cell's upkeep up to its drawing: a brick clears its trace, and a trace or ants
// make the cell one to draw, its trace clamped and coloured. Returns whether to draw.
inline bool ClampAndColour(const PassFacts& facts, int column, int row, TerrainCell& cell) {
  if (cell.ObjectCount > 0 && CellHasObject(*facts.Owner, kPlasterBrick, column, row)) {
    cell.Odor = 0.0;
    cell.OdorCode = OdorCodeValue::NoColony();
  }
  if (cell.Odor == 0.0 && cell.AntCount == 0) return false;
  if (cell.Odor > facts.FoodStrength) cell.Odor = facts.FoodStrength;
  if (cell.Odor < -facts.NestStrength) cell.Odor = -facts.NestStrength;
  // A paused world's colours come out as they were: leaving them unwritten leaves
  // those cells' memory clean.
  const double colour = facts.Colours->Of(cell.Odor);
  if (std::bit_cast<uint64_t>(colour) != std::bit_cast<uint64_t>(cell.OdorColour)) {
    cell.OdorColour = colour;
  }
  return true;
}

// The rest after the drawing: the trace fades while running, and an odourless cell
// gets the no-colony code. Returns whether the cell still has a trace.
inline bool FadeAndClearCode(const PassFacts& facts, TerrainCell& cell) {
  // Fading moves by whole units, so a trace of 0.5 swings to -0.5 and back. A cell
  // not drawn has no trace, and nothing fades.
  if (facts.Running) {
    if (cell.Odor > 0.0) {
      cell.Odor -= 1.0;
    } else if (cell.Odor < 0.0) {
      cell.Odor += 1.0;
    }
  }
  if (cell.Odor == 0.0) {
    if (!cell.OdorCode.IsNoColony()) cell.OdorCode = OdorCodeValue::NoColony();
    return false;
  }
  return true;
}

constexpr std::size_t kCacheLine = 64;
constexpr uint32_t kNoCell = ~uint32_t{0};

// One run of the walk on several threads, and how far it has come. The stage is
// watched by one thread while another fills the list: on lines of their own, or
// every cell added would take the line from the watcher.
struct Run {
  enum Stage : int { Waiting, Coloured, Drawn };
  alignas(kCacheLine) std::atomic<int> Reached{Waiting};
  alignas(kCacheLine) std::vector<CellLook> ToDraw;  // in the walk's order
  int32_t TraceCells = 0;
  uint32_t LastToDraw = kNoCell;  // the last cell the drawing would have had
};

// The runs of the pass, kept per thread between passes so that the lists' room is
// made once. 64 KB: made only for the threads that run a pass on several threads.
struct Runs {
  std::array<Run, kMostRuns> Each;
  alignas(kCacheLine) std::atomic<int> NextToColour{0};
  alignas(kCacheLine) std::atomic<int> NextToFade{0};
};

int RunsOf(const TerrainGrid& grid) {
  const std::size_t cells =
      (static_cast<std::size_t>(grid.Width()) + 2) * (static_cast<std::size_t>(grid.Height()) + 2);
  return static_cast<int>(std::clamp<std::size_t>(cells / 64 / kWordsPerRun, 1, kMostRuns));
}

}  // namespace

double OdorColourOf(double odor, double foodTraceStrength, double nestTraceStrength) {
  double red, green, blue;
  if (odor > 0.0) {
    red = odor * -69.0 / foodTraceStrength + 185.0;
    green = odor * -32.0 / foodTraceStrength + 200.0;
    blue = odor * -29.0 / foodTraceStrength + 145.0;
  } else {
    red = odor * -61.0 / -nestTraceStrength + 200.0;
    green = odor * -43.0 / -nestTraceStrength + 172.0;
    blue = odor * -42.0 / -nestTraceStrength + 145.0;
  }
  return Rgb(RoundToInt32(red), RoundToInt32(green), RoundToInt32(blue));
}

int CellPassParts(const TerrainGrid& grid, int threads) {
  return std::min(RunsOf(grid), std::clamp(threads, 1, kMostThreads));
}

void CellPass(World& world, TickDrawing* drawing, int threads) {
  thread_local TraceColours colours;
  colours.Prepare(world.Settings.FoodTraceStrength, world.Settings.NestTraceStrength);
  PassFacts facts;
  facts.Owner = &world;
  facts.FoodStrength = world.Settings.FoodTraceStrength;
  facts.NestStrength = world.Settings.NestTraceStrength;
  facts.Running = world.Running;
  facts.Colours = &colours;
  TerrainGrid& grid = world.Grid;
  const int parts = CellPassParts(grid, threads);
  // A drawing that wants only the last cell is given it after the pass, which runs
  // as if undrawn meanwhile: with the traces hidden, calling the drawing for each of
  // a large world's million cells was most of the pass.
  TickDrawing* const lastCellDrawing =
      drawing != nullptr && !drawing->WantsEveryCell(world) ? drawing : nullptr;
  if (lastCellDrawing != nullptr) drawing = nullptr;
  const auto drawLastCell = [&](uint32_t cell) {
    if (lastCellDrawing == nullptr || cell == kNoCell) return;
    lastCellDrawing->DrawCell(world, static_cast<int>(cell >> 16), static_cast<int>(cell & 0xFFFF));
    ClearUpperVectorState();
  };

  // Only the marked cells: on every other cell the pass has nothing to do. The
  // marked cells come in the order of the whole walk, so the drawing sees the same
  // cells in the same order.
  if (parts == 1) {
    int32_t traceCells = 0;
    uint32_t lastToDraw = kNoCell;
    grid.VisitMarked([&](int column, int row, TerrainCell& cell) {
      if (ClampAndColour(facts, column, row, cell)) {
        if (drawing != nullptr) {
          drawing->DrawCellLook(world, CellLook::Of(column, row, cell));
          ClearUpperVectorState();
        }
        lastToDraw = static_cast<uint32_t>(column) << 16 | static_cast<uint32_t>(row);
      }
      traceCells += FadeAndClearCode(facts, cell) ? 1 : 0;
      return TerrainGrid::NeedsCellPass(cell);
    });
    world.TraceCells = traceCells;
    drawLastCell(lastToDraw);
    return;
  }

  // The parts run on other threads, which must all use this thread's runs.
  thread_local std::unique_ptr<Runs> callerRuns;
  if (callerRuns == nullptr) callerRuns = std::make_unique<Runs>();
  Runs& runs = *callerRuns;
  const int count = RunsOf(grid);
  runs.NextToColour.store(0, std::memory_order_relaxed);
  runs.NextToFade.store(0, std::memory_order_relaxed);
  for (int k = 0; k < count; ++k) {
    Run& run = runs.Each[static_cast<std::size_t>(k)];
    run.Reached.store(Run::Waiting, std::memory_order_relaxed);
    run.LastToDraw = kNoCell;
  }
  const auto whole = [&](int k) {
    int32_t found = 0;
    uint32_t lastToDraw = kNoCell;
    grid.VisitMarkedPart(k, count, [&](int column, int row, TerrainCell& cell) {
      if (ClampAndColour(facts, column, row, cell)) {
        lastToDraw = static_cast<uint32_t>(column) << 16 | static_cast<uint32_t>(row);
      }
      found += FadeAndClearCode(facts, cell) ? 1 : 0;
      return TerrainGrid::NeedsCellPass(cell);
    });
    Run& run = runs.Each[static_cast<std::size_t>(k)];
    run.TraceCells = found;
    run.LastToDraw = lastToDraw;
  };
  // With a drawing, the drawing comes between a cell's clamping and its fading, one
  // cell at a time on this thread: the threads clamp and colour run after run, this
  // thread draws the runs in order as they are ready, and the threads fade the runs
  // drawn.
  // A drawing that reads only the looks lets each cell fade as soon as its look is
  // taken: one visit a cell, and no fading after the drawing.
  const bool fadeAtOnce = drawing != nullptr && drawing->ReadsOnlyCellLooks();
  bool runsTaken = false;
  if (drawing != nullptr) {
    runsTaken = drawing->TakesCellRuns(world, parts);
    ClearUpperVectorState();
  }
  const auto colour = [&](int k, int part) {
    Run& run = runs.Each[static_cast<std::size_t>(k)];
    run.ToDraw.clear();
    if (fadeAtOnce) {
      int32_t found = 0;
      grid.VisitMarkedPart(k, count, [&](int column, int row, TerrainCell& cell) {
        if (ClampAndColour(facts, column, row, cell)) {
          run.ToDraw.push_back(CellLook::Of(column, row, cell));
        }
        found += FadeAndClearCode(facts, cell) ? 1 : 0;
        return TerrainGrid::NeedsCellPass(cell);
      });
      run.TraceCells = found;
    } else {
      grid.VisitMarkedPart(k, count, [&](int column, int row, TerrainCell& cell) {
        if (ClampAndColour(facts, column, row, cell)) {
          run.ToDraw.push_back(CellLook::Of(column, row, cell));
        }
        return true;
      });
    }
    if (runsTaken) {
      drawing->CellRunTaken(world, part, k, run.ToDraw.data(), run.ToDraw.size());
      ClearUpperVectorState();
    }
    run.Reached.store(Run::Coloured, std::memory_order_release);
  };
  const auto fade = [&](int k) {
    Run& run = runs.Each[static_cast<std::size_t>(k)];
    while (run.Reached.load(std::memory_order_acquire) != Run::Drawn) std::this_thread::yield();
    int32_t found = 0;
    grid.VisitMarkedPart(k, count, [&](int, int, TerrainCell& cell) {
      found += FadeAndClearCode(facts, cell) ? 1 : 0;
      return TerrainGrid::NeedsCellPass(cell);
    });
    run.TraceCells = found;
  };
  RunParts(parts, [&](int part) {
    if (drawing == nullptr) {
      for (int k = runs.NextToColour.fetch_add(1); k < count; k = runs.NextToColour.fetch_add(1)) {
        whole(k);
      }
      return;
    }
    if (part == 0) {
      for (int k = 0; k < count; ++k) {
        Run& run = runs.Each[static_cast<std::size_t>(k)];
        // Waiting for a run another thread colours, this one colours the next.
        while (run.Reached.load(std::memory_order_acquire) == Run::Waiting) {
          const int next = runs.NextToColour.fetch_add(1);
          if (next < count) {
            colour(next, part);
          } else {
            std::this_thread::yield();
          }
        }
        drawing->DrawCellLooks(world, run.ToDraw.data(), run.ToDraw.size());
        ClearUpperVectorState();
        run.Reached.store(Run::Drawn, std::memory_order_release);
      }
    } else {
      for (int k = runs.NextToColour.fetch_add(1); k < count; k = runs.NextToColour.fetch_add(1)) {
        colour(k, part);
      }
    }
    if (fadeAtOnce) return;
    for (int k = runs.NextToFade.fetch_add(1); k < count; k = runs.NextToFade.fetch_add(1)) {
      fade(k);
    }
  });
  if (runsTaken) {
    drawing->CellRunsDone(world);
    ClearUpperVectorState();
  }
  int32_t total = 0;
  uint32_t lastToDraw = kNoCell;
  for (int k = 0; k < count; ++k) {
    const Run& run = runs.Each[static_cast<std::size_t>(k)];
    total += run.TraceCells;
    if (run.LastToDraw != kNoCell) lastToDraw = run.LastToDraw;
  }
  world.TraceCells = total;
  drawLastCell(lastToDraw);
}

}  // namespace ants
