/*
 * Keeps the tool palette's state in the window geometry alone: the caption is the open or closed
 * flag that TogglePalette reads.
 */
#include "windows/tool_palette.h"

#include <utility>

namespace ants {

void ClosePalette(WindowGeometry& geometry) {
  geometry.PickActionCaption = 'v';
  geometry.fraActions.Height = kClosedPaletteHeight;
}

void TogglePalette(WindowGeometry& geometry) {
  geometry.PickActionCaption = geometry.PickActionCaption == 'v' ? '^' : 'v';
  // At design 4 * 405 + 90 is 1710, so 555 opens to 2265.
  const int growth = 4 * geometry.btnAction[0].Height + 90;
  const int sign = geometry.PickActionCaption == '^' ? 1 : -1;
  geometry.fraActions.Height += sign * growth;
}

void SwapToolSlots(WindowGeometry& geometry, int chosen, int current) {
  std::swap(geometry.btnAction[chosen].Top, geometry.btnAction[current].Top);
}

}  // namespace ants
