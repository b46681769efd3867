#pragma once
// The sine and cosine of an ant's turn, the same on every x86-64 processor and in
// every build. The maths library picks its sin and cos code by the processor's
// features, and its FMA and non-FMA paths differ in rare last bits; a seeded run
// must not. These are plain double arithmetic, within one ulp of the true values.
// Inline, as every ant's step takes one: a call there cost the spilling of the
// step's live values around it. Whoever includes this must compile without FMA
// contraction, as the simulation does (-ffp-contract=off), so every build rounds
// each operation alike; GCC's C++ modes contract by default wherever the target
// has FMA, so a file built with -mfma or -march=native and without that flag
// would not.

#include <cmath>

#include "simulation/bit_choice.h"
#include "simulation/tick_code.h"

namespace ants {

struct SineCosine {
  double Sine = 0.0;
  double Cosine = 1.0;
};

inline namespace ANTS_TICK_CODE {

namespace turn_detail {

// pi / 2 as the double nearest it plus the double nearest the rest.
inline constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
inline constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;
inline constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// The Taylor coefficients 1 / n! with their signs; every n! up to 18! is exact in a
// double, so each quotient is the double nearest the coefficient. On |x| <= pi / 4
// the first term left out is below 1e-19 of the result.
inline constexpr double kS3 = -1.0 / 6.0;
inline constexpr double kS5 = 1.0 / 120.0;
inline constexpr double kS7 = -1.0 / 5040.0;
inline constexpr double kS9 = 1.0 / 362880.0;
inline constexpr double kS11 = -1.0 / 39916800.0;
inline constexpr double kS13 = 1.0 / 6227020800.0;
inline constexpr double kS15 = -1.0 / 1307674368000.0;
inline constexpr double kS17 = 1.0 / 355687428096000.0;

inline constexpr double kC4 = 1.0 / 24.0;
inline constexpr double kC6 = -1.0 / 720.0;
inline constexpr double kC8 = 1.0 / 40320.0;
inline constexpr double kC10 = -1.0 / 3628800.0;
inline constexpr double kC12 = 1.0 / 479001600.0;
inline constexpr double kC14 = -1.0 / 87178291200.0;
inline constexpr double kC16 = 1.0 / 20922789888000.0;
inline constexpr double kC18 = -1.0 / 6402373705728000.0;

// sin(x + tail) for |x| <= pi / 4 and |tail| far below half an ulp of x. The small
// terms are summed first and x is added last, so the result carries little more
// than the final rounding: sin(x + t) = x + t + S3 x^3 + x^5 r - t x^2 / 2.
inline double SineKernel(double x, double tail) {
  const double z = x * x;
  const double cube = z * x;
  const double r = kS5 + z * (kS7 + z * (kS9 + z * (kS11 + z * (kS13 + z * (kS15 + z * kS17)))));
  return x - ((z * (0.5 * tail - cube * r) - tail) - cube * kS3);
}

// cos(x + tail) on the same range: 1 - x^2 / 2 rounded, plus what that rounding
// lost, plus x^4 r - x t.
inline double CosineKernel(double x, double tail) {
  const double z = x * x;
  const double r =
      z *
      (kC4 + z * (kC6 + z * (kC8 + z * (kC10 + z * (kC12 + z * (kC14 + z * (kC16 + z * kC18)))))));
  const double halfZ = 0.5 * z;
  const double w = 1.0 - halfZ;
  return w + (((1.0 - w) - halfZ) + (z * r - x * tail));
}

}  // namespace turn_detail

// For |angle| <= 3 pi / 4 radians; a turn is always below pi / 3. sin(-0) is -0.
//
// Up to pi / 4 the kernels take the angle itself with no tail. Beyond it,
// sin a = cos(pi/2 - a) and cos a = sin(pi/2 - a): the first difference is exact
// (the two lie within a factor of two of each other) and the low half of pi / 2
// goes on as the tail of the reduced angle. Both kernels run on whichever argument
// applies and the results are swapped by ChooseBits, not by a branch: the turn's
// size is uniform, so a branch on it was mispredicted about once in four turns.
inline SineCosine TurnSineCosine(double angle) {
  using namespace turn_detail;
  const double magnitude = std::fabs(angle);
  const bool reduce = !(magnitude <= kQuarterPi);
  const double high = kHalfPiHigh - magnitude;
  const double reduced = high + kHalfPiLow;
  const double reducedTail = (high - reduced) + kHalfPiLow;
  const double x = ChooseBits(reduce, reduced, magnitude);
  const double tail = ChooseBits(reduce, reducedTail, 0.0);
  const double sine = SineKernel(x, tail);
  const double cosine = CosineKernel(x, tail);
  SineCosine result;
  result.Sine = std::copysign(ChooseBits(reduce, cosine, sine), angle);
  result.Cosine = ChooseBits(reduce, sine, cosine);
  return result;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
