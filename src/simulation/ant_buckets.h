#pragma once
// Living ants bucketed by the cell of their head, so that the fights and the food
// pickups look only at the ants near a point instead of at every ant of the world.
// Built once a tick, at the start of the fights, when no ant moves until the ant
// loop; the upkeep between the fights and the food phase renames the ants it moves
// (AntMoved, NestMoved), so the pickups search the same buckets. Where the upkeep
// cannot keep them (a world without fights this tick, or a living ant cleared), the
// pickups build them again. The buffers keep
// their capacity from tick to tick, so rebuilding does not allocate once warm.
//
// A bucket is a square of whole cells: one cell normally, more when a search reaches
// further than a cell (long ants on small cells) or when the grid has far more cells
// than ants (so that rebuilding stays in proportion to the ants). The order of the
// ants within a bucket is not kept: searches sort the keys they find.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulation/odor_code.h"

namespace ants {

struct World;

// An ant as the buckets hold it: nest in the high half, index in the low half, so
// that comparing keys compares nest order, then index order.
inline constexpr uint32_t AntKey(int nest, int ant) {
  return (static_cast<uint32_t>(nest) << 16) | static_cast<uint32_t>(ant);
}
inline constexpr int KeyNest(uint32_t key) {
  return static_cast<int>(key >> 16);
}
inline constexpr int KeyAnt(uint32_t key) {
  return static_cast<int>(key & 0xFFFFu);
}

// A nest's odour code as one word: equal words, equal codes. Never one of the
// bucket summaries below.
inline constexpr uint32_t CodeWord(OdorCodeValue code) {
  return static_cast<uint32_t>(code.Bits()) | (static_cast<uint32_t>(code.Length()) << 16);
}

// What a search reads of a bucketed ant, 24 bytes, kept together so that a search
// walks one compact array instead of reaching into every nest. The code and the key
// share one word, so that a record is written as three whole words: written field by
// field, its narrow stores would hold up the wide load that copies it.
struct BucketAnt {
  double HeadX = 0.0;
  double HeadY = 0.0;
  uint64_t Tag = 0;  // CodeWord of its nest's code, then AntKey(nest, index) above it

  static uint64_t TagOf(uint32_t code, uint32_t key) {
    return static_cast<uint64_t>(code) | (static_cast<uint64_t>(key) << 32);
  }
  uint32_t Code() const { return static_cast<uint32_t>(Tag); }
  uint32_t Key() const { return static_cast<uint32_t>(Tag >> 32); }
};

// What Build measures of the living ants on its way.
struct AntBounds {
  double ReachTerm = 0.0;  // the largest FightReachTerm
  double Body = 0.0;       // the longest body, world units
  bool Unbounded = false;  // some size or body is not finite
};

class AntBuckets {
 public:
  // A bucket's summary: no ant, ants of one code (its CodeWord), or mixed codes.
  static constexpr uint32_t kNoAnt = 0xFFFFFFFFu;
  static constexpr uint32_t kMixedCodes = 0xFFFFFFFEu;

  // What the pass over the ants measures: the largest sizes of queens and of
  // workers, the largest squared body, and whether any of them is not finite.
  struct GatherBounds {
    double LargestQueen = 0.0;
    double LargestWorker = 0.0;
    double LongestSquare = 0.0;
    bool Unbounded = false;
  };

  // Buckets every living ant (Vitality > 0) by its head. `reachOf` gives, from the
  // bounds of the living ants, the farthest (world units) that a search will look
  // from its point: buckets are at least that wide, so a search touches at most
  // three buckets along each axis. One pass reads the ants.
  // It runs on the caller's thread: split over threads, the parts' lists had to be
  // joined and passed between processors, which took longer than the whole build.
  void Build(const World& world, double (*reachOf)(const World&, const AntBounds&));
  const AntBounds& Bounds() const { return bounds_; }

  // Renames after the build, as the upkeep moves ants in their lists: the ant at
  // index `from` of nest `nest` now stands at index `to` of the same nest, or the
  // whole nest at slot `from` now stands at slot `to`, its ants keeping their
  // indices. Indices are those of the moment: a nest already moved is named by its
  // new slot. Ants that were not bucketed (dead at the build) are passed over.
  void AntMoved(int nest, int from, int to);
  void NestMoved(int from, int to);
  // Whether ant `ant` of nest `nest` (indices of the moment), or any ant of the
  // nest, was bucketed. The renames assume that an ant cleared from its list was
  // dead at the build; one that was not leaves its key behind.
  bool Holds(int nest, int ant) const;
  bool HoldsAnyOf(int nest) const;

  // Calls visit(ant) (a BucketAnt) for every bucketed ant whose head may lie in the box
  // [left, right] x [top, bottom] (world units): all ants of every bucket the box
  // touches, in no particular order. Ants whose positions are not finite are
  // visited by every search. A box that is not finite visits every ant.
  template <class Visit>
  void ForEachNear(double left, double top, double right, double bottom, Visit&& visit) const {
    ForEachNear(left, top, right, bottom, kNoAnt, visit);
  }

  // The same, leaving out the buckets that hold only ants whose CodeWord is
  // `skipCode`: a search for enemies passes over the heart of its own colony. Ants of
  // that code in other buckets are still visited.
  template <class Visit>
  void ForEachNear(double left, double top, double right, double bottom, uint32_t skipCode,
                   Visit&& visit) const {
    for (const BucketAnt& ant : strays_) visit(ant);
    int firstColumn = 0, lastColumn = columns_ - 1, firstRow = 0, lastRow = rows_ - 1;
    if (std::isfinite(left) && std::isfinite(right) && std::isfinite(top) &&
        std::isfinite(bottom)) {
      firstColumn = BucketColumn(left);
      lastColumn = BucketColumn(right);
      firstRow = BucketRow(top);
      lastRow = BucketRow(bottom);
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int base = column * rows_;
      for (int bucket = base + firstRow; bucket <= base + lastRow; ++bucket) {
        if (heads_[bucket].Codes == skipCode) continue;
        const int32_t end = heads_[bucket + 1].Begin;
        for (int32_t entry = heads_[bucket].Begin; entry < end; ++entry) visit(entries_[entry]);
      }
    }
  }

  // Does any bucket the box touches hold an ant whose CodeWord is not `code`? Ants
  // with positions that are not finite count as near every box.
  bool AnyOtherCodeNear(double left, double top, double right, double bottom, uint32_t code) const {
    if (!strays_.empty()) return true;
    if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(top) &&
          std::isfinite(bottom))) {
      return !entries_.empty();
    }
    const int firstColumn = BucketColumn(left);
    const int lastColumn = BucketColumn(right);
    const int firstRow = BucketRow(top);
    const int lastRow = BucketRow(bottom);
    // Most boxes lie within the 3 x 3 buckets around their middle one, and most such
    // neighbourhoods hold a single colony: one look then answers.
    if (lastColumn - firstColumn <= 2 && lastRow - firstRow <= 2) {
      const uint32_t near = near_[static_cast<std::size_t>((firstColumn + lastColumn) / 2) * rows_ +
                                  (firstRow + lastRow) / 2];
      if (near == kNoAnt || near == code) return false;
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int base = column * rows_;
      for (int bucket = base + firstRow; bucket <= base + lastRow; ++bucket) {
        const uint32_t codes = heads_[bucket].Codes;
        if (codes != kNoAnt && codes != code) return true;
      }
    }
    return false;
  }

  // Calls visit(ant) for those of the ants at positions [first, last) of AntAt's
  // order that may have an ant of another code within `radius` (world units) of
  // their head, by AnyOtherCodeNear on the box of that half-width. Where the box
  // around any head lies within the 3 x 3 buckets around the head's own, the buckets
  // whose neighbourhood holds one code are passed over whole.
  template <class Visit>
  void ForEachAntNearOtherCodes(double radius, std::size_t first, std::size_t last,
                                Visit&& visit) const {
    const auto test = [&](const BucketAnt& ant) {
      if (AnyOtherCodeNear(ant.HeadX - radius, ant.HeadY - radius, ant.HeadX + radius,
                           ant.HeadY + radius, ant.Code())) {
        visit(ant);
      }
    };
    if (!strays_.empty() || !NeighbourhoodHolds(radius)) {
      for (std::size_t a = first; a < last; ++a) test(AntAt(a));
      return;
    }
    std::size_t bucket = BucketOfEntry(first);
    std::size_t entry = first;
    while (entry < last) {
      const std::size_t end =
          std::min<std::size_t>(static_cast<std::size_t>(heads_[bucket + 1].Begin), last);
      if (near_[bucket] == kMixedCodes) {
        for (; entry < end; ++entry) test(entries_[entry]);
      }
      entry = end;
      ++bucket;
    }
  }

  // How many ants ForEachAnt visits, and the a-th of them in its order: bucket after
  // bucket, then those with positions that are not finite.
  std::size_t AntCount() const { return entries_.size() + strays_.size(); }
  const BucketAnt& AntAt(std::size_t a) const {
    return a < entries_.size() ? entries_[a] : strays_[a - entries_.size()];
  }

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // World units per bucket side.
  double Side() const { return side_; }

 private:
  // The bucket of a world coordinate, clamped to the grid: a head beyond the edge
  // goes into the edge bucket, and a search box clamped alike still reaches it. Only
  // monotony matters here, so a product stands in for the division.
  int BucketColumn(double x) const { return Clamped(x * perSide_, columns_); }
  int BucketRow(double y) const { return Clamped(y * perSide_, rows_); }
  // Floor, clamped to 0..count - 1; on the positive values left after the clamp the
  // conversion's truncation is the floor, without a call to std::floor.
  static int Clamped(double bucket, int count) {
    if (!(bucket > 0.0)) return 0;  // also NaN
    if (bucket >= count - 1) return count - 1;
    return static_cast<int>(bucket);
  }

  // Does a box of half-width `radius` around a head always lie within the 3 x 3
  // buckets around the head's bucket? A little is kept back from the side for the
  // rounding of the products that place the box.
  bool NeighbourhoodHolds(double radius) const {
    return std::isfinite(radius) && radius <= side_ * (1.0 - 1e-9);
  }
  // The bucket that holds entry `entry` (or the first non-empty one after it).
  std::size_t BucketOfEntry(std::size_t entry) const;
  void Count(std::size_t buckets);
  void Summarise(std::size_t buckets);

  double side_ = 1.0;
  double perSide_ = 1.0;  // 1 / side_
  int columns_ = 1;
  int rows_ = 1;
  // Per bucket, where its ants begin in entries_ and what codes they have (kNoAnt,
  // a CodeWord, kMixedCodes), side by side as a search reads them; one more head
  // closes the last bucket.
  struct BucketHead {
    int32_t Begin = 0;
    uint32_t Codes = kNoAnt;
  };
  std::vector<BucketHead> heads_;
  std::vector<BucketAnt> entries_;  // bucket after bucket
  std::vector<BucketAnt> living_;   // the living ants in nest order, during Build
  std::vector<int32_t> bucketOf_;   // the bucket of each of them, during Build
  AntBounds bounds_;
  std::vector<BucketAnt> strays_;  // ants with a position that is not finite
  // Where each ant of the build stands, for the renames. Ant i of nest n has the
  // rank rankOf_[nest.Slot + i] among the living (in nest order), -2 - its rank
  // among the strays, or -1 when it was not bucketed; the living have their places
  // in livingPlace_, and the strays theirs in AntAt's order after the entries.
  struct NestPlaces {
    int32_t Slot = 0;
    int32_t Size = 0;
  };
  std::vector<NestPlaces> nests_;
  std::vector<int32_t> rankOf_;
  std::vector<int32_t> livingPlace_;  // per living ant: its entry
  int32_t PlaceOf(int32_t rank) const;
  void Rename(int32_t rank, uint32_t key);
  // Per bucket, what its 3 x 3 neighbourhood holds: no ant, one code, or mixed codes.
  std::vector<uint32_t> near_;
  std::vector<uint32_t> nearScratch_;
};

// One part's scratch of the fights' enemy search.
struct FightSearch {
  std::vector<uint32_t> Attackers;  // keys of the ants with another colony near
  std::vector<int> BestEnemy;       // per nest: the first enemy within reach, or -1
  std::vector<int> TouchedNests;    // nests with a BestEnemy set for this attacker
  // The blows found: the attacker's key above the victim's, so that sorting them
  // gives attacker order and, for each attacker, nest order.
  std::vector<uint64_t> Blows;
};

// The ants that may take from one source, gathered before the food loop: the keys
// Keys[Begin..End) of one part's list. Part -1: none gathered, search on the spot.
struct PickupList {
  int32_t Part = -1;
  int32_t Begin = 0;
  int32_t End = 0;
};

// The scratch of the indexed phases, kept with the world between ticks. It holds no
// state of the world: each tick rebuilds what it uses.
struct PhaseIndices {
  AntBuckets Buckets;
  // Threads the phases may use, from the tick's hooks; the results never depend on it.
  int Threads = 1;
  std::vector<FightSearch> Searches;  // per part
  std::vector<uint64_t> Blows;        // every part's blows, in order
  std::vector<uint32_t> Candidates;   // ant keys near a food source
  // The pickups gathered ahead, per source slot of the food loop, and the keys of
  // each part.
  std::vector<PickupList> Pickups;
  std::vector<std::vector<uint32_t>> PartKeys;
  // The buckets were built by this tick's fights and renamed by its upkeep since:
  // the pickups search them while the world still has the counts noted here.
  bool BucketsCurrent = false;
  int FightNests = 0;
  long FightAnts = 0;
};

}  // namespace ants
