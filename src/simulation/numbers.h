#pragma once
// Small numeric helpers shared by every layer: the program's own pi, its rounding
// rules and its reading of numeric text.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "simulation/tick_code.h"

namespace ants {

// The program writes pi as 3.1415926 everywhere; results depend on it.
inline constexpr double kPi = 3.1415926;

// Largest value of the 16-bit counters (population, ant and food counts, cells).
inline constexpr int kCounterMax = std::numeric_limits<int16_t>::max();

inline namespace ANTS_TICK_CODE {

// Round half to even (2.5 -> 2, 3.5 -> 4), as std::nearbyint gives it in the default
// rounding mode, without a call into the maths library: adding 2^52 to a magnitude
// below 2^52 lands where the doubles are whole numbers, so the sum rounds the
// magnitude to the nearest whole number, ties to even. Larger values, infinities and
// NaN are whole already, or stay as they are. The sign goes back on, -0 included.
inline double RoundHalfEven(double value) {
  constexpr double kTwoToThe52 = 4503599627370496.0;
  const double magnitude = std::fabs(value);
  if (!(magnitude < kTwoToThe52)) return value;
  return std::copysign((magnitude + kTwoToThe52) - kTwoToThe52, value);
}

// Whether std::sqrt(squared) < radius, mostly without the square root, whose latency
// the home rule waited on at every step. The root is correctly rounded and never
// decreases as `squared` grows, so where `squared` lies further than 2^-40 of
// radius squared from it (far more than the roundings of the square, the margin
// and the root together) comparing the squares decides the same way; nearer, and
// for radii whose square would leave the normal doubles, the root decides. NaN
// compares false on every path.
inline bool RootBelow(double squared, double radius) {
  if (radius > 1.0e-150 && radius < 1.0e150) {
    const double bound = radius * radius;
    if (squared < bound * (1.0 - 0x1p-40)) return true;
    if (squared > bound * (1.0 + 0x1p-40)) return false;
  }
  return std::sqrt(squared) < radius;
}

// Round half to even into a 16-bit integer, saturating instead of overflowing.
inline int16_t RoundToInt16(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -32768.0)) return std::isnan(rounded) ? int16_t{0} : int16_t{-32768};
  if (rounded > 32767.0) return int16_t{32767};
  return static_cast<int16_t>(rounded);
}

// Round half to even into a 32-bit integer, saturating instead of overflowing.
inline int32_t RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0)) return std::isnan(rounded) ? 0 : INT32_MIN;
  if (rounded > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(rounded);
}

// True when a position converts to the 32-bit float the mouse state keeps: finite
// and within its range. NaN, infinity and larger values are no position.
inline bool IsFloatPosition(double value) {
  return std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Min and Max as the program defines them: on equal values both return b.
inline double Min(double a, double b) {
  return a < b ? a : b;
}
inline double Max(double a, double b) {
  return a > b ? a : b;
}

// Packed colour R + 256 G + 65536 B, kept in a double as the records do.
inline double Rgb(int red, int green, int blue) {
  return static_cast<double>(red) + 256.0 * green + 65536.0 * blue;
}

}  // namespace ANTS_TICK_CODE

// True when the whole text (spaces around it allowed) is one decimal number:
// optional sign, digits with an optional decimal point, optional exponent.
bool IsNumeric(std::string_view text);

// The value of a text that IsNumeric accepts; 0 otherwise.
double NumericValue(std::string_view text);

// Decimal text of a whole or fractional number without a leading space; a whole
// value prints without a decimal point (3.0 -> "3").
std::string NumberText(double value);

// Appends the shortest decimal text of `value` that reads back as the same value,
// with a point in every locale (the files' numbers: CSV rows and summaries).
template <typename Number>
void AppendNumber(std::string& out, Number value) {
  char digits[32];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

}  // namespace ants
