#pragma once
// World files: a whole world (settings, grid, nests with their ants, food sources,
// objects, counters, view and mouse state) and, for seeded runs, the random source's
// state, written so that a world opened again continues tick for tick as it would
// have without the round trip. Floats are stored bit for bit; identical worlds give
// byte-identical files. The layout is described in docs/world-format.md.
//
// Reading refuses a file that is not a world, is truncated or damaged, comes from a
// newer format or holds values out of range, with a message that names the file and
// the fault; the world it would have replaced is left untouched. Writing goes to a
// temporary file beside the target, renamed over it only once complete.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/world.h"

namespace ants::storage {

// The format version this program writes, and the newest it reads.
inline constexpr uint32_t kWorldFormatVersion = 1;

// The conventional file name extension, with its dot.
inline constexpr std::string_view kWorldFileExtension = ".vworld";

// The state of the run's random source. A seeded run records its seed and the
// generator's current state so that it continues with the same draws; a run drawing
// from the clock may record that it was not seeded.
struct RandomState {
  bool Seeded = false;
  uint64_t Seed = 0;
  uint64_t State = 0;

  friend bool operator==(const RandomState&, const RandomState&) = default;
};

// What a world file holds.
struct WorldDocument {
  World world;
  std::optional<RandomState> random;
};

// The file's bytes for a world. Scratch of the tick (the phase indices), the phase
// switch and the statistics history are not part of it.
std::vector<uint8_t> EncodeWorld(const World& world, const std::optional<RandomState>& random);

// Reads a world from a file's bytes into `document`. On success returns an empty
// text; otherwise the fault ("the checksum does not match: the file is damaged"),
// without the file's name, and `document` is unchanged. The opened world has passed
// WorldInvariantBreaches before it is handed out.
std::string DecodeWorld(const uint8_t* data, std::size_t size, WorldDocument& document);

// The world's data as it lies inside the file, before compression, and its reader
// (every check of DecodeWorld but the header's). For tests that damage single
// fields and for the fuzzer, which the checksums would otherwise stop at the door.
std::vector<uint8_t> EncodeWorldData(const World& world, const std::optional<RandomState>& random);
std::string DecodeWorldData(const uint8_t* data, std::size_t size, WorldDocument& document);

// Saves a world to `path`: written to a temporary file in the same folder, flushed
// to disk and renamed over `path` only when complete, so a failed save leaves the
// previous file as it was. Returns an empty text on success, else a message naming
// the file and why it could not be saved.
std::string SaveWorldFile(const std::string& path, const World& world,
                          const std::optional<RandomState>& random = std::nullopt);

// Opens the world file at `path` into `document`. Returns an empty text on success,
// else a message naming the file and the fault; `document` is then unchanged.
std::string OpenWorldFile(const std::string& path, WorldDocument& document);

}  // namespace ants::storage
