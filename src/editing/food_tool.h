#pragma once
// The food tool: a press adds a source on an empty cell, a held button grows or
// shrinks the source under the mouse by one SeedAmount per tick.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// Appends a source of `amount` on the cell, which gets the amount too, with 1..8
// seeds from one draw: the tools' way of adding food. Refused, with no draw taken and
// nothing changed, once 32767 sources stand.
bool AppendDrawnFoodSource(World& world, RandomSource& random, int column, int row, double amount);

// The press: on a current cell without food, a source of SeedAmount. A cell never
// holds two sources: a source left there with nothing in it is filled instead.
void AddFoodAtCurrentCell(World& world, RandomSource& random);

// The hold action for source `food`: when the source lies in the (unclamped) cell
// under the mouse, the left button adds SeedAmount up to MaxFood and the right one
// takes SeedAmount down to 0; the cell gets the new amount. Returns the amount.
double FoodBrush(World& world, int food);

}  // namespace ants
