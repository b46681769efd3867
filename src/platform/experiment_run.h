#pragma once
// One headless run of the simulation, as the velloran-run program makes it: a
// starting world (a file, or a new grid built as the New command builds it), the
// Options dialog's settings by name, nests founded as the nest tool founds them, a
// seed, then a number of running ticks with statistics rows, pictures and the final
// world written on the way. Everything the user typed is checked before the first
// tick; nothing here needs Qt except the pictures, which come through an interface.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants::experiments {

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;     // an output could not be finished
inline constexpr int kExitBadInput = 2;   // something typed or named is refused
inline constexpr int kExitStopped = 130;  // stopped by a signal before the end

// Asks every run under way to stop at its next tick, leaving no output of its own
// (a temporary file is removed, a previous file stays); runs not yet started do not
// start. Safe to call from a signal handler. False clears the request.
void RequestStop(bool stop = true);
bool StopRequested();

struct RunPlan {
  std::string WorldFile;                                      // empty: a new world of GridText
  std::string GridText = "30x30";                             // columns x rows
  std::vector<std::pair<std::string, std::string>> Settings;  // name, value, in order
  std::vector<std::pair<int, int>> Nests;                     // column, row
  std::optional<uint64_t> Seed;
  int64_t Ticks = 0;
  int64_t Every = 1;       // ticks between statistics rows and between pictures
  std::string StatsPath;   // empty: no statistics
  std::string SavePath;    // empty: the final world is not kept
  std::string PictureDir;  // empty: no pictures
  int PictureSize = 800;   // pixels of the picture's longer side
};

struct Outcome {
  int Exit = kExitOk;
  std::string Message;  // what went wrong; empty on success
  bool Ok() const { return Exit == kExitOk; }
};

// The world at the end of a run, for a sweep's summary.
struct FinalFigures {
  int64_t Ticks = 0;
  int32_t Population = 0;
  int32_t Colonies = 0;
  double TerrainFood = 0.0;
  double CarriedFood = 0.0;
  double FoodStock = 0.0;  // all nests together
  int32_t FoodSources = 0;
  int32_t TraceCells = 0;
};

// Draws the whole world and writes it as a picture file.
class PictureMaker {
 public:
  virtual ~PictureMaker() = default;
  // Empty text on success, else why the picture could not be written.
  virtual std::string Write(const World& world, const std::string& path) = 0;
};

// Told after every tick.
class RunProgress {
 public:
  virtual ~RunProgress() = default;
  virtual void Ticked(int64_t done, int64_t total) = 0;
};

// A run checked and ready: the starting world and its random source.
struct PreparedRun {
  World world;
  RunRandomSource random;
};

// Builds the starting world from the plan and checks every output's place. Bad input
// gives kExitBadInput and a message that says what and why.
Outcome PrepareRun(const RunPlan& plan, PreparedRun& run);

// Runs the ticks and writes the outputs. `pictures` is needed only when the plan
// asks for pictures; `progress` and `figures` may be null.
Outcome ExecuteRun(const RunPlan& plan, PreparedRun& run, PictureMaker* pictures,
                   RunProgress* progress, FinalFigures* figures);

// "WxH" into its two texts, or nothing when there is no single 'x'.
std::optional<std::pair<std::string, std::string>> SplitGrid(const std::string& text);

// The picture file of a tick: DIR/tick-000100.png, the number padded to the digits
// of the last tick.
std::string PictureName(const std::string& folder, int64_t tick, int64_t lastTick);

}  // namespace ants::experiments
