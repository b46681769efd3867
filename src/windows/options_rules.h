#pragma once
// The rules behind the Options dialog's text boxes, on plain text: what a box shows
// after each change and what the change stores, and which values OK refuses. The
// dialog runs them at every change of a text; they hold no Qt so tests reach them
// without widgets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ants {

// txtNumAnts: a number becomes its whole magnitude, rounded down first (-5.5 -> "6",
// 3.7 -> "3"); anything else becomes the default population, "30".
std::string NumAntsText(std::string_view text);

// The population a (rule-made) txtNumAnts text stores, or nothing when it does not
// fit the 16-bit setting: the setting then keeps its last valid value.
std::optional<int16_t> AntsPerNestOf(std::string_view text);

// Text with one decimal and no leading zero (0.5 -> ".5", 5.88 -> "5.9").
std::string OneDecimalText(double value);

// txtAntSize: the text the box must show, and the worker length it stores (mm).
struct AntSizeChange {
  std::string Text;
  std::optional<double> AntSizeMM;  // nothing: a length of 0 or below keeps the last one
};

// A worker is never longer than half a cell at the reference zoom: a longer one is
// cut to that limit, shown with one decimal. A limit that shows as ".0" (grids of
// about 3,500 cells or wider) leaves the text as typed and stores nothing: OK then
// names the widest grid for it. A text that is not a number stores 3 mm (the default
// length) and stays as typed; a length whose workers would be born dead stores
// nothing. `cellSize` in world units.
AntSizeChange AntSizeRule(std::string_view text, double cellSize, double refZoomX);

// The side of a cell, world units, of a grid `columns` cells wide: the New command's
// single-precision quotient of the minimap's scale width.
double CellSizeOfColumns(int columns, float mapScaleWidth);

// True when a side text is a whole number of cells within the grid's bounds.
bool IsGridSideText(std::string_view text);

// True when every worker of this length (mm) is born alive: a newborn's vitality
// Floor(pi size^2 (0.1 r + 0.9)) and a founded worker's, scaled by the life span
// (1..100), are at least 1 for every draw r.
bool WorkersLive(double lengthMM, int lifeSpan);

// The shortest length in thousandths of a millimetre whose workers live, in mm.
double ShortestLivingLengthMM(int lifeSpan);

// The widest grid, in cells a side, on which a worker of this length (mm) is at most
// half a cell long; 0 when even one cell is too small.
int WidestGridFor(double lengthMM, float mapScaleWidth, double refZoomX);

// The three colour boxes.
struct ColourTexts {
  std::string Red;
  std::string Green;
  std::string Blue;
};

// True when every box holds a number; only then do the boxes clamp and preview.
bool AllNumeric(const ColourTexts& texts);

// A colour box's own text once all three hold numbers: clamped to 0..255 and
// truncated (300 -> "255", 12.7 -> "12").
std::string ComponentText(std::string_view text);

// The packed colour the three (numeric) boxes give, each component rounded and kept
// in 0..255. A box typed while another held no number is not clamped yet, and an
// unclamped 300 would spill into the next component of the packed value.
double ColourOfTexts(const ColourTexts& texts);

// The sliders' design ranges.
struct SliderRange {
  int Minimum;
  int Maximum;
};
inline constexpr SliderRange kLifeSpanRange{1, 100};
inline constexpr SliderRange kFoodRateRange{0, 100};
inline constexpr SliderRange kScentRange{1, 500};

// The "Random seed" box: empty (or blanks only) leaves the runs to the clock; a whole
// number from 0 to 18446744073709551615 makes them reproducible.
struct SeedText {
  bool Valid = true;
  std::optional<uint64_t> Seed;  // nothing: the clock
};
SeedText ParseSeedText(std::string_view text);
// What the box shows for a seed: its decimal digits, or nothing for the clock.
std::string SeedBoxText(std::optional<uint64_t> seed);
// The message OK gives for a box that holds neither, or nothing.
std::optional<std::string> SeedRefusal(std::string_view text);

// What OK reads; refused values name the box they stand in.
struct OptionsTexts {
  std::string NumAnts;
  std::string AntSize;
  ColourTexts Colour;
  std::string GridDimX;
  std::string GridDimY;
  // What the worker-length checks measure against: the world's frame and the
  // life-span slider.
  float MapScaleWidth = 2000.0f;
  double RefZoomX = 10.0;
  int LifeSpan = 100;
};

// The message for the first box OK must refuse, or nothing when OK may store:
// a population above 32767, a worker length whose workers are born dead, a colour
// box without a number in 0..255, a grid side that is not a whole number of cells in
// the world's bounds, a grid with too many cells, or a grid so wide that half a cell
// shows as ".0" mm while the worker length is longer than that.
std::optional<std::string> OptionsRefusal(const OptionsTexts& texts);

}  // namespace ants
