#include "editing/mouse_tools.h"

#include <algorithm>

#include "editing/bricks.h"
#include "editing/food_tool.h"
#include "editing/nest_tool.h"
#include "editing/tools.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// The platform may report any button value; the 16-bit field keeps it saturated.
int16_t ButtonValue(int button) {
  return static_cast<int16_t>(std::clamp(button, -32768, 32767));
}

}  // namespace

ToolPress PressOnTerrain(World& world, RandomSource& random, int button, double x, double y) {
  ToolPress press;
  // A position that is no number is no press: nothing is stored or done.
  if (!IsFloatPosition(x) || !IsFloatPosition(y)) return press;
  world.MouseButton = ButtonValue(button);
  world.MouseHeld = true;
  // Every tool acts on the current cell, which is in the world only once one exists.
  if (!world.Grid.IsInterior(world.CurCellX, world.CurCellY)) return press;

  // The press ignores which button it is.
  switch (world.Tool) {
    case Tool::Food:
      AddFoodAtCurrentCell(world, random);
      break;
    case Tool::Brick:
      if (CellHasObject(world, kPlasterBrick, world.CurCellX, world.CurCellY)) {
        RemoveBrickUnderMouse(world);
      } else {
        AddBrick(world);
      }
      break;
    case Tool::Nest:
      press.Nest = ToggleNestAtCurrentCell(world, random);
      break;
    case Tool::None:
    case Tool::RemoveAnts:  // works while held
      break;
  }
  return press;
}

void MoveOverTerrain(World& world, int buttons, double x, double y) {
  // A position that is no number (NaN, infinity, beyond a float) leaves the mouse
  // state as it was.
  if (!IsFloatPosition(x) || !IsFloatPosition(y)) return;
  world.MouseX = static_cast<float>(x);
  world.MouseY = static_cast<float>(y);
  // Over the view beyond the world's edge the current cell is the nearest edge cell.
  const PartVertex cell = CellOfPoint(world, world.MouseX, world.MouseY);
  world.CurCellX = RoundToInt16(Min(Max(cell.X, 1.0), world.GridX));
  world.CurCellY = RoundToInt16(Min(Max(cell.Y, 1.0), world.GridY));

  if (world.Tool != Tool::Brick) return;
  if (!world.Grid.IsInterior(world.CurCellX, world.CurCellY)) return;
  const bool hasBrick = CellHasObject(world, kPlasterBrick, world.CurCellX, world.CurCellY);
  if (buttons == kLeftButton) {
    if (!hasBrick) AddBrick(world);
  } else if (buttons == kRightButton) {
    RemoveBrickUnderMouse(world);
  }
}

// A release always releases, whatever its position: a held tool must not stay held.
void ReleaseOnTerrain(World& world, int button, double /*x*/, double /*y*/) {
  world.MouseButton = ButtonValue(button);
  world.MouseHeld = false;
}

}  // namespace ants
