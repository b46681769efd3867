#pragma once
// The remove-ants tool's hold action.

#include <cstdint>

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// Removes every living worker of every nest standing on the current cell (queens,
// ant 0, stay). A removed ant's load stays on the cell as food, in the cell's source
// or in a new one (one draw for its seeds). Corpses are left to the corpse rules; their
// loads already lie where they died. Returns the number of ants removed.
int16_t RemoveAntsBrush(World& world, RandomSource& random);

}  // namespace ants
