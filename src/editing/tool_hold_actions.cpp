/*
 * Each member forwards to the free function of its name; without ants:: the call would find the
 * member itself.
 */
#include "editing/tool_hold_actions.h"

#include "editing/food_tool.h"
#include "editing/remove_ants_tool.h"

namespace ants {

void ToolHoldActions::RemoveAntsBrush(World& world) {
  ants::RemoveAntsBrush(world, random_);
}

void ToolHoldActions::FoodBrush(World& world, int food) {
  ants::FoodBrush(world, food);
}

}  // namespace ants
