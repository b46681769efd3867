#include "windows/window_layout.h"

#include <algorithm>

namespace ants {

OuterSize SnapToMinimum(OuterSize size) {
  return {std::max(size.Width, kMinimumOuterWidth), std::max(size.Height, kMinimumOuterHeight)};
}

void LayOutControls(WindowGeometry& geometry, OuterSize size) {
  // The palette hangs beside the start button; the button's place inside the bar is
  // used as a window coordinate, as the program always did.
  geometry.fraActions.Top = geometry.fraButtonBar.Top;
  geometry.fraActions.Left = geometry.btnStart.Left + geometry.btnStart.Width + 180;

  TwipsRect& view = geometry.picTerreno[0];
  view.Top = geometry.ButtonBarVisible ? geometry.fraButtonBar.Height - 90 : 0;
  const int infoWidth = geometry.InfoVisible ? geometry.fraInfo.Width + 90 : 0;
  view.Width = size.Width - view.Left - geometry.VScroll1.Width - infoWidth - 180;
  // The bar's height is taken off whether or not the bar is shown.
  view.Height =
      size.Height - view.Top - geometry.HScroll1.Height - geometry.fraButtonBar.Height - 180;
  TwipsRect& overlay = geometry.picTerreno[1];
  overlay.Top = view.Top;
  overlay.Width = view.Width;
  overlay.Height = view.Height;

  geometry.fraInfo.Top = view.Top - 90;
  geometry.fraInfo.Left = view.Left + view.Width + geometry.VScroll1.Width + 90;

  geometry.VScroll1.Top = view.Top;
  geometry.VScroll1.Height = view.Height;
  geometry.VScroll1.Left = view.Left + view.Width;

  geometry.HScroll1.Width = view.Width;
  geometry.HScroll1.Top = view.Top + view.Height;
}

}  // namespace ants
