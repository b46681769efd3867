#pragma once
// The drop-down tool palette fraActions: it opens and closes by changing its height,
// and the button of the current tool always sits in the top slot.

#include "windows/window_geometry.h"

namespace ants {

// Closes the palette whatever its height was: caption "v", height 555.
void ClosePalette(WindowGeometry& geometry);

// btnPickAction_Click: flips the caption and grows or shrinks the frame by four
// buttons and a margin. The change is relative to the present height.
void TogglePalette(WindowGeometry& geometry);

// Swaps the slots of the chosen tool's button and the current tool's button, so the
// chosen one moves to the top slot.
void SwapToolSlots(WindowGeometry& geometry, int chosen, int current);

}  // namespace ants
