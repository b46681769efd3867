#pragma once
// The whole state of a World as text, every field and every list slot, numbers
// written exactly. Two snapshots are equal exactly when the worlds are, and a test
// that compares them shows the first line that differs.

#include <string>

#include "simulation/world.h"

namespace ants::testing {

std::string WorldSnapshot(const World& world);

}  // namespace ants::testing
