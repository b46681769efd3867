#include "simulation/numbers.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace ants {

namespace {

// The number grammar is ASCII in every locale: no locale's digits or blanks count.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Where the first significant digit of a decimal text stands: 1 for "5", 3 for
// "123.4", 0 for ".5", -2 for "0.005e0"; the exponent counts. Only asked for texts
// whose value does not fit a double, to tell a tiny one (it reads as 0) from a huge
// one (no number the program can use).
long LeadingDigitPlace(std::string_view text) {
  long place = 0;
  bool seenPoint = false;
  bool significant = false;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    const char c = text[at];
    if (c == '.') {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!significant && c != '0') significant = true;
      if (significant && !seenPoint) ++place;
      if (!significant && seenPoint) --place;
    }
  }
  if (at < text.size()) {
    long exponent = 0;
    std::string_view digits = text.substr(at + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000L);
    place += negative ? -exponent : exponent;
  }
  return place;
}

// The value of a text that matches the number grammar, read the same way in every
// locale: a point is the decimal separator, whatever the user's language. Nothing
// when the value is too large for a double.
std::optional<double> ValueOfNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (LeadingDigitPlace(text) > 0) return std::nullopt;
    value = 0.0;  // below the smallest double: it reads as 0, as the C library's does
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

bool IsNumeric(std::string_view text) {
  text = Trimmed(text);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponentDigits = 0;
    while (at < text.size() && IsDigit(text[at])) {
      ++at, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (at != text.size()) return false;
  // A number too large for a double ("1e400") is no number the program can use.
  return ValueOfNumber(text).has_value();
}

double NumericValue(std::string_view text) {
  if (!IsNumeric(text)) return 0.0;
  return ValueOfNumber(Trimmed(text)).value_or(0.0);
}

std::string NumberText(double value) {
  char buffer[64];
  // Whole values below 1e15 without a point, others with 15 significant digits; a
  // point in every locale.
  const std::to_chars_result written =
      (value == std::floor(value) && std::fabs(value) < 1e15)
          ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, written.ptr);
  if (text == "-0") text = "0";
  return text;
}

}  // namespace ants
