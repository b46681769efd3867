// The terrain view as the window drives it: its origin after the window is resized with
// the view at an edge of the world, and clicks on Zoom Out that cannot zoom any further.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>

#include "main_window_harness.h"
#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"
#include "windows/window_geometry.h"

namespace ants {
namespace {

class ViewInTheWindow : public ::testing::Test, public testing::MainWindowHarness {
 protected:
  void SetUp() override { window->mnuFileNew_Click(); }

  // The window's outer size in pixels; the window manager's frame is counted.
  void ResizeOuter(int width, int height) {
    const QMargins frame = window->FrameMargins();
    window->resize(width - frame.left() - frame.right(), height - frame.top() - frame.bottom());
    QApplication::processEvents();
  }
  int MinimumOuterWidth() const {
    return static_cast<int>(std::lround(kMinimumOuterWidth * window->PixelsPerTwipX()));
  }
  int MinimumOuterHeight() const {
    return static_cast<int>(std::lround(kMinimumOuterHeight * window->PixelsPerTwipY()));
  }

  QScrollBar* Bar(const char* name) const { return window->findChild<QScrollBar*>(name); }
  const ScaleRect& View() const { return pictures.Canvases().at(0)->Scale(); }
  // The world's side in view units at the current zoom.
  double WorldSide() const { return 2000.0 * window->CurrentWorld().ZoomX; }

  // The invariant the scroll bars rest on: the view's origin is the bar's value less
  // half the view, and the view shows no band beyond a world wider than it.
  void ExpectViewOnTheBars() const {
    const ScaleRect& view = View();
    EXPECT_EQ(view.Left, static_cast<float>(Bar("HScroll1")->value() - view.Width / 2.0));
    EXPECT_EQ(view.Top, static_cast<float>(Bar("VScroll1")->value() - view.Height / 2.0));
    EXPECT_GE(view.Left, -0.5f);
    EXPECT_GE(view.Top, -0.5f);
    EXPECT_LE(view.Left + view.Width, WorldSide() + 0.5);
    EXPECT_LE(view.Top + view.Height, WorldSide() + 0.5);
  }
};

TEST_F(ViewInTheWindow, ResizeWithTheViewAtEachEdgeKeepsItOnTheBars) {
  const struct {
    const char* edge;
    const char* bar;
    bool atMaximum;
  } cases[] = {{"top", "VScroll1", false},
               {"bottom", "VScroll1", true},
               {"left", "HScroll1", false},
               {"right", "HScroll1", true}};
  // Taller and wider by uneven steps, then smaller again: odd sizes give views whose
  // halves end in .5.
  const int steps[][2] = {{0, 73}, {37, 0}, {101, 151}, {-60, -95}, {13, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    ResizeOuter(MinimumOuterWidth() + 40, MinimumOuterHeight() + 40);
    QScrollBar* bar = Bar(c.bar);
    bar->setValue(c.atMaximum ? bar->maximum() : bar->minimum());
    ExpectViewOnTheBars();
    for (const auto& step : steps) {
      SCOPED_TRACE(std::to_string(step[0]) + " x " + std::to_string(step[1]));
      const ScaleRect before = View();
      const QRect outer = window->frameGeometry();
      ResizeOuter(outer.width() + step[0], outer.height() + step[1]);
      ExpectViewOnTheBars();
      // A view against its edge that grows stays against it. (Shrinking, it keeps its
      // centre and so leaves the edge.)
      const ScaleRect& after = View();
      const bool vertical = c.bar[0] == 'V';
      const auto gap = [&](const ScaleRect& r) {
        const double origin = vertical ? r.Top : r.Left;
        const double size = vertical ? r.Height : r.Width;
        return c.atMaximum ? WorldSide() - (origin + size) : origin;
      };
      const bool grew = vertical ? after.Height > before.Height : after.Width > before.Width;
      if (grew && std::fabs(gap(before)) <= 0.5) {
        EXPECT_NEAR(gap(after), 0.0, 0.5);
      }
    }
  }
}

TEST_F(ViewInTheWindow, ZoomOutAtTwoLeavesTheViewStillAtTheMinimumWindow) {
  // The smallest window and a few pixels more: about half of all sizes once sent the
  // world from one edge of the view to the other at every click.
  for (const int extra : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(extra);
    window->mnuFileNew_Click();
    ResizeOuter(MinimumOuterWidth() + extra, MinimumOuterHeight() + extra);
    auto* zoomOut = window->findChild<QToolButton*>("cmdZoomOut");
    while (window->CurrentWorld().ZoomX > 2.0) QTest::mouseClick(zoomOut, Qt::LeftButton);
    ASSERT_EQ(window->CurrentWorld().ZoomX, 2.0);
    const int h = Bar("HScroll1")->value();
    const int v = Bar("VScroll1")->value();
    const ScaleRect view = View();
    for (int click = 0; click < 10; ++click) {
      SCOPED_TRACE(click);
      QTest::mouseClick(zoomOut, Qt::LeftButton);
      EXPECT_EQ(window->CurrentWorld().ZoomX, 2.0);
      EXPECT_EQ(Bar("HScroll1")->value(), h);
      EXPECT_EQ(Bar("VScroll1")->value(), v);
      EXPECT_EQ(View().Left, view.Left);
      EXPECT_EQ(View().Top, view.Top);
    }
  }
}

}  // namespace
}  // namespace ants
