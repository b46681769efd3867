#include "platform/qt_canvas.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <limits>
#include <vector>

#include "simulation/tick.h"
#include "support/small_world.h"
#include "views/drawing_passes.h"
#include "views/label_texts.h"
#include "views/viewport.h"

namespace ants {
namespace {

QColor At(QtCanvas& canvas, int x, int y) {
  return canvas.Image().pixelColor(x, y);
}
QColor Rgb3(int red, int green, int blue) {
  return QColor(red, green, blue);
}

TEST(PixelRounding, FloorAndCeilingOfAnyDouble) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int64_t floor, ceiling;
  } cases[] = {{2.0, 2, 2},
               {2.5, 2, 3},
               {-0.5, -1, 0},
               {-3.0, -3, -3},
               {nan, 0, 0},
               {inf, 1000000000000, 1000000000000},
               {-inf, -1000000000000, -1000000000000},
               {1e300, 1000000000000, 1000000000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(FloorToPixel(c.value), c.floor) << c.value;
    EXPECT_EQ(CeilToPixel(c.value), c.ceiling) << c.value;
  }
}

TEST(QtCanvas, PaintsATinyWorldOnBothViews) {
  World world = testing::EmptyWorld(3, 3);
  testing::AddBareNest(world, 2, 2);  // centre (1000, 1000), queen size 333
  world.Foods = {FoodSource{1, 1, 3, 500000.0}, FoodSource{}};
  world.FoodCount = 1;
  world.Grid(1, 1).Food = 500000.0;  // the food phase takes a source's amount from its cell
  world.Grid(3, 1).Odor = 250;
  world.ShowOdor = 1;
  world.ZoomX = world.ZoomY = 2.0;

  // At 96 DPI a terrain unit is 0.066 pixel: the 4000-unit world is 264 pixels.
  QtCanvas terrain(kTerrainUnitTwips);
  terrain.Resize(QSize(280, 280), 1.0, 96.0);
  terrain.FitScaleToImage();
  terrain.SetFillStyle(FillStyle::Solid);
  QtCanvas minimap(kMinimapUnitTwips);
  minimap.Resize(QSize(134, 134), 1.0, 96.0);
  minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
  EXPECT_NEAR(terrain.Scale().Width, 280.0 / 0.066, 0.01);

  Viewport viewport(world, terrain);
  TerrainPainter painter(terrain, minimap, viewport);
  SeededRandomSource random(3);
  Tick(world, random, {&painter, nullptr, nullptr});

  const QColor background = Rgb3(185, 172, 145);
  // Terrain view: the nest disc at (132, 132), the food disc at (44, 44), the trace
  // of cell (3, 1) around (220, 44), an untouched cell and the world's left border.
  EXPECT_EQ(At(terrain, 132, 132), Rgb3(50, 50, 50));
  EXPECT_EQ(At(terrain, 44, 44), Rgb3(16, 152, 16));
  EXPECT_EQ(At(terrain, 220, 44), Rgb3(150, 184, 130));
  EXPECT_EQ(At(terrain, 44, 220), background);
  EXPECT_EQ(At(terrain, 0, 150), Rgb3(0, 0, 255));
  EXPECT_EQ(At(terrain, 275, 275), background);
  // The food disc, 5.3 pixels in radius, has a black rim.
  EXPECT_EQ(At(terrain, 47, 44), Rgb3(16, 152, 16));
  EXPECT_EQ(At(terrain, 48, 44), Rgb3(0, 0, 0));

  // Minimap, one pixel per 15 units.
  EXPECT_EQ(At(minimap, 66, 66), Rgb3(50, 50, 50));
  EXPECT_EQ(At(minimap, 22, 22), Rgb3(16, 152, 16));
  EXPECT_EQ(At(minimap, 111, 22), Rgb3(150, 184, 130));
  EXPECT_EQ(At(minimap, 22, 111), background);
}

TEST(QtCanvas, SmallDiscsAreAPixelAndShapesAreClipped) {
  QtCanvas canvas(kMinimapUnitTwips);
  canvas.SetBackColour(PackColour(255, 255, 255));
  canvas.Resize(QSize(20, 10), 2.0, 96.0);  // 40 x 20 device pixels, 7.5 units each
  ASSERT_EQ(canvas.Image().width(), 40);
  canvas.SetScale({0.0f, 0.0f, 300.0f, 150.0f});
  canvas.SetFillStyle(FillStyle::Solid);
  canvas.SetFillColour(PackColour(0, 255, 0));

  // A disc far below a pixel still shows as one pixel in its outline colour.
  canvas.Circle(76.0f, 31.0f, 0.5f, PackColour(255, 0, 0));
  EXPECT_EQ(At(canvas, 10, 4), Rgb3(255, 0, 0));
  EXPECT_EQ(At(canvas, 11, 4), Rgb3(255, 255, 255));
  EXPECT_EQ(At(canvas, 10, 5), Rgb3(255, 255, 255));

  // A disc of 5 device pixels: filled inside, outlined in two device pixels (one
  // logical pixel at ratio 2).
  canvas.Circle(225.0f, 75.0f, 37.5f, PackColour(0, 0, 255));
  EXPECT_EQ(At(canvas, 30, 10), Rgb3(0, 255, 0));
  EXPECT_EQ(At(canvas, 34, 10), Rgb3(0, 0, 255));
  EXPECT_EQ(At(canvas, 36, 10), Rgb3(255, 255, 255));

  // Shapes far outside, huge or transparent do no harm and draw only what shows.
  canvas.Circle(-1.0e9f, 5.0f, 10.0f, 0);
  canvas.Box(-3.0e8f, -3.0e8f, -2.0e8f, 3.0e8f, 0);
  EXPECT_EQ(At(canvas, 0, 0), Rgb3(255, 255, 255));
  canvas.SetFillStyle(FillStyle::Transparent);
  canvas.Box(-1.0e7f, 8.0f, 1.0e7f, 1.0e7f, PackColour(0, 0, 0));
  EXPECT_EQ(At(canvas, 20, 0), Rgb3(255, 255, 255));  // above the box
  EXPECT_EQ(At(canvas, 30, 10), Rgb3(0, 255, 0));     // inside, left as it was

  canvas.SetFillStyle(FillStyle::Solid);
  canvas.SetFillColour(PackColour(9, 9, 9));
  canvas.Circle(150.0f, 75.0f, 1.0e6f, PackColour(1, 1, 1));
  EXPECT_EQ(At(canvas, 0, 0), Rgb3(9, 9, 9));
  EXPECT_EQ(At(canvas, 39, 19), Rgb3(9, 9, 9));

  canvas.Clear();
  EXPECT_EQ(At(canvas, 39, 19), Rgb3(255, 255, 255));
  // Level and upright lines go straight to the pixels, in the line width.
  canvas.SetLineWidth(1);
  canvas.Line(0.0f, 76.0f, 300.0f, 76.0f, PackColour(0, 0, 0));
  EXPECT_EQ(At(canvas, 5, 10), Rgb3(0, 0, 0));
  EXPECT_EQ(At(canvas, 5, 11), Rgb3(0, 0, 0));
  EXPECT_EQ(At(canvas, 5, 12), Rgb3(255, 255, 255));
  // A slanted line goes through the painter, mapped to the same device pixels.
  canvas.Clear();
  canvas.Line(0.0f, 0.0f, 300.0f, 150.0f, PackColour(0, 0, 0));
  EXPECT_EQ(At(canvas, 20, 10), Rgb3(0, 0, 0));
  EXPECT_EQ(At(canvas, 39, 19), Rgb3(0, 0, 0));
  EXPECT_EQ(At(canvas, 20, 0), Rgb3(255, 255, 255));
}

// The zoom note over a black shape: a white ring round its blue glyphs, all inside
// the text's box, whose top-left is the text position.
TEST(QtCanvas, HaloRingsTheTextInsideItsBox) {
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    QtCanvas canvas(kMinimapUnitTwips);
    canvas.Resize(QSize(120, 30), ratio, 96.0);
    canvas.SetScale({-150.0f, -150.0f, 1800.0f, 450.0f});  // 15 units a pixel
    canvas.SetFillStyle(FillStyle::Solid);
    canvas.SetFillColour(0);
    canvas.Box(-150.0f, -150.0f, 1650.0f, 300.0f, 0);
    canvas.SetPenColour(PackColour(0, 0, 255));
    canvas.SetFontSize(8.0f);
    canvas.SetTextHalo(PackColour(255, 255, 255));
    canvas.SetTextPosition(0.0f, 0.0f);  // device pixel (10, 10) x ratio
    canvas.Print("ZOOM: 2.X");
    const QImage& image = canvas.Image();
    const int origin = static_cast<int>(10 * ratio);
    int blue = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        if (colour == Rgb3(0, 0, 0)) continue;
        // Nothing above or left of the text position.
        EXPECT_GE(x, origin) << x << "," << y;
        EXPECT_GE(y, origin) << x << "," << y;
        if (colour.red() > 200 && colour.green() > 200) ++white;
        // A blue glyph pixel never touches the black shape: the ring is between.
        if (colour.blue() > 150 && colour.red() < 100) {
          ++blue;
          for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            EXPECT_NE(image.pixelColor(QPoint(x, y) + step), Rgb3(0, 0, 0)) << x << "," << y;
          }
        }
      }
    }
    EXPECT_GT(blue, 10);
    EXPECT_GT(white, blue);
    if (qEnvironmentVariableIsSet("HALO_PNG")) image.save(qEnvironmentVariable("HALO_PNG"));
  }
}

// The same calls drawn once on a whole canvas and once into each of its bands give
// the same picture: every shape, stamped label, QPainter text and slanted line is
// cut at the bands' edges without a pixel lost or changed.
TEST(QtCanvas, BandsTogetherDrawTheWholeCanvasesPixels) {
  const auto draw = [](Canvas& canvas) {
    canvas.Clear();
    canvas.SetFillStyle(FillStyle::Solid);
    canvas.SetFillColour(PackColour(200, 60, 60));
    canvas.Box(10.0f, 10.0f, 700.0f, 420.0f, PackColour(0, 0, 0));   // across several bands
    canvas.Box(20.0f, 200.0f, 24.0f, 203.0f, PackColour(0, 0, 90));  // a pixel
    canvas.SetFillStyle(FillStyle::Transparent);
    canvas.Box(300.0f, 50.0f, 900.0f, 700.0f, PackColour(0, 120, 0));
    canvas.SetFillStyle(FillStyle::Solid);
    canvas.SetFillColour(PackColour(16, 152, 16));
    canvas.Circle(1000.0f, 300.0f, 160.0f, PackColour(0, 0, 0));
    canvas.Circle(1200.0f, 33.0f, 1.0f, PackColour(255, 0, 0));
    canvas.CrossInCircle(1300.0f, 1400.0f, 250.0f, 350.0f, 1350.0f, 300.0f, 50.0f,
                         PackColour(40, 40, 200));
    canvas.Line(0.0f, 0.0f, 1800.0f, 900.0f, PackColour(30, 30, 30));  // through QPainter
    canvas.SetLineWidth(2);
    canvas.Line(0.0f, 448.0f, 1800.0f, 448.0f, PackColour(90, 0, 90));
    canvas.SetLineWidth(1);
    canvas.SetFontSize(14.0f);
    canvas.SetPenColour(PackColour(255, 255, 0));
    for (int label = 0; label < 12; ++label) {
      canvas.SetTextPosition(100.0f + 37.0f * static_cast<float>(label),
                             60.0f * static_cast<float>(label) + 3.5f);
      canvas.Print(" 1234 ");
    }
    canvas.SetTextPosition(-20.0f, 440.0f);  // left of the image: QPainter's text
    canvas.Print(" 56 ");
    canvas.SetTextPosition(900.0f, 420.0f);
    canvas.Print("a label too long for the stamps");
    canvas.SetFontSize(8.0f);
    canvas.SetPenColour(PackColour(0, 0, 255));
    canvas.SetTextHalo(PackColour(255, 255, 255));
    canvas.SetTextPosition(1100.0f, 570.0f);
    canvas.Print("ZOOM: 2.X");
    canvas.SetTextHalo(kNoHalo);
  };
  struct Case {
    double Ratio;
    bool Generic;
    int Bands;  // what the canvas splits into when asked for 5
  };
  const Case cases[] = {{1.0, false, 5}, {2.0, false, 5}, {1.0, true, 5}, {1.25, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ratio " << c.Ratio << " generic " << c.Generic);
    QtCanvas whole(kMinimapUnitTwips);
    QtCanvas banded(kMinimapUnitTwips);
    for (QtCanvas* canvas : {&whole, &banded}) {
      canvas->SetBackColour(PackColour(185, 172, 145));
      canvas->Resize(QSize(120, 60), c.Ratio, 96.0);
      canvas->SetScale({0.0f, 0.0f, 1800.0f, 900.0f});
      canvas->SetGenericPainting(c.Generic);
    }
    draw(whole);
    const int bands = banded.SplitIntoBands(5);
    ASSERT_EQ(bands, c.Bands);
    for (int index = 0; index < bands; ++index) {
      Canvas& band = banded.Band(index);
      band.CopyStateFrom(banded);
      draw(band);
      band.FinishDrawing();
    }
    const QImage expected = whole.Image().copy();
    const QImage& actual = banded.Image();
    ASSERT_EQ(expected.size(), actual.size());
    long differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x)
        differing += expected.pixel(x, y) != actual.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
    // The picture is not blank: the shapes and labels reached every band.
    EXPECT_NE(expected.pixel(0, expected.height() - 1), expected.pixel(60, 30));
  }
}

long DifferingPixels(const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size()) return -1;
  long differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x)
      differing += expected.pixel(x, y) != actual.pixel(x, y);
  }
  return differing;
}

// A number printed by the numbers' own path sets the pixels that Print of its text
// sets: numbers in and beyond that path's range and negative ones, with and without a
// halo, in two colours and at two font sizes in turn, at places inside the picture,
// partly off it, left of it and past it; on the whole canvas, in bands, and through
// QPainter.
TEST(QtCanvas, PrintNumberPrintsWhatPrintOfItsTextPrints) {
  const int64_t values[] = {0, 7, 42, 127, 4095, 4096, 123456, -1, -300};
  const float places[][2] = {{30.0f, 40.0f},    {613.3f, 210.7f}, {-20.0f, 300.0f},
                             {1750.0f, -25.0f}, {900.0f, 880.0f}, {1850.0f, 100.0f},
                             {100.0f, 950.0f}};
  const auto draw = [&](Canvas& canvas, bool byNumber) {
    canvas.Clear();
    int k = 0;
    for (const int64_t value : values) {
      for (const auto& place : places) {
        canvas.SetFontSize(k % 2 == 0 ? 8.0f : 12.0f);
        canvas.SetPenColour(k % 3 == 0 ? PackColour(255, 255, 0) : PackColour(0, 0, 0));
        canvas.SetTextHalo(k % 5 == 0 ? PackColour(255, 255, 255) : kNoHalo);
        canvas.SetTextPosition(place[0] + 2.3f * static_cast<float>(k % 7), place[1]);
        if (byNumber) {
          canvas.PrintNumber(value);
        } else {
          LabelBuffer buffer;
          canvas.Print(NumericPrintText(value, buffer));
        }
        ++k;
      }
    }
    canvas.SetTextHalo(kNoHalo);
  };
  for (const bool generic : {false, true}) {
    SCOPED_TRACE(generic ? "through QPainter" : "stamped");
    QtCanvas byText(kMinimapUnitTwips);
    QtCanvas byNumber(kMinimapUnitTwips);
    QtCanvas banded(kMinimapUnitTwips);
    for (QtCanvas* canvas : {&byText, &byNumber, &banded}) {
      canvas->SetBackColour(PackColour(150, 184, 130));
      canvas->Resize(QSize(120, 60), 1.0, 96.0);
      canvas->SetScale({0.0f, 0.0f, 1800.0f, 900.0f});
      canvas->SetGenericPainting(generic);
    }
    draw(byText, false);
    draw(byNumber, true);
    const int bands = banded.SplitIntoBands(3);
    for (int index = 0; index < bands; ++index) {
      Canvas& band = banded.Band(index);
      band.CopyStateFrom(banded);
      draw(band, true);
      band.FinishDrawing();
    }
    EXPECT_EQ(DifferingPixels(byText.Image(), byNumber.Image()), 0);
    EXPECT_EQ(DifferingPixels(byText.Image(), banded.Image()), 0);
    // Labels were printed: the picture is not its background.
    QtCanvas blank(kMinimapUnitTwips);
    blank.SetBackColour(PackColour(150, 184, 130));
    blank.Resize(QSize(120, 60), 1.0, 96.0);
    blank.Clear();
    EXPECT_GT(DifferingPixels(blank.Image(), byText.Image()), 200);
  }
}

// A grid's cells drawn from lines converted once set the same pixels as each cell's
// box: cells under a pixel, of a few pixels, with an inside, partly off the image,
// on lines that are not finite, with and without the span shortcuts; one at a time,
// in runs, into bands, in lanes, and again after the picture changes size under the
// same scale (where the lone pixels' places move). In lanes, runs of seven cells are
// dealt out to three lanes and the lanes' runs handed over in an order of their
// own: where cells share a pixel, the cell of the latest run wins, whichever lane
// drew it.
TEST(QtCanvas, GridCellsSetThePixelsOfTheirBoxes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* Name;
    float Size;  // of a cell, canvas units (15 to the pixel at ratio 1)
    float Left;  // of the scale
    double Ratio;
    bool Shortcuts;
  };
  const Case cases[] = {
      {"under a pixel", 1.3f, 0.0f, 1.0, true},
      {"a pixel or two", 22.0f, -7.0f, 1.0, true},
      {"with an inside", 95.0f, 30.0f, 1.0, true},
      {"with an inside, long way", 95.0f, 30.0f, 1.0, false},
      {"ratio 2", 22.0f, -7.0f, 2.0, true},
      {"ratio 2, under a pixel", 4.1f, 0.0f, 2.0, true},
      {"ratio 1.25", 9.5f, 3.0f, 1.25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<float> lines(40);
    for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = static_cast<float>(k) * c.Size;
    lines[17] = nan;  // the cells on either side of it are not drawn
    std::vector<Canvas::GridCellColour> cells;
    for (int column = 1; column < 40; ++column) {
      for (int row = 1; row < 40; row += 1 + column % 3) {
        cells.push_back({column, row, PackColour(column * 6, row * 6, (column * row) % 256)});
      }
    }
    QtCanvas byBoxes(kMinimapUnitTwips);
    QtCanvas byGrid(kMinimapUnitTwips);
    QtCanvas inRuns(kMinimapUnitTwips);
    QtCanvas banded(kMinimapUnitTwips);
    QtCanvas inLanes(kMinimapUnitTwips);
    const auto size = [&](QSize pixels) {
      for (QtCanvas* canvas : {&byBoxes, &byGrid, &inRuns, &banded, &inLanes}) {
        canvas->Resize(pixels, c.Ratio, 96.0);
        canvas->SetScale({c.Left, c.Left, 750.0f, 600.0f});
        canvas->SetShortcuts(c.Shortcuts);
      }
    };
    size(QSize(50, 40));
    for (QtCanvas* canvas : {&byGrid, &inRuns, &inLanes}) {
      canvas->SetGridLines(lines.data(), static_cast<int>(lines.size()), lines.data(),
                           static_cast<int>(lines.size()));
    }
    const auto drawAll = [&] {
      for (const Canvas::GridCellColour& cell : cells) {
        byBoxes.SetFillColour(cell.Colour);
        byBoxes.SetFillStyle(FillStyle::Solid);
        byBoxes.Box(lines[cell.Column - 1], lines[cell.Row - 1], lines[cell.Column],
                    lines[cell.Row], cell.Colour);
        ASSERT_TRUE(byGrid.GridCell(cell.Column, cell.Row, cell.Colour));
        EXPECT_EQ(byGrid.FillColour(), cell.Colour);
      }
      for (std::size_t first = 0; first < cells.size(); first += 7) {
        const std::size_t count = std::min<std::size_t>(7, cells.size() - first);
        inRuns.SetFillStyle(FillStyle::Transparent);
        inRuns.GridCells(cells.data() + first, count);
        EXPECT_EQ(inRuns.FillColour(), cells[first + count - 1].Colour);
        EXPECT_EQ(inRuns.Fill(), FillStyle::Solid);
      }
      const int bands = banded.SplitIntoBands(3);
      for (int index = 0; index < bands; ++index) {
        Canvas& band = banded.Band(index);
        band.CopyStateFrom(banded);
        band.SetGridLines(lines.data(), static_cast<int>(lines.size()), lines.data(),
                          static_cast<int>(lines.size()));
        band.GridCells(cells.data(), cells.size());
        band.FinishDrawing();
      }
      constexpr int kLanes = 3;
      constexpr std::size_t kRunCells = 7;
      const int runs = static_cast<int>((cells.size() + kRunCells - 1) / kRunCells);
      ASSERT_TRUE(inLanes.BeginGridLanes(kLanes));
      for (int lane = kLanes - 1; lane >= 0; --lane) {
        for (int run = lane; run < runs; run += kLanes) {
          const std::size_t first = static_cast<std::size_t>(run) * kRunCells;
          const std::size_t end = std::min(cells.size(), first + kRunCells);
          // A run in two calls, as a long one comes.
          const std::size_t half = first + (end - first) / 2;
          inLanes.LaneGridCells(lane, run, cells.data() + first, half - first);
          inLanes.LaneGridCells(lane, run, cells.data() + half, end - half);
        }
      }
      inLanes.EndGridLanes();
    };
    drawAll();
    EXPECT_FALSE(byGrid.GridCell(40, 1, 0));  // outside the lines
    EXPECT_FALSE(byGrid.GridCell(0, 1, 0));
    EXPECT_EQ(byGrid.Fill(), FillStyle::Solid);
    const QImage& expected = byBoxes.Image();
    EXPECT_EQ(DifferingPixels(expected, byGrid.Image()), 0);
    EXPECT_EQ(DifferingPixels(expected, inRuns.Image()), 0);
    EXPECT_EQ(DifferingPixels(expected, banded.Image()), 0);
    EXPECT_EQ(DifferingPixels(expected, inLanes.Image()), 0);

    size(QSize(31, 23));
    drawAll();
    const QImage& smaller = byBoxes.Image();
    EXPECT_EQ(DifferingPixels(smaller, byGrid.Image()), 0);
    EXPECT_EQ(DifferingPixels(smaller, inRuns.Image()), 0);
    EXPECT_EQ(DifferingPixels(smaller, banded.Image()), 0);
    EXPECT_EQ(DifferingPixels(smaller, inLanes.Image()), 0);
  }
}

// Numbers left out under later boxes: a picture drawn in items with the boxes told
// ahead is the picture drawn without. Cells under a pixel with two labels each, as a
// large world's view has them, most labels buried under the cells after them; a
// label under a later box with no fill and an inside (only its outline covers), one
// under a box that covers it but for a column, one under a box that covers it all;
// at two pixel ratios, in one band and in three, and with the one band splitting
// off its lower rows halfway, the lower rows going on with the items.
TEST(QtCanvas, NumbersUnderLaterBoxesLeaveThePictureAsDrawn) {
  struct Label {
    float X = 0.0f;
    float Y = 0.0f;
    int64_t Value = 0;
  };
  struct Item {
    bool HasBox = false;
    float Box[4] = {};
    FillStyle Fill = FillStyle::Solid;
    PackedColour FillColour = 0;
    std::vector<Label> Labels;
  };
  std::vector<Item> items;
  constexpr float kCell = 9.7f;  // canvas units; 15 to the pixel at ratio 1
  for (int column = 0; column < 40; ++column) {
    for (int row = 0; row < 30; row += 1 + (column * row) % 4) {  // with holes
      Item cell;
      cell.HasBox = true;
      const float left = kCell * static_cast<float>(column);
      const float top = kCell * static_cast<float>(row);
      cell.Box[0] = left;
      cell.Box[1] = top;
      cell.Box[2] = left + kCell;
      cell.Box[3] = top + kCell;
      cell.FillColour = PackColour(100 + column, 80 + row, 60);
      cell.Labels = {{left + 0.5f, top + 0.5f, (column * 37 + row * 11) % 300},
                     {left + 6.8f, top + 6.8f, row % 3}};
      items.push_back(cell);
    }
  }
  const auto labelThenBox = [&](float x, float y, int64_t value, FillStyle fill, float left,
                                float top, float right, float bottom) {
    Item label;
    label.Labels = {{x, y, value}};
    items.push_back(label);
    Item box;
    box.HasBox = true;
    box.Fill = fill;
    box.FillColour = PackColour(20, 20, 160);
    box.Box[0] = left;
    box.Box[1] = top;
    box.Box[2] = right;
    box.Box[3] = bottom;
    items.push_back(box);
  };
  labelThenBox(600.0f, 300.0f, 88, FillStyle::Transparent, 550.0f, 250.0f, 900.0f, 600.0f);
  // A label inside its own item's box, with nothing after it.
  Item own;
  own.HasBox = true;
  own.FillColour = PackColour(160, 20, 20);
  own.Box[0] = 1000.0f;
  own.Box[1] = 250.0f;
  own.Box[2] = 1900.0f;
  own.Box[3] = 600.0f;
  own.Labels = {{1100.0f, 350.0f, 4095}};
  items.push_back(own);
  // Later boxes whose one edge steps a pixel at a time across the label from each
  // side in turn: whichever column or row of its ink a box leaves out shows.
  constexpr float kPixel = 15.0f;  // at ratio 1
  for (int side = 0; side < 4; ++side) {
    for (int step = 0; step < 36; ++step) {
      const int region = side * 36 + step;
      const float left = 50.0f * kPixel * static_cast<float>(region % 8);
      const float top = 700.0f + 40.0f * kPixel * static_cast<float>(region / 8);
      const float x = left + 10.0f * kPixel + 0.37f * static_cast<float>(step);
      const float y = top + 10.0f * kPixel;
      float box[4] = {left, top, left + 49.0f * kPixel, top + 39.0f * kPixel};
      const float edge = kPixel * (static_cast<float>(step) - 2.0f);
      if (side == 0) box[0] = x + edge;
      if (side == 1) box[2] = x + edge;
      if (side == 2) box[1] = y + edge;
      if (side == 3) box[3] = y + edge;
      labelThenBox(x, y, 4095, FillStyle::Solid, box[0], box[1], box[2], box[3]);
    }
  }

  const auto setUp = [](Canvas& canvas, const Item& item) {
    canvas.SetFillStyle(item.Fill);
    canvas.SetFillColour(item.FillColour);
  };
  const auto drawItem = [&](Canvas& canvas, std::size_t index, bool covering) {
    const Item& item = items[index];
    if (covering) canvas.CoverItem(static_cast<int32_t>(index));
    if (item.HasBox) {
      setUp(canvas, item);
      canvas.Box(item.Box[0], item.Box[1], item.Box[2], item.Box[3], PackColour(0, 0, 0));
    }
    for (const Label& label : item.Labels) {
      canvas.SetTextPosition(label.X, label.Y);
      canvas.PrintNumber(label.Value);
    }
  };
  const auto noteAhead = [&](Canvas& canvas, std::size_t from) {
    for (std::size_t index = from; index < items.size(); ++index) {
      const Item& item = items[index];
      if (!item.HasBox) continue;
      setUp(canvas, item);
      canvas.CoverAhead(static_cast<int32_t>(index), item.Box[0], item.Box[1], item.Box[2],
                        item.Box[3]);
    }
  };
  struct Case {
    double Ratio;
    int Bands;
    bool Split;
    bool Baseline = false;  // the cover asked as without AVX2
  };
  for (const Case& c : {Case{1.0, 1, false}, Case{1.0, 3, false}, Case{2.0, 3, false},
                        Case{1.0, 1, true}, Case{2.0, 1, true}, Case{1.0, 3, true, true}}) {
    SCOPED_TRACE(::testing::Message()
                 << "ratio " << c.Ratio << ", bands " << c.Bands << (c.Split ? ", split" : "")
                 << (c.Baseline ? ", baseline" : ""));
    QtCanvas::ForceBaselineBlend(c.Baseline);
    QtCanvas plain(kMinimapUnitTwips);
    QtCanvas covered(kMinimapUnitTwips);
    for (QtCanvas* canvas : {&plain, &covered}) {
      canvas->SetBackColour(PackColour(185, 172, 145));
      canvas->Resize(QSize(400, 770), c.Ratio, 96.0);
      canvas->SetScale({0.0f, 0.0f, 6000.0f, 11550.0f});
      canvas->SetPenColour(PackColour(255, 255, 0));
      canvas->SetFontSize(8.0f);
    }
    for (QtCanvas* canvas : {&plain, &covered}) {
      const bool covering = canvas == &covered;
      ASSERT_EQ(canvas->SplitIntoBands(c.Bands), c.Bands);
      for (int band = 0; band < c.Bands; ++band) {
        Canvas& view = canvas->Band(band);
        view.CopyStateFrom(*canvas);
        view.Clear();
        if (covering) {
          ASSERT_TRUE(view.StartCover());
          noteAhead(view, 0);
        }
        const std::size_t half = c.Split ? items.size() / 2 : items.size();
        for (std::size_t index = 0; index < half; ++index) drawItem(view, index, covering);
        if (c.Split) {
          Canvas* lower = view.SplitOffLowerRows();
          ASSERT_NE(lower, nullptr);
          if (covering) noteAhead(*lower, half);
          for (std::size_t index = half; index < items.size(); ++index) {
            drawItem(view, index, covering);
            drawItem(*lower, index, covering);
          }
          if (covering) lower->EndCover();
          lower->FinishDrawing();
        }
        if (covering) view.EndCover();
        view.FinishDrawing();
      }
    }
    QtCanvas::ForceBaselineBlend(false);
    EXPECT_EQ(DifferingPixels(plain.Image(), covered.Image()), 0);
    // Yellow ink shows: not every label lies under a box.
    int yellow = 0;
    const QImage& image = plain.Image();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        yellow += colour.red() > 200 && colour.green() > 200 && colour.blue() < 100;
      }
    }
    EXPECT_GT(yellow, 100);
  }
}

}  // namespace
}  // namespace ants
