// The canvas's fast paths (discs as spans or single pixels, labels from stamps)
// against QPainter's generic shapes and text, on a crowded world: the two pictures
// must look the same, pixel for pixel within a small tolerance.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/qt_canvas.h"
#include "simulation/nests.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"
#include "views/drawing_passes.h"
#include "views/viewport.h"

namespace ants {
namespace {

// The benchmark's crowded world: a 30 x 30 grid, food on a fifth of the cells and
// four nests of 500 ants, one in each quarter, after some running ticks.
World CrowdedWorld() {
  World world;
  LoadStartupState(world);
  SeededRandomSource random(2000);
  world.Settings.FoodRate = 20;
  world.Settings.AntsPerNest = 500;
  world.CurCellX = world.CurCellY = 8;
  NewWorldInputs inputs;
  EXPECT_TRUE(CreateWorld(world, inputs, random).Created);
  for (const auto& [column, row] : {std::pair{23, 8}, std::pair{8, 23}, std::pair{23, 23}}) {
    world.CurCellX = static_cast<int16_t>(column);
    world.CurCellY = static_cast<int16_t>(row);
    EXPECT_EQ(AddNest(world, random), NestFounding::Founded);
  }
  world.Running = true;
  for (int tick = 0; tick < 30; ++tick) {
    if (!world.Running) world.Running = true;  // Play again after the pause at 2000
    Tick(world, random, {});
  }
  return world;
}

struct Pictures {
  QImage Terrain;
  QImage Minimap;
};

// One drawn tick at the design sizes, zoom factor 1, traces and the panel shown.
Pictures DrawOneTick(World world, bool generic) {
  QtCanvas terrain(kTerrainUnitTwips);
  terrain.Resize(QSize(448, 403), 1.0, 96.0);
  terrain.FitScaleToImage();
  terrain.SetFillStyle(FillStyle::Solid);
  terrain.SetFontSize(8.0f);
  terrain.SetGenericPainting(generic);
  QtCanvas minimap(kMinimapUnitTwips);
  minimap.Resize(QSize(133, 133), 1.0, 96.0);
  minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
  minimap.SetFillStyle(FillStyle::Solid);
  minimap.SetGenericPainting(generic);
  world.ShowOdor = 1;
  Viewport viewport(world, terrain);
  viewport.SetScrollRanges();
  viewport.ScrollToPoint(1000.0, 1000.0);
  TerrainPainter painter(terrain, minimap, viewport);
  SeededRandomSource random(5);
  world.Running = true;
  Tick(world, random, {&painter, nullptr, nullptr});
  return {terrain.Image().copy(), minimap.Image().copy()};
}

struct Difference {
  double DifferentShare = 0.0;  // pixels with a channel off by more than 64
  double MeanChannel = 0.0;     // mean absolute channel difference, 0..255
  int MaxChannel = 0;           // largest channel difference
};

Difference Compare(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  long different = 0;
  double sum = 0.0;
  int maxChannel = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y);
      const QRgb pb = b.pixel(x, y);
      const int dr = std::abs(qRed(pa) - qRed(pb));
      const int dg = std::abs(qGreen(pa) - qGreen(pb));
      const int db = std::abs(qBlue(pa) - qBlue(pb));
      const int largest = std::max({dr, dg, db});
      if (largest > 64) ++different;
      maxChannel = std::max(maxChannel, largest);
      sum += dr + dg + db;
    }
  }
  const double pixels = static_cast<double>(a.width()) * a.height();
  return {static_cast<double>(different) / pixels, sum / (3.0 * pixels), maxChannel};
}

TEST(QtCanvasFastPath, LooksLikeTheGenericPathOnACrowdedWorld) {
  const World world = CrowdedWorld();
  ASSERT_GE(world.Population, 2000);
  const Pictures fast = DrawOneTick(world, false);
  const Pictures generic = DrawOneTick(world, true);

  const Difference terrain = Compare(fast.Terrain, generic.Terrain);
  const Difference minimap = Compare(fast.Minimap, generic.Minimap);
  RecordProperty("terrain_different_share", std::to_string(terrain.DifferentShare));
  RecordProperty("minimap_different_share", std::to_string(minimap.DifferentShare));
  std::printf("terrain: %.4f of pixels differ, mean %.3f; minimap: %.4f, mean %.3f\n",
              terrain.DifferentShare, terrain.MeanChannel, minimap.DifferentShare,
              minimap.MeanChannel);
  // Discs differ from QPainter's ellipses only in some rim pixels, and glyph edges
  // by their blending.
  EXPECT_LE(terrain.DifferentShare, 0.03);
  EXPECT_LE(terrain.MeanChannel, 3.5);
  EXPECT_LE(minimap.DifferentShare, 0.05);
  EXPECT_LE(minimap.MeanChannel, 6.0);
}

// A label from its glyph stamps lands on the pixels QPainter's text would, wherever
// the text position falls within a pixel.
TEST(QtCanvasFastPath, StampedLabelsMatchPaintedText) {
  for (const double fraction : {0.0, 0.25, 0.5, 0.75}) {
    QImage pictures[2];
    for (const bool generic : {false, true}) {
      QtCanvas canvas(kMinimapUnitTwips);  // 15 units to the pixel at 96 DPI
      canvas.SetBackColour(PackColour(150, 184, 130));
      canvas.Resize(QSize(120, 40), 1.0, 96.0);
      canvas.SetScale({0.0f, 0.0f, 1800.0f, 600.0f});
      canvas.SetGenericPainting(generic);
      canvas.SetFontSize(8.0f);
      canvas.SetPenColour(PackColour(255, 255, 0));
      const float offset = static_cast<float>(fraction * 15.0);
      canvas.SetTextPosition(30.0f + offset, 45.0f + offset);
      canvas.Print(" 123 ");
      canvas.SetPenColour(PackColour(0, 0, 0));
      canvas.SetTextPosition(600.0f + offset, 300.0f - offset);
      canvas.Print(" 7 ");
      canvas.SetTextPosition(1750.0f, -20.0f);  // partly off the image
      canvas.Print(" 4567 ");
      pictures[generic ? 1 : 0] = canvas.Image().copy();
    }
    const Difference difference = Compare(pictures[0], pictures[1]);
    // Every glyph on the same pixels; only the blending of edge pixels differs a
    // little (QPainter blends text onto an opaque image with its own rounding).
    EXPECT_EQ(difference.DifferentShare, 0.0) << "fraction " << fraction;
    EXPECT_LE(difference.MaxChannel, 64) << "fraction " << fraction;
    EXPECT_LE(difference.MeanChannel, 0.5) << "fraction " << fraction;
  }
}

// The terrain view and the minimap of one window, at a device pixel ratio.
struct Views {
  QtCanvas Terrain{kTerrainUnitTwips};
  QtCanvas Minimap{kMinimapUnitTwips};
  Views(double ratio, bool shortcuts) {
    Terrain.Resize(QSize(448, 403), ratio, 96.0);
    Terrain.FitScaleToImage();
    Terrain.SetFillStyle(FillStyle::Solid);
    Terrain.SetShortcuts(shortcuts);
    Minimap.Resize(QSize(133, 133), ratio, 96.0);
    Minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
    Minimap.SetFillStyle(FillStyle::Solid);
    Minimap.SetShortcuts(shortcuts);
  }
};

// Where two pictures first differ, and in how many pixels; empty when equal.
std::string Differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  long count = 0;
  std::string first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (count++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

// The span drawing's shortcuts (ants' marks in one call, boxes with no inside as one
// rectangle, stamps blended by rows) set exactly the pixels the general code sets:
// two windows run the same world tick for tick, one with them and one without.
TEST(QtCanvasShortcuts, DrawTheSamePixelsAsTheGeneralCode) {
  struct Case {
    const char* Name;
    int Grid;
    int Ants;
    const char* AntSize;
    int FoodRate;
    double Ratio;
    double Zoom;  // of the terrain view, 10 at zoom factor 1
  };
  const Case cases[] = {
      // Discs of a pixel and more, boxes with an inside, labels over them.
      {"crowded grid", 30, 500, "3", 20, 1.0, 10.0},
      {"crowded grid zoomed in", 30, 500, "3", 20, 1.0, 40.0},
      // Every cell and ant under a pixel on both views, labels piled up.
      {"large grid", 400, 300, "0.5", 2, 1.0, 10.0},
      // Cells two to three pixels wide on the terrain view: boxes with an inside
      // of one pixel or none.
      {"cells of two pixels", 600, 300, "0.5", 2, 1.0, 10.0},
      // Two device pixels to a logical one: lines two pixels wide.
      {"large grid at ratio 2", 400, 300, "0.5", 2, 2.0, 10.0},
      {"crowded grid at ratio 1.25", 30, 500, "3", 20, 1.25, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World worlds[3] = {testing::QuartersWorld(c.Grid, c.Ants, c.AntSize, c.FoodRate, 20), World{},
                       World{}};
    worlds[1] = worlds[2] = worlds[0];
    Views shortcut(c.Ratio, true);
    Views general(c.Ratio, false);
    // The shortcuts again, their stamps blended as on a processor without AVX2.
    Views baseline(c.Ratio, true);
    Views* views[3] = {&shortcut, &general, &baseline};
    SeededRandomSource random[3] = {SeededRandomSource(11), SeededRandomSource(11),
                                    SeededRandomSource(11)};
    for (int tick = 0; tick < 4; ++tick) {
      for (int side = 0; side < 3; ++side) {
        QtCanvas::ForceBaselineBlend(side == 2);
        World& world = worlds[side];
        world.ShowOdor = 1;
        world.ZoomX = world.ZoomY = c.Zoom;
        views[side]->Terrain.SetFontSize(FontSizeForZoom(c.Zoom));
        Viewport viewport(world, views[side]->Terrain);
        viewport.SetScrollRanges();
        viewport.ScrollToPoint(world.MapScaleWidth / 2.0, world.MapScaleHeight / 2.0);
        viewport.ScrollHorizontally();
        viewport.ScrollVertically();
        TerrainPainter painter(views[side]->Terrain, views[side]->Minimap, viewport);
        if (!world.Running) world.Running = true;
        Tick(world, random[side], {&painter, nullptr, nullptr});
        QtCanvas::ForceBaselineBlend(false);
      }
      EXPECT_EQ(Differences(shortcut.Terrain.Image(), general.Terrain.Image()), "")
          << "terrain view, tick " << tick;
      EXPECT_EQ(Differences(shortcut.Minimap.Image(), general.Minimap.Image()), "")
          << "minimap, tick " << tick;
      EXPECT_EQ(Differences(shortcut.Terrain.Image(), baseline.Terrain.Image()), "")
          << "terrain view blended without AVX2, tick " << tick;
    }
  }
}

}  // namespace
}  // namespace ants
