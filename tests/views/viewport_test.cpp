#include "views/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/small_world.h"
#include "views/null_canvas.h"

namespace ants {
namespace {

// A 30 x 30 world in the 2000-unit frame and a terrain view of 6600 x 6000 view
// units, ranges set and the view in the middle, as after world creation.
struct ViewportScene {
  ViewportScene() : world(testing::EmptyWorld(30, 30)) {
    terrain.SetScaleSize(6600.0f, 6000.0f);
    viewport.SetScrollRanges();
    viewport.ScrollToMiddle();
  }

  void SetZoom(double zoom) {
    world.ZoomX = world.ZoomY = zoom;
    viewport.SetScrollRanges();
  }
  float ViewRight() const { return terrain.Scale().Left + terrain.Scale().Width; }
  float ViewBottom() const { return terrain.Scale().Top + terrain.Scale().Height; }

  World world;
  NullCanvas terrain;
  Viewport viewport{world, terrain};
};

TEST(Viewport, StartsCentredOnTheWorld) {
  ViewportScene scene;
  EXPECT_EQ(scene.viewport.HorizontalBar().Minimum, 3300);
  EXPECT_EQ(scene.viewport.HorizontalBar().Maximum, 16700);
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 10000);
  EXPECT_EQ(scene.terrain.Scale().Left, 6700.0f);
  EXPECT_EQ(scene.terrain.Scale().Top, 7000.0f);
  EXPECT_EQ(scene.world.ViewCentreX, 1000.0f);
}

TEST(Viewport, ZoomOutAtTwoStaysAtTwoAndKeepsTheView) {
  ViewportScene scene;
  // A small view, so that the world (4000 view units at zoom 2) is wider than it.
  scene.terrain.SetScaleSize(2000.0f, 1600.0f);
  scene.SetZoom(2.0);
  scene.viewport.ReleaseOnMinimap(1, 1200, 900);
  ASSERT_EQ(scene.viewport.HorizontalBar().Value, 2400);
  const ScrollBarModel before = scene.viewport.HorizontalBar();
  const ScaleRect viewBefore = scene.terrain.Scale();
  scene.viewport.ZoomOut();
  EXPECT_EQ(scene.world.ZoomX, 2.0);
  EXPECT_EQ(scene.world.ZoomY, 2.0);
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, before.Value);
  EXPECT_EQ(scene.terrain.Scale().Left, viewBefore.Left);
  EXPECT_EQ(scene.terrain.Scale().Top, viewBefore.Top);
  EXPECT_EQ(scene.terrain.FontSize(), 1.0f);
}

TEST(Viewport, ZoomInKeepsTheWantedCentre) {
  ViewportScene scene;
  scene.viewport.ReleaseOnMinimap(1, 500, 1000);
  ASSERT_EQ(scene.viewport.HorizontalBar().Value, 5000);
  scene.viewport.ZoomIn();
  EXPECT_EQ(scene.world.ZoomX, 11.0);
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 5500);
  EXPECT_EQ(scene.terrain.Scale().Left, 5500.0f - 3300.0f);
  EXPECT_EQ(scene.world.ViewCentreX, 500.0f);
  EXPECT_EQ(scene.terrain.FontSize(), 8.0f);
}

TEST(Viewport, ReleaseNearTheLeftEdgeRestsAgainstItYetKeepsTheReleasedX) {
  ViewportScene scene;
  scene.viewport.ReleaseOnMinimap(1, 200, 1000);
  EXPECT_EQ(scene.terrain.Scale().Left, 0.0f);
  EXPECT_EQ(scene.world.ViewCentreX, 200.0f);
  // Zooming in re-centres on x = 200 as soon as the edge allows: at zoom 17 the
  // point lies 3400 view units in, beyond half the view.
  for (int zoom = 11; zoom <= 16; ++zoom) {
    scene.viewport.ZoomIn();
    EXPECT_EQ(scene.terrain.Scale().Left, 0.0f) << zoom;
  }
  EXPECT_EQ(scene.world.ViewCentreX, 200.0f);
  scene.viewport.ZoomIn();
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 3400);
  EXPECT_EQ(scene.world.ViewCentreX, 200.0f);
}

TEST(Viewport, MovingOverTheMinimapWithoutAButtonChangesNothing) {
  ViewportScene scene;
  scene.viewport.DragOnMinimap(0, 100, 100);
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 10000);
  scene.viewport.DragOnMinimap(1, 1500, 100);
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 15000);
  EXPECT_EQ(scene.viewport.VerticalBar().Value, 3000);
  EXPECT_EQ(scene.world.ViewCentreX, 1500.0f);  // from the change handler
}

TEST(Viewport, APositionThatIsNoNumberMovesNothing) {
  ViewportScene scene;
  scene.viewport.ReleaseOnMinimap(1, 1500, 900);
  const int horizontal = scene.viewport.HorizontalBar().Value;
  const int vertical = scene.viewport.VerticalBar().Value;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {nan, inf, -inf, 1e300}) {
    scene.viewport.DragOnMinimap(1, bad, 100);
    scene.viewport.ReleaseOnMinimap(1, 100, bad);
    EXPECT_EQ(scene.viewport.HorizontalBar().Value, horizontal) << bad;
    EXPECT_EQ(scene.viewport.VerticalBar().Value, vertical) << bad;
    EXPECT_EQ(scene.world.ViewCentreX, 1500.0f) << bad;
    EXPECT_EQ(scene.world.ViewCentreY, 900.0f) << bad;
  }
}

TEST(Viewport, WorldNarrowerThanTheViewRestsAgainstTheNearerSide) {
  ViewportScene scene;
  scene.SetZoom(2.0);  // the world is 4000 view units wide, the view 6600
  EXPECT_GT(scene.viewport.HorizontalBar().Minimum, scene.viewport.HorizontalBar().Maximum);

  scene.viewport.ReleaseOnMinimap(1, 100, 100);
  EXPECT_EQ(scene.terrain.Scale().Left, 0.0f);
  EXPECT_EQ(scene.terrain.Scale().Top, 0.0f);

  scene.viewport.ReleaseOnMinimap(1, 1900, 1900);
  EXPECT_EQ(scene.ViewRight(), 4000.0f);
  EXPECT_EQ(scene.ViewBottom(), 4000.0f);
  EXPECT_EQ(scene.world.ViewCentreX, 1900.0f);
}

TEST(Viewport, WholeWorldIsReachableAtEveryZoom) {
  for (double zoom : {30.0, 100.0, 1000.0}) {
    SCOPED_TRACE(zoom);
    ViewportScene scene;
    scene.SetZoom(zoom);
    const float far = static_cast<float>(2000.0 * zoom);
    scene.viewport.ReleaseOnMinimap(1, 2000, 2000);
    EXPECT_EQ(scene.ViewRight(), far);
    EXPECT_EQ(scene.ViewBottom(), far);
    // The last cell's inside is on the view.
    EXPECT_TRUE(IsVisible(far - zoom, far - zoom, scene.terrain));

    // Dragging a bar to its end reaches the edge too, far beyond 32767.
    scene.viewport.ReleaseOnMinimap(1, 0, 0);
    scene.viewport.SetHScrollValue(scene.viewport.HorizontalBar().Maximum);
    EXPECT_EQ(scene.ViewRight(), far);
    EXPECT_EQ(scene.world.ViewCentreX, static_cast<float>((far - 3300.0f) / zoom));
  }
}

TEST(Viewport, ZoomInStopsWhereViewCoordinatesWouldLoseWholeUnits) {
  ViewportScene scene;
  const double limit = scene.viewport.MaxZoom();
  EXPECT_EQ(limit, 8386.0);  // (2^24 - 3300) / 2000, rounded down
  scene.SetZoom(limit - 1.0);
  scene.viewport.ZoomIn();
  EXPECT_EQ(scene.world.ZoomX, limit);
  scene.viewport.ZoomIn();
  EXPECT_EQ(scene.world.ZoomX, limit);
  EXPECT_EQ(scene.world.ZoomY, limit);

  // At the limit the far edge is still exact to the view unit.
  scene.viewport.ReleaseOnMinimap(1, 2000, 2000);
  EXPECT_EQ(scene.ViewRight(), static_cast<float>(2000.0 * limit));
  EXPECT_LT(2000.0 * limit + 3300.0, kViewCoordinateLimit);
}

TEST(Viewport, ScrollChangesMoveTheViewOnlyWhenTheValueChanges) {
  ViewportScene scene;
  scene.world.ViewCentreX = 123.0f;  // a wanted centre the handler has not stored
  scene.viewport.SetHScrollValue(10000);
  EXPECT_EQ(scene.world.ViewCentreX, 123.0f);
  scene.viewport.SetHScrollValue(99999);  // kept inside the range
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 16700);
  EXPECT_EQ(scene.terrain.Scale().Left, 13400.0f);
  EXPECT_EQ(scene.world.ViewCentreX, 1670.0f);

  // A narrower range that moves the value moves the view with it.
  scene.world.ZoomX = scene.world.ZoomY = 9.0;
  scene.viewport.SetScrollRanges();
  EXPECT_EQ(scene.viewport.HorizontalBar().Value, 14700);
  EXPECT_EQ(scene.terrain.Scale().Left, 11400.0f);
}

TEST(Viewport, ResizeKeepsTheCentredPoint) {
  ViewportScene scene;
  scene.viewport.ScrollToPoint(800, 900);
  scene.terrain.SetScaleSize(6800.0f, 6200.0f);
  scene.viewport.ViewResized(6600.0, 6000.0);
  EXPECT_EQ(scene.terrain.Scale().Left + 3400.0f, 8000.0f);
  EXPECT_EQ(scene.terrain.Scale().Top + 3100.0f, 9000.0f);
  EXPECT_EQ(scene.viewport.HorizontalBar().Minimum, 3400);

  // Grown at the world's far edge, the view still ends inside the world.
  scene.viewport.ScrollToPoint(2000, 2000);
  scene.terrain.SetScaleSize(7800.0f, 7200.0f);
  scene.viewport.ViewResized(6800.0, 6200.0);
  EXPECT_LE(scene.ViewRight(), 20000.0f);
  EXPECT_LE(scene.ViewBottom(), 20000.0f);
  EXPECT_LE(scene.viewport.HorizontalBar().Value, scene.viewport.HorizontalBar().Maximum);
}

// After any resize the origin is the scroll value less half the view, and a view at
// an edge of the world stays against that edge instead of showing past it.
TEST(Viewport, ResizeAtAnEdgeKeepsTheOriginOnTheScrollValue) {
  struct Case {
    const char* edge;
    double x, y;  // the minimap point released before the resize
  } const cases[] = {{"top left", 0, 0},
                     {"bottom right", 2000, 2000},
                     {"top right", 2000, 0},
                     {"bottom left", 0, 2000},
                     {"middle", 1000, 1000}};
  // Growing and shrinking in steps of uneven size, halves of odd sizes included.
  const float sizes[][2] = {{6600, 7330}, {7001, 6003}, {5201, 5999}, {9999, 8887}, {6600, 6000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    ViewportScene scene;
    scene.viewport.ReleaseOnMinimap(1, c.x, c.y);
    for (const auto& size : sizes) {
      SCOPED_TRACE(size[0]);
      const ScaleRect before = scene.terrain.Scale();
      scene.terrain.SetScaleSize(size[0], size[1]);
      scene.viewport.ViewResized(before.Width, before.Height);
      const ScaleRect& after = scene.terrain.Scale();
      EXPECT_EQ(after.Left,
                static_cast<float>(scene.viewport.HorizontalBar().Value - size[0] / 2.0));
      EXPECT_EQ(after.Top, static_cast<float>(scene.viewport.VerticalBar().Value - size[1] / 2.0));
      // The world (20000 view units at zoom 10) is wider than every view here.
      EXPECT_GE(after.Left, -0.5f);
      EXPECT_GE(after.Top, -0.5f);
      EXPECT_LE(scene.ViewRight(), 20000.5f);
      EXPECT_LE(scene.ViewBottom(), 20000.5f);
      // A view against an edge that grows stays against it (shrinking, it keeps its
      // centre and so leaves the edge). Whole scroll values put an odd view half a
      // unit past the edge.
      if (std::fabs(before.Left) <= 0.5f && size[0] >= before.Width) {
        EXPECT_NEAR(after.Left, 0.0f, 0.5f);
      }
      if (std::fabs(before.Top + before.Height - 20000.0f) <= 0.5f && size[1] >= before.Height) {
        EXPECT_NEAR(scene.ViewBottom(), 20000.0f, 0.5f);
      }
    }
  }
}

// At zoom 2 the world is narrower than these views. Half a view ending in .5 or more
// once sent the world from one edge to the other at every click.
TEST(Viewport, ZoomOutAtTwoLeavesANarrowWorldStill) {
  for (const float height : {6151.0f, 6153.0f, 6000.0f, 4401.0f}) {
    SCOPED_TRACE(height);
    ViewportScene scene;
    scene.terrain.SetScaleSize(6601.0f, height);
    scene.viewport.SetScrollRanges();
    scene.viewport.ScrollToMiddle();
    // Down from 10 by clicks, so the centre shown is what the change handlers stored.
    for (int click = 0; click < 8; ++click) scene.viewport.ZoomOut();
    ASSERT_EQ(scene.world.ZoomX, 2.0);
    // The world against the view's top left: the centre was within half a view of it.
    EXPECT_NEAR(scene.terrain.Scale().Left, 0.0f, 0.5f);
    EXPECT_NEAR(scene.terrain.Scale().Top, 0.0f, 0.5f);
    const int32_t h = scene.viewport.HorizontalBar().Value;
    const int32_t v = scene.viewport.VerticalBar().Value;
    const ScaleRect view = scene.terrain.Scale();
    for (int click = 0; click < 10; ++click) {
      scene.viewport.ZoomOut();
      EXPECT_EQ(scene.viewport.HorizontalBar().Value, h) << click;
      EXPECT_EQ(scene.viewport.VerticalBar().Value, v) << click;
      EXPECT_EQ(scene.terrain.Scale().Left, view.Left) << click;
      EXPECT_EQ(scene.terrain.Scale().Top, view.Top) << click;
    }
    // Zooming in and out again comes back to the same edge.
    scene.viewport.ZoomIn();
    scene.viewport.ZoomOut();
    EXPECT_EQ(scene.viewport.VerticalBar().Value, v);
    EXPECT_EQ(scene.terrain.Scale().Top, view.Top);
  }
}

TEST(Viewport, FontSizeFollowsTheZoom) {
  struct Case {
    double zoom;
    float points;
  } const cases[] = {{2, 1}, {3, 1}, {4, 2}, {10, 8}, {11, 8}, {100, 8}};
  for (const Case& c : cases) EXPECT_EQ(FontSizeForZoom(c.zoom), c.points) << c.zoom;
}

}  // namespace
}  // namespace ants
