#pragma once
// The viewport of the terrain view: which part of the world it shows and at what
// zoom. Two scroll bars hold the view's centre in view units (world units x zoom);
// the minimap's scale rectangle (World::MapScale*) is the world frame. Everything
// here works on plain values; the main window mirrors the scroll-bar models onto
// its real scroll bars and forwards their changes to SetHScrollValue and
// SetVScrollValue.
//
// Scroll values are 32-bit, not capped at 32767, so every part of the world can be
// scrolled into view at every zoom. The zoom has an upper limit only where view
// coordinates, which the canvases hold in 32-bit floats, would lose whole units.

#include <cstdint>

#include "simulation/world.h"
#include "views/canvas.h"

namespace ants {

// One scroll bar as the program sees it. When Minimum > Maximum (a world narrower
// than the view) the bar runs in reverse and its value lies between the two.
struct ScrollBarModel {
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  int32_t Value = 0;
  int32_t SmallChange = 10;   // arrow click, view units
  int32_t LargeChange = 100;  // trough click, view units
};

// View coordinates stay below this magnitude, where a 32-bit float still holds
// every whole view unit (2^24).
inline constexpr double kViewCoordinateLimit = 16777216.0;

class Viewport {
 public:
  // `terrainView` is picTerreno(0): its scale rectangle is moved here and its font
  // size follows the zoom. Both references must outlive the viewport.
  Viewport(World& world, Canvas& terrainView);

  const ScrollBarModel& HorizontalBar() const { return hScroll_; }
  const ScrollBarModel& VerticalBar() const { return vScroll_; }

  // The scroll bars' range limits from the world frame, the zoom and the view's
  // scale size. A value that the new range moves runs its change handler.
  void SetScrollRanges();
  // Both scroll values from ViewCentreX/Y, clamped so the view stays in the world.
  void CentreView();
  // Both scroll values so that the world point (x, y) is centred, clamped alike.
  void ScrollToPoint(double x, double y);
  // Each value to the middle of its range (start-up and world creation).
  void ScrollToMiddle();

  // Assigns a value as a scroll bar does: it is kept inside the range, and a value
  // that differs from the current one runs the change handler. The main window
  // calls these when the user moves a real scroll bar.
  void SetHScrollValue(int32_t value);
  void SetVScrollValue(int32_t value);
  // The arrow and trough steps (world creation sets them), the same for both bars,
  // or each bar its own.
  void SetScrollSteps(int32_t smallChange, int32_t largeChange);
  void SetScrollSteps(int32_t hSmallChange, int32_t hLargeChange, int32_t vSmallChange,
                      int32_t vLargeChange);

  // The change handlers: move the view's scale origin to the bar's value and store
  // the centre shown in ViewCentreX/Y. Nothing is redrawn; the next tick draws.
  void ScrollHorizontally();
  void ScrollVertically();

  // Zoom by one step and re-centre on ViewCentreX/Y. Closing the tool palette is
  // the window's part. Zoom out stops at 2; zoom in stops at MaxZoom(). A click at
  // either limit leaves the view where it is.
  void ZoomIn();
  void ZoomOut();
  // The largest zoom for which the far edge of the world, plus half a view, stays
  // below kViewCoordinateLimit.
  double MaxZoom() const;

  // Minimap mouse handlers, point in minimap units. Move acts only while a button
  // is held (buttons != 0); release recentres and keeps the released point as the
  // wanted centre, even where the view rests against an edge.
  void DragOnMinimap(int buttons, double x, double y);
  void ReleaseOnMinimap(int button, double x, double y);

  // The layout rule's part of a resize: the terrain view's scale size has already
  // changed from (oldScaleWidth, oldScaleHeight); recompute the ranges and keep the
  // view centred where the limits allow.
  void ViewResized(double oldScaleWidth, double oldScaleHeight);

 private:
  World& world_;
  Canvas& terrainView_;
  ScrollBarModel hScroll_;
  ScrollBarModel vScroll_;
};

// The terrain view's font size for a zoom: Max(1, Min(8, zoom - 2)) points.
float FontSizeForZoom(double zoom);

}  // namespace ants
