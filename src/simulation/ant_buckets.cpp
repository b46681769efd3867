#include "simulation/ant_buckets.h"

#include <algorithm>
#include <cmath>

#include "simulation/contact_rules.h"
#include "simulation/worker_pool.h"
#include "simulation/world.h"

namespace ants {

namespace {

// A bucket grid of about this many buckets per living ant at most, and never fewer
// than this many buckets in all: rebuilding costs the buckets plus the ants.
constexpr double kBucketsPerAnt = 2.0;
constexpr double kFewestBuckets = 1024.0;

bool FiniteAnt(const Ant& ant) {
  return std::isfinite(ant.HeadX) && std::isfinite(ant.HeadY) && std::isfinite(ant.TailX) &&
         std::isfinite(ant.TailY);
}

// Written in place: a record assembled on the stack from its 8-, 2-, 1- and 4-byte
// fields and copied at once as whole words waits for each small store to land.
void AppendRecord(std::vector<BucketAnt>& records, const Nest& nest, int n, int i) {
  const Ant& ant = nest.Ants[i];
  BucketAnt& record = records.emplace_back();
  record.HeadX = ant.HeadX;
  record.HeadY = ant.HeadY;
  record.Code = nest.OdorCode;
  record.Key = AntKey(n, i);
}

// The neighbourhood summaries: no ant, all ants of one code, or mixed codes.
constexpr uint32_t kNoAnt = 0xFFFFFFFFu;
constexpr uint32_t kMixedCodes = 0xFFFFFFFEu;

uint32_t CodeSummary(OdorCodeValue code) {
  return static_cast<uint32_t>(code.Bits()) | (static_cast<uint32_t>(code.Length()) << 16);
}

uint32_t Combined(uint32_t a, uint32_t b) {
  if (a == kNoAnt) return b;
  if (b == kNoAnt || a == b) return a;
  return kMixedCodes;
}

// The living ants of nest n appended to `living` (finite positions) or `strays`,
// their largest sizes and squared bodies taken into `bounds`. Sizes and squares that
// are NaN never become the largest, as std::max keeps its first argument then.
void GatherNest(const World& world, int n, std::vector<BucketAnt>& living,
                std::vector<BucketAnt>& strays, AntBuckets::PartBounds& bounds) {
  const Nest& nest = world.Nests[n];
  for (int i = 0; i < nest.AntCount; ++i) {
    const Ant& ant = nest.Ants[i];
    if (!(ant.Vitality > 0.0)) continue;
    const double bodyX = ant.HeadX - ant.TailX;
    const double bodyY = ant.HeadY - ant.TailY;
    const double square = bodyX * bodyX + bodyY * bodyY;
    if (!std::isfinite(ant.Size) || !std::isfinite(square)) bounds.Unbounded = true;
    double& largest = i == 0 ? bounds.LargestQueen : bounds.LargestWorker;
    largest = std::max(largest, ant.Size);
    bounds.LongestSquare = std::max(bounds.LongestSquare, square);
    AppendRecord(FiniteAnt(ant) ? living : strays, nest, n, i);
  }
}

// Below this many ants per thread, another thread costs more than it saves.
constexpr long kAntsPerPart = 4096;

}  // namespace

void AntBuckets::Build(const World& world, double (*reachOf)(const World&, const AntBounds&),
                       int threads) {
  const int gridX = std::max(1, world.Grid.Width());
  const int gridY = std::max(1, world.Grid.Height());
  const double cellSize = world.CellSize > 0.0 ? world.CellSize : 1.0;

  // The one pass over the ants: the living ones in nest order, and their bounds,
  // in parts of whole nests when there are threads for it; the first writes straight
  // into the lists and the others are appended in nest order after it.
  long total = 0;
  for (int n = 0; n < world.NestCount; ++n) total += world.Nests[n].AntCount;
  const int parts =
      total >= kAntsPerPart ? static_cast<int>(std::min<long>(threads, total / kAntsPerPart)) : 1;
  if (static_cast<int>(parts_.size()) < parts) parts_.resize(static_cast<std::size_t>(parts));
  RunParts(parts, [&](int part) {
    GatherPart& gather = parts_[static_cast<std::size_t>(part)];
    std::vector<BucketAnt>& living = part == 0 ? living_ : gather.Living;
    std::vector<BucketAnt>& strays = part == 0 ? strays_ : gather.Strays;
    living.clear();
    strays.clear();
    gather.Bounds = PartBounds{};
    const PartRange nests = RangeOfPart(world.NestCount, parts, part);
    for (int n = nests.Begin; n < nests.End; ++n)
      GatherNest(world, n, living, strays, gather.Bounds);
  });
  PartBounds all = parts_[0].Bounds;
  for (int part = 1; part < parts; ++part) {
    const GatherPart& gather = parts_[static_cast<std::size_t>(part)];
    living_.insert(living_.end(), gather.Living.begin(), gather.Living.end());
    strays_.insert(strays_.end(), gather.Strays.begin(), gather.Strays.end());
    // The largest of the parts' largest is the largest of all: max is exact.
    all.LargestQueen = std::max(all.LargestQueen, gather.Bounds.LargestQueen);
    all.LargestWorker = std::max(all.LargestWorker, gather.Bounds.LargestWorker);
    all.LongestSquare = std::max(all.LongestSquare, gather.Bounds.LongestSquare);
    all.Unbounded = all.Unbounded || gather.Bounds.Unbounded;
  }
  // A correctly rounded division by a positive constant and a square root never
  // reverse an order, so the largest reach term is the term of the largest size and
  // the longest body the root of the largest square: one division and one root per
  // build instead of one per ant. NaN and infinity pass through both unchanged.
  bounds_ = AntBounds{};
  bounds_.Unbounded = all.Unbounded;
  bounds_.ReachTerm =
      std::max(FightReachTerm(all.LargestQueen, 0), FightReachTerm(all.LargestWorker, 1));
  bounds_.Body = std::sqrt(all.LongestSquare);
  const double reach = reachOf(world, bounds_);

  // Whole cells per bucket side: enough for the reach, and enough to keep the bucket
  // count in proportion to the ants.
  double cellsPerSide = 1.0;
  if (std::isfinite(reach) && reach > cellSize) cellsPerSide = std::ceil(reach / cellSize);
  const double wanted =
      std::max(kFewestBuckets, kBucketsPerAnt * static_cast<double>(living_.size()));
  const double cells = static_cast<double>(gridX) * gridY;
  if (cells / (cellsPerSide * cellsPerSide) > wanted) {
    cellsPerSide = std::max(cellsPerSide, std::ceil(std::sqrt(cells / wanted)));
  }
  cellsPerSide = std::min(cellsPerSide, static_cast<double>(std::max(gridX, gridY)));
  side_ = cellsPerSide * cellSize;
  perSide_ = 1.0 / side_;
  columns_ = static_cast<int>(std::ceil(gridX / cellsPerSide));
  rows_ = static_cast<int>(std::ceil(gridY / cellsPerSide));

  // Count, then place: a counting sort that keeps nest order and index order.
  const std::size_t buckets = static_cast<std::size_t>(columns_) * rows_;
  start_.assign(buckets + 1, 0);
  bucketOf_.resize(living_.size());
  entries_.resize(living_.size());
  if (parts > 1) {
    PlaceInParts(parts, buckets);
  } else {
    for (std::size_t a = 0; a < living_.size(); ++a) {
      const int32_t bucket = BucketColumn(living_[a].HeadX) * rows_ + BucketRow(living_[a].HeadY);
      bucketOf_[a] = bucket;
      ++start_[static_cast<std::size_t>(bucket) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    // start_ serves as the fill cursor and is shifted back afterwards.
    for (std::size_t a = 0; a < living_.size(); ++a) {
      entries_[static_cast<std::size_t>(start_[bucketOf_[a]]++)] = living_[a];
    }
    for (std::size_t b = buckets; b > 0; --b) start_[b] = start_[b - 1];
    start_[0] = 0;
  }

  codes_.resize(buckets);
  mixed_.resize(buckets);
  for (std::size_t b = 0; b < buckets; ++b) {
    const int32_t begin = start_[b];
    const int32_t end = start_[b + 1];
    codes_[b] = begin < end ? entries_[begin].Code : OdorCodeValue();
    uint8_t mixed = 0;
    for (int32_t entry = begin + 1; entry < end && mixed == 0; ++entry) {
      mixed = entries_[entry].Code == codes_[b] ? 0 : 1;
    }
    mixed_[b] = mixed;
  }

  // What each bucket's neighbourhood of 3 x 3 buckets (clamped at the edges) holds,
  // by rows and then by columns.
  const int columns = columns_;
  const int rows = rows_;
  std::vector<uint32_t>& across = nearScratch_;
  across.resize(buckets);
  near_.resize(buckets);
  for (std::size_t b = 0; b < buckets; ++b) {
    near_[b] = start_[b] == start_[b + 1] ? kNoAnt
               : mixed_[b] != 0           ? kMixedCodes
                                          : CodeSummary(codes_[b]);
  }
  for (int column = 0; column < columns; ++column) {
    const std::size_t base = static_cast<std::size_t>(column) * rows;
    for (int row = 0; row < rows; ++row) {
      uint32_t summary = near_[base + row];
      if (row > 0) summary = Combined(summary, near_[base + row - 1]);
      if (row + 1 < rows) summary = Combined(summary, near_[base + row + 1]);
      across[base + row] = summary;
    }
  }
  for (int column = 0; column < columns; ++column) {
    const std::size_t base = static_cast<std::size_t>(column) * rows;
    for (int row = 0; row < rows; ++row) {
      uint32_t summary = across[base + row];
      if (column > 0) summary = Combined(summary, across[base - rows + row]);
      if (column + 1 < columns) summary = Combined(summary, across[base + rows + row]);
      near_[base + row] = summary;
    }
  }
}

// The counting sort in parts: each part counts its share of the living ants per
// bucket, the offsets give every part its place within each bucket after the parts
// before it (so a bucket keeps nest and index order), and each part places its ants.
void AntBuckets::PlaceInParts(int parts, std::size_t buckets) {
  const int count = static_cast<int>(living_.size());
  RunParts(parts, [&](int part) {
    std::vector<int32_t>& cursor = parts_[static_cast<std::size_t>(part)].Cursor;
    cursor.assign(buckets, 0);
    const PartRange range = RangeOfPart(count, parts, part);
    for (int a = range.Begin; a < range.End; ++a) {
      const BucketAnt& ant = living_[static_cast<std::size_t>(a)];
      const int32_t bucket = BucketColumn(ant.HeadX) * rows_ + BucketRow(ant.HeadY);
      bucketOf_[static_cast<std::size_t>(a)] = bucket;
      ++cursor[static_cast<std::size_t>(bucket)];
    }
  });
  int32_t placed = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    start_[b] = placed;
    for (int part = 0; part < parts; ++part) {
      int32_t& cursor = parts_[static_cast<std::size_t>(part)].Cursor[b];
      const int32_t ants = cursor;
      cursor = placed;
      placed += ants;
    }
  }
  start_[buckets] = placed;
  RunParts(parts, [&](int part) {
    std::vector<int32_t>& cursor = parts_[static_cast<std::size_t>(part)].Cursor;
    const PartRange range = RangeOfPart(count, parts, part);
    for (int a = range.Begin; a < range.End; ++a) {
      const std::size_t bucket = static_cast<std::size_t>(bucketOf_[static_cast<std::size_t>(a)]);
      entries_[static_cast<std::size_t>(cursor[bucket]++)] = living_[static_cast<std::size_t>(a)];
    }
  });
}

bool AntBuckets::UniformNear(int column, int row, const OdorCodeValue& code) const {
  const uint32_t summary = near_[static_cast<std::size_t>(column) * rows_ + row];
  return summary == kNoAnt || summary == CodeSummary(code);
}

}  // namespace ants
