#pragma once
// The statistics history as a table of comma-separated values, one row per running
// tick: tick, population, ants_<n> for each colony, food_on_terrain, food_carried,
// food_stock_<n> for each colony, food_sources and trace_cells. A colony is named by
// its number in the history (1 for the first seen since the world was created); its
// cells are empty at ticks outside its life. The statistics window's export and the
// headless runner's --stats file are both written here, so they never disagree.
//
// Numbers are written in the C locale's form, shortest round trip, whatever the
// user's locale.

#include <cstddef>
#include <string>
#include <vector>

#include "views/colony_statistics.h"

namespace ants {

class StatisticsTable {
 public:
  // The columns of every colony the history knows now, in the order first seen.
  explicit StatisticsTable(const ColonyStatistics& statistics);

  // The header line, with its line end.
  std::string Header() const;
  // Appends the row of world sample `index` (0 the oldest kept), with its line end.
  // Colonies that appeared after the table was made have no column.
  void AppendRow(const ColonyStatistics& statistics, std::size_t index, std::string& out) const;

  const std::vector<int>& ColonyNumbers() const { return numbers_; }

 private:
  std::vector<int> numbers_;
  mutable std::vector<const ColonyHistory*> found_;  // scratch of AppendRow
};

// The whole history kept: the header and every sample's row.
std::string StatisticsCsv(const ColonyStatistics& statistics);

}  // namespace ants
