#include "views/colony_statistics.h"

#include <algorithm>

namespace ants {

namespace {

bool SameColony(const ColonyHistory& colony, const Nest& nest) {
  return colony.OdorCode == nest.OdorCode && colony.CellX == nest.CellX &&
         colony.CellY == nest.CellY;
}

}  // namespace

ColonyStatistics::ColonyStatistics(std::size_t memoryLimitBytes)
    : memoryLimitBytes_(memoryLimitBytes) {
  world_.Reserve();
}

std::size_t ColonyStatistics::ColonyMemoryBytes() const {
  std::size_t bytes = colonies_.capacity() * sizeof(ColonyHistory);
  for (const ColonyHistory& colony : colonies_) bytes += colony.Samples.MemoryBytes();
  return bytes;
}

void ColonyStatistics::KeepWithinMemoryLimit() {
  std::size_t bytes = ColonyMemoryBytes();
  if (bytes <= memoryLimitBytes_) return;
  // The oldest lines go first: the list is in the order the colonies were first
  // seen. A living colony whose line went gets a new one at its next sample.
  std::size_t drop = 0;
  while (drop < colonies_.size() && bytes > memoryLimitBytes_) {
    bytes -= colonies_[drop].Samples.MemoryBytes();
    ++drop;
  }
  colonies_.erase(colonies_.begin(), colonies_.begin() + static_cast<std::ptrdiff_t>(drop));
  droppedLines_ += static_cast<int>(drop);
  std::fill(colonyOfNest_.begin(), colonyOfNest_.end(), -1);
}

void ColonyStatistics::Clear() {
  world_.Clear();
  colonies_.clear();
  colonyOfNest_.clear();
  tick_ = 0;
  coloniesSeen_ = 0;
  droppedLines_ = 0;
  ++revision_;
}

int ColonyStatistics::FindColony(const Nest& nest) const {
  // Only a colony seen at the previous sample continues: a line has no gaps. Colonies
  // are few, and a dead one stays in the list only for the length of the history.
  for (std::size_t index = 0; index < colonies_.size(); ++index) {
    const ColonyHistory& colony = colonies_[index];
    if (colony.LastTick == tick_ - 1 && SameColony(colony, nest)) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

void ColonyStatistics::Sample(const World& world) {
  ++tick_;
  ++revision_;
  if (colonyOfNest_.size() < static_cast<std::size_t>(world.NestCount)) {
    colonyOfNest_.resize(static_cast<std::size_t>(world.NestCount), -1);
  }

  WorldSample sample;
  sample.Tick = tick_;
  sample.Population = world.Population;
  for (int k = 0; k < world.NestCount; ++k) {
    const Nest& nest = world.Nests[k];
    int population = 0;
    for (int i = 0; i < nest.AntCount; ++i) {
      const Ant& ant = nest.Ants[i];
      if (ant.Vitality <= 0.0) continue;
      ++population;
      sample.CarriedFood += ant.Load;
    }

    // The nest in this slot is usually the one seen there last time.
    int& cached = colonyOfNest_[static_cast<std::size_t>(k)];
    if (cached < 0 || cached >= static_cast<int>(colonies_.size()) ||
        !SameColony(colonies_[static_cast<std::size_t>(cached)], nest) ||
        colonies_[static_cast<std::size_t>(cached)].LastTick != tick_ - 1) {
      cached = FindColony(nest);
    }
    if (cached < 0) {
      ColonyHistory colony;
      colony.Number = ++coloniesSeen_;
      colony.OdorCode = nest.OdorCode;
      colony.CellX = nest.CellX;
      colony.CellY = nest.CellY;
      colony.Samples = SampleRing<ColonySample>(kHistoryLength);
      colonies_.push_back(std::move(colony));
      cached = static_cast<int>(colonies_.size()) - 1;
    }
    ColonyHistory& colony = colonies_[static_cast<std::size_t>(cached)];
    colony.Colour = nest.Colour;
    colony.LastTick = tick_;
    colony.Samples.Push({static_cast<float>(population), static_cast<float>(nest.FoodStock)});
  }
  for (int f = 0; f < world.FoodCount; ++f) sample.TerrainFood += world.Foods[f].Amount;
  sample.FoodSources = world.FoodCount;
  sample.TraceCells = world.TraceCells;
  world_.Push(sample);
  for (ColonyHistory& colony : colonies_) colony.Alive = colony.LastTick == tick_;
  DropExpiredColonies();
  KeepWithinMemoryLimit();
}

void ColonyStatistics::DropExpiredColonies() {
  const int64_t oldest = world_.At(0).Tick;
  const auto expired = [oldest](const ColonyHistory& colony) {
    return !colony.Alive && colony.LastTick < oldest;
  };
  if (std::none_of(colonies_.begin(), colonies_.end(), expired)) return;
  colonies_.erase(std::remove_if(colonies_.begin(), colonies_.end(), expired), colonies_.end());
  // Indices moved; the next sample finds every nest's colony again.
  std::fill(colonyOfNest_.begin(), colonyOfNest_.end(), -1);
}

}  // namespace ants
