#include "views/label_texts.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ants {

std::string_view NumericPrintText(int64_t value, LabelBuffer& buffer) {
  char* const begin = buffer.Characters;
  char* const end = begin + sizeof(buffer.Characters);
  char* cursor = begin;
  if (value >= 0) *cursor++ = ' ';
  // Leaves room for the trailing space; a 64-bit number always fits.
  cursor = std::to_chars(cursor, end - 1, value).ptr;
  *cursor++ = ' ';
  return {begin, static_cast<std::size_t>(cursor - begin)};
}

std::string_view ZoomNoteText(double zoomFactor, LabelBuffer& buffer) {
  if (zoomFactor == 1.0) return {};
  char digits[24];
  // Two decimals first, then the pattern's trimming. Zoom factors are tenths, far
  // below the buffer's width; a huge factor is written in scientific form instead. A
  // point in every locale.
  std::to_chars_result written =
      std::to_chars(digits, digits + sizeof(digits), zoomFactor, std::chars_format::fixed, 2);
  if (written.ec != std::errc()) {
    written =
        std::to_chars(digits, digits + sizeof(digits), zoomFactor, std::chars_format::general, 2);
  }
  std::string_view number(digits, static_cast<std::size_t>(written.ptr - digits));
  if (number.find('.') != std::string_view::npos) {
    while (number.back() == '0') number.remove_suffix(1);
  }
  if (number.size() >= 2 && number[0] == '0' && number[1] == '.') number.remove_prefix(1);

  char* cursor = buffer.Characters;
  std::memcpy(cursor, "ZOOM: ", 6);
  cursor += 6;
  std::memcpy(cursor, number.data(), number.size());
  cursor += number.size();
  *cursor++ = 'X';
  return {buffer.Characters, static_cast<std::size_t>(cursor - buffer.Characters)};
}

}  // namespace ants
