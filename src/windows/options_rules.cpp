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

bool IsComponent(std::string_view text) {
  if (!IsNumeric(text)) return false;
  const double rounded = RoundHalfEven(NumericValue(text));
  return rounded >= 0.0 && rounded <= 255.0;
}

bool IsGridSide(std::string_view text) {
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
  if (rounded < 0.0 || rounded > kCounterMax) return std::nullopt;
  return static_cast<int16_t>(rounded);
}

std::string OneDecimalText(double value) {
  char buffer[64];
  // A point in every locale: the boxes' texts have one grammar.
  const std::to_chars_result written = std::to_chars(
      buffer, buffer + sizeof buffer, std::round(value * 10.0) / 10.0, std::chars_format::fixed, 1);
  std::string text(buffer, written.ptr);
  // No digit before the point when the whole part is 0: "0.5" shows as ".5".
  if (text.starts_with("0.")) text.erase(0, 1);
  if (text.starts_with("-0.")) text.erase(1, 1);
  if (text == "-.0") text = ".0";
  return text;
}

AntSizeChange AntSizeRule(std::string_view text, double cellSize, double refZoomX) {
  if (!IsNumeric(text)) return {std::string(text), GlobalSettings{}.AntSizeMM};
  const double sizeUnits = NumericValue(text) * kSizeUnitsPerMillimetre;
  const double limit = (cellSize / 2.0) * refZoomX;
  AntSizeChange change{std::string(text), std::nullopt};
  if (limit < sizeUnits) change.Text = OneDecimalText(limit / kSizeUnitsPerMillimetre);
  const double length = NumericValue(change.Text);
  // A length of 0 or below would give workers that are born dead and a bite of 0.
  if (length > 0.0) change.AntSizeMM = length;
  return change;
}

bool AllNumeric(const ColourTexts& texts) {
  return IsNumeric(texts.Red) && IsNumeric(texts.Green) && IsNumeric(texts.Blue);
}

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
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  if (error != std::errc() || end != digits.data() + digits.size()) return {false, std::nullopt};
  return {true, seed};
}

std::string SeedBoxText(std::optional<uint64_t> seed) {
  if (!seed) return {};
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
  if (IsNumeric(texts.AntSize) && !(NumericValue(texts.AntSize) > 0.0)) {
    return std::string("Workers Lenght must be a length above 0 mm.");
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
  if (!IsGridSide(texts.GridDimX)) return GridSideMessage("X");
  if (!IsGridSide(texts.GridDimY)) return GridSideMessage("Y");
  const long cells = static_cast<long>(NumericValue(texts.GridDimX)) *
                     static_cast<long>(NumericValue(texts.GridDimY));
  if (cells > kGridCellsMax) {
    return "Grid Dimentions X by Y must make at most " + std::to_string(kGridCellsMax) +
           " cells (2048 x 2048).";
  }
  return std::nullopt;
}

}  // namespace ants
