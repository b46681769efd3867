/*
 * Sums bytes with tables built at compile time: the main loop folds in eight bytes a step through
 * all eight tables, and a byte loop on the first table finishes the last zero to seven.
 */
#include "storage/crc32.h"

#include <array>

namespace ants::storage {

namespace {

// Eight tables, so the loop takes eight bytes a step (slicing by eight): a 2048 x
// 2048 world's data is summed in a few milliseconds.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    tables[0][byte] = crc;
  }
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (std::size_t slice = 1; slice < 8; ++slice) {
      const uint32_t previous = tables[slice - 1][byte];
      // Pushes the previous table's entry through one more zero byte, so table k holds the effect
      // of a byte with k bytes after it.
      tables[slice][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
  // The inversions here and at the return cancel between chained calls, so two pieces sum like one
  // range.
  crc = ~crc;
  while (size >= 8) {
    // The sum is four bytes wide, so it mixes into the first four only; data[0] has seven bytes
    // after it and takes table 7.
    const uint32_t low = crc ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 |
                                uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24);
    crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
          kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][data[4]] ^
          kTables[2][data[5]] ^ kTables[1][data[6]] ^ kTables[0][data[7]];
    data += 8;
    size -= 8;
  }
  while (size-- > 0) crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFFu];
  return ~crc;
}

}  // namespace ants::storage
