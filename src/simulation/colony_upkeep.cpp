#include "simulation/colony_upkeep.h"

namespace ants {

void FightPhase(World& /*world*/, RandomSource& /*random*/) {}
void UpkeepPhase(World& /*world*/, RandomSource& /*random*/) {}

}  // namespace ants
