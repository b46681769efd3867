#pragma once
// CRC-32 (the IEEE polynomial of zip and PNG) over a byte range; `crc` continues an
// earlier sum, 0 to start.

#include <cstddef>
#include <cstdint>

namespace ants::storage {

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);

}  // namespace ants::storage
