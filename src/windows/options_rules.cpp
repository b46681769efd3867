/*
 * Turns the raw text of each options box into the text to show and the value to store, and words
 * the refusal for the first box that fails. No function keeps state between calls; each works from
 * its arguments, constants and the default settings. AntSizeRule acts while a length is being
 * typed, and OptionsRefusal judges the finished set. Both rest on WorkersLive and on the same
 * half-cell comparison, and WidestGridFor solves that comparison for the grid width, so a change
 * to one of these tests must be made in all of them.
 */
#include "windows/options_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "simulation/numbers.h"
#include "simulation/world.h"

namespace ants {

namespace {

// The packed-colour component of a numeric colour text: rounded, kept in 0..255.
int Component(std::string_view text) {
  return std::clamp(RoundToInt32(NumericValue(text)), 0, 255);
}

// Judges the rounded value, not the typed one: 255.4 rounds to 255 and passes, 255.6 rounds to 256
// and is refused.
bool IsComponent(std::string_view text) {
  if (!IsNumeric(text)) return false;
  const double rounded = RoundHalfEven(NumericValue(text));
  return rounded >= 0.0 && rounded <= 255.0;
}

// Both bounds are inclusive, and a fraction such as 64.5 differs from its floor and fails.
// OptionsRefusal relies on this when it casts accepted sides to integers without loss.
bool IsGridSideOf(std::string_view text) {
  if (!IsNumeric(text)) return false;
  const double value = NumericValue(text);
  return value == std::floor(value) && value >= kGridSideMin && value <= kGridSideMax;
}

std::string GridSideMessage(const char* side) {
  return std::string("Grid Dimentions ") + side + " must be a whole number of cells from " +
         std::to_string(kGridSideMin) + " to " + std::to_string(kGridSideMax) + ".";
}

}  // namespace

std::string NumAntsText(std::string_view text) {
  if (!IsNumeric(text)) return NumberText(GlobalSettings{}.AntsPerNest);
  return NumberText(std::fabs(std::floor(NumericValue(text))));
}

std::optional<int16_t> AntsPerNestOf(std::string_view text) {
  if (!IsNumeric(text)) return std::nullopt;
  const double rounded = RoundHalfEven(NumericValue(text));
  // The range is tested on the double, before the cast, because converting an out-of-range double
  // to int16_t is undefined. Rounding first lets 32767.4 through as 32767.
  if (rounded < 0.0 || rounded > kCounterMax) return std::nullopt;
  return static_cast<int16_t>(rounded);
}

std::string OneDecimalText(double value) {
  char buffer[64];
  // A point in every locale: the boxes' texts have one grammar.
  const std::to_chars_result written = std::to_chars(
      buffer, buffer + sizeof buffer, std::round(value * 10.0) / 10.0, std::chars_format::fixed, 1);
  // The zeros go in steps. For -0.04 the rounded value is a negative zero, printed as "-0.0"; the
  // second erase makes it "-.0", and the last test drops the sign to give ".0".
  std::string text(buffer, written.ptr);
  // No digit before the point when the whole part is 0: "0.5" shows as ".5".
  if (text.starts_with("0.")) text.erase(0, 1);
  if (text.starts_with("-0.")) text.erase(1, 1);
  if (text == "-.0") text = ".0";
  return text;
}

// The comparison is made in size units, so the typed millimetres are converted up and the limit is
// converted back down for display. A length equal to the limit is left alone.
AntSizeChange AntSizeRule(std::string_view text, double cellSize, double refZoomX) {
  if (!IsNumeric(text)) return {std::string(text), GlobalSettings{}.AntSizeMM};
  const double sizeUnits = NumericValue(text) * kSizeUnitsPerMillimetre;
  const double limit = (cellSize / 2.0) * refZoomX;
  AntSizeChange change{std::string(text), std::nullopt};
  if (limit < sizeUnits) {
    const std::string cut = OneDecimalText(limit / kSizeUnitsPerMillimetre);
    // Half a cell that shows as ".0" is no length: the text stays for OK to refuse.
    if (!(NumericValue(cut) > 0.0)) return change;
    change.Text = cut;
  }
  // Read back from the text, so the stored length matches what the box shows: a limit of 5.88 mm
  // stores 5.9. The test below passes a life span of 100, which makes that factor 1; a length too
  // short only for the chosen life span is still stored here and is refused by OptionsRefusal.
  const double length = NumericValue(change.Text);
  // Shorter workers would all be born dead (and a length of 0 gives a bite of 0).
  if (WorkersLive(length, 100)) change.AntSizeMM = length;
  return change;
}

// The quotient is taken in float and only then widened. Dividing in double could change the last
// digits and so move the limit that the length checks compare with. `columns` must not be 0.
double CellSizeOfColumns(int columns, float mapScaleWidth) {
  return static_cast<double>(mapScaleWidth / static_cast<float>(columns));
}

bool IsGridSideText(std::string_view text) {
  return IsGridSideOf(text);
}

bool WorkersLive(double lengthMM, int lifeSpan) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // lengths.
  if (!(lengthMM > 0.0)) return false;
  // The least vitality is that of the smallest draw, r = 0: the factor 0.9.
  const double size = lengthMM * kSizeUnitsPerMillimetre;
  const double lifeFactor = std::clamp(lifeSpan, 1, 100) / 100.0;
  // The factor is at most 1, so the founded worker normally sets the bound: a size of about 0.595
  // units at life span 100, about 0.841 at 50. The two products multiply in different orders and
  // may differ in the last bit, just where the floor decides, so they are not interchangeable.
  const double newborn = std::floor((kPi * (size * size)) * (0.1 * 0.0 + 0.9));
  const double founded = std::floor(size * size * kPi * (0.1 * 0.0 + 0.9) * lifeFactor);
  return newborn >= 1.0 && founded >= 1.0;
}

double ShortestLivingLengthMM(int lifeSpan) {
  const double lifeFactor = std::clamp(lifeSpan, 1, 100) / 100.0;
  // Size^2 pi 0.9 factor = 1 gives the bound; the search ends within a few steps.
  const double estimate =
      std::sqrt(1.0 / (kPi * 0.9 * lifeFactor)) / kSizeUnitsPerMillimetre * 1000.0;
  // Starting two steps below the estimate leaves room for its rounding error, and the minimum of 1
  // keeps the length above 0. The walk upwards asks WorkersLive itself, so the length named in the
  // refusal passes the test that produced it.
  int thousandths = std::max(1, static_cast<int>(std::floor(estimate)) - 2);
  while (!WorkersLive(thousandths / 1000.0, lifeSpan)) ++thousandths;
  return thousandths / 1000.0;
}

int WidestGridFor(double lengthMM, float mapScaleWidth, double refZoomX) {
  const double sizeUnits = lengthMM * kSizeUnitsPerMillimetre;
  // The rule cuts when half a cell is below the length.
  const auto fits = [&](int columns) {
    // The exact negation of the cutting test in AntSizeRule, so a length equal to half a cell
    // fits.
    return !((CellSizeOfColumns(columns, mapScaleWidth) / 2.0) * refZoomX < sizeUnits);
  };
  // A length of 0 or below fits any grid; returning here also avoids dividing by zero.
  if (!(sizeUnits > 0.0)) return kGridSideMax;
  // Solves half a cell = length for the column count: a scale width of 2000, a zoom of 10 and a
  // size of 4 units give 2500. The value is clamped before the cast so that it fits an int, and
  // the two loops then correct any rounding difference from `fits`.
  const double estimate = mapScaleWidth * refZoomX / 2.0 / sizeUnits;
  int columns = static_cast<int>(std::clamp(std::floor(estimate), 1.0, double{kGridSideMax}));
  while (columns > 1 && !fits(columns)) --columns;
  while (columns < kGridSideMax && fits(columns + 1)) ++columns;
  // The downward loop stops at 1 without accepting it, so a single column still has to be tested
  // here.
  return fits(columns) ? columns : 0;
}

bool AllNumeric(const ColourTexts& texts) {
  return IsNumeric(texts.Red) && IsNumeric(texts.Green) && IsNumeric(texts.Blue);
}

// Clamping comes before the floor, so -0.5 becomes 0 and not -1.
std::string ComponentText(std::string_view text) {
  return NumberText(std::floor(Max(0.0, Min(NumericValue(text), 255.0))));
}

double ColourOfTexts(const ColourTexts& texts) {
  return Rgb(Component(texts.Red), Component(texts.Green), Component(texts.Blue));
}

SeedText ParseSeedText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  const std::string_view digits = text.substr(first, last - first + 1);
  uint64_t seed = 0;
  // The number must use up all the trimmed text: "12x" and "1 2" stop early, a sign is not
  // accepted for an unsigned value, and a number beyond 64 bits reports an error.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  if (error != std::errc() || end != digits.data() + digits.size()) return {false, std::nullopt};
  return {true, seed};
}

std::string SeedBoxText(std::optional<uint64_t> seed) {
  if (!seed) return {};
  // The largest 64-bit value has 20 digits, so the buffer always suffices.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, *seed);
  return std::string(digits, result.ptr);
}

std::optional<std::string> SeedRefusal(std::string_view text) {
  if (ParseSeedText(text).Valid) return std::nullopt;
  return std::string(
      "Random seed must be empty (a new run from the clock each time) or a whole number from 0 "
      "to 18446744073709551615.");
}

std::optional<std::string> OptionsRefusal(const OptionsTexts& texts) {
  if (!AntsPerNestOf(texts.NumAnts)) {
    return "Starting Population must be a whole number of ants from 0 to " +
           std::to_string(kCounterMax) + ".";
  }
  // A length that is not a number is let through, because AntSizeRule has stored the default
  // length for it.
  if (IsNumeric(texts.AntSize) && !WorkersLive(NumericValue(texts.AntSize), texts.LifeSpan)) {
    std::string message = "Workers Lenght must be at least " +
                          NumberText(ShortestLivingLengthMM(texts.LifeSpan)) +
                          " mm: shorter workers are born dead";
    if (texts.LifeSpan < 100) message += " at a life span of " + std::to_string(texts.LifeSpan);
    return message + ".";
  }
  const struct {
    const std::string& text;
    const char* name;
  } components[] = {{texts.Colour.Red, "R"}, {texts.Colour.Green, "G"}, {texts.Colour.Blue, "B"}};
  for (const auto& component : components) {
    if (!IsComponent(component.text)) {
      return std::string("Ants Color ") + component.name + " must be a number from 0 to 255.";
    }
  }
  if (!IsGridSideOf(texts.GridDimX)) return GridSideMessage("X");
  if (!IsGridSideOf(texts.GridDimY)) return GridSideMessage("Y");
  // Both sides have passed their own check by now, so the casts are exact. Two sides within bounds
  // can still multiply to too many cells.
  const long cells = static_cast<long>(NumericValue(texts.GridDimX)) *
                     static_cast<long>(NumericValue(texts.GridDimY));
  if (cells > kGridCellsMax) {
    return "Grid Dimentions X by Y must make at most " + std::to_string(kGridCellsMax) +
           " cells (2048 x 2048).";
  }
  if (IsNumeric(texts.AntSize)) {
    // Half a cell of this grid shows as ".0" mm: the length box could not be cut.
    const int columns = static_cast<int>(NumericValue(texts.GridDimX));
    // The same test as in AntSizeRule. A length that is too long but can be cut to a visible limit
    // is not refused; only a limit that shows as zero is.
    const double limit = (CellSizeOfColumns(columns, texts.MapScaleWidth) / 2.0) * texts.RefZoomX;
    const double length = NumericValue(texts.AntSize);
    if (limit < length * kSizeUnitsPerMillimetre &&
        !(NumericValue(OneDecimalText(limit / kSizeUnitsPerMillimetre)) > 0.0)) {
      const int widest = WidestGridFor(length, texts.MapScaleWidth, texts.RefZoomX);
      std::string message = "Workers Lenght of " + NumberText(length) +
                            " mm is longer than half a cell of a grid " + std::to_string(columns) +
                            " cells wide; ";
      if (widest >= 1) {
        message += "it fits a grid of at most " + std::to_string(widest) + " cells a side.";
      } else {
        message += "no grid has cells that large.";
      }
      return message;
    }
  }
  return std::nullopt;
}

}  // namespace ants
