// The benchmarks print their figures from inside a Qt application, which has put the
// user's locale into the C library by then: in de_DE a point written by printf
// becomes a comma, and "tick_ms":0,25 is no JSON. The lines keep the point.
#include "json_line.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/comma_locale.h"

namespace ants::bench {
namespace {

TEST(JsonLine, KeepsThePointInACommaLocaleAndWritesNoNumberAsNull) {
  testing::CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no comma locale: " << locale.Why();
  const struct {
    double value;
    int decimals;
    const char* written;
  } cases[] = {
      {0.25, 3, "0.250"},
      {-1234.5, 1, "-1234.5"},
      {2.0, 0, "2"},
      {1e300, 1, "null"},  // longer than any figure: refused, not cut short
      {std::numeric_limits<double>::quiet_NaN(), 2, "null"},
      {std::numeric_limits<double>::infinity(), 2, "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonLine().Fixed("x", c.value, c.decimals).Finished(),
              std::string("{\"x\":") + c.written + "}\n")
        << c.value;
  }
  EXPECT_EQ(JsonLine()
                .Text("scenario", "2048")
                .Whole("ants", 32767)
                .Whole("bytes", -9000000000)
                .Fixed("tick_ms", 12.3456, 2)
                .Finished(),
            "{\"scenario\":\"2048\",\"ants\":32767,\"bytes\":-9000000000,\"tick_ms\":12.35}\n");
}

}  // namespace
}  // namespace ants::bench
