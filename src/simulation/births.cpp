#include "simulation/births.h"

namespace ants {

void BirthPhase(World& /*world*/, RandomSource& /*random*/) {}

}  // namespace ants
