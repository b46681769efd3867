#pragma once
// Compares the whole state of two worlds field by field, floats to the bit, for the
// tests that run two forms of a phase side by side. The scratch of the indexed
// phases is not state and is left out.

#include <string>

#include "simulation/world.h"

namespace ants::testing {

// The first field in which the worlds differ, named by its path
// ("Nests[1].Ants[7].Vitality"); empty when they are equal.
std::string FirstStateDifference(const World& a, const World& b);

}  // namespace ants::testing
