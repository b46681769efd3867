#pragma once
// The nest tool: a press founds a nest on a cell without one, or removes the nest
// that stands there, leaving its stock and its ants' loads on the cell as food.

#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// Removes nest `index`. Its FoodStock and the loads of its living ants go to its
// cell, capped at MaxFood; its living ants leave their cells' counts and Population.
// The cell's source takes the new amount; a source is added only when there is none
// and the cell ends with food (one draw for its seeds), so no empty source is left.
void RemoveNest(World& world, RandomSource& random, int index);

// The press: removes the nest on the current cell, or founds one there. Returns the
// founding's result (Founded also when a nest was removed), so a refusal by the
// counter limits can be told to the user.
NestFounding ToggleNestAtCurrentCell(World& world, RandomSource& random);

}  // namespace ants
