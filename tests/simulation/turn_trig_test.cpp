#include "simulation/turn_trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "simulation/random_source.h"

namespace ants {
namespace {

// The error of `value` in units of the last place of the double nearest `truth`.
double UlpError(double value, long double truth) {
  const double nearest = static_cast<double>(truth);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs((static_cast<long double>(value) - truth) / ulp));
}

double Ulp(double value) {
  return std::nextafter(std::fabs(value), INFINITY) - std::fabs(value);
}

// The long-double sinl and cosl carry 11 bits beyond a double, so against them an
// error is measured to about a two-thousandth of an ulp.
struct ErrorScan {
  double worstSine = 0.0;
  double worstCosine = 0.0;
  double worstAgainstLibrary = 0.0;  // in ulps of the library's value

  void Check(double angle) {
    const SineCosine result = TurnSineCosine(angle);
    const long double wide = angle;
    worstSine = std::fmax(worstSine, UlpError(result.Sine, sinl(wide)));
    worstCosine = std::fmax(worstCosine, UlpError(result.Cosine, cosl(wide)));
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    if (sine != 0.0) {
      worstAgainstLibrary =
          std::fmax(worstAgainstLibrary, std::fabs(result.Sine - sine) / Ulp(sine));
    }
    worstAgainstLibrary =
        std::fmax(worstAgainstLibrary, std::fabs(result.Cosine - cosine) / Ulp(cosine));
  }
};

TEST(TurnSineCosine, WithinOneUlpOverTheTurnsRange) {
  // Angles as the turn makes them: a side, a uniform size and the program's pi.
  constexpr double kTurnScale = 60.0 * (3.1415926 / 180.0);
  SeededRandomSource random(20261218);
  ErrorScan scan;
  for (int i = 0; i < 1'000'000; ++i) {
    const double side = random.Next() < 0.5 ? -1.0 : 1.0;
    scan.Check(side * random.Next() * kTurnScale);
  }
  // Around the edges of the two ranges: the quarter turn where the reduction begins,
  // the largest turn, and the smallest angles.
  const double edges[] = {0x1.921fb54442d18p-1, kTurnScale, 1e-8, 1e-300, 0x1p-1074, 0.5};
  for (const double edge : edges) {
    double below = edge;
    double above = edge;
    for (int step = 0; step < 1000; ++step) {
      scan.Check(below);
      scan.Check(-above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 2.0);
    }
  }
  EXPECT_LT(scan.worstSine, 1.0);
  EXPECT_LT(scan.worstCosine, 1.0);
  // glibc is within an ulp too, whichever processor path it took.
  EXPECT_LE(scan.worstAgainstLibrary, 1.0);
  std::printf("worst error: sine %.3f ulp, cosine %.3f ulp; against glibc %.0f ulp\n",
              scan.worstSine, scan.worstCosine, scan.worstAgainstLibrary);
}

TEST(TurnSineCosine, WithinOneUlpBeyondTheTurnsRange) {
  // Up to three quarters of pi, where the reduced angle is a quarter turn again.
  ErrorScan scan;
  constexpr int kSteps = 200'000;
  for (int i = 0; i <= kSteps; ++i) {
    const double angle = 2.356194490192345 * i / kSteps;
    scan.Check(angle);
    scan.Check(-angle);
  }
  EXPECT_LT(scan.worstSine, 1.0);
  EXPECT_LT(scan.worstCosine, 1.0);
}

TEST(TurnSineCosine, NoTurnIsExactAndSineKeepsTheSignOfZero) {
  const SineCosine zero = TurnSineCosine(0.0);
  EXPECT_EQ(zero.Sine, 0.0);
  EXPECT_FALSE(std::signbit(zero.Sine));
  EXPECT_EQ(zero.Cosine, 1.0);
  const SineCosine negativeZero = TurnSineCosine(-0.0);
  EXPECT_TRUE(std::signbit(negativeZero.Sine));
  EXPECT_EQ(negativeZero.Cosine, 1.0);
  // Odd and even, to the bit.
  for (const double angle : {0.1, 0.7853981, 0.9, 1.0471975}) {
    EXPECT_EQ(TurnSineCosine(-angle).Sine, -TurnSineCosine(angle).Sine) << angle;
    EXPECT_EQ(TurnSineCosine(-angle).Cosine, TurnSineCosine(angle).Cosine) << angle;
  }
}

}  // namespace
}  // namespace ants
