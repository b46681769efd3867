#pragma once
// The history behind the statistics window: after every running tick, the
// population of each colony and of the whole world, the food in each nest's stock,
// the food lying on the terrain and the food being carried. The history is bounded
// to the latest kHistoryLength samples; a new world clears it.
//
// A colony is known by its odour code and its nest cell, which never change while
// the nest lives: nest records move in the list when another nest is removed, so
// their index is no name. A colony that dies keeps its line until its last sample
// leaves the history.
//
// Cost of a sample: one pass over the nests, their ants and the food sources, with
// no allocation except when a colony is first seen or its history first grows.
//
// Memory: a colony's line takes 8 bytes a sample, 80 KB at the full history, so
// thousands of nests founded and removed would take hundreds of megabytes. The lines
// are kept within a bound (64 MB unless told otherwise) by dropping the oldest
// lines first; DroppedLines() counts them, for the chart to say so.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulation/run_speed.h"
#include "simulation/world.h"

namespace ants {

// A fixed-capacity history: the oldest value is overwritten once it is full. Grows
// to its capacity as values come, so a short-lived colony holds little, and never
// reserves beyond that capacity.
template <typename Value>
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity) : capacity_(capacity) {}

  void Push(const Value& value) {
    if (values_.size() < capacity_) {
      if (values_.size() == values_.capacity()) {
        values_.reserve(std::min(capacity_, std::max<std::size_t>(16, 2 * values_.size())));
      }
      values_.push_back(value);
      return;
    }
    values_[start_] = value;
    start_ = (start_ + 1) % capacity_;
  }
  // 0 is the oldest value kept.
  const Value& At(std::size_t index) const { return values_[(start_ + index) % values_.size()]; }
  std::size_t Size() const { return values_.size(); }
  void Reserve() { values_.reserve(capacity_); }
  // What the values hold in memory, reserved space included.
  std::size_t MemoryBytes() const { return values_.capacity() * sizeof(Value); }
  void Clear() {
    values_.clear();
    start_ = 0;
  }

 private:
  std::vector<Value> values_;
  std::size_t capacity_;
  std::size_t start_ = 0;
};

// The world as a whole at one running tick.
struct WorldSample {
  int64_t Tick = 0;          // running ticks since the world was created, from 1
  int32_t Population = 0;    // living ants, queens included
  double TerrainFood = 0.0;  // sum of the food sources' amounts
  double CarriedFood = 0.0;  // sum of the loads of living ants
  int32_t FoodSources = 0;   // heaps of food on the terrain
  int32_t TraceCells = 0;    // cells with a trace after the tick's cell pass
};

// One colony at one running tick.
struct ColonySample {
  float Population = 0.0f;  // its living ants, queen included
  float FoodStock = 0.0f;
};

struct ColonyHistory {
  int Number = 0;  // 1 for the first colony seen since the world was created, 2 next...
  OdorCodeValue OdorCode;
  int16_t CellX = 0;
  int16_t CellY = 0;
  double Colour = 0.0;   // the nest's packed RGB colour when last seen
  int64_t LastTick = 0;  // the tick of the newest sample
  bool Alive = true;     // seen at the newest sample of the world
  SampleRing<ColonySample> Samples{0};

  // The tick of Samples.At(0); samples follow tick by tick.
  int64_t FirstTick() const { return LastTick - static_cast<int64_t>(Samples.Size()) + 1; }
};

class ColonyStatistics final : public StepObserver {
 public:
  static constexpr std::size_t kHistoryLength = 10000;
  static constexpr std::size_t kMemoryLimitBytes = std::size_t{64} << 20;

  explicit ColonyStatistics(std::size_t memoryLimitBytes = kMemoryLimitBytes);

  // Takes one sample of the world. Called after every running tick.
  void AfterRunningTick(const World& world) override { Sample(world); }
  void Sample(const World& world);
  // Forgets everything: called when a new world is created.
  void Clear();

  // Grows by one with every sample and every Clear, so a reader can tell whether
  // anything changed since it last looked.
  uint64_t Revision() const { return revision_; }
  const SampleRing<WorldSample>& WorldSamples() const { return world_; }
  // In the order the colonies were first seen.
  const std::vector<ColonyHistory>& Colonies() const { return colonies_; }
  // Colony lines dropped since the last Clear to keep within the memory bound.
  int DroppedLines() const { return droppedLines_; }
  // What the colony lines hold in memory now.
  std::size_t ColonyMemoryBytes() const;
  std::size_t MemoryLimitBytes() const { return memoryLimitBytes_; }

 private:
  int FindColony(const Nest& nest) const;
  void DropExpiredColonies();
  void KeepWithinMemoryLimit();

  SampleRing<WorldSample> world_{kHistoryLength};
  std::vector<ColonyHistory> colonies_;
  // The colony of each nest slot at the last sample, checked before it is used.
  std::vector<int> colonyOfNest_;
  int64_t tick_ = 0;
  int coloniesSeen_ = 0;
  uint64_t revision_ = 0;
  std::size_t memoryLimitBytes_;
  int droppedLines_ = 0;
};

}  // namespace ants
