#pragma once
// The texts the passes print: numbers in the canvas's numeric print form and the
// zoom note. Both are written into a small buffer owned by the caller, so labels
// cost no allocation in the per-cell loop.

#include <cstdint>
#include <string_view>

namespace ants {

// Room for the longest text below ("ZOOM: " and a zoom factor, or a 64-bit number).
struct LabelBuffer {
  char Characters[32];
};

// A whole number as the canvas prints it: a space in front of a number that is not
// negative (the sign's place), the digits, and one space after: " 12 ", "-3 ".
std::string_view NumericPrintText(int64_t value, LabelBuffer& buffer);

// The zoom note for a zoom factor: empty at exactly 1, otherwise "ZOOM: ", the
// factor with no leading zero, up to two decimals without trailing zeros and always
// the decimal point, then "X" (".5" -> "ZOOM: .5X", 2 -> "ZOOM: 2.X").
std::string_view ZoomNoteText(double zoomFactor, LabelBuffer& buffer);

}  // namespace ants
