/*
 * Checks the random sources by exact comparison of their draws and states. The seeded source is
 * held to known generator outputs, then serves as the reference for the run source, which is
 * tested seeded, continued from a saved state and unseeded.
 */
#include "simulation/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ants {
namespace {

// Reseeds before every draw, so the sequences compared below include whatever Reseed does to the
// source.
std::vector<double> Draws(RandomSource& random, int count) {
  std::vector<double> draws;
  for (int i = 0; i < count; ++i) {
    random.Reseed();
    draws.push_back(random.Next());
  }
  return draws;
}

TEST(SeededRandomSource, IsSplitMix64TakingTheTop53Bits) {
  // The first outputs of splitmix64 from the state 0, as its author publishes them.
  const uint64_t outputs[] = {0xE220A8397B1DCDAFull, 0x6E789E6AA1B965F4ull, 0x06C45D188009454Full};
  SeededRandomSource random(0);
  for (const uint64_t output : outputs) {
    // The shift leaves 53 bits, which a double holds exactly, so exact equality is fair and the
    // largest possible draw is 1 - 2^-53.
    EXPECT_EQ(random.Next(), static_cast<double>(output >> 11) * 0x1.0p-53);
  }
  EXPECT_EQ(random.State(), 3 * 0x9E3779B97F4A7C15ull);
}

TEST(RunRandomSource, ASeedRepeatsItsSequenceThroughReseeds) {
  RunRandomSource run;
  EXPECT_FALSE(run.Seeded());
  EXPECT_EQ(run.Seed(), std::nullopt);

  run.UseSeed(42);
  SeededRandomSource reference(42);
  const std::vector<double> first = Draws(run, 50);
  EXPECT_EQ(first, Draws(reference, 50));
  EXPECT_EQ(run.State(), reference.State());
  EXPECT_EQ(run.Seed(), 42u);

  // Taking the seed again starts over.
  run.UseSeed(42);
  EXPECT_EQ(Draws(run, 50), first);
}

TEST(RunRandomSource, ASavedStateContinuesTheSequence) {
  RunRandomSource straight;
  straight.UseSeed(7);
  Draws(straight, 20);
  // Must be read between the two batches, since drawing moves the state on.
  const uint64_t state = straight.State();
  const std::vector<double> rest = Draws(straight, 20);

  RunRandomSource continued;
  continued.Continue(7, state);
  EXPECT_EQ(continued.Seed(), 7u);
  EXPECT_EQ(Draws(continued, 20), rest);
}

TEST(RunRandomSource, NoSeedGoesBackToTheClock) {
  RunRandomSource run;
  run.UseSeed(5);
  run.UseSeed(std::nullopt);
  EXPECT_FALSE(run.Seeded());
  EXPECT_EQ(run.State(), 0u);
  // Two clock re-seeds never give the same sequence.
  EXPECT_NE(Draws(run, 10), Draws(run, 10));
  for (const double draw : Draws(run, 100)) {
    EXPECT_GE(draw, 0.0);
    EXPECT_LT(draw, 1.0);
  }
}

}  // namespace
}  // namespace ants
