// libFuzzer entry for the world file reader. An input that begins like a world file
// goes through the whole reader, header and checksums included; any other input is
// taken as the data inside a file, so that mutations reach the field checks instead
// of stopping at a checksum. The reader must refuse or accept without a fault of
// memory or arithmetic. An accepted world must be sound, must write back to data the
// reader accepts again unchanged, and must run a tick without a fault and keep the
// rules every sound world keeps after it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_invariants.h"
#include "storage/world_file.h"

namespace {

constexpr uint8_t kMagic[8] = {0x89, 'V', 'W', 'O', 'R', 'L', 'D', '\n'};
// One tick reaches every phase on the opened world. A second would run the ants the
// first one bred: a nest's stock can breed thousands into one cell, and their fights
// are quadratic in the ants of a cell, which makes an input slow, not faulty.
constexpr int kTicksAfterOpening = 1;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "world file fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ants;
  const bool wholeFile = size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
  storage::WorldDocument document;
  const std::string fault = wholeFile ? storage::DecodeWorld(data, size, document)
                                      : storage::DecodeWorldData(data, size, document);
  if (!fault.empty()) return 0;

  const std::vector<std::string> breaches =
      WorldInvariantBreaches(document.world, {.When = CheckPoint::BetweenTicks});
  if (!breaches.empty()) Fail("an opened world breaks a rule: " + breaches.front());

  // What the writer makes of an opened world is read back to the same world.
  const std::vector<uint8_t> written = storage::EncodeWorldData(document.world, document.random);
  storage::WorldDocument again;
  const std::string refusal = storage::DecodeWorldData(written.data(), written.size(), again);
  if (!refusal.empty()) Fail("the writer's data for an opened world is refused: " + refusal);
  if (storage::EncodeWorldData(again.world, again.random) != written) {
    Fail("an opened world read back from its own data differs");
  }

  if (!document.world.TimerEnabled) return 0;
  SeededRandomSource random(document.random ? document.random->State : 1);
  document.world.Running = true;
  for (int tick = 0; tick < kTicksAfterOpening; ++tick) Tick(document.world, random, {});
  const std::vector<std::string> after = WorldInvariantBreaches(document.world);
  if (!after.empty()) Fail("a tick on an opened world breaks a rule: " + after.front());
  return 0;
}
