#include "simulation/indexed_phases.h"

#include <algorithm>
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

// Below this many ants per thread, another thread costs more than it saves.
constexpr int kAntsPerPart = 4096;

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

}  // namespace

void IndexedFightPhase(World& world) {
  PhaseIndices& index = world.Indices;
  index.Buckets.Build(world, WidestFightRadius, index.Threads);
  const AntBounds& bounds = index.Buckets.Bounds();
  index.BestEnemy.assign(static_cast<std::size_t>(world.NestCount), -1);
  index.TouchedNests.clear();

  // Only an ant with another colony's ant in a bucket near it can find an enemy
  // within reach. Those few are picked out in bucket order, which walks the buckets'
  // memory once, and are then taken in nest order and index order, the order of the
  // literal scan. The attacks never kill, so nobody dropped here could have attacked.
  std::vector<uint32_t>& attackers = index.Candidates;
  attackers.clear();
  // The widest reach of any attacker serves to pick them.
  const double widest = WidestFightRadius(world, bounds);
  // The tests read the buckets only, so they may run in parts on several threads;
  // the sort puts the keys, each found once, in the same order however they came.
  const int antCount = static_cast<int>(index.Buckets.AntCount());
  const int parts = antCount >= kAntsPerPart ? std::min(index.Threads, antCount / kAntsPerPart) : 1;
  if (static_cast<int>(index.PartCandidates.size()) < parts) {
    index.PartCandidates.resize(static_cast<std::size_t>(parts));
  }
  RunParts(parts, [&](int part) {
    std::vector<uint32_t>& found =
        part == 0 ? attackers : index.PartCandidates[static_cast<std::size_t>(part)];
    found.clear();
    const PartRange range = RangeOfPart(antCount, parts, part);
    for (int a = range.Begin; a < range.End; ++a) {
      const BucketAnt& ant = index.Buckets.AntAt(static_cast<std::size_t>(a));
      if (index.Buckets.AnyOtherCodeNear(ant.HeadX - widest, ant.HeadY - widest, ant.HeadX + widest,
                                         ant.HeadY + widest, ant.Code)) {
        found.push_back(ant.Key);
      }
    }
  });
  for (int part = 1; part < parts; ++part) {
    const std::vector<uint32_t>& found = index.PartCandidates[static_cast<std::size_t>(part)];
    attackers.insert(attackers.end(), found.begin(), found.end());
  }
  std::sort(attackers.begin(), attackers.end());

  for (const uint32_t key : attackers) {
    const int n = KeyNest(key);
    const int i = KeyAnt(key);
    const Nest& nest = world.Nests[n];
    const Ant& attacker = nest.Ants[i];
    if (!(attacker.Vitality > 0.0)) continue;
    TerrainCell& cell = world.Grid(attacker.CellX, attacker.CellY);
    if (cell.AntCount < 3) continue;

    // The first enemy within reach of every enemy nest: the smallest index among
    // the nearby enemies that pass the exact test of the literal scan.
    const double attackerTerm = FightReachTerm(attacker, i);
    const double radius = FightRadius(world, bounds, attackerTerm);
    const auto consider = [&](const BucketAnt& near) {
      if (near.Code == nest.OdorCode) return;  // itself and friends
      const int m = KeyNest(near.Key);
      const int k = KeyAnt(near.Key);
      int& best = index.BestEnemy[static_cast<std::size_t>(m)];
      if (best >= 0 && best <= k) return;
      const Ant& enemy = world.Nests[m].Ants[k];
      // An attack never kills, but the living are tested as the literal scan tests
      // them.
      if (!(enemy.Vitality > 0.0)) return;
      if (!WithinFightReach(world, attacker, attackerTerm, enemy, FightReachTerm(enemy, k))) return;
      if (best < 0) index.TouchedNests.push_back(m);
      best = k;
    };
    index.Buckets.ForEachNear(attacker.HeadX - radius, attacker.HeadY - radius,
                              attacker.HeadX + radius, attacker.HeadY + radius, &nest.OdorCode,
                              consider);

    // The attacks in nest order, as the literal scan makes them.
    std::sort(index.TouchedNests.begin(), index.TouchedNests.end());
    for (const int m : index.TouchedNests) {
      int& best = index.BestEnemy[static_cast<std::size_t>(m)];
      if (attacker.Load == 0.0) Attack(world, cell, nest, world.Nests[m].Ants[best]);
      best = -1;
    }
    index.TouchedNests.clear();
  }
  index.FightNests = world.NestCount;
  index.FightAnts = AntTotal(world);
}

void BuildPickupIndex(World& world) {
  PhaseIndices& index = world.Indices;
  const bool reuse = index.FightNests == world.NestCount && index.FightAnts == AntTotal(world);
  index.FightNests = -1;
  index.FightAnts = -1;
  if (!reuse) index.Buckets.Build(world, PickupRadius, index.Threads);
}

void EndPickups(World& world) {
  world.Indices.FightNests = -1;
  world.Indices.FightAnts = -1;
}

void IndexedPickup(World& world, int food) {
  PhaseIndices& index = world.Indices;
  FoodSource& source = world.Foods[food];
  TerrainCell& cell = world.Grid(source.CellX, source.CellY);
  const double centreX = CellCentre(world, source.CellX);
  const double centreY = CellCentre(world, source.CellY);

  // The disc only shrinks while ants take from it, so every taker's head lies
  // within the disc as it is now.
  const double radius = std::sqrt(source.Amount / kPi);
  double reachX = kUnbounded;
  double reachY = kUnbounded;
  if (world.RefZoomX > 0.0 && world.RefZoomY > 0.0) {
    reachX = WithMargin(radius / world.RefZoomX, world.CellSize);
    reachY = WithMargin(radius / world.RefZoomY, world.CellSize);
  }
  index.Candidates.clear();
  const double left = centreX - reachX;
  const double right = centreX + reachX;
  const double top = centreY - reachY;
  const double bottom = centreY + reachY;
  index.Buckets.ForEachNear(left, top, right, bottom, [&](const BucketAnt& near) {
    // Outside the box means outside the disc; a head that is not finite is kept
    // for the exact test.
    if (near.HeadX < left || near.HeadX > right || near.HeadY < top || near.HeadY > bottom) return;
    index.Candidates.push_back(near.Key);
  });
  std::sort(index.Candidates.begin(), index.Candidates.end());

  // The literal test, in nest order and index order, on the nearby ants only.
  for (const uint32_t key : index.Candidates) {
    Nest& nest = world.Nests[KeyNest(key)];
    TryPickup(world, source, cell, centreX, centreY, nest, nest.Ants[KeyAnt(key)]);
  }
}

}  // namespace ants
