#pragma once
// A choice between two doubles made on their bits. The ant's step makes choices on
// coin tosses (the side of a turn, which kernel the turn's sine takes); written as
// `first ? a : b`, GCC compiled them to branches there, and a branch on a coin toss
// is mispredicted every other time. Masks cost a few integer operations instead.

#include <bit>
#include <cstdint>

#include "simulation/tick_code.h"

namespace ants {
inline namespace ANTS_TICK_CODE {

// `first ? a : b`, exactly, signed zeros and NaNs included.
inline double ChooseBits(bool first, double a, double b) {
  const uint64_t mask = uint64_t{0} - static_cast<uint64_t>(first);
  return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & mask) |
                               (std::bit_cast<uint64_t>(b) & ~mask));
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
