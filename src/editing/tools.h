#pragma once
// The mouse buttons as the tools read them. The tools themselves are World::Tool.

namespace ants {

// The buttons as the mouse handlers receive them: 1 left, 2 right, sums while
// several are held. The tools act only on exactly these two values.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

}  // namespace ants
