/*
 * Converts odour codes from and to text, bit 0 first.
 */
#include "simulation/odor_code.h"

namespace ants {

OdorCodeValue OdorCodeValue::FromText(std::string_view text) {
  OdorCodeValue code;
  // "01x1" sets bits 1 and 3, with length 4.
  for (char character : text) code.Append(character == '1' ? '1' : '0');
  return code;
}

std::string OdorCodeValue::Text() const {
  // The empty code gives empty text.
  std::string text(static_cast<std::size_t>(Length()), '0');
  for (int position = 0; position < Length(); ++position) text[position] = CharAt(position);
  return text;
}

}  // namespace ants
