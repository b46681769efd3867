#include "simulation/ant_step.h"

namespace ants {

void AntStep(World& /*world*/, RandomSource& /*random*/, int /*nest*/, int /*ant*/) {}

}  // namespace ants
