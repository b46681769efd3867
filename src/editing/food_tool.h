#pragma once
// The food tool: a press adds a source on an empty cell, a held button grows or
// shrinks the source under the mouse by one SeedAmount per tick. Also the list
// operations on Foods that every tool shares.

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

// Index in Foods of the first source on the cell, or -1 when there is none.
int FoodSourceAt(const World& world, int column, int row);

// Appends a source of `amount` on the cell with 1..8 seeds (one draw) and keeps the
// spare slot after it. Refused, with nothing changed, once 32767 sources stand.
bool AppendFoodSource(World& world, RandomSource& random, int column, int row, double amount);

// The press: on a current cell without food, a source of SeedAmount. A cell never
// holds two sources: a source left there with nothing in it is filled instead.
void AddFoodAtCurrentCell(World& world, RandomSource& random);

// The hold action for source `food`: when the source lies in the (unclamped) cell
// under the mouse, the left button adds SeedAmount up to MaxFood and the right one
// takes SeedAmount down to 0; the cell gets the new amount. Returns the amount.
double FoodBrush(World& world, int food);

}  // namespace ants
