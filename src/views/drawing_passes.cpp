#include "views/drawing_passes.h"

#include <charconv>
#include <cmath>

#include "simulation/numbers.h"
#include "simulation/world_queries.h"
#include "views/label_texts.h"

namespace ants {

namespace {

constexpr PackedColour kBlack = PackColour(0, 0, 0);
constexpr PackedColour kNestGrey = PackColour(50, 50, 50);
constexpr PackedColour kFoodGreen = PackColour(16, 152, 16);
constexpr PackedColour kLabelYellow = PackColour(255, 255, 0);
constexpr PackedColour kFrameRed = PackColour(255, 0, 0);
constexpr PackedColour kBorderBlue = PackColour(0, 0, 255);
constexpr PackedColour kNoteHalo = PackColour(255, 255, 255);

float F(double value) {
  return static_cast<float>(value);
}

// Is any corner of the box (left, top)-(right, bottom) inside the view?
bool AnyCornerVisible(double left, double top, double right, double bottom, const Canvas& canvas) {
  return IsVisible(left, top, canvas) || IsVisible(left, bottom, canvas) ||
         IsVisible(right, top, canvas) || IsVisible(right, bottom, canvas);
}

void PrintNumber(Canvas& canvas, int64_t value) {
  LabelBuffer buffer;
  canvas.Print(NumericPrintText(value, buffer));
}

// The trace label of the nest and food labels: Floor(s) for a food trace and
// -Floor(s) for a nest trace, which rounds the magnitude up (-2.5 shows 3).
// Nothing for no trace.
void PrintMarkTrace(Canvas& canvas, double odor) {
  if (odor > 0.0) {
    PrintNumber(canvas, static_cast<int64_t>(std::floor(odor)));
  } else if (odor < 0.0) {
    PrintNumber(canvas, static_cast<int64_t>(-std::floor(odor)));
  }
}

// The top-left label anchor and the bottom-right one of a cell, in world units.
double LabelLeft(int column, double cellSize) {
  return (column - 1) * cellSize + cellSize / 20.0;
}
double LabelTop(int row, double cellSize) {
  return (row - 1) * cellSize + cellSize / 20.0;
}
double CountLeft(int column, double cellSize) {
  return (column - 1) * cellSize + 14.0 * cellSize / 20.0;
}
double CountTop(int row, double cellSize) {
  return (row - 1) * cellSize + 15.0 * cellSize / 20.0;
}

}  // namespace

TerrainPainter::TerrainPainter(Canvas& terrainView, Canvas& minimap, const Viewport& viewport)
    : terrainView_(terrainView), minimap_(minimap), viewport_(viewport) {}

void TerrainPainter::ClearViews(const World& /*world*/) {
  if (panelVisible_) minimap_.Clear();
  terrainView_.Clear();
  terrainView_.SetTextPosition(0.0f, 0.0f);
  terrainView_.SetPenColour(kBlack);
}

void TerrainPainter::DrawCell(const World& world, int column, int row) {
  const TerrainCell& cell = world.Grid(column, row);
  const double size = world.CellSize;
  const PackedColour colour = ColourOf(cell.OdorColour);
  minimap_.SetFillColour(colour);
  terrainView_.SetFillColour(colour);
  if (world.ShowOdor != 1) return;

  const double left = (column - 1) * size;
  const double top = (row - 1) * size;
  const double right = column * size;
  const double bottom = row * size;
  if (panelVisible_) {
    minimap_.SetFillStyle(FillStyle::Solid);
    minimap_.Box(F(left), F(top), F(right), F(bottom), colour);
  }

  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  if (!AnyCornerVisible(left * zoomX, top * zoomY, right * zoomX, bottom * zoomY, terrainView_)) {
    return;
  }
  terrainView_.Box(F(left * zoomX), F(top * zoomY), F(right * zoomX), F(bottom * zoomY), kBlack);
  const double odor = cell.Odor;
  // Floor(-s) for a nest trace rounds the magnitude down, unlike the nest label.
  if (cell.Food == 0.0 && odor != 0.0) {
    terrainView_.SetTextPosition(F(LabelLeft(column, size) * zoomX),
                                 F(LabelTop(row, size) * zoomY));
    PrintNumber(terrainView_,
                static_cast<int64_t>(odor > 0.0 ? std::floor(odor) : std::floor(-odor)));
  }
  terrainView_.SetTextPosition(F(CountLeft(column, size) * zoomX), F(CountTop(row, size) * zoomY));
  PrintNumber(terrainView_, cell.AntCount);
}

void TerrainPainter::DrawBricks(const World& world) {
  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  for (int k = 0; k < world.ObjectCount; ++k) {
    const WorldObject& object = world.Objects[k];
    if (object.Parts.empty() || object.Parts[0].Outline.size() < 4) continue;
    const ObjectPart& part = object.Parts[0];
    const PackedColour colour = ColourOf(part.Colour);
    const PartVertex* corner = part.Outline.data();

    // The minimap's fill style is whatever the last pass left: solid from the
    // first tick on.
    minimap_.SetFillColour(colour);
    minimap_.Box(F(corner[0].X), F(corner[0].Y), F(corner[2].X), F(corner[2].Y), colour);

    bool visible = false;
    for (int v = 0; v < 4 && !visible; ++v) {
      visible = IsVisible(corner[v].X * zoomX, corner[v].Y * zoomY, terrainView_);
    }
    if (!visible) continue;
    terrainView_.SetFillColour(colour);
    terrainView_.SetPenColour(kBlack);
    terrainView_.Box(F(corner[0].X * zoomX), F(corner[0].Y * zoomY), F(corner[2].X * zoomX),
                     F(corner[2].Y * zoomY), colour);
  }
}

void TerrainPainter::DrawNests(const World& world) {
  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  const double size = world.CellSize;
  for (int n = 0; n < world.NestCount; ++n) {
    const Nest& nest = world.Nests[n];
    const double queen = nest.QueenSize;
    if (panelVisible_) {
      minimap_.SetFillColour(kNestGrey);
      minimap_.Circle(F(nest.X), F(nest.Y), F(queen / world.RefZoomX), kBlack);
    }

    terrainView_.SetFillColour(kNestGrey);
    const double centreX = nest.X * zoomX;
    const double centreY = nest.Y * zoomY;
    // The test box uses the queen size unscaled while the disc is scaled, so at
    // high zoom a nest just off the view is not drawn even though its disc would
    // reach in.
    if (AnyCornerVisible(centreX - queen, centreY - queen, centreX + queen, centreY + queen,
                         terrainView_)) {
      terrainView_.Circle(F(centreX), F(centreY), F(queen * zoomX / world.RefZoomX), kNestGrey);
    }

    if (world.ShowOdor != 1) continue;
    const int column = static_cast<int>(std::floor(nest.X / size)) + 1;
    const int row = static_cast<int>(std::floor(nest.Y / size)) + 1;
    if (!world.Grid.InArray(column, row)) continue;
    const TerrainCell& cell = world.Grid(column, row);
    terrainView_.SetPenColour(kLabelYellow);
    terrainView_.SetTextPosition(F(LabelLeft(column, size) * zoomX),
                                 F(LabelTop(row, size) * zoomY));
    PrintMarkTrace(terrainView_, cell.Odor);
    terrainView_.SetTextPosition(F(CountLeft(column, size) * zoomX),
                                 F(CountTop(row, size) * zoomY));
    PrintNumber(terrainView_, cell.AntCount);
    terrainView_.SetPenColour(kBlack);
  }
}

void TerrainPainter::DrawFood(const World& world) {
  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  const double size = world.CellSize;
  for (int f = 0; f < world.FoodCount; ++f) {
    const FoodSource& food = world.Foods[f];
    if (!(food.Amount > 0.0)) continue;
    const double cellX = (food.CellX - 1) * size + size / 2.0;
    const double cellY = (food.CellY - 1) * size + size / 2.0;
    const double radius = std::sqrt(food.Amount / kPi);
    if (panelVisible_) {
      minimap_.SetFillColour(kFoodGreen);
      minimap_.SetFillStyle(FillStyle::Solid);
      minimap_.Circle(F(cellX), F(cellY), F(radius / world.RefZoomX), kBlack);
    }

    const double viewRadius = radius * zoomX / world.RefZoomX;
    const double centreX = cellX * zoomX;
    const double centreY = cellY * zoomY;
    if (AnyCornerVisible(centreX - viewRadius, centreY - viewRadius, centreX + viewRadius,
                         centreY + viewRadius, terrainView_)) {
      terrainView_.SetFillColour(kFoodGreen);
      terrainView_.Circle(F(centreX), F(centreY), F(viewRadius), kBlack);
    }

    if (world.ShowOdor != 1) continue;
    if (!world.Grid.InArray(food.CellX, food.CellY)) continue;
    const TerrainCell& cell = world.Grid(food.CellX, food.CellY);
    // The pen stays yellow after the food labels, to the end of the pass.
    terrainView_.SetPenColour(kLabelYellow);
    const double labelX = LabelLeft(food.CellX, size) * zoomX;
    const double labelY = LabelTop(food.CellY, size) * zoomY;
    terrainView_.SetTextPosition(F(labelX), F(labelY));
    if (IsVisible(labelX, labelY, terrainView_)) PrintMarkTrace(terrainView_, cell.Odor);
    const double countX = CountLeft(food.CellX, size) * zoomX;
    const double countY = CountTop(food.CellY, size) * zoomY;
    terrainView_.SetTextPosition(F(countX), F(countY));
    if (IsVisible(countX, countY, terrainView_)) PrintNumber(terrainView_, cell.AntCount);
  }
}

void TerrainPainter::DrawAnt(const World& world, int nestIndex, int antIndex) {
  if (world.ShowAnts == 0) return;
  const Nest& nest = world.Nests[nestIndex];
  const Ant& ant = nest.Ants[antIndex];
  const double workerLength = nest.WorkerLength;
  const PackedColour colour = ColourOf(ant.Colour);
  const double middleX = (ant.HeadX + ant.TailX) / 2.0;
  const double middleY = (ant.HeadY + ant.TailY) / 2.0;

  if (panelVisible_) {
    // Every ant, the queen included, is a cross in a circle of the worker length.
    const double halfWidth = workerLength / (2.0 * world.RefZoomX);
    const double halfHeight = workerLength / (2.0 * world.RefZoomY);
    minimap_.SetFillColour(colour);
    minimap_.CrossInCircle(F(middleX - halfWidth), F(middleX + halfWidth), F(middleY - halfHeight),
                           F(middleY + halfHeight), F(middleX), F(middleY), F(halfWidth), colour);
    if (ant.Load > 0.0) {
      minimap_.SetFillColour(kFoodGreen);
      minimap_.Circle(F(ant.HeadX), F(ant.HeadY), F(std::sqrt(ant.Load / kPi) / world.RefZoomX),
                      kFoodGreen);
      minimap_.SetFillColour(colour);
    }
  }

  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  if (!IsVisible(ant.TailX * zoomX, ant.TailY * zoomY, terrainView_) &&
      !IsVisible(ant.HeadX * zoomX, ant.HeadY * zoomY, terrainView_)) {
    return;
  }
  const double scale = zoomX / world.RefZoomX;
  const double dx = ant.HeadX - ant.TailX;
  const double dy = ant.HeadY - ant.TailY;
  auto disc = [&](double x, double y, double radius) {
    terrainView_.Circle(F(x * zoomX), F(y * zoomY), F(radius * scale), kBlack);
  };
  if (ant.Load > 0.0) {
    // The load is held in front of the head.
    terrainView_.SetFillColour(kFoodGreen);
    disc(ant.HeadX + dx / 4.0, ant.HeadY + dy / 4.0, std::sqrt(ant.Load / kPi));
  }
  terrainView_.SetFillColour(colour);
  const double size = ant.Size;
  if (antIndex == 0) {
    // The queen's abdomen swells with her nest's stock.
    disc(ant.HeadX, ant.HeadY, size / 8.0);
    disc(ant.HeadX - dx / 3.0, ant.HeadY - dy / 3.0, size / 5.0);
    disc(ant.TailX + dx / 4.0, ant.TailY + dy / 4.0, size / 4.0 + std::sqrt(nest.FoodStock / kPi));
  } else {
    disc(ant.HeadX, ant.HeadY, size / 5.0);
    disc(ant.HeadX - dx * 11.0 / 28.0, ant.HeadY - dy * 11.0 / 28.0, size / 7.0);
    disc(ant.TailX + dx / 6.0, ant.TailY + dy / 6.0, size / 6.0);
  }
}

void TerrainPainter::DrawFrames(const World& world) {
  const double zoomX = world.ZoomX;
  const double zoomY = world.ZoomY;
  if (panelVisible_) {
    // The visible area in world units, its right and bottom sides one unit inside.
    const ScaleRect& view = terrainView_.Scale();
    minimap_.SetFillStyle(FillStyle::Transparent);
    minimap_.Box(F(view.Left / zoomX), F(view.Top / zoomY),
                 F((view.Left + view.Width) / zoomX - 1.0),
                 F((view.Top + view.Height) / zoomY - 1.0), kFrameRed);
    minimap_.SetFillStyle(FillStyle::Solid);
  }

  const ScaleRect& frame = minimap_.Scale();
  terrainView_.SetFillStyle(FillStyle::Transparent);
  terrainView_.Box(F(frame.Left * zoomX), F(frame.Top * zoomY),
                   F((frame.Left + frame.Width) * zoomX), F((frame.Top + frame.Height) * zoomY),
                   kBorderBlue);
  terrainView_.SetFillStyle(FillStyle::Solid);

  if (world.Tool != Tool::None) {
    // The cell under the mouse, not clamped to the grid.
    terrainView_.SetFillStyle(FillStyle::Transparent);
    terrainView_.SetLineWidth(2);
    const PartVertex cell = CellOfPoint(world, world.MouseX, world.MouseY);
    const double size = world.CellSize;
    terrainView_.Box(F((cell.X - 1.0) * size * zoomX), F((cell.Y - 1.0) * size * zoomY),
                     F(cell.X * size * zoomX), F(cell.Y * size * zoomY),
                     ColourOf(world.ToolColour));
    terrainView_.SetFillStyle(FillStyle::Solid);
    terrainView_.SetLineWidth(1);
  }
}

void TerrainPainter::DrawStatus(const World& world) {
  const auto result =
      std::to_chars(populationCaption_, populationCaption_ + sizeof(populationCaption_),
                    static_cast<int>(world.Population));
  captionLength_ = static_cast<std::size_t>(result.ptr - populationCaption_);

  // The top-left corner of the visible area.
  const ScaleRect& view = terrainView_.Scale();
  terrainView_.SetTextPosition(
      static_cast<float>(viewport_.HorizontalBar().Value) - view.Width / 2.0f,
      static_cast<float>(viewport_.VerticalBar().Value) - view.Height / 2.0f);
  terrainView_.SetPenColour(kBorderBlue);
  const float savedFontSize = F(RoundHalfEven(terrainView_.FontSize()));
  terrainView_.SetFontSize(8.0f);
  LabelBuffer buffer;
  const std::string_view note = ZoomNoteText(world.ZoomX / world.RefZoomX, buffer);
  // A light halo keeps the note readable over dark shapes.
  terrainView_.SetTextHalo(kNoteHalo);
  if (!note.empty()) terrainView_.Print(note);
  terrainView_.SetTextHalo(kNoHalo);
  terrainView_.SetFontSize(savedFontSize);

  if (panelVisible_) {
    mapOverlayVisible_ = false;
    minimap_.SetPersistentImage(true);
  }
  terrainOverlayVisible_ = false;
  terrainView_.SetPersistentImage(true);
}

}  // namespace ants
