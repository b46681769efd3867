#pragma once
// Every random draw of the simulation goes through this interface, so tests can
// script the exact draws and the benchmark can fix the seed.

#include <cstdint>
#include <optional>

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

// A reproducible source: splitmix64 over one 64-bit state word, which starts as
// the seed. Each draw adds 0x9E3779B97F4A7C15 to the state, mixes it and takes the
// top 53 bits as a double in [0, 1). Re-seeding does nothing, so a run from one seed
// always takes the same draws, and the state alone continues a sequence.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : state_(seed) {}
  void Reseed() override {}
  double Next() override;

  uint64_t State() const { return state_; }
  void SetState(uint64_t state) { state_ = state; }

 private:
  uint64_t state_;
};

// The simulation's source in the programs: the clock by default, or a seeded
// sequence that makes every later tick reproducible.
class RunRandomSource final : public RandomSource {
 public:
  // Starts on the clock.
  RunRandomSource() = default;

  // A seed starts its sequence from the beginning; nothing goes back to the clock.
  void UseSeed(std::optional<uint64_t> seed);
  // Continues a seeded sequence where it was left: its seed and the state reached.
  void Continue(uint64_t seed, uint64_t state);

  bool Seeded() const { return seeded_; }
  // The seed in use; nothing on the clock.
  std::optional<uint64_t> Seed() const;
  // The seeded sequence's state (its seed before the first draw); 0 on the clock.
  uint64_t State() const { return seeded_ ? sequence_.State() : 0; }

  void Reseed() override;
  double Next() override;

 private:
  ClockRandomSource clock_;
  SeededRandomSource sequence_{0};
  uint64_t seed_ = 0;
  bool seeded_ = false;
};

}  // namespace ants
