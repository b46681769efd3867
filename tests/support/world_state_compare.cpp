/*
 * Compares two worlds field by field and returns the path of the first field that differs, or an
 * empty string when none does. FirstDifference feeds a Comparer in a fixed order: settings, counts
 * and view state, then the grid, nests, foods and objects. The Comparer keeps only the first
 * difference, and after that its checks do nothing. List sizes are compared before list elements,
 * so a mismatch ends the walk before an index could run past the shorter list.
 */
#include "support/world_state_compare.h"

#include <bit>
#include <cstdint>
#include <sstream>

namespace ants::testing {

namespace {

// Collects the path of the first difference; later comparisons are skipped.
class Comparer {
 public:
  // The message doubles as the flag, so a recorded difference must never be an empty text. The
  // fixed words in the messages, " differs" and " vs ", see to that.
  bool Done() const { return !difference_.empty(); }
  const std::string& Difference() const { return difference_; }

  // Compares bits, not values: 0.0 and -0.0 differ, and a NaN equals another with the same bits,
  // which == would deny.
  void Same(const std::string& path, double a, double b) {
    if (Done() || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b)) return;
    std::ostringstream text;
    // Seventeen significant digits tell any two unequal finite doubles apart. The sum 0.1 + 0.2
    // against 0.3 reads 0.30000000000000004 vs 0.29999999999999999, where the default six digits
    // would show 0.3 twice.
    text.precision(17);
    text << path << ": " << a << " vs " << b;
    difference_ = text.str();
  }
  // Relies on the type's own ==, and names only the path because a value such as Settings need not
  // be printable.
  template <class Value>
  void Equal(const std::string& path, const Value& a, const Value& b) {
    if (Done() || a == b) return;
    difference_ = path + " differs";
  }
  void Codes(const std::string& path, const OdorCodeValue& a, const OdorCodeValue& b) {
    if (Done() || a == b) return;
    difference_ = path + ": " + a.Text() + " vs " + b.Text();
  }

  void Objects(const std::string& path, const std::vector<WorldObject>& a,
               const std::vector<WorldObject>& b) {
    Equal(path + ".size", a.size(), b.size());
    // The Done test does two jobs: it keeps b[o] within range when the sizes differ, and it avoids
    // building path strings that would not be used. The inner loops rely on it in the same way.
    for (std::size_t o = 0; o < a.size() && !Done(); ++o) {
      const std::string at = path + "[" + std::to_string(o) + "]";
      Equal(at + ".Name", a[o].Name, b[o].Name);
      Equal(at + ".CellX", a[o].CellX, b[o].CellX);
      Equal(at + ".CellY", a[o].CellY, b[o].CellY);
      Equal(at + ".PartCount", a[o].PartCount, b[o].PartCount);
      Equal(at + ".Parts.size", a[o].Parts.size(), b[o].Parts.size());
      for (std::size_t p = 0; p < a[o].Parts.size() && !Done(); ++p) {
        const ObjectPart& pa = a[o].Parts[p];
        const ObjectPart& pb = b[o].Parts[p];
        const std::string part = at + ".Parts[" + std::to_string(p) + "]";
        Equal(part + ".Kind", pa.Kind, pb.Kind);
        Same(part + ".Colour", pa.Colour, pb.Colour);
        Equal(part + ".Material", pa.Material, pb.Material);
        Equal(part + ".Outline.size", pa.Outline.size(), pb.Outline.size());
        // The path gives the part but not the index of the outline point; the two printed values
        // have to identify it.
        for (std::size_t v = 0; v < pa.Outline.size() && !Done(); ++v) {
          Same(part + ".Outline.X", pa.Outline[v].X, pb.Outline[v].X);
          Same(part + ".Outline.Y", pa.Outline[v].Y, pb.Outline[v].Y);
        }
      }
    }
  }

  // The parameter types need their ants:: prefix, since inside this class the plain names Ant and
  // Nest mean the methods.
  void Ant(const std::string& at, const ants::Ant& a, const ants::Ant& b) {
    Same(at + ".TailX", a.TailX, b.TailX);
    Same(at + ".TailY", a.TailY, b.TailY);
    Same(at + ".HeadX", a.HeadX, b.HeadX);
    Same(at + ".HeadY", a.HeadY, b.HeadY);
    Equal(at + ".CellX", a.CellX, b.CellX);
    Equal(at + ".CellY", a.CellY, b.CellY);
    Same(at + ".Turn", a.Turn, b.Turn);
    Same(at + ".Size", a.Size, b.Size);
    Same(at + ".Load", a.Load, b.Load);
    Same(at + ".LifeFactor", a.LifeFactor, b.LifeFactor);
    Same(at + ".Vitality", a.Vitality, b.Vitality);
    Same(at + ".Colour", a.Colour, b.Colour);
  }

  void Nest(const std::string& at, const ants::Nest& a, const ants::Nest& b) {
    Equal(at + ".Name", a.Name, b.Name);
    Codes(at + ".OdorCode", a.OdorCode, b.OdorCode);
    Same(at + ".X", a.X, b.X);
    Same(at + ".Y", a.Y, b.Y);
    Equal(at + ".CellX", a.CellX, b.CellX);
    Equal(at + ".CellY", a.CellY, b.CellY);
    Same(at + ".QueenSize", a.QueenSize, b.QueenSize);
    Equal(at + ".AntCount", a.AntCount, b.AntCount);
    Same(at + ".WorkerLength", a.WorkerLength, b.WorkerLength);
    Same(at + ".AntArea", a.AntArea, b.AntArea);
    Same(at + ".Bite", a.Bite, b.Bite);
    Same(at + ".Colour", a.Colour, b.Colour);
    Same(at + ".FoodStock", a.FoodStock, b.FoodStock);
    Equal(at + ".LifeSpan", a.LifeSpan, b.LifeSpan);
    Equal(at + ".Ants.size", a.Ants.size(), b.Ants.size());
    // Runs over the list's size, not AntCount, so slots beyond the count are compared too. With an
    // AntCount of 2 and a list of 3, a leftover value in slot 2 is reported as a difference.
    for (std::size_t i = 0; i < a.Ants.size() && !Done(); ++i) {
      Ant(at + ".Ants[" + std::to_string(i) + "]", a.Ants[i], b.Ants[i]);
    }
  }

 private:
  std::string difference_;
};

}  // namespace

std::string FirstDifference(const World& a, const World& b) {
  Comparer compare;
  // The settings are one comparison, so a change in any field that their == covers is reported as
  // "Settings differs" and hides whatever differs further on.
  compare.Equal("Settings", a.Settings, b.Settings);
  compare.Equal("GridX", a.GridX, b.GridX);
  compare.Equal("GridY", a.GridY, b.GridY);
  compare.Same("CellSize", a.CellSize, b.CellSize);
  compare.Equal("NestCount", a.NestCount, b.NestCount);
  compare.Equal("FoodCount", a.FoodCount, b.FoodCount);
  compare.Equal("ObjectCount", a.ObjectCount, b.ObjectCount);
  compare.Equal("Population", a.Population, b.Population);
  compare.Equal("Running", a.Running, b.Running);
  compare.Same("RefZoomX", a.RefZoomX, b.RefZoomX);
  compare.Same("RefZoomY", a.RefZoomY, b.RefZoomY);
  compare.Same("SeedAmount", a.SeedAmount, b.SeedAmount);
  compare.Equal("QueenSize", a.QueenSize, b.QueenSize);
  compare.Equal("WorkerLengthUnits", a.WorkerLengthUnits, b.WorkerLengthUnits);
  compare.Same("AntArea", a.AntArea, b.AntArea);
  compare.Same("FoodThreshold", a.FoodThreshold, b.FoodThreshold);
  compare.Same("MapScaleLeft", a.MapScaleLeft, b.MapScaleLeft);
  compare.Same("MapScaleTop", a.MapScaleTop, b.MapScaleTop);
  compare.Same("MapScaleWidth", a.MapScaleWidth, b.MapScaleWidth);
  compare.Same("MapScaleHeight", a.MapScaleHeight, b.MapScaleHeight);
  compare.Same("MapOuterWidth", a.MapOuterWidth, b.MapOuterWidth);
  compare.Same("MapOuterHeight", a.MapOuterHeight, b.MapOuterHeight);
  compare.Equal("TimerEnabled", a.TimerEnabled, b.TimerEnabled);
  compare.Equal("PopulationPauseNoticed", a.PopulationPauseNoticed, b.PopulationPauseNoticed);
  // View, tool and mouse state count as well: two worlds with identical ants but another MouseX
  // are reported as different.
  compare.Same("ZoomX", a.ZoomX, b.ZoomX);
  compare.Same("ZoomY", a.ZoomY, b.ZoomY);
  compare.Equal("ShowOdor", a.ShowOdor, b.ShowOdor);
  compare.Equal("ShowAnts", a.ShowAnts, b.ShowAnts);
  compare.Same("ViewCentreX", a.ViewCentreX, b.ViewCentreX);
  compare.Same("ViewCentreY", a.ViewCentreY, b.ViewCentreY);
  compare.Equal("Tool", a.Tool, b.Tool);
  compare.Same("ToolColour", a.ToolColour, b.ToolColour);
  compare.Equal("CurCellX", a.CurCellX, b.CurCellX);
  compare.Equal("CurCellY", a.CurCellY, b.CurCellY);
  compare.Same("MouseX", a.MouseX, b.MouseX);
  compare.Same("MouseY", a.MouseY, b.MouseY);
  compare.Equal("MouseButton", a.MouseButton, b.MouseButton);
  compare.Equal("MouseHeld", a.MouseHeld, b.MouseHeld);
  compare.Equal("Grid.Width", a.Grid.Width(), b.Grid.Width());
  compare.Equal("Grid.Height", a.Grid.Height(), b.Grid.Height());
  compare.Equal("Grid.Empty", a.Grid.Empty(), b.Grid.Empty());
  // The cell loops take their bounds from a and index both grids with them, so they may start only
  // once the dimensions and emptiness are known to match.
  if (compare.Done()) return compare.Difference();

  // The whole array, border ring included; before the first world there is none.
  const int lastColumn = a.Grid.Empty() ? -1 : a.Grid.Width() + 1;
  // Column and row 0 and the ones just past the width and height belong to the border: a 30 x 20
  // grid is walked as 32 x 22, or 704 cells. For an empty grid lastColumn is -1 and the loop never
  // starts.
  for (int column = 0; column <= lastColumn && !compare.Done(); ++column) {
    for (int row = 0; row <= a.Grid.Height() + 1 && !compare.Done(); ++row) {
      const TerrainCell& ca = a.Grid(column, row);
      const TerrainCell& cb = b.Grid(column, row);
      // A shortcut for matching cells without objects, which spares them the path strings below.
      // It has to test every field that the detailed comparison tests; a field added only down
      // there would be skipped whenever the others match.
      if (ca.Food == cb.Food && ca.Odor == cb.Odor && ca.AntCount == cb.AntCount &&
          ca.OdorColour == cb.OdorColour && ca.OdorCode == cb.OdorCode &&
          ca.ObjectCount == cb.ObjectCount && a.Grid.CellObjects(column, row).empty() &&
          b.Grid.CellObjects(column, row).empty()) {
        // Equal by value; the bits differ only for -0.0 against 0.0.
        if (std::bit_cast<uint64_t>(ca.Food) == std::bit_cast<uint64_t>(cb.Food) &&
            std::bit_cast<uint64_t>(ca.Odor) == std::bit_cast<uint64_t>(cb.Odor) &&
            std::bit_cast<uint64_t>(ca.OdorColour) == std::bit_cast<uint64_t>(cb.OdorColour)) {
          continue;
        }
      }
      // Getting here does not prove a difference. Cells with objects always take this route, and
      // so does a cell holding a NaN, which fails == but can still match bit for bit; the walk
      // then goes on to the next cell.
      const std::string at = "Grid(" + std::to_string(column) + "," + std::to_string(row) + ")";
      compare.Codes(at + ".OdorCode", ca.OdorCode, cb.OdorCode);
      compare.Same(at + ".Food", ca.Food, cb.Food);
      compare.Equal(at + ".AntCount", ca.AntCount, cb.AntCount);
      compare.Same(at + ".Odor", ca.Odor, cb.Odor);
      compare.Same(at + ".OdorColour", ca.OdorColour, cb.OdorColour);
      compare.Equal(at + ".ObjectCount", ca.ObjectCount, cb.ObjectCount);
      compare.Objects(at + ".Objects", a.Grid.CellObjects(column, row),
                      b.Grid.CellObjects(column, row));
    }
  }

  compare.Equal("Nests.size", a.Nests.size(), b.Nests.size());
  for (std::size_t n = 0; n < a.Nests.size() && !compare.Done(); ++n) {
    compare.Nest("Nests[" + std::to_string(n) + "]", a.Nests[n], b.Nests[n]);
  }
  // The whole list is compared, so a slot beyond FoodCount must match too, even though the count
  // does not cover it.
  compare.Equal("Foods.size", a.Foods.size(), b.Foods.size());
  for (std::size_t f = 0; f < a.Foods.size() && !compare.Done(); ++f) {
    const std::string at = "Foods[" + std::to_string(f) + "]";
    compare.Equal(at + ".CellX", a.Foods[f].CellX, b.Foods[f].CellX);
    compare.Equal(at + ".CellY", a.Foods[f].CellY, b.Foods[f].CellY);
    compare.Equal(at + ".Seeds", a.Foods[f].Seeds, b.Foods[f].Seeds);
    compare.Same(at + ".Amount", a.Foods[f].Amount, b.Foods[f].Amount);
  }
  compare.Objects("Objects", a.Objects, b.Objects);
  // Still empty if no check recorded anything, which is how a caller recognises equal worlds.
  return compare.Difference();
}

}  // namespace ants::testing
