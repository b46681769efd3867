#include "simulation/indexed_phases.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "simulation/ant_buckets.h"
#include "simulation/contact_rules.h"
#include "simulation/numbers.h"
#include "simulation/worker_pool.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Below this many ants, or sources, per thread, another thread costs more than it
// saves.
constexpr int kAntsPerPart = 4096;
constexpr int kSourcesPerPart = 1024;

// A search looks this little further than its exact bound, so that no rounding of
// the distances in the exact tests can reach an ant the search left out.
double WithMargin(double radius, double cellSize) {
  return radius * (1.0 + 1e-6) + 1e-6 * cellSize;
}

// How far from its head an attacker with reach term `term` has to look, world
// units: its reach plus the largest reach of any living ant, plus the longest body,
// since the enemy's head may lie a body's length from the point within reach.
double FightRadius(const World& world, const AntBounds& bounds, double term) {
  if (bounds.Unbounded || !(world.RefZoomX > 0.0)) return kUnbounded;
  const double reach = std::max(0.0, (term + bounds.ReachTerm) / 2.0) / world.RefZoomX;
  const double radius = WithMargin(reach + bounds.Body, world.CellSize);
  return std::isfinite(radius) ? radius : kUnbounded;
}

// The widest search any attacker makes.
double WidestFightRadius(const World& world, const AntBounds& bounds) {
  return FightRadius(world, bounds, bounds.ReachTerm);
}

// A full source's disc just fits its cell.
double PickupRadius(const World& world, const AntBounds& /*bounds*/) {
  return world.CellSize / 2.0;
}

// Ants of all nests, corpses included: the upkeep only ever lowers it.
long AntTotal(const World& world) {
  long total = 0;
  for (int n = 0; n < world.NestCount; ++n) total += world.Nests[n].AntCount;
  return total;
}

// Attacks cannot change what the search finds while every bite is finite: a blow
// then leaves its victim living (at least 1) and moves, shrinks, loads and uncounts
// nobody, so every attacker's blows may be found first and dealt afterwards. A bite
// that is not finite may leave a victim's vitality NaN, no longer living for the
// attackers after it.
bool AllBitesFinite(const World& world) {
  for (int n = 0; n < world.NestCount; ++n) {
    if (!std::isfinite(world.Nests[n].Bite)) return false;
  }
  return true;
}

// The blows of attacker `key` as the literal scan deals them: for each enemy nest in
// nest order, its first living ant within reach, when the attacker lives, carries
// nothing and stands in a cell of three or more ants. Reads the world only.
void FindBlows(const World& world, const AntBuckets& buckets, uint32_t key, FightSearch& search) {
  const int n = KeyNest(key);
  const int i = KeyAnt(key);
  const Nest& nest = world.Nests[n];
  const Ant& attacker = nest.Ants[i];
  if (!(attacker.Vitality > 0.0)) return;
  // A loaded ant ends the scan of each enemy nest at its first enemy within reach
  // but strikes nobody.
  if (!(attacker.Load == 0.0)) return;
  if (world.Grid(attacker.CellX, attacker.CellY).AntCount < 3) return;

  // The first enemy within reach of every enemy nest: the smallest index among the
  // nearby enemies that pass the exact test of the literal scan.
  const uint32_t code = CodeWord(nest.OdorCode);
  const double attackerTerm = FightReachTerm(attacker, i);
  const double radius = FightRadius(world, buckets.Bounds(), attackerTerm);
  const auto consider = [&](const BucketAnt& near) {
    if (near.Code() == code) return;  // itself and friends
    const uint32_t nearKey = near.Key();
    const int m = KeyNest(nearKey);
    const int k = KeyAnt(nearKey);
    int& best = search.BestEnemy[static_cast<std::size_t>(m)];
    if (best >= 0 && best <= k) return;
    const Ant& enemy = world.Nests[m].Ants[k];
    if (!(enemy.Vitality > 0.0)) return;
    if (!WithinFightReach(world, attacker, attackerTerm, enemy, FightReachTerm(enemy, k))) return;
    if (best < 0) search.TouchedNests.push_back(m);
    best = k;
  };
  buckets.ForEachNear(attacker.HeadX - radius, attacker.HeadY - radius, attacker.HeadX + radius,
                      attacker.HeadY + radius, code, consider);

  std::sort(search.TouchedNests.begin(), search.TouchedNests.end());
  for (const int m : search.TouchedNests) {
    int& best = search.BestEnemy[static_cast<std::size_t>(m)];
    search.Blows.push_back((static_cast<uint64_t>(key) << 32) | AntKey(m, best));
    best = -1;
  }
  search.TouchedNests.clear();
}

// FindBlows for every attacker of search.Attackers, in their order. On a large grid
// nearly every attacker's first reads miss the caches: its record, then its cell (to
// count the ants there). Both are asked for a few attackers ahead, the record before
// the cell, whose place the record gives. Fetching changes nothing that is read.
void FindEveryBlow(const World& world, const AntBuckets& buckets, FightSearch& search) {
  constexpr std::size_t kRecordsAhead = 16;
  constexpr std::size_t kCellsAhead = 8;
  const std::vector<uint32_t>& attackers = search.Attackers;
  const std::size_t count = attackers.size();
  const auto antOf = [&](uint32_t key) -> const Ant& {
    return world.Nests[KeyNest(key)].Ants[KeyAnt(key)];
  };
  for (std::size_t a = 0; a < count; ++a) {
    if (a + kRecordsAhead < count) {
      const Ant& ahead = antOf(attackers[a + kRecordsAhead]);
      // An ant's record may straddle two lines: its cell and its vitality lie apart.
      __builtin_prefetch(&ahead.CellX);
      __builtin_prefetch(&ahead.Vitality);
    }
    if (a + kCellsAhead < count) {
      const Ant& ahead = antOf(attackers[a + kCellsAhead]);
      if (world.Grid.InArray(ahead.CellX, ahead.CellY)) {
        __builtin_prefetch(&world.Grid(ahead.CellX, ahead.CellY));
      }
    }
    FindBlows(world, buckets, attackers[a], search);
  }
}

void DealBlow(World& world, uint64_t blow) {
  const uint32_t attackerKey = static_cast<uint32_t>(blow >> 32);
  const uint32_t victimKey = static_cast<uint32_t>(blow);
  const Nest& nest = world.Nests[KeyNest(attackerKey)];
  const Ant& attacker = nest.Ants[KeyAnt(attackerKey)];
  Attack(world, world.Grid(attacker.CellX, attacker.CellY), nest,
         world.Nests[KeyNest(victimKey)].Ants[KeyAnt(victimKey)]);
}

int PartsFor(int count, int perPart, int threads) {
  return count >= perPart ? std::min(threads, count / perPart) : 1;
}

// The keys of the ants that may take from source `food` as it is now, in nest order
// and index order, appended to `keys`: living, carrying less than a bite and with
// their head within the disc. Loads only grow and discs only shrink in the food
// phase, so no ant left out could take later. Reads the world only.
void GatherTakers(const World& world, const AntBuckets& buckets, int food,
                  std::vector<uint32_t>& keys) {
  const FoodSource& source = world.Foods[food];
  const double centreX = CellCentre(world, source.CellX);
  const double centreY = CellCentre(world, source.CellY);
  const double radius = std::sqrt(source.Amount / kPi);
  double reachX = kUnbounded;
  double reachY = kUnbounded;
  if (world.RefZoomX > 0.0 && world.RefZoomY > 0.0) {
    reachX = WithMargin(radius / world.RefZoomX, world.CellSize);
    reachY = WithMargin(radius / world.RefZoomY, world.CellSize);
  }
  const double left = centreX - reachX;
  const double right = centreX + reachX;
  const double top = centreY - reachY;
  const double bottom = centreY + reachY;
  const std::size_t first = keys.size();
  buckets.ForEachNear(left, top, right, bottom, [&](const BucketAnt& near) {
    // Outside the box means outside the disc; a head that is not finite is left to
    // the exact test.
    if (near.HeadX < left || near.HeadX > right || near.HeadY < top || near.HeadY > bottom) return;
    const uint32_t key = near.Key();
    // A key the upkeep's moves left stale would name a slot past the lists' end.
    assert(KeyNest(key) < world.NestCount && KeyAnt(key) < world.Nests[KeyNest(key)].AntCount);
    const Nest& nest = world.Nests[KeyNest(key)];
    const Ant& ant = nest.Ants[KeyAnt(key)];
    if (!(ant.Vitality > 0.0) || !(ant.Load < nest.Bite)) return;
    if (!WithinPickupDisc(world, source.Amount, centreX, centreY, ant)) return;
    keys.push_back(key);
  });
  std::sort(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end());
}

}  // namespace

void IndexedFightPhase(World& world) {
  PhaseIndices& index = world.Indices;
  AntBuckets& buckets = index.Buckets;
  buckets.Build(world, WidestFightRadius);
  // Only an ant with another colony's ant in a bucket near it can find an enemy
  // within reach; the widest reach of any attacker serves to pick them.
  const double widest = WidestFightRadius(world, buckets.Bounds());
  const bool blowsFirst = AllBitesFinite(world);
  const int antCount = static_cast<int>(buckets.AntCount());
  const int parts = PartsFor(antCount, kAntsPerPart, index.Threads);
  if (static_cast<int>(index.Searches.size()) < parts) {
    index.Searches.resize(static_cast<std::size_t>(parts));
  }
  RunParts(parts, [&](int part) {
    FightSearch& search = index.Searches[static_cast<std::size_t>(part)];
    search.BestEnemy.assign(static_cast<std::size_t>(world.NestCount), -1);
    search.TouchedNests.clear();
    search.Blows.clear();
    search.Attackers.clear();
    const PartRange range = RangeOfPart(antCount, parts, part);
    buckets.ForEachAntNearOtherCodes(
        widest, static_cast<std::size_t>(range.Begin), static_cast<std::size_t>(range.End),
        [&](const BucketAnt& ant) { search.Attackers.push_back(ant.Key()); });
    if (blowsFirst) {
      FindEveryBlow(world, buckets, search);
    } else {
      // The attackers, searched one by one below.
      search.Blows.assign(search.Attackers.begin(), search.Attackers.end());
    }
  });
  // In attacker order (nest order, then index order), and for each attacker in the
  // order of the enemy nests, as the literal scan deals them.
  std::vector<uint64_t>& found = index.Blows;
  found.clear();
  for (int part = 0; part < parts; ++part) {
    const std::vector<uint64_t>& blows = index.Searches[static_cast<std::size_t>(part)].Blows;
    found.insert(found.end(), blows.begin(), blows.end());
  }
  std::sort(found.begin(), found.end());
  if (blowsFirst) {
    for (const uint64_t blow : found) DealBlow(world, blow);
  } else {
    FightSearch& search = index.Searches[0];
    for (const uint64_t attacker : found) {
      search.Blows.clear();
      FindBlows(world, buckets, static_cast<uint32_t>(attacker), search);
      for (const uint64_t blow : search.Blows) DealBlow(world, blow);
    }
  }
  index.BucketsCurrent = true;
  index.FightNests = world.NestCount;
  index.FightAnts = AntTotal(world);
}

void NoteAntCleared(World& world, int nest, int ant, int last) {
  PhaseIndices& index = world.Indices;
  if (!index.BucketsCurrent) return;
  // An ant is cleared some 25 ticks after its death, long after the fights of its
  // tick bucketed it as dead; only a bite so large that one tick of ageing is
  // infinite clears one that was alive. Its key would stay behind, naming the ant
  // moved into its place or a slot past the list's end: the buckets are built
  // again instead.
  if (index.Buckets.Holds(nest, ant)) {
    index.BucketsCurrent = false;
    return;
  }
  if (last != ant) index.Buckets.AntMoved(nest, last, ant);
  --index.FightAnts;
}

void NoteNestCleared(World& world, int nest, int last) {
  PhaseIndices& index = world.Indices;
  if (!index.BucketsCurrent) return;
  if (index.Buckets.HoldsAnyOf(nest)) {
    index.BucketsCurrent = false;
    return;
  }
  if (last != nest) index.Buckets.NestMoved(last, nest);
  --index.FightNests;
  --index.FightAnts;  // the queen's corpse, the nest's last ant
}

void BeginPickups(World& world, bool gatherAhead) {
  PhaseIndices& index = world.Indices;
  const bool current = index.BucketsCurrent && index.FightNests == world.NestCount &&
                       index.FightAnts == AntTotal(world);
  if (!current) index.Buckets.Build(world, PickupRadius);
  index.BucketsCurrent = false;
  index.Pickups.clear();
  if (!gatherAhead) return;

  const int sources = world.FoodCount;
  index.Pickups.resize(static_cast<std::size_t>(sources));
  const int parts = PartsFor(sources, kSourcesPerPart, index.Threads);
  if (static_cast<int>(index.PartKeys.size()) < parts) {
    index.PartKeys.resize(static_cast<std::size_t>(parts));
  }
  RunParts(parts, [&](int part) {
    std::vector<uint32_t>& keys = index.PartKeys[static_cast<std::size_t>(part)];
    keys.clear();
    const PartRange range = RangeOfPart(sources, parts, part);
    for (int food = range.Begin; food < range.End; ++food) {
      PickupList& list = index.Pickups[static_cast<std::size_t>(food)];
      list.Part = part;
      list.Begin = static_cast<int32_t>(keys.size());
      GatherTakers(world, index.Buckets, food, keys);
      list.End = static_cast<int32_t>(keys.size());
    }
  });
}

void NotePickupSourceMoved(World& world, int from, int to) {
  std::vector<PickupList>& lists = world.Indices.Pickups;
  const int gathered = static_cast<int>(lists.size());
  const PickupList moved =
      from >= 0 && from < gathered ? lists[static_cast<std::size_t>(from)] : PickupList{};
  if (to >= 0 && to < gathered) lists[static_cast<std::size_t>(to)] = moved;
  // A source sown into this slot later in the phase is searched on the spot.
  if (from >= 0 && from < gathered && from != to) lists[static_cast<std::size_t>(from)] = {};
}

void EndPickups(World& world) {
  world.Indices.BucketsCurrent = false;
  world.Indices.Pickups.clear();
}

void IndexedPickup(World& world, int food) {
  PhaseIndices& index = world.Indices;
  std::vector<uint32_t>* keys = &index.Candidates;
  int32_t begin = 0;
  int32_t end = 0;
  const PickupList list = food < static_cast<int>(index.Pickups.size())
                              ? index.Pickups[static_cast<std::size_t>(food)]
                              : PickupList{};
  if (list.Part >= 0) {
    keys = &index.PartKeys[static_cast<std::size_t>(list.Part)];
    begin = list.Begin;
    end = list.End;
  } else {
    index.Candidates.clear();
    GatherTakers(world, index.Buckets, food, index.Candidates);
    end = static_cast<int32_t>(index.Candidates.size());
  }
  if (begin == end) return;

  // The literal test, in nest order and index order, on the takers found.
  FoodSource& source = world.Foods[food];
  TerrainCell& cell = world.Grid(source.CellX, source.CellY);
  const double centreX = CellCentre(world, source.CellX);
  const double centreY = CellCentre(world, source.CellY);
  for (int32_t k = begin; k < end; ++k) {
    const uint32_t key = (*keys)[static_cast<std::size_t>(k)];
    Nest& nest = world.Nests[KeyNest(key)];
    TryPickup(world, source, cell, centreX, centreY, nest, nest.Ants[KeyAnt(key)]);
  }
}

}  // namespace ants
