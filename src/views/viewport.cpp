#include "views/viewport.h"

#include <algorithm>
#include <cmath>

#include "simulation/numbers.h"

namespace ants {

namespace {

// Keeps a value inside a bar's range, whichever way the bar runs.
int32_t ClampToRange(const ScrollBarModel& bar, int32_t value) {
  const int32_t low = std::min(bar.Minimum, bar.Maximum);
  const int32_t high = std::max(bar.Minimum, bar.Maximum);
  return std::clamp(value, low, high);
}

// The scroll value that centres the view on `wanted` (world units) along one axis,
// resting against an edge of the world where centring would show past it.
// `frameStart` and `frameLength` are the world frame along that axis, `view` the
// view's scale length.
//
// The centre is compared with the rounded edge values, not with half the view: a
// centre stored from an edge value (v / zoom) then comes back to that same value.
// Compared with an unrounded half view, a half view ending in .5 or more sent a world
// narrower than the view from one edge to the other on every zoom.
int32_t ClampedCentre(double wanted, double zoom, double frameStart, double frameLength,
                      double view) {
  const int32_t nearEdge = RoundToInt32(frameStart * zoom + view / 2.0);
  const int32_t farEdge = RoundToInt32((frameStart + frameLength) * zoom - view / 2.0);
  const int32_t centred = RoundToInt32((frameStart + wanted) * zoom);
  if (centred <= nearEdge) return nearEdge;
  if (centred < farEdge) return centred;
  return farEdge;
}

}  // namespace

float FontSizeForZoom(double zoom) {
  return static_cast<float>(Max(1.0, Min(8.0, zoom - 2.0)));
}

Viewport::Viewport(World& world, Canvas& terrainView) : world_(world), terrainView_(terrainView) {}

void Viewport::SetScrollRanges() {
  const ScaleRect& view = terrainView_.Scale();
  const double halfWidth = view.Width / 2.0;
  const double halfHeight = view.Height / 2.0;
  hScroll_.Minimum = RoundToInt32(world_.MapScaleLeft * world_.ZoomX + halfWidth);
  hScroll_.Maximum =
      RoundToInt32((world_.MapScaleLeft + world_.MapScaleWidth) * world_.ZoomX - halfWidth);
  vScroll_.Minimum = RoundToInt32(world_.MapScaleTop * world_.ZoomY + halfHeight);
  vScroll_.Maximum =
      RoundToInt32((world_.MapScaleTop + world_.MapScaleHeight) * world_.ZoomY - halfHeight);
  // A bar whose new range moves its value reports the change.
  SetHScrollValue(hScroll_.Value);
  SetVScrollValue(vScroll_.Value);
}

void Viewport::CentreView() {
  const ScaleRect& view = terrainView_.Scale();
  SetHScrollValue(ClampedCentre(world_.ViewCentreX, world_.ZoomX, world_.MapScaleLeft,
                                world_.MapScaleWidth, view.Width));
  SetVScrollValue(ClampedCentre(world_.ViewCentreY, world_.ZoomY, world_.MapScaleTop,
                                world_.MapScaleHeight, view.Height));
}

void Viewport::ScrollToPoint(double x, double y) {
  const ScaleRect& view = terrainView_.Scale();
  SetHScrollValue(
      ClampedCentre(x, world_.ZoomX, world_.MapScaleLeft, world_.MapScaleWidth, view.Width));
  SetVScrollValue(
      ClampedCentre(y, world_.ZoomY, world_.MapScaleTop, world_.MapScaleHeight, view.Height));
}

void Viewport::ScrollToMiddle() {
  // The sum in 64 bits: 32-bit ends far along the world would overflow it.
  const double hMiddle =
      static_cast<double>(static_cast<int64_t>(hScroll_.Minimum) + hScroll_.Maximum) * 0.5;
  const double vMiddle =
      static_cast<double>(static_cast<int64_t>(vScroll_.Minimum) + vScroll_.Maximum) * 0.5;
  SetHScrollValue(RoundToInt32(hMiddle));
  SetVScrollValue(RoundToInt32(vMiddle));
}

void Viewport::SetHScrollValue(int32_t value) {
  const int32_t kept = ClampToRange(hScroll_, value);
  if (kept == hScroll_.Value) return;
  hScroll_.Value = kept;
  ScrollHorizontally();
}

void Viewport::SetVScrollValue(int32_t value) {
  const int32_t kept = ClampToRange(vScroll_, value);
  if (kept == vScroll_.Value) return;
  vScroll_.Value = kept;
  ScrollVertically();
}

void Viewport::SetScrollSteps(int32_t smallChange, int32_t largeChange) {
  hScroll_.SmallChange = vScroll_.SmallChange = smallChange;
  hScroll_.LargeChange = vScroll_.LargeChange = largeChange;
}

void Viewport::SetScrollSteps(int32_t hSmallChange, int32_t hLargeChange, int32_t vSmallChange,
                              int32_t vLargeChange) {
  hScroll_.SmallChange = hSmallChange;
  hScroll_.LargeChange = hLargeChange;
  vScroll_.SmallChange = vSmallChange;
  vScroll_.LargeChange = vLargeChange;
}

void Viewport::ScrollHorizontally() {
  const double value = hScroll_.Value;
  terrainView_.SetScaleLeft(static_cast<float>(value - terrainView_.Scale().Width / 2.0));
  world_.ViewCentreX = static_cast<float>(value / world_.ZoomX);
}

void Viewport::ScrollVertically() {
  const double value = vScroll_.Value;
  terrainView_.SetScaleTop(static_cast<float>(value - terrainView_.Scale().Height / 2.0));
  world_.ViewCentreY = static_cast<float>(value / world_.ZoomY);
}

double Viewport::MaxZoom() const {
  const ScaleRect& view = terrainView_.Scale();
  const double reachX =
      std::fabs(static_cast<double>(world_.MapScaleLeft)) + std::fabs(world_.MapScaleWidth);
  const double reachY =
      std::fabs(static_cast<double>(world_.MapScaleTop)) + std::fabs(world_.MapScaleHeight);
  const double zoomX = (kViewCoordinateLimit - std::fabs(view.Width) / 2.0) / Max(reachX, 1.0);
  const double zoomY = (kViewCoordinateLimit - std::fabs(view.Height) / 2.0) / Max(reachY, 1.0);
  return Max(2.0, std::floor(Min(zoomX, zoomY)));
}

void Viewport::ZoomIn() {
  // Zooms stay whole numbers, so the step is refused rather than cut short. A click
  // that cannot zoom leaves the view where it is.
  if (world_.ZoomX + 1.0 <= MaxZoom()) {
    world_.ZoomX += 1.0;
    world_.ZoomY += 1.0;
    SetScrollRanges();
    CentreView();
  }
  terrainView_.SetFontSize(FontSizeForZoom(world_.ZoomX));
}

void Viewport::ZoomOut() {
  if (world_.ZoomX > 2.0 || world_.ZoomY > 2.0) {
    world_.ZoomX = Max(2.0, world_.ZoomX - 1.0);
    world_.ZoomY = Max(2.0, world_.ZoomY - 1.0);
    SetScrollRanges();
    CentreView();
  }
  terrainView_.SetFontSize(FontSizeForZoom(world_.ZoomX));
}

void Viewport::DragOnMinimap(int buttons, double x, double y) {
  if (buttons == 0 || !IsFloatPosition(x) || !IsFloatPosition(y)) return;
  ScrollToPoint(x, y);
}

void Viewport::ReleaseOnMinimap(int /*button*/, double x, double y) {
  // A position that is no number moves nothing.
  if (!IsFloatPosition(x) || !IsFloatPosition(y)) return;
  ScrollToPoint(x, y);
  world_.ViewCentreX = static_cast<float>(x);
  world_.ViewCentreY = static_cast<float>(y);
}

void Viewport::ViewResized(double oldScaleWidth, double oldScaleHeight) {
  // The world point at the view's centre before the resize: the origin has not moved
  // yet, only the scale size has.
  const ScaleRect& view = terrainView_.Scale();
  double centreX = view.Left + oldScaleWidth / 2.0;
  double centreY = view.Top + oldScaleHeight / 2.0;
  SetScrollRanges();
  // Keep that point at the centre, where the new range allows.
  if (centreX < hScroll_.Minimum) {
    centreX = hScroll_.Minimum;
  } else if (centreX > hScroll_.Maximum) {
    centreX = hScroll_.Maximum;
  }
  if (centreY < vScroll_.Minimum) {
    centreY = vScroll_.Minimum;
  } else if (centreY > vScroll_.Maximum) {
    centreY = vScroll_.Maximum;
  }
  SetHScrollValue(RoundToInt32(centreX));
  SetVScrollValue(RoundToInt32(centreY));
  // A value the clamp left where it was runs no change handler, yet the view's size
  // changed: the origin must still be the value less half the view.
  if (view.Left != static_cast<float>(hScroll_.Value - view.Width / 2.0)) ScrollHorizontally();
  if (view.Top != static_cast<float>(vScroll_.Value - view.Height / 2.0)) ScrollVertically();
}

}  // namespace ants
