#pragma once
// Compares the whole state of two worlds field by field, floats to the bit: the
// tests that run two forms of a phase side by side, and those that check a refused
// command left the world as it was. The scratch of the indexed phases, the phase
// switch and the dialog's pending grid size are not world state and are left out.

#include <string>

#include "simulation/world.h"

namespace ants::testing {

// The first field in which the worlds differ, named by its path
// ("Nests[1].Ants[7].Vitality"); empty when they are equal.
std::string FirstDifference(const World& a, const World& b);

}  // namespace ants::testing
