#pragma once
// The odour code of a cell or a nest: up to 16 characters "0"/"1" that tell colonies
// apart. Held as bits and a length so that comparing and mixing codes in the tick
// never allocates. The empty code (length 0) is the border ring's; interior cells
// start with the no-colony code "0000000000000000", whose bytes are all zero, so
// that a grid of fresh zero memory holds empty interior cells (TerrainGrid).

#include <cstdint>
#include <string>
#include <string_view>

namespace ants {

class OdorCodeValue {
 public:
  static constexpr int kLength = 16;

  // The empty code of the border ring.
  constexpr OdorCodeValue() = default;

  // "0000000000000000": a trace of no colony.
  static constexpr OdorCodeValue NoColony() { return OdorCodeValue(0, 0); }

  // Reads a text of "0" and "1" characters (any other character counts as "0");
  // characters beyond the sixteenth are ignored.
  static OdorCodeValue FromText(std::string_view text);

  constexpr int Length() const { return kLength - missing_; }
  constexpr bool IsEmpty() const { return missing_ == kLength; }
  constexpr bool IsNoColony() const { return missing_ == 0 && bits_ == 0; }

  // Character at 0-based position, '0' or '1'; position must be below Length().
  constexpr char CharAt(int position) const { return ((bits_ >> position) & 1u) ? '1' : '0'; }

  // Appends one character; does nothing once the code holds 16.
  constexpr void Append(char character) {
    if (missing_ == 0) return;
    if (character == '1') bits_ = static_cast<uint16_t>(bits_ | (1u << Length()));
    --missing_;
  }

  std::string Text() const;

  // The code as bits (bit i is the character at position i) and its length, for
  // storing it compactly. FromBits refuses nothing: callers keep length within 0..16
  // and leave the bits beyond the length clear.
  constexpr uint16_t Bits() const { return bits_; }
  static constexpr OdorCodeValue FromBits(uint16_t bits, int length) {
    return OdorCodeValue(bits, static_cast<uint8_t>(kLength - length));
  }

  friend constexpr bool operator==(OdorCodeValue, OdorCodeValue) = default;

 private:
  constexpr OdorCodeValue(uint16_t bits, uint8_t missing) : bits_(bits), missing_(missing) {}

  uint16_t bits_ = 0;          // bit i is the character at position i
  uint8_t missing_ = kLength;  // 16 - length: 0 for a full code
};

}  // namespace ants
