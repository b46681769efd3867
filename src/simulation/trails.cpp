#include "simulation/trails.h"

#include <cmath>

#include "simulation/world_queries.h"

namespace ants {
inline namespace ANTS_TICK_CODE {

void LayTrail(World& world, RandomSource& random, int nest, int ant, CellNumber current,
              CellNumber reached) {
  TerrainGrid& grid = world.Grid;
  const double load = world.Nests[nest].Ants[ant].Load;
  const double mark = NestMark(world);
  const bool reachedWritable = grid.IsInterior(reached.Column, reached.Row);

  TerrainCell& from = grid(current.Column, current.Row);
  // Values as they were before the step's upkeep; `from` and the reached cell may be
  // the same cell.
  const double c = from.Odor;
  const double d = reachedWritable ? grid(reached.Column, reached.Row).Odor : 0.0;
  auto setReached = [&](double odor) {
    if (reachedWritable) grid(reached.Column, reached.Row).Odor = odor;
  };

  // The first row whose odours match applies, even when its own condition fails.
  if (load == 0.0) {
    if (c <= 0.0 && d > 0.0) {
      // A stronger food trace ahead extends back over a weaker nest trace, never
      // over a nest mark.
      if (c != mark && std::fabs(d) > std::fabs(c)) from.Odor = d - 1.0;
    } else if (c <= 0.0 && d < c) {
      from.Odor = d + 1.0;  // one step weaker than the stronger nest trace ahead
    } else if (c < d && d <= 0.0) {
      setReached(c + 1.0);  // the nest trace is extended one step outwards
    } else if (c > 0.0 && d > c) {
      from.Odor = d - 1.0;  // walking up a food trace refreshes the cell behind
    }
  } else if (load > 0.0) {
    if (d <= c && c <= 0.0 && d != 0.0) {
      // Walking home along the nest trace refreshes the cell behind, except a mark.
      if (c != mark) from.Odor = d + 1.0;
    } else if (c < 0.0 && d > 0.0) {
      // A stronger food trace ahead extends back over the nest trace, a mark included.
      if (std::fabs(d) > std::fabs(c)) from.Odor = d - 1.0;
    } else if (c > 0.0 && d < c) {
      // A loaded ant carries the food trace homewards, never onto a nest mark.
      if (d != mark && std::fabs(d) < std::fabs(c)) setReached(c - 1.0);
    }
  }

  StampOdorCode(world, random, nest, ant, current.Column, current.Row);
  if (reached.Column != current.Column && reached.Row != current.Row) {
    StampOdorCode(world, random, nest, ant, reached.Column, reached.Row);
  }
}

void StampOdorCode(World& world, RandomSource& random, int nest, int ant, int column, int row,
                   int length) {
  if (!world.Grid.IsInterior(column, row)) return;
  const Nest& colony = world.Nests[nest];
  if (!(colony.Ants[ant].Vitality > 0.0)) return;
  TerrainCell& cell = world.Grid(column, row);
  if (cell.OdorCode == colony.OdorCode) return;
  if (cell.OdorCode.IsNoColony()) {
    cell.OdorCode = colony.OdorCode;
    return;
  }
  random.Reseed();
  OdorCodeValue mixed;
  for (int position = 0; position < length; ++position) {
    const bool fromNest = std::floor(2.0 * random.Next()) == 0.0;
    const OdorCodeValue& source = fromNest ? colony.OdorCode : cell.OdorCode;
    // A character beyond the end of a shorter code is empty: nothing is appended.
    if (position < source.Length()) mixed.Append(source.CharAt(position));
  }
  cell.OdorCode = mixed;
}

}  // namespace ANTS_TICK_CODE
}  // namespace ants
