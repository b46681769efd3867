#pragma once
// What the tick reaches outside the simulation: the drawing passes, the mouse tools'
// hold actions and the population-limit notice. The windows implement them; a
// headless run passes none, and the tick then draws nothing and acts alone.

#include <cstddef>
#include <cstdint>

#include "simulation/world.h"

namespace ants {

// What the drawing of a cell reads of it, as the cell pass leaves it between its
// colouring and its fading. The pass on several threads takes these where the cell
// is at hand, so the thread that draws reads them in order instead of reaching into
// the grid again, a cache miss on another processor's line for nearly every cell.
struct CellLook {
  int16_t Column = 0;
  int16_t Row = 0;
  int16_t AntCount = 0;
  bool NoFood = false;  // no food lies on the cell
  double Odor = 0.0;
  double OdorColour = 0.0;

  static CellLook Of(int column, int row, const TerrainCell& cell) {
    CellLook look;
    look.Column = static_cast<int16_t>(column);
    look.Row = static_cast<int16_t>(row);
    look.AntCount = cell.AntCount;
    look.NoFood = cell.Food == 0.0;
    look.Odor = cell.Odor;
    look.OdorColour = cell.OdorColour;
    return look;
  }
};

// The drawing passes, called in the tick's fixed order. They read the world only.
class TickDrawing {
 public:
  virtual ~TickDrawing() = default;
  virtual void ClearViews(const World& /*world*/) {}
  // One cell of the cell pass, after its trace is clamped and coloured and before
  // it fades. Called only for cells with a trace or ants.
  virtual void DrawCell(const World& /*world*/, int /*column*/, int /*row*/) {}
  // Whether DrawCell wants every such cell. A drawing that shows no cell this tick
  // (its traces hidden) keeps only the last one's colour: the pass then calls
  // DrawCell once, after the pass, for the last cell it would have drawn. That
  // cell's colour is as the pass left it, its trace already faded. Fixed within a
  // tick.
  virtual bool WantsEveryCell(const World& /*world*/) { return true; }
  // The same cell given as the pass saw it; the grid holds the same values while
  // the call lasts, unless the drawing reads only the looks.
  virtual void DrawCellLook(const World& world, const CellLook& look) {
    DrawCell(world, look.Column, look.Row);
  }
  // True for a drawing whose cells read nothing of the grid but their looks: the
  // pass on several threads may then fade a cell before its look is drawn, and
  // visits each cell once instead of twice.
  virtual bool ReadsOnlyCellLooks() const { return false; }
  // A run of such cells in order, as DrawCellLook for each would draw them; the
  // pass on several threads hands its runs over so, a call a run instead of a call
  // a cell.
  virtual void DrawCellLooks(const World& world, const CellLook* looks, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) DrawCellLook(world, looks[k]);
  }
  // The pass on several threads may also hand each run of looks to the drawing on
  // the thread that took them, before they are drawn in order. TakesCellRuns, on
  // the tick's thread before the parts start, says whether the drawing wants them;
  // CellRunTaken then comes from part `lane` of `lanes` for each run the part
  // takes, in increasing order of the runs, which follow the walk; CellRunsDone
  // comes on the tick's thread once every part has finished, before DrawBricks.
  virtual bool TakesCellRuns(const World& /*world*/, int /*lanes*/) { return false; }
  virtual void CellRunTaken(const World& /*world*/, int /*lane*/, int /*run*/,
                            const CellLook* /*looks*/, std::size_t /*count*/) {}
  virtual void CellRunsDone(const World& /*world*/) {}
  virtual void DrawBricks(const World& /*world*/) {}
  virtual void DrawNests(const World& /*world*/) {}
  virtual void DrawFood(const World& /*world*/) {}
  // Before the ant loop: a drawing that takes every ant, as it stands before any
  // step, returns true, and DrawAnt is then not called in the loop. Instead, before
  // the ants of each nest step, NestAntsStarting waits until that nest's ants are
  // taken.
  virtual bool DrawAllAnts(const World& /*world*/) { return false; }
  virtual void NestAntsStarting(const World& /*world*/, int /*nest*/) {}
  // One ant, just before its step, so the view shows it where the step starts.
  virtual void DrawAnt(const World& /*world*/, int /*nest*/, int /*ant*/) {}
  virtual void DrawFrames(const World& /*world*/) {}
  virtual void DrawStatus(const World& /*world*/) {}
  // Before a notice that may run the window's event loop inside the tick (the
  // population message): a drawing that draws on threads of its own finishes what
  // it was handed, since the loop may paint, resize or read the canvases.
  virtual void FinishHandedDrawing() {}
};

// The mouse tools' actions that repeat on every tick while a button is held.
class HoldActions {
 public:
  virtual ~HoldActions() = default;
  // Remove-ants tool held: before the fights.
  virtual void RemoveAntsBrush(World& /*world*/) {}
  // Food tool held: for each source f at the start of its food-phase pass.
  virtual void FoodBrush(World& /*world*/, int /*food*/) {}
};

class TickNotices {
 public:
  virtual ~TickNotices() = default;
  // The population stands at the pause limit. The window shows its message and
  // then presses Play/Pause; this default only toggles Running.
  virtual void PopulationLimitReached(World& world) { world.Running = !world.Running; }
};

// Marks around parts of the tick, for measuring them. Called only when given.
class TickProbe {
 public:
  virtual ~TickProbe() = default;
  // Around the ant loop; `antsStepped` counts the ants that took a step in it (none
  // while paused).
  virtual void AntLoopStarted() {}
  virtual void AntLoopFinished(int /*antsStepped*/) {}
};

struct TickHooks {
  TickDrawing* Drawing = nullptr;
  HoldActions* Hold = nullptr;
  TickNotices* Notices = nullptr;
  TickProbe* Probe = nullptr;
  // Threads the tick may use for the work whose order does not matter. Every count
  // gives the same world and the same pictures; 1 keeps everything on the caller's
  // thread.
  int Threads = 1;
};

}  // namespace ants
