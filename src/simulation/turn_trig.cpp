#include "simulation/turn_trig.h"

#include <cmath>

namespace ants {
inline namespace ANTS_TICK_CODE {

namespace {

// pi / 2 as the double nearest it plus the double nearest the rest.
constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// The Taylor coefficients 1 / n! with their signs; every n! up to 18! is exact in a
// double, so each quotient is the double nearest the coefficient. On |x| <= pi / 4
// the first term left out is below 1e-19 of the result.
constexpr double kS3 = -1.0 / 6.0;
constexpr double kS5 = 1.0 / 120.0;
constexpr double kS7 = -1.0 / 5040.0;
constexpr double kS9 = 1.0 / 362880.0;
constexpr double kS11 = -1.0 / 39916800.0;
constexpr double kS13 = 1.0 / 6227020800.0;
constexpr double kS15 = -1.0 / 1307674368000.0;
constexpr double kS17 = 1.0 / 355687428096000.0;

constexpr double kC4 = 1.0 / 24.0;
constexpr double kC6 = -1.0 / 720.0;
constexpr double kC8 = 1.0 / 40320.0;
constexpr double kC10 = -1.0 / 3628800.0;
constexpr double kC12 = 1.0 / 479001600.0;
constexpr double kC14 = -1.0 / 87178291200.0;
constexpr double kC16 = 1.0 / 20922789888000.0;
constexpr double kC18 = -1.0 / 6402373705728000.0;

// sin(x + tail) for |x| <= pi / 4 and |tail| far below half an ulp of x. The small
// terms are summed first and x is added last, so the result carries little more
// than the final rounding: sin(x + t) = x + t + S3 x^3 + x^5 r - t x^2 / 2.
double SineKernel(double x, double tail) {
  const double z = x * x;
  const double cube = z * x;
  const double r = kS5 + z * (kS7 + z * (kS9 + z * (kS11 + z * (kS13 + z * (kS15 + z * kS17)))));
  return x - ((z * (0.5 * tail - cube * r) - tail) - cube * kS3);
}

// cos(x + tail) on the same range: 1 - x^2 / 2 rounded, plus what that rounding
// lost, plus x^4 r - x t.
double CosineKernel(double x, double tail) {
  const double z = x * x;
  const double r =
      z *
      (kC4 + z * (kC6 + z * (kC8 + z * (kC10 + z * (kC12 + z * (kC14 + z * (kC16 + z * kC18)))))));
  const double halfZ = 0.5 * z;
  const double w = 1.0 - halfZ;
  return w + (((1.0 - w) - halfZ) + (z * r - x * tail));
}

}  // namespace

SineCosine TurnSineCosine(double angle) {
  const double magnitude = std::fabs(angle);
  SineCosine result;
  if (magnitude <= kQuarterPi) {
    result.Sine = SineKernel(magnitude, 0.0);
    result.Cosine = CosineKernel(magnitude, 0.0);
  } else {
    // sin a = cos(pi/2 - a) and cos a = sin(pi/2 - a). The first difference is exact
    // (the two lie within a factor of two of each other); the low half of pi / 2
    // goes on as the tail of the reduced angle.
    const double high = kHalfPiHigh - magnitude;
    const double reduced = high + kHalfPiLow;
    const double tail = (high - reduced) + kHalfPiLow;
    result.Sine = CosineKernel(reduced, tail);
    result.Cosine = SineKernel(reduced, tail);
  }
  result.Sine = std::copysign(result.Sine, angle);
  return result;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
