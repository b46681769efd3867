#pragma once
// Connects the tick's hold-action slots to the tools.

#include "simulation/random_source.h"
#include "simulation/tick_hooks.h"

namespace ants {

class ToolHoldActions final : public HoldActions {
 public:
  // `random` is the tick's own source; it must outlive this object.
  explicit ToolHoldActions(RandomSource& random) : random_(random) {}

  void RemoveAntsBrush(World& world) override;
  void FoodBrush(World& world, int food) override;

 private:
  RandomSource& random_;
};

}  // namespace ants
