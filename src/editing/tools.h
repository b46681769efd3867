#pragma once
// The mouse tools' numbers, as the tool palette stores them in World::Tool.

#include <cstdint>

namespace ants {

inline constexpr int16_t kNoTool = 0;
inline constexpr int16_t kFoodTool = 1;        // "Add/Remove food"
inline constexpr int16_t kBrickTool = 2;       // "Add/Remove plaster brick"
inline constexpr int16_t kRemoveAntsTool = 3;  // "Remove ants"
inline constexpr int16_t kNestTool = 4;        // "Add/Remove nest"

// The buttons as the mouse handlers receive them: 1 left, 2 right, sums while
// several are held. The tools act only on exactly these two values.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

}  // namespace ants
