#include "fuzz/action_stream.h"

#include <gtest/gtest.h>

namespace ants::fuzz {
namespace {

// The fuzz driver from a few fixed seeds: long streams of actions, every check after
// every action. A failure prints the actions that led to it.
class ActionStream : public ::testing::TestWithParam<uint64_t> {};

TEST_P(ActionStream, KeepsTheWorldSound) {
  // Longer streams than the fuzzer's, so each reaches deep into its worlds; the eight
  // seeds take about ten seconds in all, in Debug and under the sanitizers alike.
  StreamLimits limits;
  limits.MaxActions = 1000;
  limits.ClockAllowed = false;
  const std::vector<uint8_t> bytes = SeededBytes(GetParam(), 10000);
  const StreamReport report = RunActionStream(bytes.data(), bytes.size(), limits);
  EXPECT_EQ(report.Failure, "") << Describe(report);
  // The stream must reach a world and run it, not stop before.
  EXPECT_GE(report.WorldsCreated, 1);
  EXPECT_GE(report.Ticks, 100);
  // And reach the limits: a founding the population cannot take, the statistics.
  EXPECT_GE(report.NestRefusals, 1);
  EXPECT_GE(report.StatisticsSamples, 1);
  std::printf(
      "%ld actions, %ld ticks, %ld worlds (%ld large), %ld refusals (%ld of nests), %ld actions "
      "with a full food list, %ld statistics samples, largest population %d\n",
      report.Actions, report.Ticks, report.WorldsCreated, report.LargeWorlds, report.Refusals,
      report.NestRefusals, report.FullFoodLists, report.StatisticsSamples,
      report.LargestPopulation);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, ActionStream,
                         ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u));

// Worlds above 32,768 cells, every cell sown: the food count fills to its 16-bit
// limit, and the world must stay sound while tools and ticks act on it.
TEST(ActionStreamReach, LargeWorldsFillTheFoodList) {
  StreamLimits limits;
  limits.MaxActions = 120;
  limits.LargeWorldOneIn = 2;
  limits.ClockAllowed = false;
  const std::vector<uint8_t> bytes = SeededBytes(55, 4000);
  const StreamReport report = RunActionStream(bytes.data(), bytes.size(), limits);
  EXPECT_EQ(report.Failure, "") << Describe(report);
  EXPECT_GE(report.LargeWorlds, 1);
  EXPECT_GE(report.FullFoodLists, 1);
}

}  // namespace
}  // namespace ants::fuzz
