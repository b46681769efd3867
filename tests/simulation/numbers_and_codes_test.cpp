#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "simulation/numbers.h"
#include "simulation/odor_code.h"

namespace ants {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    int16_t expected;
  } cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2},       {0.5, 0},
               {1.5, 2}, {2.4999, 2}, {40000.0, 32767}, {-40000.0, -32768}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt16(c.value), c.expected) << c.value;
}

// The rounding is written out instead of calling the maths library; it must give
// nearbyint's bits everywhere: ties, the edge of the whole doubles, signed zeros,
// the tiniest values, infinities and NaN.
TEST(Rounding, MatchesTheLibraryToTheBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           -0.5,
                           1.5,
                           -1.5,
                           2.5,
                           -2.5,
                           0.49999999999999994,
                           -0.49999999999999994,
                           1e-310,
                           -1e-310,
                           4503599627370495.5,
                           -4503599627370495.5,
                           4503599627370496.0,
                           4503599627370497.0,
                           9007199254740993.0,
                           1e300,
                           -1e300,
                           inf,
                           -inf,
                           std::numeric_limits<double>::quiet_NaN(),
                           2.0000000000000004,
                           123456.5,
                           123457.5,
                           -7.25,
                           3.0};
  const auto bits = [](double value) {
    uint64_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return word;
  };
  for (const double value : values) {
    EXPECT_EQ(bits(RoundHalfEven(value)), bits(std::nearbyint(value))) << value;
  }
  // And on a sweep of quarters and random-looking fractions around the ties.
  for (int step = -4000; step <= 4000; ++step) {
    const double value = step * 0.25 + (step % 7) * 1e-12;
    EXPECT_EQ(bits(RoundHalfEven(value)), bits(std::nearbyint(value))) << value;
  }
}

// The home circle's test decides as the square root would: at the very square of
// the radius and a few steps of the last bit around it, at the margins where the
// squares stop deciding, and for radii whose square leaves the normal doubles.
TEST(RootBelow, DecidesAsTheSquareRootDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double radii[] = {333.0,    2.0,     0.1, 1.0e-149, 1.0e149, 1.0e-151, 1.0e151,
                          1.0e-310, 1.0e300, 0.0, -0.0,     -5.0,    inf,      nan};
  for (const double radius : radii) {
    const double square = radius * radius;
    std::vector<double> squares = {0.0,
                                   -0.0,
                                   inf,
                                   nan,
                                   square,
                                   square * (1.0 - 0x1p-40),
                                   square * (1.0 + 0x1p-40),
                                   square * (1.0 - 0x1p-38),
                                   square * (1.0 + 0x1p-38)};
    double below = square;
    double above = square;
    for (int step = 0; step < 64; ++step) {
      below = std::nextafter(below, -inf);
      above = std::nextafter(above, inf);
      squares.push_back(below);
      squares.push_back(above);
    }
    for (int step = -2000; step <= 2000; ++step) squares.push_back(square * (1.0 + step * 0x1p-50));
    for (const double squared : squares) {
      EXPECT_EQ(RootBelow(squared, radius), std::sqrt(squared) < radius)
          << "squared " << squared << ", radius " << radius;
    }
  }
}

TEST(MinMax, EqualValuesReturnTheSecondArgument) {
  // Indistinguishable for plain numbers, but -0.0 and 0.0 compare equal and tell
  // which argument came back.
  EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(Min(-0.0, 0.0)));
  EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(Max(-0.0, 0.0)));
  EXPECT_EQ(Min(3, 3), 3);
  EXPECT_EQ(Max(3, 3), 3);
  EXPECT_EQ(Min(2, 5), 2);
  EXPECT_EQ(Max(2, 5), 5);
}

TEST(NumericText, AcceptsWholeNumbersOnly) {
  const struct {
    const char* text;
    bool numeric;
    double value;
  } cases[] = {{"30", true, 30},     {" 12.5 ", true, 12.5}, {"-3", true, -3},  {"+4", true, 4},
               {"1e3", true, 1000},  {".5", true, 0.5},      {"", false, 0},    {"-", false, 0},
               {"12a", false, 0},    {"a12", false, 0},      {"1e", false, 0},  {"inf", false, 0},
               {"nan", false, 0},    {"0x10", false, 0},     {"1 2", false, 0}, {"1e400", false, 0},
               {"-1e400", false, 0}, {"1e-400", true, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumeric(c.text), c.numeric) << '"' << c.text << '"';
    EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(OdorCodeValue, RoundTripsItsTextAndComparesByContent) {
  const OdorCodeValue code = OdorCodeValue::FromText("1011000000000001");
  EXPECT_EQ(code.Text(), "1011000000000001");
  EXPECT_EQ(code.Length(), 16);
  EXPECT_EQ(code, OdorCodeValue::FromText("1011000000000001"));
  EXPECT_NE(code, OdorCodeValue::FromText("1011000000000000"));
  EXPECT_EQ(OdorCodeValue::NoColony().Text(), "0000000000000000");
  EXPECT_TRUE(OdorCodeValue::NoColony().IsNoColony());
  EXPECT_TRUE(OdorCodeValue().IsEmpty());
  EXPECT_EQ(OdorCodeValue().Text(), "");
}

TEST(OdorCodeValue, ShortCodesDifferFromFullOnes) {
  // Mixing with the ring's empty code can drop characters; such a code is never
  // equal to a 16-character one with the same leading characters.
  OdorCodeValue shortCode;
  for (char c : std::string("000000000000000")) shortCode.Append(c);
  EXPECT_EQ(shortCode.Length(), 15);
  EXPECT_NE(shortCode, OdorCodeValue::NoColony());
  shortCode.Append('0');
  EXPECT_EQ(shortCode, OdorCodeValue::NoColony());
  shortCode.Append('1');  // a seventeenth character is ignored
  EXPECT_EQ(shortCode, OdorCodeValue::NoColony());
}

TEST(NumberTextForm, WholeValuesPrintWithoutPoint) {
  EXPECT_EQ(NumberText(3.0), "3");
  EXPECT_EQ(NumberText(-2.0), "-2");
  EXPECT_EQ(NumberText(0.5), "0.5");
  EXPECT_EQ(NumberText(-0.0), "0");
}

}  // namespace
}  // namespace ants
