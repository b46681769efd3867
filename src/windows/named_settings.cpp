/*
 * Sets one field of GlobalSettings from a name and a value given as text, under the same rules as
 * the Options dialog's OK. ApplyNamedSetting checks the name, then that the value is a number, and
 * then either puts it in a full set of dialog texts for OptionsRefusal or, for the dialog's
 * sliders, checks it against the slider's range. A field is written only after its checks have
 * passed, so a refused value leaves the settings as they were.
 */
#include "windows/named_settings.h"

#include <cmath>

#include "simulation/numbers.h"
#include "windows/options_rules.h"

namespace ants {

namespace {

// The dialog's boxes as they stand for `settings`, each valid, so that OK's checks
// speak only of the one box changed.
OptionsTexts TextsOf(const GlobalSettings& settings) {
  // The grid size is not part of GlobalSettings, so both grid boxes get "1"; the AntSizeMM case
  // puts the real column count in the first.
  return {
      NumberText(settings.AntsPerNest),
      NumberText(settings.AntSizeMM),
      {NumberText(settings.AntRed), NumberText(settings.AntGreen), NumberText(settings.AntBlue)},
      "1",
      "1"};
}

std::optional<std::string> SliderValue(std::string_view name, std::string_view value,
                                       SliderRange range, int16_t& setting) {
  const double number = NumericValue(value);
  // The floor test refuses fractions such as 2.5 and also NaN, which equals nothing. The range
  // test must precede the cast to int16_t.
  if (number != std::floor(number) || number < range.Minimum || number > range.Maximum) {
    return std::string(name) + " must be a whole number from " + std::to_string(range.Minimum) +
           " to " + std::to_string(range.Maximum) + ".";
  }
  setting = static_cast<int16_t>(number);
  return std::nullopt;
}

}  // namespace

const std::vector<std::string_view>& SettingNames() {
  static const std::vector<std::string_view> names = {
      "AntsPerNest", "AntSizeMM",         "AntRed",           "AntGreen", "AntBlue", "LifeSpan",
      "FoodRate",    "FoodTraceStrength", "NestTraceStrength"};
  return names;
}

// Returns nothing when the value was stored, otherwise the message to show. `gridColumns` matters
// only for AntSizeMM.
std::optional<std::string> ApplyNamedSetting(GlobalSettings& settings, std::string_view name,
                                             std::string_view value, int gridColumns) {
  bool known = false;
  for (std::string_view setting : SettingNames()) known = known || setting == name;
  if (!known) {
    std::string names;
    for (std::string_view setting : SettingNames()) {
      names += names.empty() ? "" : ", ";
      names += setting;
    }
    return "There is no setting \"" + std::string(name) + "\"; the settings are " + names + ".";
  }
  if (!IsNumeric(value)) {
    return std::string(name) + ": \"" + std::string(value) + "\" is not a number.";
  }
  OptionsTexts texts = TextsOf(settings);
  if (name == "AntsPerNest") {
    // NumAntsText drops the sign, so the value itself is tested below and "-1" put in the box to
    // carry the sign to OptionsRefusal: -5 is checked as "-1", not as 5.
    texts.NumAnts = NumAntsText(value);
    // The box turns any number into its whole magnitude; a negative count is a mistake
    // on a command line, not something to mend.
    if (NumericValue(value) < 0.0) texts.NumAnts = "-1";
    if (auto refusal = OptionsRefusal(texts)) return refusal;
    settings.AntsPerNest = *AntsPerNestOf(texts.NumAnts);
    return std::nullopt;
  }
  if (name == "AntSizeMM") {
    texts.AntSize = std::string(value);
    // OK also measures the length against half a cell of the grid.
    texts.GridDimX = std::to_string(gridColumns);
    if (auto refusal = OptionsRefusal(texts)) return refusal;
    // World units of a cell at the reference zoom, as the New command sets them.
    const World reference;
    // `gridColumns` is a divisor here and must not be 0.
    const double cellSize =
        static_cast<double>(reference.MapScaleWidth / static_cast<float>(gridColumns));
    const AntSizeChange change = AntSizeRule(value, cellSize, reference.RefZoomX);
    // The rule shortens a length that is too long. The dialog shows the cut text, but here a
    // changed text means refusal, and it supplies the largest length the message names.
    if (change.Text != value) {
      return "Workers Lenght of " + std::string(value) +
             " mm is longer than half a cell; on a grid " + std::to_string(gridColumns) +
             " cells wide it may be at most " + change.Text + " mm.";
    }
    if (!change.AntSizeMM) return "Workers Lenght of " + std::string(value) + " mm is refused.";
    settings.AntSizeMM = *change.AntSizeMM;
    return std::nullopt;
  }
  // Points at the field to set, or is null when the name is not a colour.
  int16_t* colour = name == "AntRed"     ? &settings.AntRed
                    : name == "AntGreen" ? &settings.AntGreen
                    : name == "AntBlue"  ? &settings.AntBlue
                                         : nullptr;
  if (colour != nullptr) {
    std::string& box = colour == &settings.AntRed     ? texts.Colour.Red
                       : colour == &settings.AntGreen ? texts.Colour.Green
                                                      : texts.Colour.Blue;
    box = std::string(value);
    if (auto refusal = OptionsRefusal(texts)) return refusal;
    *colour = RoundToInt16(NumericValue(value));
    // AntColour is derived from the three parts, so it is packed anew whenever one of them
    // changes.
    settings.AntColour = Rgb(settings.AntRed, settings.AntGreen, settings.AntBlue);
    return std::nullopt;
  }
  if (name == "LifeSpan") return SliderValue(name, value, kLifeSpanRange, settings.LifeSpan);
  if (name == "FoodRate") return SliderValue(name, value, kFoodRateRange, settings.FoodRate);
  if (name == "FoodTraceStrength") {
    return SliderValue(name, value, kScentRange, settings.FoodTraceStrength);
  }
  if (name == "NestTraceStrength") {
    return SliderValue(name, value, kScentRange, settings.NestTraceStrength);
  }
  // Not reached while each name in SettingNames has a case above; a name listed there without one
  // would report success and store nothing.
  return std::nullopt;
}

}  // namespace ants
