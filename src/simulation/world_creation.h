#pragma once
// The New command's world half: a fresh grid, the first nest in the middle cell and
// the initial food, leaving the simulation paused with the timer on.

#include <string>

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// What the New command reads from the Options dialog's controls.
struct NewWorldInputs {
  std::string GridDimXText = "30";
  std::string GridDimYText = "30";
  std::string AntSizeText = "3";
  int LifeSpanSlider = 100;
};

// The window's part of the New command; a headless run leaves both empty.
class NewWorldUi {
 public:
  virtual ~NewWorldUi() = default;
  // After the zoom and the drawing flags are reset: the terrain font size, the
  // buttons, the Play/Pause state, the odour tool-tip, the scroll ranges centred.
  virtual void ViewReset(World& /*world*/) {}
  // After the new CellSize is known: one scroll click is one cell, a page a quarter
  // of the view.
  virtual void CellSizeChanged(World& /*world*/) {}
};

struct NewWorldResult {
  bool Created = false;
  std::string Message;  // why the world was refused; empty when created
};

// Checks the grid size first: a side outside 1..32766, more than 2048 x 2048 cells
// or a height that is not a number refuses the command, and the previous world
// stays exactly as it was. A width of 0 gives a 20 x 20 grid.
NewWorldResult CreateWorld(World& world, const NewWorldInputs& inputs, RandomSource& random,
                           NewWorldUi& ui);
NewWorldResult CreateWorld(World& world, const NewWorldInputs& inputs, RandomSource& random);

// The rule a refused grid size breaks; a refusal's message names the size asked for
// and ends with this.
std::string GridSizeMessage();

}  // namespace ants
