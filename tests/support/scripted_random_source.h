#pragma once
// A random source that hands out given draws in order. Taking more draws than were
// scripted fails the running test, so the order and count of draws are checked.

#include <cstddef>
#include <vector>

#include "simulation/random_source.h"

namespace ants::testing {

class ScriptedRandomSource final : public ants::RandomSource {
 public:
  explicit ScriptedRandomSource(std::vector<double> draws = {}) : draws_(std::move(draws)) {}

  void Add(std::vector<double> draws) { draws_.insert(draws_.end(), draws.begin(), draws.end()); }
  void Reseed() override { ++reseeds_; }

  std::size_t Taken() const { return next_; }
  std::size_t Left() const { return draws_.size() - next_; }
  int Reseeds() const { return reseeds_; }

 protected:
  double Draw() override;

 private:
  std::vector<double> draws_;
  std::size_t next_ = 0;
  int reseeds_ = 0;
};

}  // namespace ants::testing
