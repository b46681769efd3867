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
  const std::vector<uint8_t> bytes = SeededBytes(GetParam(), 10000);
  const StreamReport report = RunActionStream(bytes.data(), bytes.size(), limits);
  EXPECT_EQ(report.Failure, "") << Describe(report);
  // The stream must reach a world and run it, not stop before.
  EXPECT_GE(report.WorldsCreated, 1);
  EXPECT_GE(report.Ticks, 100);
  std::printf("%ld actions, %ld ticks, %ld worlds, %ld refusals, largest population %d\n",
              report.Actions, report.Ticks, report.WorldsCreated, report.Refusals,
              report.LargestPopulation);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, ActionStream,
                         ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u));

}  // namespace
}  // namespace ants::fuzz
