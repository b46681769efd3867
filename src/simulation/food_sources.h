#pragma once
// The list of food sources: at most one source per interior cell, FoodCount entries
// and one spare slot. Appending grows the list by one; removing moves the last
// source into the freed slot, so the order is not the order of creation.

#include "simulation/world.h"

namespace ants {

// The index of the source on a cell, or -1 when the cell has none.
int FindFoodSource(const World& world, int column, int row);

// Appends a source and writes its amount into the cell's Food. Refused (false, and
// nothing changed) when FoodCount already stands at 32767.
bool AppendFoodSource(World& world, int column, int row, int16_t seeds, double amount);

// Removes source `index`: the last source moves into its slot.
void RemoveFoodSource(World& world, int index);

}  // namespace ants
