/*
 * Checks the marks that one tick, or a single pass, leaves on the terrain view and the minimap:
 * which shapes, in what order, where, and in which colours, pens and fills. A Scene ties a small
 * world to two recording canvases, a viewport and the painter. A test fills in the world, runs a
 * whole tick or calls painter passes by hand, then reads the recorded calls back by position, so
 * the drawing order is part of what is tested. Minimap coordinates are world units, while terrain
 * coordinates are world units times the zoom. The label texts and the visibility test the passes
 * rely on are checked directly.
 */
#include "views/drawing_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulation/tick.h"
#include "support/recording_canvas.h"
#include "support/small_world.h"
#include "views/label_texts.h"
#include "views/viewport.h"

namespace ants {
namespace {

using testing::CanvasCall;
using testing::CanvasOperation;
using testing::RecordingCanvas;

// The tests tell marks apart by these: black for cell outlines and cell labels, yellow for nest
// and food labels, blue for the zoom note and the world's outline, green for food discs and loads,
// grey for the nest disc.
constexpr PackedColour kBlack = PackColour(0, 0, 0);
constexpr PackedColour kYellow = PackColour(255, 255, 0);
constexpr PackedColour kBlue = PackColour(0, 0, 255);
constexpr PackedColour kGreen = PackColour(16, 152, 16);
constexpr PackedColour kGrey = PackColour(50, 50, 50);

// A small world with both canvases, the viewport and the painter wired as the main
// window wires them. The terrain view shows the whole 2000-unit world at zoom 10
// (20000 view units) with room to spare.
struct Scene {
  // A scale is left, top, width and height, so the terrain view runs from -100 to 20100. The
  // margin matters: a point exactly on the view's edge counts as outside, and without it the
  // world's corner at 0 would be invisible.
  explicit Scene(int gridX, int gridY) : world(testing::EmptyWorld(gridX, gridY)) {
    terrain.SetScale({-100.0f, -100.0f, 20200.0f, 20200.0f});
    minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
    world.ShowOdor = 1;
  }

  // Each call starts a new source from the same seed, so a second tick in a test gets the same
  // numbers as the first. The ants:: prefix is needed because this member hides the function of
  // the same name.
  void Tick() {
    SeededRandomSource random(7);
    ants::Tick(world, random, {&painter, nullptr, nullptr});
  }

  // The terrain-view box of a cell at the current zoom.
  bool TerrainHasCellBox(int column, int row) const {
    // The edges are compared for exact equality, so the products here must be formed as the
    // painter forms them, in double and cast last. Cell (2, 1) of a 2 x 2 grid at zoom 10 is
    // looked for from x 10000 to 20000 with its top at 0. Asking for a black outline keeps a
    // brick, outlined in its own colour, from passing as its cell.
    const double size = world.CellSize;
    for (const CanvasCall& box : terrain.Of(CanvasOperation::Box)) {
      if (box.X1 == static_cast<float>((column - 1) * size * world.ZoomX) &&
          box.Y1 == static_cast<float>((row - 1) * size * world.ZoomY) &&
          box.X2 == static_cast<float>(column * size * world.ZoomX) && box.Colour == kBlack) {
        return true;
      }
    }
    return false;
  }

  // Members are constructed in the order they are declared. The viewport is built from the world
  // and the terrain canvas, and the painter from both canvases and the viewport, so these must
  // stay ahead of their users.
  World world;
  RecordingCanvas terrain;
  RecordingCanvas minimap;
  Viewport viewport{world, terrain};
  TerrainPainter painter{terrain, minimap, viewport};
};

TEST(LabelTexts, NumericPrintFormHasASignPlaceAndATrailingSpace) {
  struct Case {
    int64_t value;
    const char* text;
  } const cases[] = {{0, " 0 "}, {7, " 7 "}, {-3, "-3 "}, {32767, " 32767 "}, {-250, "-250 "}};
  for (const Case& c : cases) {
    LabelBuffer buffer;
    EXPECT_EQ(NumericPrintText(c.value, buffer), c.text) << c.value;
  }
}

TEST(LabelTexts, ZoomNoteFollowsThePattern) {
  struct Case {
    // The zoom as the world stores it, ten times the factor printed. A zoom of 5 is factor 0.5 and
    // prints without its leading zero, 20 is factor 2 and keeps its point, and 10 is factor 1,
    // which gives no note at all.
    double zoomX;
    const char* text;
  } const cases[] = {
      {10, ""},          {5, "ZOOM: .5X"},     {2, "ZOOM: .2X"},      {11, "ZOOM: 1.1X"},
      {20, "ZOOM: 2.X"}, {123, "ZOOM: 12.3X"}, {8386, "ZOOM: 838.6X"}};
  for (const Case& c : cases) {
    LabelBuffer buffer;
    EXPECT_EQ(ZoomNoteText(c.zoomX / 10.0, buffer), c.text) << c.zoomX;
  }
}

TEST(DrawCells, ColourTableClampsAndRoundsHalvesToEven) {
  Scene scene(3, 1);
  scene.world.Grid(1, 1).Odor = 700;
  scene.world.Grid(2, 1).Odor = -300;
  scene.world.Grid(3, 1).Odor = 250;
  scene.Tick();

  // With one row, the cells arrive from left to right, so the box at index column - 1 belongs to
  // that column. The values 700 and -300 lie beyond the range of the table and must give its end
  // colours.
  const std::vector<CanvasCall> mapBoxes = scene.minimap.Of(CanvasOperation::Box);
  // Three cells, then the red frame of the visible area.
  ASSERT_EQ(mapBoxes.size(), 4u);
  const PackedColour expected[] = {PackColour(116, 168, 116), PackColour(139, 129, 103),
                                   PackColour(150, 184, 130)};
  const double size = scene.world.CellSize;
  for (int column = 1; column <= 3; ++column) {
    const CanvasCall& box = mapBoxes[column - 1];
    SCOPED_TRACE(column);
    EXPECT_EQ(box.FillColour, expected[column - 1]);
    EXPECT_EQ(box.Colour, expected[column - 1]);  // outlined in its own colour
    EXPECT_EQ(box.Fill, FillStyle::Solid);
    EXPECT_EQ(box.X1, static_cast<float>((column - 1) * size));
    EXPECT_EQ(box.X2, static_cast<float>(column * size));
  }
  const std::vector<CanvasCall> viewBoxes = scene.terrain.Of(CanvasOperation::Box);
  // At least three, not exactly three: the world's outline is drawn as a box on this canvas too,
  // after the cells.
  ASSERT_GE(viewBoxes.size(), 3u);
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(viewBoxes[column - 1].FillColour, expected[column - 1]);
    EXPECT_EQ(viewBoxes[column - 1].Colour, kBlack);
  }
}

TEST(DrawCells, UntouchedCellIsNotDrawnAndKeepsItsColour) {
  Scene scene(2, 2);
  scene.world.Grid(1, 1).Odor = 10;
  // An arbitrary marker value. If the pass worked out a colour for a cell it skips, the marker
  // would be overwritten.
  scene.world.Grid(2, 2).OdorColour = 12345;  // no trace, no ants
  scene.Tick();
  EXPECT_TRUE(scene.TerrainHasCellBox(1, 1));
  EXPECT_FALSE(scene.TerrainHasCellBox(2, 2));
  EXPECT_FALSE(scene.TerrainHasCellBox(1, 2));
  EXPECT_EQ(scene.world.Grid(2, 2).OdorColour, 12345);
  // One cell box and the red frame on the minimap.
  EXPECT_EQ(scene.minimap.Of(CanvasOperation::Box).size(), 2u);
}

TEST(DrawCells, CellWithAntsAndNoTraceShowsTheNeutralColourAndItsCount) {
  Scene scene(2, 2);
  // No ant is added to a nest, so the number printed can come from nothing but the cell's own
  // counter.
  scene.world.Grid(2, 1).AntCount = 3;  // counted ants only matter here
  scene.world.Grid(2, 1).Food = 5.0;    // food hides the trace label, not the count
  scene.Tick();
  ASSERT_TRUE(scene.TerrainHasCellBox(2, 1));
  const std::vector<CanvasCall> prints = scene.terrain.Of(CanvasOperation::Print);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].Text, " 3 ");
  EXPECT_EQ(prints[0].PenColour, kBlack);
  EXPECT_EQ(prints[0].FillColour, PackColour(200, 172, 145));
  const double size = scene.world.CellSize;
  // The count stands 14/20 of a cell to the right and 15/20 down from the cell's corner. Here a
  // cell is 1000 units wide, so the text of column 2 starts at (1000 + 700) * 10 = 17000 and, in
  // the top row, at 750 * 10 = 7500.
  EXPECT_EQ(prints[0].TextX, static_cast<float>((size + 14.0 * size / 20.0) * 10.0));
  EXPECT_EQ(prints[0].TextY, static_cast<float>((15.0 * size / 20.0) * 10.0));
}

TEST(DrawCells, BrickCellLosesItsTraceWhilePausedAndShowsTheBrick) {
  Scene scene(3, 3);
  const double size = scene.world.CellSize;
  WorldObject brick;
  brick.Name = "PLASTER_BRICK";
  brick.CellX = 2;
  brick.CellY = 2;
  brick.PartCount = 1;
  ObjectPart part;
  part.Kind = 1;
  part.Colour = Rgb(235, 235, 235);
  part.Outline = {{size, size}, {2 * size, size}, {2 * size, 2 * size}, {size, 2 * size}};
  brick.Parts = {part};
  // Both the world's list and the cell's own list get the brick and one blank record after it,
  // while the counts say 1. A list is therefore longer than its count, and the count decides what
  // is in use.
  scene.world.Objects = {brick, WorldObject{}};
  scene.world.ObjectCount = 1;
  scene.world.Grid.CellObjectsToChange(2, 2) = {brick, WorldObject{}};
  scene.world.Grid(2, 2).ObjectCount = 1;
  scene.world.Grid(2, 2).Odor = 80;
  // Guards the point of the test: fading needs a running world, so a trace that drops to 0 here
  // was erased because of the brick and did not fade away.
  ASSERT_FALSE(scene.world.Running);

  scene.Tick();
  EXPECT_EQ(scene.world.Grid(2, 2).Odor, 0.0);
  EXPECT_TRUE(scene.world.Grid(2, 2).OdorCode.IsNoColony());
  EXPECT_FALSE(scene.TerrainHasCellBox(2, 2));
  // The brick itself, in its part's colour, on both canvases.
  const PackedColour plaster = PackColour(235, 235, 235);
  const std::vector<CanvasCall> mapBoxes = scene.minimap.Of(CanvasOperation::Box);
  ASSERT_EQ(mapBoxes.size(), 2u);  // the brick and the red frame
  EXPECT_EQ(mapBoxes[0].Colour, plaster);
  EXPECT_EQ(mapBoxes[0].FillColour, plaster);
  // The four-point outline comes out as one box from its first corner to the opposite one. With
  // three cells across, it spans 666.7 to 1333.3 on the minimap and ends at 13333.3 on the terrain
  // view.
  EXPECT_EQ(mapBoxes[0].X1, static_cast<float>(size));
  EXPECT_EQ(mapBoxes[0].Y2, static_cast<float>(2 * size));
  const std::vector<CanvasCall> viewBoxes = scene.terrain.Of(CanvasOperation::Box);
  ASSERT_GE(viewBoxes.size(), 1u);
  EXPECT_EQ(viewBoxes[0].Colour, plaster);
  EXPECT_EQ(viewBoxes[0].X2, static_cast<float>(2 * size * 10.0));
}

TEST(DrawCells, HiddenTracesAreStillClampedAndFaded) {
  Scene scene(2, 1);
  scene.world.ShowOdor = 0;
  scene.world.Running = true;
  scene.world.Grid(1, 1).Odor = 700;
  scene.world.Grid(2, 1).Odor = -3;
  scene.Tick();
  // The trace is first cut to its bound and then moves one step towards zero, so 700 ends at 499
  // and -3 at -2. Its stored colour is the one a visible trace of 700 gets, so hiding the traces
  // stops the drawing but not the upkeep of the cells.
  EXPECT_EQ(scene.world.Grid(1, 1).Odor, 499);
  EXPECT_EQ(scene.world.Grid(2, 1).Odor, -2);
  EXPECT_EQ(scene.world.Grid(1, 1).OdorColour, Rgb(116, 168, 116));
  EXPECT_TRUE(scene.terrain.Of(CanvasOperation::Print).empty());
  EXPECT_FALSE(scene.TerrainHasCellBox(1, 1));
  // Only the red frame reaches the minimap.
  EXPECT_EQ(scene.minimap.Of(CanvasOperation::Box).size(), 1u);
}

TEST(DrawCells, CellCoveringTheWholeViewIsNotDrawn) {
  Scene scene(2, 2);
  // Cell (1, 1) now spans 0 to 100000 view units, while the view set below covers 10000 to 16600
  // across and 10000 to 16000 down. Visibility goes by the corners, so the cell is left out
  // although it fills the view.
  scene.world.ZoomX = scene.world.ZoomY = 100.0;
  // A view well inside cell (1, 1), whose corners all lie outside it.
  scene.terrain.SetScale({10000.0f, 10000.0f, 6600.0f, 6000.0f});
  scene.world.Grid(1, 1).Odor = 9;
  scene.Tick();
  EXPECT_FALSE(scene.TerrainHasCellBox(1, 1));
  EXPECT_EQ(scene.terrain.Texts(), (std::vector<std::string>{"ZOOM: 10.X"}));
}

// The minimap's cells are held and drawn in runs: every one of them, across the
// runs' seams, in the walk's order and before the other passes' marks.
TEST(DrawCells, TheMinimapGetsEveryCellInTheWalksOrderBeforeTheNests) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    Scene scene(40, 30);  // more cells than one run holds
    scene.painter.SetThreads(threads);
    for (int column = 1; column <= 40; ++column) {
      // The largest trace is 40 * 5 + 30 = 230. The values change from cell to cell, so that a run
      // drawn out of place shows up in the colours as well as in the coordinates.
      for (int row = 1; row <= 30; ++row) scene.world.Grid(column, row).Odor = column * 5 + row;
    }
    testing::AddBareNest(scene.world, 5, 5);
    scene.Tick();

    std::vector<CanvasCall> cells;
    for (const CanvasCall& call : scene.minimap.Calls) {
      // The nest's disc is the first circle on the minimap. Stopping here means that a cell drawn
      // after it would be missing from the count below, which is how the order of the passes is
      // checked.
      if (call.Operation == CanvasOperation::Circle) break;
      if (call.Operation == CanvasOperation::Box) cells.push_back(call);
    }
    ASSERT_EQ(cells.size(), 40u * 30u);
    const double size = scene.world.CellSize;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      // The walk goes down each column before moving to the next. With 30 rows, k = 31 is column
      // 2, row 2.
      const int column = static_cast<int>(k / 30) + 1;
      const int row = static_cast<int>(k % 30) + 1;
      const PackedColour colour = ColourOf(scene.world.Grid(column, row).OdorColour);
      ASSERT_EQ(cells[k].X1, static_cast<float>((column - 1) * size)) << k;
      ASSERT_EQ(cells[k].Y1, static_cast<float>((row - 1) * size)) << k;
      ASSERT_EQ(cells[k].Colour, colour) << k;
      ASSERT_EQ(cells[k].FillColour, colour) << k;
    }
  }
}

TEST(DrawLabels, NestLabelRoundsTheMagnitudeUpWhereTheCellLabelRoundsItDown) {
  Scene scene(3, 3);
  testing::AddBareNest(scene.world, 2, 2);
  // Both labels drop the sign. The cell label cuts the magnitude 2.5 down to 2, and the nest label
  // takes it up to 3.
  scene.world.Grid(2, 2).Odor = -2.5;
  scene.Tick();
  const std::vector<CanvasCall> prints = scene.terrain.Of(CanvasOperation::Print);
  ASSERT_GE(prints.size(), 4u);
  // The cell pass: trace and ant count in black; then the nest label in yellow.
  EXPECT_EQ(prints[0].Text, " 2 ");
  EXPECT_EQ(prints[0].PenColour, kBlack);
  EXPECT_EQ(prints[1].Text, " 0 ");
  EXPECT_EQ(prints[2].Text, " 3 ");
  EXPECT_EQ(prints[2].PenColour, kYellow);
  EXPECT_EQ(prints[3].Text, " 0 ");
  EXPECT_EQ(prints[3].PenColour, kYellow);
  // The nest label lands exactly on the cell label, so the yellow text covers the black one.
  EXPECT_EQ(prints[2].TextX, prints[0].TextX);
  EXPECT_EQ(prints[3].TextY, prints[1].TextY);
  // The pen is black again after the nest label.
  scene.painter.DrawNests(scene.world);
  EXPECT_EQ(scene.terrain.PenColour(), kBlack);
}

TEST(DrawLabels, FoodLabelsNeedAVisibleAnchorAndLeaveThePenYellow) {
  Scene scene(3, 3);
  scene.world.Foods = {FoodSource{1, 1, 3, 1000.0}, FoodSource{3, 3, 3, 1000.0}, FoodSource{}};
  scene.world.FoodCount = 2;
  scene.world.Grid(1, 1).Odor = 12.7;
  scene.world.Grid(3, 3).Odor = 4;
  // The view shows cell (1, 1) but not cell (3, 3).
  scene.terrain.SetScale({-100.0f, -100.0f, 7000.0f, 7000.0f});
  scene.painter.DrawFood(scene.world);

  EXPECT_EQ(scene.terrain.Texts(), (std::vector<std::string>{" 12 ", " 0 "}));
  EXPECT_EQ(scene.terrain.PenColour(), kYellow);
  // Both discs on the minimap, only the visible one on the terrain view.
  const std::vector<CanvasCall> mapDiscs = scene.minimap.Of(CanvasOperation::Circle);
  ASSERT_EQ(mapDiscs.size(), 2u);
  // The disc's area equals the amount of food at zoom 10, so 1000 gives a radius of about 17.84
  // view units and a tenth of that on the minimap. A recorded circle has its centre in X1 and its
  // radius in X2.
  const double radius = std::sqrt(1000.0 / kPi);
  EXPECT_EQ(mapDiscs[0].X2, static_cast<float>(radius / 10.0));
  EXPECT_EQ(mapDiscs[0].FillColour, kGreen);
  EXPECT_EQ(mapDiscs[0].Colour, kBlack);
  const std::vector<CanvasCall> viewDiscs = scene.terrain.Of(CanvasOperation::Circle);
  ASSERT_EQ(viewDiscs.size(), 1u);
  EXPECT_EQ(viewDiscs[0].X2, static_cast<float>(radius));
  EXPECT_EQ(viewDiscs[0].X1, static_cast<float>(scene.world.CellSize / 2.0 * 10.0));
}

// The population message runs the window's event loop inside the tick, and the loop
// may paint, resize or read the canvases: by then the drawing threads have drawn
// every mark they were handed, the ants included, as one thread would have.
TEST(DrawAnts, EveryAntIsDrawnWhenThePopulationNoticeComes) {
  struct CallsAtNotice final : TickNotices {
    const testing::RecordingCanvas* Terrain = nullptr;
    const testing::RecordingCanvas* Minimap = nullptr;
    std::size_t TerrainCalls = 0;
    std::size_t MinimapCalls = 0;
    void PopulationLimitReached(World& world) override {
      // The counts are taken inside the notice, since by the end of the tick the marks would be
      // there even if the threads had still been drawing when it came.
      TerrainCalls = Terrain->Calls.size();
      MinimapCalls = Minimap->Calls.size();
      world.Running = !world.Running;
    }
  };
  // The single-threaded counts are the yardstick for the other round, so the loop must take 1
  // before 4.
  std::size_t oneThread[2] = {};
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    Scene scene(20, 20);
    scene.painter.SetThreads(threads);
    const int nest = testing::AddBareNest(scene.world, 10, 10);
    const double centre = scene.world.CellSize * 9.5;
    // Twenty rows of twenty ants, 7 units apart, reach from 950 to 1083 in both directions, well
    // inside the view. Each one therefore leaves marks on both canvases.
    for (int k = 0; k < 400; ++k) {
      testing::AddLivingAnt(scene.world, nest, centre + k % 20 * 7.0, centre + k / 20 * 7.0);
    }
    // Setting the counter brings the notice about without creating that many ants.
    scene.world.Population = kPopulationPause;
    scene.world.Running = true;
    CallsAtNotice notice;
    notice.Terrain = &scene.terrain;
    notice.Minimap = &scene.minimap;
    SeededRandomSource random(7);
    ants::Tick(scene.world, random, {&scene.painter, nullptr, &notice});
    // Also fails if the notice never came, because the count would still be 0.
    ASSERT_GT(notice.TerrainCalls, 400u);
    if (threads == 1) {
      oneThread[0] = notice.TerrainCalls;
      oneThread[1] = notice.MinimapCalls;
    } else {
      EXPECT_EQ(notice.TerrainCalls, oneThread[0]);
      EXPECT_EQ(notice.MinimapCalls, oneThread[1]);
    }
  }
}

TEST(DrawAnts, DeadAntsAreDrawnLikeLiveOnesInTheColourTheyHad) {
  Scene scene(3, 3);
  const int nest = testing::AddBareNest(scene.world, 2, 2);
  const double centre = scene.world.CellSize * 1.5;
  testing::AddLivingAnt(scene.world, nest, centre, centre);            // the queen
  testing::AddLivingAnt(scene.world, nest, centre + 20, centre);       // alive
  testing::AddLivingAnt(scene.world, nest, centre + 40, centre, 0.0);  // dead
  scene.world.Nests[nest].Ants[1].Colour = 255;                        // attacked this tick
  scene.world.ShowOdor = 0;
  scene.Tick();

  const std::vector<CanvasCall> discs = scene.terrain.Of(CanvasOperation::Circle);
  // The nest disc, then three discs per ant.
  ASSERT_EQ(discs.size(), 10u);
  EXPECT_EQ(discs[0].FillColour, kGrey);
  const PackedColour nestColour = ColourOf(scene.world.Nests[nest].Colour);
  // After the nest disc at index 0, the queen has discs 1 to 3, the living worker 4 to 6 and the
  // corpse 7 to 9.
  EXPECT_EQ(discs[4].FillColour, 255);  // the attacked ant shows red once
  EXPECT_EQ(discs[7].FillColour, nestColour);
  EXPECT_EQ(discs[7].X1, static_cast<float>((centre + 40) * 10.0));  // head first
  EXPECT_EQ(discs[7].X2, discs[4].X2);
  // Drawing an ant puts its colour back to the nest's, which is why the red lasts for a single
  // drawing.
  EXPECT_EQ(scene.world.Nests[nest].Ants[1].Colour, scene.world.Nests[nest].Colour);
  // Minimap: a cross and a circle of the worker length for every ant.
  EXPECT_EQ(scene.minimap.Of(CanvasOperation::Line).size(), 6u);
}

TEST(DrawAnts, AnAntNeedsItsHeadOrTailOnTheView) {
  // The view's left edge runs through x = 10000 (world x 1000 at zoom 10). The
  // worker is 17.01 world units long, its tail to the left of its head.
  struct Case {
    // At 1020 both ends are in view. At 1010 and 1001 the tail is cut off but the head is inside.
    // At 1000 the head lies on the edge, which counts as outside, and the tail is further left
    // still.
    double headX;
    bool drawn;
  } const cases[] = {
      {1010.0, true}, {1001.0, true}, {1020.0, true}, {999.0, false}, {1000.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headX);
    Scene scene(3, 3);
    scene.terrain.SetScale({10000.0f, 0.0f, 6600.0f, 20000.0f});
    const int nest = testing::AddBareNest(scene.world, 2, 2);
    testing::AddLivingAnt(scene.world, nest, 1500.0, 1000.0);  // the queen, off to the side
    testing::AddLivingAnt(scene.world, nest, c.headX, 1000.0);
    scene.painter.DrawAnt(scene.world, nest, 1);
    EXPECT_EQ(scene.terrain.Of(CanvasOperation::Circle).size(), c.drawn ? 3u : 0u);
    EXPECT_EQ(scene.minimap.Of(CanvasOperation::Circle).size(), 1u);  // always on the map
  }
}

TEST(DrawNests, TheTestBoxUsesTheQueenSizeUnscaled) {
  // At zoom 100 the disc's radius is 3330 view units, but only points 333 units
  // around the centre are tested: a nest 400 units left of the view is not drawn.
  struct Case {
    // The nest's centre is at 1000 * 100 = 100000. With the edge at 100300, the tested point at
    // 100333 is still inside. At 100400 it is outside, although the disc itself would reach to
    // 103330.
    float viewLeft;
    bool drawn;
  } const cases[] = {
      {100000.0f - 300.0f, true}, {100000.0f + 300.0f, true}, {100000.0f + 400.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewLeft);
    Scene scene(2, 2);
    scene.world.ZoomX = scene.world.ZoomY = 100.0;
    scene.terrain.SetScale({c.viewLeft, 95000.0f, 6600.0f, 10000.0f});
    testing::AddBareNest(scene.world, 2, 2);  // centre at world (1500, 1500)
    scene.world.Nests[0].X = 1000.0;
    scene.world.Nests[0].Y = 1000.0;
    scene.painter.DrawNests(scene.world);
    EXPECT_EQ(scene.terrain.Of(CanvasOperation::Circle).size(), c.drawn ? 1u : 0u);
  }
}

TEST(DrawAnts, HiddenAntsAreNotDrawnAndKeepTheirColours) {
  Scene scene(3, 3);
  const int nest = testing::AddBareNest(scene.world, 2, 2);
  const double centre = scene.world.CellSize * 1.5;
  testing::AddLivingAnt(scene.world, nest, centre, centre);
  scene.world.Nests[nest].Ants[0].Colour = 255;
  scene.world.ShowAnts = 0;
  scene.Tick();
  // The reset to the nest's colour belongs to the drawing, so an ant that is not drawn keeps its
  // red.
  EXPECT_EQ(scene.world.Nests[nest].Ants[0].Colour, 255);
  EXPECT_EQ(scene.terrain.Of(CanvasOperation::Circle).size(), 1u);  // the nest only
  EXPECT_TRUE(scene.minimap.Of(CanvasOperation::Line).empty());
}

TEST(DrawAnts, LoadIsHeldBeforeTheHeadAndTheQueenSwellsWithTheStock) {
  Scene scene(3, 3);
  const int nest = testing::AddBareNest(scene.world, 2, 2);
  const double centre = scene.world.CellSize * 1.5;
  testing::AddLivingAnt(scene.world, nest, centre, centre);
  testing::AddLivingAnt(scene.world, nest, centre + 30, centre);
  Nest& home = scene.world.Nests[nest];
  // The extra radius is sqrt(stock / pi), here 10. The load's radius follows the same rule, so 25
  // * pi gives 5.
  home.FoodStock = 100.0 * kPi;  // adds 10 size units to the abdomen's radius
  home.Ants[1].Load = 25.0 * kPi;
  scene.world.ZoomX = scene.world.ZoomY = 20.0;
  scene.terrain.SetScale({-100.0f, -100.0f, 40000.0f, 40000.0f});
  scene.painter.DrawAnt(scene.world, nest, 0);
  scene.painter.DrawAnt(scene.world, nest, 1);

  const std::vector<CanvasCall> discs = scene.terrain.Of(CanvasOperation::Circle);
  // The queen has three discs, 0 to 2. The worker's load comes first and shifts its body by one: 3
  // is the load, 4 the head, 5 the middle and 6 the abdomen. Positions are multiplied by the zoom
  // of 20, but radii by the factor of 2.
  ASSERT_EQ(discs.size(), 7u);
  const Ant& queen = home.Ants[0];
  EXPECT_FLOAT_EQ(discs[0].X2, static_cast<float>(queen.Size / 8.0 * 2.0));
  EXPECT_FLOAT_EQ(discs[2].X2, static_cast<float>((queen.Size / 4.0 + 10.0) * 2.0));
  const Ant& worker = home.Ants[1];
  const double dx = worker.HeadX - worker.TailX;
  EXPECT_EQ(discs[3].FillColour, kGreen);
  // The load sits a quarter of the head-to-tail distance ahead of the head, while the middle disc
  // below lies 11/28 of it behind.
  EXPECT_FLOAT_EQ(discs[3].X1, static_cast<float>((worker.HeadX + dx / 4.0) * 20.0));
  EXPECT_FLOAT_EQ(discs[3].X2, static_cast<float>(5.0 * 2.0));
  EXPECT_FLOAT_EQ(discs[4].X2, static_cast<float>(worker.Size / 5.0 * 2.0));
  EXPECT_FLOAT_EQ(discs[5].X1, static_cast<float>((worker.HeadX - dx * 11.0 / 28.0) * 20.0));
  EXPECT_FLOAT_EQ(discs[6].X2, static_cast<float>(worker.Size / 6.0 * 2.0));
  // On the minimap the load sits on the head, and the fill returns to the ant.
  const std::vector<CanvasCall> mapDiscs = scene.minimap.Of(CanvasOperation::Circle);
  ASSERT_EQ(mapDiscs.size(), 3u);
  EXPECT_EQ(mapDiscs[2].Colour, kGreen);
  EXPECT_EQ(mapDiscs[2].X1, static_cast<float>(worker.HeadX));
  EXPECT_EQ(scene.minimap.FillColour(), ColourOf(worker.Colour));
}

TEST(DrawStatus, ZoomNoteOnlyAwayFromFactorOneAtTheViewsCorner) {
  Scene scene(2, 2);
  scene.world.Population = 42;
  // Unlike the note's own size of 8, so the last check can tell that the pass restored the font.
  scene.terrain.SetFontSize(6.0f);
  scene.Tick();
  EXPECT_TRUE(scene.terrain.Texts().empty());
  EXPECT_EQ(scene.painter.PopulationCaption(), "42");

  scene.terrain.SetScaleSize(6600.0f, 6000.0f);
  scene.world.ZoomX = scene.world.ZoomY = 5.0;
  // The size and the zoom have just changed, so the bars must be set up again before the tick. The
  // expected place of the note is read from them.
  scene.viewport.SetScrollRanges();
  scene.viewport.ScrollToMiddle();
  scene.Tick();
  const std::vector<CanvasCall> prints = scene.terrain.Of(CanvasOperation::Print);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].Text, "ZOOM: .5X");
  EXPECT_EQ(prints[0].PenColour, kBlue);
  EXPECT_EQ(prints[0].FontSize, 8.0f);
  EXPECT_EQ(prints[0].TextHalo, PackColour(255, 255, 255));
  EXPECT_EQ(scene.terrain.TextHalo(), kNoHalo);  // the cell labels print plain
  // A bar's value is the middle of the view. Half the width of 6600 and half the height of 6000
  // are taken off to reach the top left corner.
  EXPECT_EQ(prints[0].TextX, static_cast<float>(scene.viewport.HorizontalBar().Value - 3300));
  EXPECT_EQ(prints[0].TextY, static_cast<float>(scene.viewport.VerticalBar().Value - 3000));
  EXPECT_EQ(scene.terrain.FontSize(), 6.0f);
}

TEST(DrawStatus, HidesTheOverlaysAndKeepsPersistentImages) {
  Scene scene(2, 2);
  scene.painter.SetPanelVisible(false);
  scene.Tick();
  EXPECT_FALSE(scene.painter.TerrainOverlayVisible());
  // While the panel is hidden, the minimap's overlay and image setting are left as they were. The
  // first tick after it is shown again catches up on both.
  EXPECT_TRUE(scene.painter.MapOverlayVisible());
  EXPECT_TRUE(scene.terrain.PersistentImage());
  EXPECT_FALSE(scene.minimap.PersistentImage());
  EXPECT_EQ(scene.painter.PopulationCaption(), "0");

  scene.painter.SetPanelVisible(true);
  scene.Tick();
  EXPECT_FALSE(scene.painter.MapOverlayVisible());
  EXPECT_TRUE(scene.minimap.PersistentImage());
}

TEST(DrawFrames, FramesAreOutlinesAndTheFillReturnsToSolid) {
  Scene scene(3, 3);
  scene.terrain.SetScale({1000.0f, 2000.0f, 6600.0f, 6000.0f});
  scene.world.Tool = Tool::Brick;
  scene.world.ToolColour = Rgb(1, 2, 3);
  scene.world.MouseX = 7000.0f;  // cell (2, 1) at zoom 10
  scene.world.MouseY = 10.0f;
  // Both canvases start out solid, so the checks at the end show that the fill was changed for the
  // frames and put back.
  scene.terrain.SetFillStyle(FillStyle::Solid);
  scene.minimap.SetFillStyle(FillStyle::Solid);
  scene.painter.DrawFrames(scene.world);

  const std::vector<CanvasCall> mapBoxes = scene.minimap.Of(CanvasOperation::Box);
  ASSERT_EQ(mapBoxes.size(), 1u);
  EXPECT_EQ(mapBoxes[0].Colour, PackColour(255, 0, 0));
  EXPECT_EQ(mapBoxes[0].Fill, FillStyle::Transparent);
  EXPECT_EQ(mapBoxes[0].X1, 100.0f);
  EXPECT_EQ(mapBoxes[0].Y1, 200.0f);
  // The far edges stop one unit short: (1000 + 6600) / 10 - 1 = 759 across and (2000 + 6000) / 10
  // - 1 = 799 down.
  EXPECT_EQ(mapBoxes[0].X2, 759.0f);
  EXPECT_EQ(mapBoxes[0].Y2, 799.0f);

  const std::vector<CanvasCall> viewBoxes = scene.terrain.Of(CanvasOperation::Box);
  ASSERT_EQ(viewBoxes.size(), 2u);
  EXPECT_EQ(viewBoxes[0].Colour, kBlue);
  EXPECT_EQ(viewBoxes[0].Fill, FillStyle::Transparent);
  EXPECT_EQ(viewBoxes[0].X2, 20000.0f);
  EXPECT_EQ(viewBoxes[1].Colour, PackColour(1, 2, 3));
  EXPECT_EQ(viewBoxes[1].LineWidth, 2);
  EXPECT_EQ(viewBoxes[1].Fill, FillStyle::Transparent);
  const double size = scene.world.CellSize;
  EXPECT_EQ(viewBoxes[1].X1, static_cast<float>(size * 10.0));
  EXPECT_EQ(viewBoxes[1].X2, static_cast<float>(2 * size * 10.0));
  EXPECT_EQ(scene.terrain.Fill(), FillStyle::Solid);
  EXPECT_EQ(scene.terrain.LineWidth(), 1);
  EXPECT_EQ(scene.minimap.Fill(), FillStyle::Solid);
}

TEST(PanelHidden, OnlyBricksReachTheMinimap) {
  Scene scene(3, 3);
  const double size = scene.world.CellSize;
  const int nest = testing::AddBareNest(scene.world, 2, 2);
  testing::AddLivingAnt(scene.world, nest, size * 1.5, size * 1.5);
  scene.world.Foods = {FoodSource{1, 1, 3, 500.0}, FoodSource{}};
  scene.world.FoodCount = 1;
  scene.world.Grid(3, 1).Odor = 40;
  WorldObject brick;
  brick.Name = "PLASTER_BRICK";
  ObjectPart part;
  part.Colour = Rgb(235, 235, 235);
  part.Outline = {{0, 2 * size}, {size, 2 * size}, {size, 3 * size}, {0, 3 * size}};
  brick.Parts = {part};
  // The brick is put into the world's list alone and not into its cell, which is enough for the
  // brick pass.
  scene.world.Objects = {brick, WorldObject{}};
  scene.world.ObjectCount = 1;
  scene.world.Tool = Tool::Food;
  scene.painter.SetPanelVisible(false);

  // The passes are called by hand on one unchanged world. The single minimap call expected below
  // means that even the clearing leaves that canvas alone.
  scene.painter.ClearViews(scene.world);
  scene.painter.DrawCell(scene.world, 3, 1);
  scene.painter.DrawBricks(scene.world);
  scene.painter.DrawNests(scene.world);
  scene.painter.DrawFood(scene.world);
  scene.painter.DrawAnt(scene.world, nest, 0);
  scene.painter.DrawFrames(scene.world);
  scene.painter.DrawStatus(scene.world);

  ASSERT_EQ(scene.minimap.Calls.size(), 1u);
  EXPECT_EQ(scene.minimap.Calls[0].Operation, CanvasOperation::Box);
  EXPECT_EQ(scene.minimap.Calls[0].Colour, PackColour(235, 235, 235));
  // The terrain view still shows everything.
  EXPECT_EQ(scene.terrain.Of(CanvasOperation::Clear).size(), 1u);
  EXPECT_EQ(scene.terrain.Of(CanvasOperation::Circle).size(), 5u);  // nest, food, queen
}

TEST(IsVisible, EdgesAreOutside) {
  RecordingCanvas canvas;
  // The view runs from 10 to 110 across and from 20 to 70 down.
  canvas.SetScale({10.0f, 20.0f, 100.0f, 50.0f});
  struct Case {
    // The points are doubles but are compared as floats. The last case lies just inside the left
    // edge, yet rounds to 10 as a float and so counts as on the edge.
    double x, y;
    bool visible;
  } const cases[] = {
      {11, 21, true},  {10, 40, false},     {110, 40, false},          {50, 20, false},
      {50, 70, false}, {109.9, 69.9, true}, {10.0000000001, 40, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsVisible(c.x, c.y, canvas), c.visible) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace ants
