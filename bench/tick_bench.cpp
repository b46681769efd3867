// The tick benchmark: the real tick, headless, from a fixed seed, on the scenarios
// of bench_worlds.cpp, simulation only and drawn into the Qt canvases; then the
// creation of a world on the largest grid. One JSON line per scenario on stdout.
//
// Every scenario runs in a child process of its own, pinned to as many processors
// as the tick has threads, so that its peak resident size is its own. Times are
// medians over all runs of the measured window, every run from the same state: of
// per-tick thread processor times when the tick has one thread, of wall times when
// it has more (the `clock` field says which; the wall-time medians are printed too).
//
//   velloran-bench [--scenario NAME]... [--threads N]... [--skip-drawn] [--skip-literal]
//                  [--paused-drawn-only]
//   NAME: default, 2000, 32767, 2048, create (all five when none is given).
//   N: the tick's threads, one line per count (1 and 4 when none is given); a machine with
//   fewer processors runs with all it has, and the `threads` field says so. The skip
//   options leave a part out, to profile the others alone; --paused-drawn-only measures
//   the paused drawn window alone (the other figures are then 0).

#include <sched.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_worlds.h"
#include "json_line.h"
#include "platform/qt_canvas.h"
#include "simulation/colony_upkeep.h"
#include "simulation/food_phase.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/tick_code.h"
#include "simulation/vector_state.h"
#include "simulation/world_creation.h"
#include "views/drawing_passes.h"
#include "views/null_canvas.h"
#include "views/viewport.h"

namespace ants::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kSeed = 20261218;

// The design sizes of the views at 96 DPI: picTerreno(0) is 6720 x 6045 twips and
// picMapa(0) 2000 x 2000 twips, 15 twips to the pixel.
constexpr int kTerrainWidthPixels = 448;
constexpr int kTerrainHeightPixels = 403;
constexpr int kMinimapPixels = 133;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The processor time this thread has used, in milliseconds. The machine the figures
// come from is shared, so wall time also counts the time other processes took; the
// tick is single-threaded, and its thread's time is what the tick costs.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// VmHWM: the most this process has held resident, in megabytes.
double PeakResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    const std::size_t digits = line.find_first_of("0123456789");
    long kilobytes = 0;
    if (digits != std::string::npos) {
      std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
    }
    return static_cast<double>(kilobytes) / 1024.0;
  }
  return 0.0;
}

// The tick's thread count on this machine: the count asked for, or every processor
// this process may use when there are fewer.
int ThreadsAvailable(int requested) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 1;
  return std::max(1, std::min(requested, CPU_COUNT(&allowed)));
}

// Pins this process to `count` of its allowed processors, starting with the one it
// runs on.
void PinToProcessors(int count) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return;
  const int current = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  int chosen = 0;
  if (current >= 0 && CPU_ISSET(current, &allowed)) {
    CPU_SET(current, &set);
    ++chosen;
  }
  for (int processor = 0; processor < CPU_SETSIZE && chosen < count; ++processor) {
    if (!CPU_ISSET(processor, &allowed) || CPU_ISSET(processor, &set)) continue;
    CPU_SET(processor, &set);
    ++chosen;
  }
  if (chosen > 0) sched_setaffinity(0, sizeof(set), &set);
}

// The ant loop's thread time per ant stepped, one figure per tick that stepped any.
class AntLoopTimer final : public TickProbe {
 public:
  void AntLoopStarted() override { begin_ = ThreadMilliseconds(); }
  void AntLoopFinished(int antsStepped) override {
    if (antsStepped > 0) NsPerAnt.push_back((ThreadMilliseconds() - begin_) * 1e6 / antsStepped);
  }
  std::vector<double> NsPerAnt;

 private:
  double begin_ = 0.0;
};

// The population message when the count arrives at 2000 pauses the simulation, as
// the window's message does once acknowledged. The driver presses Play again before
// the next tick, as a user who wants the run to go on would; the only effect on the
// simulation is that no births run in the tick that paused.
class PauseCounter final : public TickNotices {
 public:
  void PopulationLimitReached(World& world) override {
    world.Running = !world.Running;
    ++Pauses;
  }
  int Pauses = 0;
};

struct Run {
  World State;
  SeededRandomSource Random{kSeed};
};

struct WindowStats {
  std::vector<double> TickMs;      // thread time
  std::vector<double> TickWallMs;  // wall time
  std::vector<double> AntStepNs;   // the ant loop's thread time per ant stepped
  int MinAnts = 1 << 30;
  int MaxAnts = 0;
  int Pauses = 0;
  int DirtyHooks = 0;  // from UpperStateProbe, on one more tick after the window
};

// One tick, running unless `paused`: Play is pressed again after a pause.
void TickOnce(Run& run, const TickHooks& hooks, bool paused = false) {
  run.State.Running = !paused;
  Tick(run.State, run.Random, hooks);
}

// The Qt canvases at their design sizes, zoom factor 1, the view centred on the
// world, traces shown and the information panel visible.
struct DrawnViews {
  QtCanvas Terrain{kTerrainUnitTwips};
  QtCanvas Minimap{kMinimapUnitTwips};

  DrawnViews() {
    Terrain.Resize(QSize(kTerrainWidthPixels, kTerrainHeightPixels), 1.0, 96.0);
    Terrain.FitScaleToImage();
    Minimap.Resize(QSize(kMinimapPixels, kMinimapPixels), 1.0, 96.0);
  }

  void Prepare(World& world) {
    world.ZoomX = world.ZoomY = 10.0;
    world.ShowOdor = 1;
    world.ShowAnts = 1;
    Minimap.SetScale(
        {world.MapScaleLeft, world.MapScaleTop, world.MapScaleWidth, world.MapScaleHeight});
    Terrain.SetFontSize(FontSizeForZoom(world.ZoomX));
    Terrain.SetFillStyle(FillStyle::Solid);
    Minimap.SetFillStyle(FillStyle::Solid);
  }
};

// Forwards every drawing pass and counts those entered with the vector registers'
// upper halves in use: the simulation's code just before ran with them so, and an
// in-use state makes each of its plain SSE instructions wait on a merge. The tick
// clears the state after each call into Qt; a count above 0 shows a call it missed.
class UpperStateProbe final : public TickDrawing {
 public:
  explicit UpperStateProbe(TickDrawing& drawing) : drawing_(drawing) {}
  void ClearViews(const World& world) override {
    Enter();
    drawing_.ClearViews(world);
  }
  void DrawCell(const World& world, int column, int row) override {
    Enter();
    drawing_.DrawCell(world, column, row);
  }
  void DrawCellLook(const World& world, const CellLook& look) override {
    Enter();
    drawing_.DrawCellLook(world, look);
  }
  bool ReadsOnlyCellLooks() const override { return drawing_.ReadsOnlyCellLooks(); }
  bool WantsEveryCell(const World& world) override { return drawing_.WantsEveryCell(world); }
  void DrawCellLooks(const World& world, const CellLook* looks, std::size_t count) override {
    Enter();
    drawing_.DrawCellLooks(world, looks, count);
  }
  bool TakesCellRuns(const World& world, int lanes) override {
    Enter();
    return drawing_.TakesCellRuns(world, lanes);
  }
  void CellRunTaken(const World& world, int lane, int run, const CellLook* looks,
                    std::size_t count) override {
    drawing_.CellRunTaken(world, lane, run, looks, count);
  }
  void CellRunsDone(const World& world) override {
    Enter();
    drawing_.CellRunsDone(world);
  }
  void DrawBricks(const World& world) override {
    Enter();
    drawing_.DrawBricks(world);
  }
  void DrawNests(const World& world) override {
    Enter();
    drawing_.DrawNests(world);
  }
  void DrawFood(const World& world) override {
    Enter();
    drawing_.DrawFood(world);
  }
  void DrawAnt(const World& world, int nest, int ant) override {
    Enter();
    drawing_.DrawAnt(world, nest, ant);
  }
  void DrawFrames(const World& world) override {
    Enter();
    drawing_.DrawFrames(world);
  }
  void DrawStatus(const World& world) override {
    Enter();
    drawing_.DrawStatus(world);
  }

  int Dirty = 0;  // -1 where the processor cannot tell

 private:
  void Enter() {
    const UpperVectorState state = CurrentUpperVectorState();
    if (state == UpperVectorState::Unknown) Dirty = -1;
    if (state == UpperVectorState::InUse && Dirty >= 0) ++Dirty;
  }
  TickDrawing& drawing_;
};

// One run of the window on `run` itself, its times added to `stats`.
void RunWindow(Run& run, const ScenarioSetup& setup, DrawnViews* views, int threads, bool paused,
               WindowStats& stats) {
  PauseCounter notices;
  AntLoopTimer antLoop;
  TickHooks hooks;
  hooks.Notices = &notices;
  hooks.Probe = &antLoop;
  hooks.Threads = threads;
  NullCanvas unusedTerrain;
  Viewport viewport(run.State, views != nullptr ? static_cast<Canvas&>(views->Terrain)
                                                : static_cast<Canvas&>(unusedTerrain));
  std::unique_ptr<TerrainPainter> painter;
  if (views != nullptr) {
    views->Prepare(run.State);
    viewport.SetScrollRanges();
    viewport.ScrollToPoint(run.State.MapScaleWidth / 2.0, run.State.MapScaleHeight / 2.0);
    viewport.ScrollHorizontally();
    viewport.ScrollVertically();
    painter = std::make_unique<TerrainPainter>(views->Terrain, views->Minimap, viewport);
    painter->SetPanelVisible(true);
    painter->SetThreads(threads);
    hooks.Drawing = painter.get();
  }
  for (int tick = 0; tick < setup.WindowTicks; ++tick) {
    stats.MinAnts = std::min<int>(stats.MinAnts, run.State.Population);
    stats.MaxAnts = std::max<int>(stats.MaxAnts, run.State.Population);
    const Clock::time_point begin = Clock::now();
    const double threadBegin = ThreadMilliseconds();
    TickOnce(run, hooks, paused);
    if (views != nullptr) {
      // What the window shows at the end of the tick: the finished images.
      views->Terrain.Image();
      views->Minimap.Image();
    }
    stats.TickMs.push_back(ThreadMilliseconds() - threadBegin);
    stats.TickWallMs.push_back(Milliseconds(Clock::now() - begin));
  }
  stats.Pauses += notices.Pauses;
  stats.AntStepNs.insert(stats.AntStepNs.end(), antLoop.NsPerAnt.begin(), antLoop.NsPerAnt.end());
  if (painter != nullptr) {
    UpperStateProbe probe(*painter);
    hooks.Drawing = &probe;
    hooks.Probe = nullptr;
    TickOnce(run, hooks, paused);
    stats.DirtyHooks = std::max(stats.DirtyHooks, probe.Dirty);
  }
}

// Runs the window `setup.Repeats` times from `start` with `threads` threads, timing
// each tick: simulation only when `views` is null (no drawing; the cell pass still
// keeps the traces), otherwise drawn into the Qt canvases. A paused window draws the
// same state every tick.
WindowStats MeasureWindow(const Run& start, const ScenarioSetup& setup, DrawnViews* views,
                          int threads, bool paused = false) {
  WindowStats stats;
  stats.TickMs.reserve(static_cast<std::size_t>(setup.Repeats) * setup.WindowTicks);
  stats.TickWallMs.reserve(stats.TickMs.capacity());
  for (int repeat = 0; repeat < setup.Repeats; ++repeat) {
    Run run = start;
    RunWindow(run, setup, views, threads, paused, stats);
  }
  return stats;
}

// What one world of the scenario holds resident, running and drawn, in megabytes.
// The timed parts keep a copy of the starting state beside the world they run, so
// the peak is started afresh once only `run` is left, and the window is run once
// more on it, drawn. Where the peak cannot be reset, the whole run's peak stands.
double FootprintMegabytes(Run& run, const ScenarioSetup& setup, int threads) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << '5';
  }
  WindowStats unused;
  DrawnViews views;
  RunWindow(run, setup, &views, threads, false, unused);
  return PeakResidentMegabytes();
}

// The fight and food phases of one tick, timed, in the tick's order (upkeep between
// them untimed), on a copy of `state` with the given form of the loops.
double PhaseMilliseconds(const Run& state, bool literal) {
  Run run = state;
  run.State.LiteralPhases = literal;
  run.State.Running = true;
  run.Random.Reseed();
  const double fightBegin = ThreadMilliseconds();
  FightPhase(run.State, run.Random);
  const double fight = ThreadMilliseconds() - fightBegin;
  UpkeepPhase(run.State, run.Random);
  const double foodBegin = ThreadMilliseconds();
  FoodPhase(run.State, run.Random, nullptr);
  return fight + ThreadMilliseconds() - foodBegin;
}

// Literal over indexed: both forms timed on the same states, spread over the window.
double LiteralOverIndexed(const Run& start, const ScenarioSetup& setup) {
  Run cursor = start;
  PauseCounter notices;
  TickHooks hooks;
  hooks.Notices = &notices;
  const int stride = std::max(1, setup.WindowTicks / std::max(1, setup.LiteralSamples));
  double literal = 0.0;
  double indexed = 0.0;
  for (int sample = 0; sample < setup.LiteralSamples; ++sample) {
    literal += PhaseMilliseconds(cursor, true);
    indexed += PhaseMilliseconds(cursor, false);
    for (int tick = 0; tick < stride; ++tick) TickOnce(cursor, hooks);
  }
  return indexed > 0.0 ? literal / indexed : 0.0;
}

// Enemies attacked in one fight phase: the ants turned red, counted on a copy.
int AttacksInOneTick(const Run& state) {
  Run run = state;
  for (Nest& nest : run.State.Nests) {
    for (Ant& ant : nest.Ants) ant.Colour = nest.Colour;
  }
  FightPhase(run.State, run.Random);
  int attacked = 0;
  for (const Nest& nest : run.State.Nests) {
    for (int i = 0; i < nest.AntCount; ++i) attacked += nest.Ants[i].Colour == Rgb(255, 0, 0);
  }
  return attacked;
}

// Parts left out for profiling one part alone.
struct Options {
  bool SkipDrawn = false;
  bool SkipLiteral = false;
  // Only the paused drawn window: the drawing's cost with nothing moving.
  bool PausedDrawnOnly = false;
};

// The figure of a window: the thread-time median on one thread, the wall-time median
// on more, where the thread time of the caller leaves the others' work out.
double TickFigure(const WindowStats& stats, int threads) {
  return threads == 1 ? Median(stats.TickMs) : Median(stats.TickWallMs);
}

void RunScenario(const ScenarioSetup& setup, const Options& options, int threads) {
  Run start;
  start.State = BuildWorld(setup, start.Random);
  start.State.Running = true;
  PauseCounter warmupNotices;
  TickHooks warmupHooks;
  warmupHooks.Notices = &warmupNotices;
  for (int tick = 0; tick < setup.WarmupTicks; ++tick) TickOnce(start, warmupHooks);

  const bool pausedOnly = options.PausedDrawnOnly;
  const WindowStats simulated =
      pausedOnly ? WindowStats{} : MeasureWindow(start, setup, nullptr, threads);
  WindowStats drawn;
  WindowStats pausedDrawn;
  if (!options.SkipDrawn || pausedOnly) {
    DrawnViews views;
    if (!pausedOnly) drawn = MeasureWindow(start, setup, &views, threads);
    pausedDrawn = MeasureWindow(start, setup, &views, threads, true);
  }
  const double ratio = options.SkipLiteral || pausedOnly ? 0.0 : LiteralOverIndexed(start, setup);
  const int attacks = AttacksInOneTick(start);
  const double footprint = pausedOnly ? 0.0 : FootprintMegabytes(start, setup, threads);

  JsonLine()
      .Text("scenario", setup.Name)
      .Whole("grid", setup.Grid)
      .Whole("ants", start.State.Population)
      .Whole("threads", threads)
      .Text("clock", threads == 1 ? "thread" : "wall")
      .Text("ant_loop_code", AvxTickCodeChosen() ? "avx2" : "baseline")
      .Whole("ticks", setup.WindowTicks)
      .Fixed("sim_ms_per_tick", TickFigure(simulated, threads), 3)
      .Fixed("drawn_ms_per_tick", TickFigure(drawn, threads), 3)
      .Fixed("paused_drawn_ms_per_tick", TickFigure(pausedDrawn, threads), 3)
      .Fixed("ns_per_ant_step", Median(simulated.AntStepNs), 1)
      .Fixed("literal_over_indexed", ratio, 1)
      .Fixed("peak_rss_mb", footprint, 1)
      .Whole("ants_min", std::min(simulated.MinAnts, drawn.MinAnts))
      .Whole("ants_max", std::max(simulated.MaxAnts, drawn.MaxAnts))
      .Whole("repeats", setup.Repeats)
      .Whole("warmup_ticks", setup.WarmupTicks)
      .Whole("pauses_at_2000", simulated.Pauses + drawn.Pauses)
      .Whole("attacks_at_start", attacks)
      .Whole("food_sources", start.State.FoodCount)
      .Fixed("sim_wall_ms_per_tick", Median(simulated.TickWallMs), 3)
      .Fixed("drawn_wall_ms_per_tick", Median(drawn.TickWallMs), 3)
      .Fixed("paused_drawn_wall_ms_per_tick", Median(pausedDrawn.TickWallMs), 3)
      .Whole("upper_state_dirty_hooks", std::max(drawn.DirtyHooks, pausedDrawn.DirtyHooks))
      .Print();
}

// A new world on the largest grid the New command accepts, 2048 x 2048.
void RunCreate() {
  std::vector<double> times;
  for (int repeat = 0; repeat < 3; ++repeat) {
    World world;
    LoadStartupState(world);
    SeededRandomSource random(kSeed);
    NewWorldInputs inputs;
    inputs.GridDimXText = inputs.GridDimYText = "2048";
    const double begin = ThreadMilliseconds();
    const NewWorldResult result = CreateWorld(world, inputs, random);
    times.push_back(ThreadMilliseconds() - begin);
    if (!result.Created) std::fprintf(stderr, "the 2048 x 2048 world was refused\n");
  }
  JsonLine()
      .Text("scenario", "create")
      .Whole("grid", 2048)
      .Whole("threads", 1)
      .Fixed("create_ms", Median(times), 1)
      .Fixed("peak_rss_mb", PeakResidentMegabytes(), 1)
      .Print();
}

int RunInChild(const std::string& name, const Options& options, int threads, int argc,
               char** argv) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    PinToProcessors(threads);
    int status = 0;
    if (name == "create") {
      RunCreate();
    } else {
      // The canvases need a Qt application; the offscreen platform needs no display.
      if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      QGuiApplication application(argc, argv);
      status = 2;
      for (const ScenarioSetup& setup : Scenarios()) {
        if (setup.Name != name) continue;
        RunScenario(setup, options, threads);
        status = 0;
      }
      if (status != 0) std::fprintf(stderr, "unknown scenario %s\n", name.c_str());
    }
    std::fflush(stdout);
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

}  // namespace ants::bench

int main(int argc, char** argv) {
  std::vector<std::string> names;
  std::vector<int> threadCounts;
  ants::bench::Options options;
  bool usage = false;
  for (int index = 1; index < argc && !usage; ++index) {
    if (std::strcmp(argv[index], "--scenario") == 0 && index + 1 < argc) {
      names.emplace_back(argv[++index]);
    } else if (std::strcmp(argv[index], "--threads") == 0 && index + 1 < argc) {
      const std::string_view text(argv[++index]);
      int count = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
      usage = error != std::errc() || end != text.data() + text.size() || count < 1 || count > 64;
      threadCounts.push_back(count);
    } else if (std::strcmp(argv[index], "--skip-drawn") == 0) {
      options.SkipDrawn = true;
    } else if (std::strcmp(argv[index], "--skip-literal") == 0) {
      options.SkipLiteral = true;
    } else if (std::strcmp(argv[index], "--paused-drawn-only") == 0) {
      options.PausedDrawnOnly = true;
    } else {
      usage = true;
    }
  }
  if (usage) {
    std::fprintf(stderr,
                 "usage: %s [--scenario default|2000|32767|2048|create]... [--threads N]... "
                 "[--skip-drawn] [--skip-literal] [--paused-drawn-only]\n",
                 argv[0]);
    return 2;
  }
  if (names.empty()) names = {"default", "2000", "32767", "2048", "create"};
  if (threadCounts.empty()) threadCounts = {1, 4};
  int failures = 0;
  for (const std::string& name : names) {
    for (const int requested : threadCounts) {
      const int threads = ants::bench::ThreadsAvailable(requested);
      failures += ants::bench::RunInChild(name, options, threads, argc, argv) != 0;
      if (name == "create") break;  // New runs on one thread
    }
  }
  return failures == 0 ? 0 : 1;
}
