// The mouse on the views without a window: plain widgets over canvases that only
// hold their scale.

#include "windows/terrain_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/world_queries.h"
#include "support/small_world.h"
#include "views/null_canvas.h"

namespace ants {
namespace {

struct RecordingInputView final : TerrainInputView {
  void ToolPressed() override { ++toolPresses; }
  void ShowMessage(const QString& text) override { messages.push_back(text.toStdString()); }
  void WheelNotch(int direction) override { notches.push_back(direction); }
  void MinimapUsed() override { ++minimapUses; }

  int toolPresses = 0;
  std::vector<std::string> messages;
  std::vector<int> notches;
  int minimapUses = 0;
};

// A 10 x 10 world (200-unit cells, zoom 10) whose terrain widget of 200 x 100 pixels
// spans view units 0..20000 x 0..10000, and whose minimap widget spans the world.
struct InputBench {
  InputBench() : world(testing::EmptyWorld(10, 10)), viewport(world, terrain) {
    terrain.SetScale({0.0f, 0.0f, 20000.0f, 10000.0f});
    minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
    // As the window's views: moves without a button held come too.
    for (QWidget* widget : {&terrainWidget, &minimapWidget}) widget->setMouseTracking(true);
    terrainWidget.resize(200, 100);
    minimapWidget.resize(100, 100);
    input.WatchTerrain(&terrainWidget);
    input.WatchMinimap(&minimapWidget);
  }

  static bool Mouse(QWidget& widget, QEvent::Type type, QPointF pixel, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    QMouseEvent event(type, pixel, widget.mapToGlobal(pixel), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
  }
  void Wheel(int eighths) {
    QWheelEvent event({10, 10}, terrainWidget.mapToGlobal(QPointF(10, 10)), {}, {0, eighths},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&terrainWidget, &event);
  }

  World world;
  NullCanvas terrain;
  NullCanvas minimap;
  Viewport viewport;
  SeededRandomSource random{5};
  RecordingInputView view;
  QWidget terrainWidget;
  QWidget minimapWidget;
  TerrainInput input{world, random, viewport, terrain, minimap, view};
};

TEST(TerrainInput, ButtonsAreNumberedAndSummed) {
  EXPECT_EQ(ButtonNumber(Qt::NoButton), 0);
  EXPECT_EQ(ButtonNumber(Qt::LeftButton), 1);
  EXPECT_EQ(ButtonNumber(Qt::RightButton), 2);
  EXPECT_EQ(ButtonNumber(Qt::MiddleButton), 4);
  EXPECT_EQ(ButtonNumber(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton), 7);
  EXPECT_EQ(ButtonNumber(Qt::BackButton), 0);
}

TEST(TerrainInput, PointsScaleToTheCanvasAndAnEmptyWidgetCountsAsOnePixel) {
  NullCanvas canvas;
  canvas.SetScale({-100.0f, 50.0f, 400.0f, 200.0f});
  QWidget widget;
  widget.resize(200, 100);
  EXPECT_EQ(ScalePoint(canvas, &widget, {0, 0}), QPointF(-100, 50));
  EXPECT_EQ(ScalePoint(canvas, &widget, {50, 25}), QPointF(0, 100));
  widget.resize(0, 0);
  EXPECT_EQ(ScalePoint(canvas, &widget, {1, 1}), QPointF(300, 250));
}

TEST(TerrainInput, MovesAndPressesReachTheToolsInViewUnits) {
  InputBench bench;
  // Pixel (30, 50) is view point (3000, 5000): cell (2, 3) at zoom 10.
  EXPECT_TRUE(InputBench::Mouse(bench.terrainWidget, QEvent::MouseMove, {30, 50}, Qt::NoButton,
                                Qt::NoButton));
  EXPECT_FLOAT_EQ(bench.world.MouseX, 3000.0f);
  EXPECT_FLOAT_EQ(bench.world.MouseY, 5000.0f);
  EXPECT_EQ(bench.world.CurCellX, 2);
  EXPECT_EQ(bench.world.CurCellY, 3);

  // No tool: the press is recorded but changes nothing the window must hear of.
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonPress, {30, 50}, Qt::LeftButton,
                    Qt::LeftButton);
  EXPECT_TRUE(bench.world.MouseHeld);
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonRelease, {30, 50}, Qt::LeftButton,
                    Qt::NoButton);
  EXPECT_FALSE(bench.world.MouseHeld);
  EXPECT_EQ(bench.view.toolPresses, 0);

  // The brick tool: a press and the second press of a double click both toggle.
  bench.world.Tool = Tool::Brick;
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonPress, {30, 50}, Qt::LeftButton,
                    Qt::LeftButton);
  EXPECT_TRUE(IsBrickCell(bench.world, 2, 3));
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonRelease, {30, 50}, Qt::LeftButton,
                    Qt::NoButton);
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonDblClick, {30, 50}, Qt::LeftButton,
                    Qt::LeftButton);
  EXPECT_FALSE(IsBrickCell(bench.world, 2, 3));
  EXPECT_EQ(bench.view.toolPresses, 2);
  EXPECT_TRUE(bench.view.messages.empty());
}

TEST(TerrainInput, ARefusedNestEndsThePressAndSaysWhy) {
  InputBench bench;
  bench.world.Tool = Tool::Nest;
  bench.world.Population = kCounterMax;  // no room for another ant
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseMove, {30, 50}, Qt::NoButton, Qt::NoButton);
  InputBench::Mouse(bench.terrainWidget, QEvent::MouseButtonPress, {30, 50}, Qt::LeftButton,
                    Qt::LeftButton);
  ASSERT_EQ(bench.view.messages.size(), 1u);
  EXPECT_FALSE(bench.view.messages[0].empty());
  EXPECT_FALSE(bench.world.MouseHeld);
}

TEST(TerrainInput, WheelPartsAddUpToWholeNotches) {
  InputBench bench;
  for (const int eighths : {60, 59, 1, -240, -119}) bench.Wheel(eighths);
  // 60 + 59 + 1 = one notch in; -240 two out; -119 is kept for later.
  EXPECT_EQ(bench.view.notches, (std::vector<int>{+1, -1, -1}));
  bench.Wheel(-1);
  EXPECT_EQ(bench.view.notches.size(), 4u);
}

TEST(TerrainInput, TheMinimapMovesTheViewAndOtherEventsPassOn) {
  InputBench bench;
  bench.viewport.SetScrollRanges();
  bench.viewport.ScrollToMiddle();
  // Released at pixel (25, 75) of the 2000-unit minimap: the wanted centre (500, 1500).
  InputBench::Mouse(bench.minimapWidget, QEvent::MouseButtonRelease, {25, 75}, Qt::LeftButton,
                    Qt::NoButton);
  EXPECT_FLOAT_EQ(bench.world.ViewCentreX, 500.0f);
  EXPECT_FLOAT_EQ(bench.world.ViewCentreY, 1500.0f);
  EXPECT_EQ(bench.view.minimapUses, 1);

  // A key is no mouse event: it goes on to the widgets.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(bench.input.eventFilter(&bench.terrainWidget, &key));
  EXPECT_FALSE(bench.input.eventFilter(&bench.minimapWidget, &key));
  EXPECT_EQ(bench.view.minimapUses, 1);
}

}  // namespace
}  // namespace ants
