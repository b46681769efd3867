#pragma once
// Living ants bucketed by the cell of their head, so that the fights and the food
// pickups look only at the ants near a point instead of at every ant of the world.
// Built afresh at the start of each of those phases, when no ant moves; the buffers
// keep their capacity from tick to tick, so rebuilding does not allocate once warm.
//
// A bucket is a square of whole cells: one cell normally, more when a search reaches
// further than a cell (long ants on small cells) or when the grid has far more cells
// than ants (so that rebuilding stays in proportion to the ants). Within a bucket the
// ants keep nest order and index order.

#include <cmath>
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

// What a search reads of a bucketed ant, kept together and small so that a search
// walks one compact array instead of reaching into every nest.
struct BucketAnt {
  double HeadX = 0.0;
  double HeadY = 0.0;
  OdorCodeValue Code;  // its nest's code
  uint32_t Key = 0;    // AntKey(nest, index)
};

// What Build measures of the living ants on its way.
struct AntBounds {
  double ReachTerm = 0.0;  // the largest FightReachTerm
  double Body = 0.0;       // the longest body, world units
  bool Unbounded = false;  // some size or body is not finite
};

class AntBuckets {
 public:
  // What one part of the pass over the ants measures: the largest sizes of queens and
  // of workers, the largest squared body, and whether any of them is not finite.
  struct PartBounds {
    double LargestQueen = 0.0;
    double LargestWorker = 0.0;
    double LongestSquare = 0.0;
    bool Unbounded = false;
  };

  // Buckets every living ant (Vitality > 0) by its head. `reachOf` gives, from the
  // bounds of the living ants, the farthest (world units) that a search will look
  // from its point: buckets are at least that wide, so a search touches at most
  // three buckets along each axis. One pass reads the ants.
  // With `threads` above 1 the pass over the ants runs in parts on that many
  // threads; the buckets come out the same.
  void Build(const World& world, double (*reachOf)(const World&, const AntBounds&),
             int threads = 1);
  const AntBounds& Bounds() const { return bounds_; }

  // Calls visit(ant) (a BucketAnt) for every bucketed ant whose head may lie in the box
  // [left, right] x [top, bottom] (world units): all ants of every bucket the box
  // touches, in no particular order across buckets. Ants whose positions are not
  // finite are visited by every search. A box that is not finite visits every ant.
  template <class Visit>
  void ForEachNear(double left, double top, double right, double bottom, Visit&& visit) const {
    ForEachNear(left, top, right, bottom, nullptr, visit);
  }

  // The same, leaving out the buckets that hold only ants whose code is `*skipCode`
  // (when not null): a search for enemies passes over the heart of its own colony.
  // Ants of that code in other buckets are still visited.
  template <class Visit>
  void ForEachNear(double left, double top, double right, double bottom,
                   const OdorCodeValue* skipCode, Visit&& visit) const {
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
        if (skipCode != nullptr && !mixed_[bucket] && codes_[bucket] == *skipCode) continue;
        const int32_t end = start_[bucket + 1];
        for (int32_t entry = start_[bucket]; entry < end; ++entry) visit(entries_[entry]);
      }
    }
  }

  // Does any bucket the box touches hold an ant whose code is not `code`? Ants with
  // positions that are not finite count as near every box.
  bool AnyOtherCodeNear(double left, double top, double right, double bottom,
                        const OdorCodeValue& code) const {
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
    if (lastColumn - firstColumn <= 2 && lastRow - firstRow <= 2 &&
        UniformNear((firstColumn + lastColumn) / 2, (firstRow + lastRow) / 2, code)) {
      return false;
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const int base = column * rows_;
      for (int bucket = base + firstRow; bucket <= base + lastRow; ++bucket) {
        if (start_[bucket + 1] == start_[bucket]) continue;  // empty
        if (mixed_[bucket] || !(codes_[bucket] == code)) return true;
      }
    }
    return false;
  }

  // Every bucketed ant, bucket after bucket, then those with positions that are not
  // finite.
  template <class Visit>
  void ForEachAnt(Visit&& visit) const {
    for (const BucketAnt& ant : entries_) visit(ant);
    for (const BucketAnt& ant : strays_) visit(ant);
  }

  // How many ants ForEachAnt visits, and the a-th of them in its order.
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
  // Does the 3 x 3 neighbourhood of a bucket hold no ant, or ants of `code` alone?
  bool UniformNear(int column, int row, const OdorCodeValue& code) const;

  static int Clamped(double bucket, int count) {
    if (!(bucket > 0.0)) return 0;  // also NaN
    if (bucket >= count - 1) return count - 1;
    return static_cast<int>(bucket);
  }

  double side_ = 1.0;
  double perSide_ = 1.0;  // 1 / side_
  int columns_ = 1;
  int rows_ = 1;
  std::vector<int32_t> start_;      // columns_ * rows_ + 1 offsets into entries_
  std::vector<BucketAnt> entries_;  // bucket after bucket
  std::vector<BucketAnt> living_;   // the living ants in nest order, during Build
  std::vector<int32_t> bucketOf_;   // the bucket of each of them, during Build
  AntBounds bounds_;
  std::vector<BucketAnt> strays_;  // ants with a position that is not finite
  // The pass over the ants in parts: what each part found beyond the first.
  struct GatherPart {
    std::vector<BucketAnt> Living;
    std::vector<BucketAnt> Strays;
    PartBounds Bounds;
    std::vector<int32_t> Cursor;  // per bucket: the part's count, then its next place
  };
  void PlaceInParts(int parts, std::size_t buckets);
  std::vector<GatherPart> parts_;
  std::vector<OdorCodeValue> codes_;  // per bucket: the code of its first ant
  std::vector<uint8_t> mixed_;        // per bucket: 1 when its ants' codes differ
  // Per bucket, what its 3 x 3 neighbourhood holds: no ant, one code, or mixed codes.
  std::vector<uint32_t> near_;
  std::vector<uint32_t> nearScratch_;
};

// The scratch of the indexed phases, kept with the world between ticks. It holds no
// state of the world: each phase rebuilds what it uses.
struct PhaseIndices {
  AntBuckets Buckets;
  std::vector<int> BestEnemy;        // per nest: the first enemy within reach, or -1
  std::vector<int> TouchedNests;     // nests with a BestEnemy set for this attacker
  std::vector<uint32_t> Candidates;  // ant keys near a food source, or attackers
  // The counts the fights' buckets were built at (-1: none since the last use); the
  // pickups reuse those buckets while the counts still hold.
  // Threads the phases may use, from the tick's hooks; the results never depend on it.
  int Threads = 1;
  std::vector<std::vector<uint32_t>> PartCandidates;  // parts 1.. of a split search
  int FightNests = -1;
  long FightAnts = -1;
};

}  // namespace ants
