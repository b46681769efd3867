#pragma once
// The layout rule of the main window (Form_Resize), on twips only. The window runs it
// at every resize and whenever the button bar or the info frame is shown or hidden.

#include "windows/window_geometry.h"

namespace ants {

struct OuterSize {
  int Width = 0;  // twips, the window with its frame and title bar
  int Height = 0;
};

// The outer size the window must have: at least 9465 x 7545.
OuterSize SnapToMinimum(OuterSize size);

// Places the palette, the terrain view and its overlay, the info frame and both scroll
// bars for the given outer size. The views keep their Left; the horizontal scroll bar
// keeps its Left too.
void LayOutControls(WindowGeometry& geometry, OuterSize size);

}  // namespace ants
