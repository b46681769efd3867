#pragma once
// The whole state of a World as text, every field and every list slot, numbers
// written exactly: what the seeded run prints, so that two builds' worlds can be
// compared as files. Tests compare worlds with FirstDifference instead.

#include <string>

#include "simulation/world.h"

namespace ants::testing {

std::string WorldSnapshot(const World& world);

}  // namespace ants::testing
