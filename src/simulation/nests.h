#pragma once
// Founding a colony with its queen and workers.

#include <string>

#include "simulation/random_source.h"
#include "simulation/world.h"

namespace ants {

enum class NestFounding { Founded, TooManyNests, TooManyAnts };

// Founds a nest on the current cell (CurCellX, CurCellY) with the current settings.
// The caller makes sure the cell is an interior cell without a nest. Refused, with
// nothing changed, when NestCount or Population would pass 32767.
NestFounding AddNest(World& world, RandomSource& random);

// The message that tells the user why a nest was not founded; empty when founded.
std::string NestFoundingMessage(NestFounding result);

}  // namespace ants
