#include "simulation/numbers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ants {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

bool IsNumeric(std::string_view text) {
  text = Trimmed(text);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponentDigits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      ++at, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (at != text.size()) return false;
  // A number too large for a double ("1e400") is no number the program can use.
  const std::string copy(text);
  return std::isfinite(std::strtod(copy.c_str(), nullptr));
}

double NumericValue(std::string_view text) {
  if (!IsNumeric(text)) return 0.0;
  const std::string copy(Trimmed(text));
  return std::strtod(copy.c_str(), nullptr);
}

std::string NumberText(double value) {
  char buffer[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
  }
  std::string text(buffer);
  if (text == "-0") text = "0";
  return text;
}

}  // namespace ants
