#pragma once
// The sine and cosine of an ant's turn, the same on every x86-64 processor and in
// every build. The maths library picks its sin and cos code by the processor's
// features, and its FMA and non-FMA paths differ in rare last bits; a seeded run
// must not. These are plain double arithmetic (the file is compiled without FMA
// contraction), within one ulp of the true values.

#include "simulation/tick_code.h"

namespace ants {

struct SineCosine {
  double Sine = 0.0;
  double Cosine = 1.0;
};

inline namespace ANTS_TICK_CODE {

// For |angle| <= 3 pi / 4 radians; a turn is always below pi / 3. sin(-0) is -0.
SineCosine TurnSineCosine(double angle);

}  // namespace ANTS_TICK_CODE
}  // namespace ants
