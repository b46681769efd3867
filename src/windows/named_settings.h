#pragma once
// The settings the Options dialog holds, reached by name from a command line
// ("FoodRate=10"), with the dialog's own checks: a text box's value must pass what
// OK demands of it, and a slider's must be one of its positions. No Qt here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/world.h"

namespace ants {

// Every name, in the dialog's order.
const std::vector<std::string_view>& SettingNames();

// Changes one setting as the dialog stores it. Nothing on success, else the message
// (the value is then not stored). A worker length is checked against half a cell of
// a grid `gridColumns` cells wide, where the dialog would cut it.
std::optional<std::string> ApplyNamedSetting(GlobalSettings& settings, std::string_view name,
                                             std::string_view value, int gridColumns);

}  // namespace ants
