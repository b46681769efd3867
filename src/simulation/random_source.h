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
  // A uniform draw in [0, 1). The program's own sources are splitmix64 sequences
  // and draw here inline: an ant's step takes several draws, and a virtual call for
  // each cost more than the draw.
  double Next() { return splitMix_ ? DrawFrom(mixState_) : Draw(); }

  // Drawing ahead, for work that can start before its draws are due: a source whose
  // draws are a splitmix64 sequence over its state word (the program's own are) can
  // be read from a copy of that word without drawing, and moved on to where the
  // copy ended. Whatever re-seeds in between shows as another state.
  bool DrawsFromState() const { return splitMix_; }
  uint64_t DrawState() const { return mixState_; }
  // The draw a splitmix64 source at `state` would make next; moves `state` on.
  static double DrawFrom(uint64_t& state) { return UnitInterval(SplitMix(state)); }
  // Only for a source that DrawsFromState: as if it had drawn up to `state`.
  void SkipToState(uint64_t state) { mixState_ = state; }

 protected:
  // A source that draws its own way (a scripted one in the tests).
  RandomSource() = default;
  // A splitmix64 sequence over `state`.
  explicit RandomSource(uint64_t state) : mixState_(state), splitMix_(true) {}

  // The draw of a source that is not a splitmix64 sequence.
  virtual double Draw() { return 0.0; }

  // The state word of a splitmix64 source: each draw adds 0x9E3779B97F4A7C15 to it,
  // mixes it and takes the top 53 bits as a double in [0, 1).
  uint64_t mixState_ = 0;

 private:
  static uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static double UnitInterval(uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

  bool splitMix_ = false;
};

// The production source: a splitmix64 generator re-seeded from the steady clock's
// nanoseconds mixed with a counter, so two re-seeds never give the same sequence,
// even within one clock reading. A re-seed costs one clock read.
class ClockRandomSource final : public RandomSource {
 public:
  ClockRandomSource();
  void Reseed() override;

 private:
  uint64_t reseeds_ = 0;
};

// A reproducible source: splitmix64 over one 64-bit state word, which starts as
// the seed. Each draw adds 0x9E3779B97F4A7C15 to the state, mixes it and takes the
// top 53 bits as a double in [0, 1). Re-seeding does nothing, so a run from one seed
// always takes the same draws, and the state alone continues a sequence.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : RandomSource(seed) {}
  void Reseed() override {}

  uint64_t State() const { return mixState_; }
  void SetState(uint64_t state) { mixState_ = state; }
};

// The simulation's source in the programs: the clock by default, or a seeded
// sequence that makes every later tick reproducible.
class RunRandomSource final : public RandomSource {
 public:
  // Starts on the clock.
  RunRandomSource();

  // A seed starts its sequence from the beginning; nothing goes back to the clock.
  void UseSeed(std::optional<uint64_t> seed);
  // Continues a seeded sequence where it was left: its seed and the state reached.
  void Continue(uint64_t seed, uint64_t state);

  bool Seeded() const { return seeded_; }
  // The seed in use; nothing on the clock.
  std::optional<uint64_t> Seed() const;
  // The seeded sequence's state (its seed before the first draw); 0 on the clock.
  uint64_t State() const { return seeded_ ? mixState_ : 0; }

  void Reseed() override;

 private:
  // On the clock, the state word is re-seeded as ClockRandomSource re-seeds it.
  void ReseedFromClock();

  uint64_t reseeds_ = 0;
  uint64_t seed_ = 0;
  bool seeded_ = false;
};

}  // namespace ants
