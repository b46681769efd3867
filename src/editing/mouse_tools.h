#pragma once
// The terrain view's mouse handlers. Positions are in the view's units (world units
// times the zoom); buttons are 1 left, 2 right, sums while several are held. The
// handlers record the mouse state and perform the tools' immediate actions; the hold
// actions run in the tick (ToolHoldActions). Nothing is drawn here: the next tick
// shows every change.

#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// What a press asks of the window.
struct ToolPress {
  // The nest tool's founding: anything but Founded was refused by the counter limits
  // and nothing changed; NestFoundingMessage gives the text to show.
  NestFounding Nest = NestFounding::Founded;

  bool NestRefused() const { return Nest != NestFounding::Founded; }
};

// A button is pressed. The tool acts on the cell of the last move; the position of
// the press is ignored, so the view must report moves without a button held too.
ToolPress PressOnTerrain(World& world, RandomSource& random, int button, double x, double y);

// The mouse moved with `buttons` held. Sets the current cell (clamped to the grid)
// and, for the brick tool, paints with the left button and erases with the right.
void MoveOverTerrain(World& world, int buttons, double x, double y);

// A button is released; the hold actions stop. The position is ignored.
void ReleaseOnTerrain(World& world, int button, double x, double y);

}  // namespace ants
