#pragma once
// Every random draw of the simulation goes through this interface, so tests can
// script the exact draws and the benchmark can fix the seed.

#include <cstdint>

namespace ants {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Called where the program re-seeds from the time of day: at every tick, at world
  // creation, when a nest draws its code and at every odour-code mix.
  virtual void Reseed() = 0;
  // A uniform draw in [0, 1).
  virtual double Next() = 0;
};

// The production source: a splitmix64 generator re-seeded from the steady clock's
// nanoseconds mixed with a counter, so two re-seeds never give the same sequence,
// even within one clock reading. A re-seed costs one clock read.
class ClockRandomSource final : public RandomSource {
 public:
  ClockRandomSource();
  void Reseed() override;
  double Next() override;

 private:
  uint64_t state_ = 0;
  uint64_t reseeds_ = 0;
};

// A reproducible source for tests and the benchmark. Re-seeding does nothing, so
// a run from one seed always takes the same draws.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : state_(seed) {}
  void Reseed() override {}
  double Next() override;

 private:
  uint64_t state_;
};

}  // namespace ants
