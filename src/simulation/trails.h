#pragma once
// Trace upkeep after a worker's step, and the colony code it leaves on cells.
// Neither ever writes a cell of the border ring: the ring carries nothing, so a
// trace left there would never fade and the scans would keep reading it.

#include "simulation/ant_cells.h"
#include "simulation/random_source.h"
#include "simulation/tick_code.h"
#include "simulation/world.h"

namespace ants {

inline namespace ANTS_TICK_CODE {

// Repairs the gradient between the step's current cell `current` (interior) and the
// cell `reached` (the target after an advance, the back cell after a retreat or a
// refused retreat; it may be a brick cell, a ring cell or lie outside the array,
// which read as no trace and are never written). Then stamps the nest's code on
// `current`, and on `reached` when it differs from `current` in column and row.
void LayTrail(World& world, RandomSource& random, int nest, int ant, CellNumber current,
              CellNumber reached);

// Writes the nest's code on an interior cell of no colony, or mixes it into another
// colony's code character by character (re-seeding first, then `length` draws).
// Only a living ant stamps; ring cells and cells outside the grid stay unchanged.
void StampOdorCode(World& world, RandomSource& random, int nest, int ant, int column, int row,
                   int length = OdorCodeValue::kLength);

}  // namespace ANTS_TICK_CODE
}  // namespace ants
