#pragma once
// The rules a sound world keeps between any two user actions and after every tick:
// the counters agree with the lists, every list keeps its spare slot, food agrees
// between the sources and their cells, codes have their sixteen characters, and so
// on. Tests and the fuzz driver run it after every step; an empty list means sound.
// Not for the tick itself: it allocates and walks the whole world.

#include <string>
#include <vector>

#include "simulation/world.h"

namespace ants {

// When the check runs. Right after a tick the food phase has made every source
// equal to its cell and removed every empty source. Between ticks a removed nest's
// loads have reached its cell but not yet the cell's source, and a source it left
// may still be empty until the next food phase.
enum class CheckPoint { AfterTick, BetweenTicks };

struct InvariantOptions {
  CheckPoint When = CheckPoint::AfterTick;
  // The largest nest bite of the run, removed nests included: an ant carries less
  // than two bites, and a source made from a load taken off the cell by the
  // remove-ants tool may hold that much, beyond a cell's capacity. 0 takes the
  // largest bite of the nests now in the world.
  double LargestBite = 0.0;
  // At most this many breaches are described; the rest are counted in a last line.
  int MaxReports = 50;
};

// Every broken rule, one human-readable line each ("cell (3, 4) counts 2 living
// ants but 1 is recorded there"); empty when the world is sound. Before the first
// world (no grid) only the counters are checked.
std::vector<std::string> WorldInvariantBreaches(const World& world,
                                                const InvariantOptions& options = {});

}  // namespace ants
