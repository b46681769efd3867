/*
 * Turns the kept history into comma-separated text. A table fixes its colony numbers when it is
 * built, and both the header and the rows walk that one list, so columns line up even as colonies
 * come and go. For each row, colonies are looked up by number, and then their samples by tick.
 */
#include "views/statistics_csv.h"

#include "simulation/numbers.h"

namespace ants {

namespace {

const ColonyHistory* FindColony(const ColonyStatistics& statistics, int number) {
  for (const ColonyHistory& colony : statistics.Colonies()) {
    if (colony.Number == number) return &colony;
  }
  return nullptr;
}

// The colony's sample at `tick`, or nothing when it did not live then.
const ColonySample* SampleAt(const ColonyHistory* colony, int64_t tick) {
  // The null test comes first: a column's colony may no longer be in the history. Both ends of the
  // life count as inside it.
  if (colony == nullptr || tick < colony->FirstTick() || tick > colony->LastTick) return nullptr;
  // Samples are held one per tick from the first: with FirstTick() 40, tick 42 is at index 2.
  return &colony->Samples.At(static_cast<std::size_t>(tick - colony->FirstTick()));
}

}  // namespace

StatisticsTable::StatisticsTable(const ColonyStatistics& statistics) {
  for (const ColonyHistory& colony : statistics.Colonies()) numbers_.push_back(colony.Number);
  // Sized once here, since AppendRow assigns by index and never grows it.
  found_.resize(numbers_.size());
}

std::string StatisticsTable::Header() const {
  std::string line = "tick,population";
  for (int number : numbers_) {
    line += ",ants_";
    AppendNumber(line, number);
  }
  line += ",food_on_terrain,food_carried";
  for (int number : numbers_) {
    line += ",food_stock_";
    AppendNumber(line, number);
  }
  line += ",food_sources,trace_cells\n";
  return line;
}

// Rows share the scratch list, so one table must not append from two threads at once.
void StatisticsTable::AppendRow(const ColonyStatistics& statistics, std::size_t index,
                                std::string& out) const {
  const WorldSample& sample = statistics.WorldSamples().At(index);
  // Colonies are few; looking each one up per row costs nothing next to a tick. The
  // history's list moves as colonies come and go, so they are found again each row.
  std::vector<const ColonyHistory*>& found = found_;
  for (std::size_t c = 0; c < numbers_.size(); ++c) found[c] = FindColony(statistics, numbers_[c]);

  AppendNumber(out, sample.Tick);
  out += ',';
  AppendNumber(out, sample.Population);
  for (std::size_t c = 0; c < numbers_.size(); ++c) {
    out += ',';
    // With no sample only the comma is written, which keeps later columns in place.
    if (const ColonySample* colony = SampleAt(found[c], sample.Tick)) {
      AppendNumber(out, colony->Population);
    }
  }
  out += ',';
  AppendNumber(out, sample.TerrainFood);
  out += ',';
  AppendNumber(out, sample.CarriedFood);
  for (std::size_t c = 0; c < numbers_.size(); ++c) {
    out += ',';
    if (const ColonySample* colony = SampleAt(found[c], sample.Tick)) {
      AppendNumber(out, colony->FoodStock);
    }
  }
  out += ',';
  AppendNumber(out, sample.FoodSources);
  out += ',';
  AppendNumber(out, sample.TraceCells);
  out += '\n';
}

// With no samples, the result is the header alone.
std::string StatisticsCsv(const ColonyStatistics& statistics) {
  const StatisticsTable table(statistics);
  std::string csv = table.Header();
  for (std::size_t i = 0; i < statistics.WorldSamples().Size(); ++i) {
    table.AppendRow(statistics, i, csv);
  }
  return csv;
}

}  // namespace ants
