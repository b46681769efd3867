#include "simulation/random_source.h"

#include <chrono>

namespace ants {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += kGolden);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// 53 random bits as a double in [0, 1).
double UnitInterval(uint64_t bits) {
  return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

}  // namespace

ClockRandomSource::ClockRandomSource() {
  Reseed();
}

void ClockRandomSource::Reseed() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const auto nanoseconds =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  ++reseeds_;
  state_ = nanoseconds ^ (reseeds_ * kGolden);
}

double ClockRandomSource::Next() {
  return UnitInterval(SplitMix(state_));
}

double SeededRandomSource::Next() {
  return UnitInterval(SplitMix(state_));
}

void RunRandomSource::UseSeed(std::optional<uint64_t> seed) {
  seeded_ = seed.has_value();
  seed_ = seed.value_or(0);
  sequence_.SetState(seed_);
}

void RunRandomSource::Continue(uint64_t seed, uint64_t state) {
  seeded_ = true;
  seed_ = seed;
  sequence_.SetState(state);
}

std::optional<uint64_t> RunRandomSource::Seed() const {
  if (!seeded_) return std::nullopt;
  return seed_;
}

void RunRandomSource::Reseed() {
  if (!seeded_) clock_.Reseed();
}

double RunRandomSource::Next() {
  return seeded_ ? sequence_.Next() : clock_.Next();
}

}  // namespace ants
