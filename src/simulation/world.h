#pragma once
// The whole state of the simulator: the settings the Options dialog edits, the
// world (grid and lists), the counters, and the view and mouse state the main
// window keeps. A new world replaces the world part in place.

#include <cstdint>
#include <optional>
#include <vector>

#include "simulation/ant_buckets.h"
#include "simulation/numbers.h"
#include "simulation/records.h"
#include "simulation/terrain_grid.h"

namespace ants {

// Grid bounds a new world accepts: each side 1..32766 (so that side + 1 fits a
// 16-bit cell number) and at most 2048 x 2048 cells in all, to fit in memory.
inline constexpr int kGridSideMin = 1;
inline constexpr int kGridSideMax = 32766;
inline constexpr long kGridCellsMax = 2048L * 2048L;

// The mouse tool chosen in the tool palette; the tick and the views read it too.
enum class Tool : int16_t { None, Food, Brick, RemoveAnts, Nest };

inline constexpr double kSizeUnitsPerMillimetre = 56.7;
inline constexpr int kPopulationPause = 2000;

// The settings for new nests and worlds, edited by the Options dialog. These
// initialisers are the defaults: start-up writes GlobalSettings{}, and an Options box
// that holds no number falls back on them. The scent strengths are half of the
// scent sliders' start-up maximum of 1000, and half of that again.
struct GlobalSettings {
  int16_t AntsPerNest = 30;  // ants of a new nest, queen included
  double AntSizeMM = 3.0;    // worker length of new nests, millimetres
  double AntColour = Rgb(150, 100, 70);
  int16_t AntRed = 150;
  int16_t AntGreen = 100;
  int16_t AntBlue = 70;
  int16_t LifeSpan = 100;  // 1..100; 100 gives immortal ants
  int16_t FoodRate = 2;    // percent of cells with food at creation
  int16_t FoodTraceStrength = 500;
  int16_t NestTraceStrength = 250;

  friend bool operator==(const GlobalSettings&, const GlobalSettings&) = default;
};

struct World {
  // The settings edited by the Options dialog.
  GlobalSettings Settings;

  // The world proper.
  TerrainGrid Grid;
  std::vector<Nest> Nests;        // NestCount entries
  std::vector<FoodSource> Foods;  // FoodCount entries and one spare slot
  int16_t FoodCount = 0;
  std::vector<WorldObject> Objects;  // ObjectCount entries and one spare slot
  int16_t ObjectCount = 0;
  int16_t NestCount = 0;
  int16_t Population = 0;  // living ants, queens included

  // World dimensions and scale.
  int16_t GridX = 30;
  int16_t GridY = 0;
  // The grid size accepted by the Options dialog's OK, kept for the next New (the
  // dialog itself is destroyed on OK); 0 until a size is accepted.
  int16_t NextGridX = 0;
  int16_t NextGridY = 0;
  // The seed accepted by the Options dialog's OK: each New and each OK start its
  // sequence again. Nothing (the default) leaves every run to the clock.
  std::optional<uint64_t> RandomSeed;
  double CellSize = 2000.0 / 30.0;  // world units per cell side
  double RefZoomX = 10.0;
  double RefZoomY = 10.0;
  double SeedAmount = 0.0;  // amount of a sown heap; fixed at start-up
  int16_t QueenSize = 0;
  int16_t WorkerLengthUnits = 0;
  double AntArea = 0.0;
  double FoodThreshold = 0.0;

  // The minimap's scale rectangle is the world frame (world units), and its outer
  // size bounds the turns of ants (twips). The minimap has no border, so both are
  // 2000 x 2000 at design.
  float MapScaleLeft = 0.0f;
  float MapScaleTop = 0.0f;
  float MapScaleWidth = 2000.0f;
  float MapScaleHeight = 2000.0f;
  float MapOuterWidth = 2000.0f;
  float MapOuterHeight = 2000.0f;

  // Simulation and view state.
  bool Running = false;
  bool TimerEnabled = false;  // off until the first world exists
  // The population limit has been announced and no check has found another
  // population since: the announcement and its pause come once per arrival, so a
  // world that stays at the limit goes on when the user presses Play again.
  bool PopulationPauseNoticed = false;
  double ZoomX = 10.0;
  double ZoomY = 10.0;
  int16_t ShowOdor = 0;
  int16_t ShowAnts = 1;
  float ViewCentreX = 1000.0f;
  float ViewCentreY = 1000.0f;

  // Mouse state over the terrain view (view units) and the tools.
  ants::Tool Tool = ants::Tool::None;
  double ToolColour = 0.0;
  int16_t CurCellX = 0;
  int16_t CurCellY = 0;
  float MouseX = 0.0f;
  float MouseY = 0.0f;
  int16_t MouseButton = 0;
  bool MouseHeld = false;

  // The fights and the food pickups search the ants near each point (the indexed
  // form, the default); true runs their literal every-ant loops instead, the
  // reference the indexed form matches to the bit.
  bool LiteralPhases = false;
  // Scratch of the indexed form, rebuilt in every tick; no part of the world's state.
  PhaseIndices Indices;
  // The interior cells left with a food or nest trace by the last tick's cell pass,
  // once it faded them: for the statistics, which would otherwise walk the whole
  // grid after every tick. Kept by the cell pass; no part of the world's state.
  int32_t TraceCells = 0;
};

// The most food one cell or source holds: pi ((CellSize / 2) RefZoomX)^2, the
// square taken first.
inline double MaxFood(const World& world) {
  const double radius = (world.CellSize / 2.0) * world.RefZoomX;
  return kPi * (radius * radius);
}

// What a press of the food tool, a seeding or a step of the food brush puts into a
// cell: SeedAmount, fixed at start-up, but never more than a cell holds. From about
// 190 cells a side SeedAmount is above MaxFood.
inline double SownAmount(const World& world) {
  return Min(world.SeedAmount, MaxFood(world));
}

// The start-up state of the world part: reference zoom, grid width 30, cell size
// and seed amount from the minimap's scale width. Settings keep their defaults.
void LoadStartupState(World& world);

}  // namespace ants
