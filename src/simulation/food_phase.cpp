#include "simulation/food_phase.h"

namespace ants {

void FoodPhase(World& /*world*/, RandomSource& /*random*/, HoldActions* /*hold*/) {}

}  // namespace ants
