#pragma once
// The plaster-brick tool's list operations. A brick is stored twice: in the world's
// Objects and, as an independent copy, in its cell's Objects; each list keeps one
// zero-filled slot after its last entry.

#include "simulation/world.h"

namespace ants {

// Lays a brick on the current cell. Does nothing once 32767 objects stand (the
// counters are 16-bit) or when the current cell is not in the world. Returns whether
// a brick was laid.
bool AddBrick(World& world);

// Removes object `index` when it stands in the cell under the mouse (not clamped to
// the grid), with the first brick of that cell's own list. Returns whether it did.
bool RemoveBrickAt(World& world, int index);

// Removes the brick of the cell under the mouse, if the world's list holds one.
bool RemoveBrickUnderMouse(World& world);

}  // namespace ants
