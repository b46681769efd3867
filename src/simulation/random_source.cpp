#include "simulation/random_source.h"

#include <chrono>

namespace ants {

namespace {

// The steady clock's nanoseconds mixed with a count of re-seeds, so that two
// re-seeds never give the same state, even within one clock reading.
uint64_t ClockState(uint64_t& reseeds) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const auto nanoseconds =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  ++reseeds;
  return nanoseconds ^ (reseeds * 0x9E3779B97F4A7C15ull);
}

}  // namespace

ClockRandomSource::ClockRandomSource() : RandomSource(0) {
  Reseed();
}

void ClockRandomSource::Reseed() {
  mixState_ = ClockState(reseeds_);
}

RunRandomSource::RunRandomSource() : RandomSource(0) {
  ReseedFromClock();
}

void RunRandomSource::ReseedFromClock() {
  mixState_ = ClockState(reseeds_);
}

void RunRandomSource::UseSeed(std::optional<uint64_t> seed) {
  seeded_ = seed.has_value();
  seed_ = seed.value_or(0);
  if (seeded_) {
    mixState_ = seed_;
  } else {
    ReseedFromClock();
  }
}

void RunRandomSource::Continue(uint64_t seed, uint64_t state) {
  seeded_ = true;
  seed_ = seed;
  mixState_ = state;
}

std::optional<uint64_t> RunRandomSource::Seed() const {
  if (!seeded_) return std::nullopt;
  return seed_;
}

void RunRandomSource::Reseed() {
  if (!seeded_) ReseedFromClock();
}

}  // namespace ants
