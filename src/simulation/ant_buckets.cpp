#include "simulation/ant_buckets.h"

#include <algorithm>
#include <cmath>

#include "simulation/contact_rules.h"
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

}  // namespace

void AntBuckets::Build(const World& world, double (*reachOf)(const World&, const AntBounds&)) {
  const int gridX = std::max(1, world.Grid.Width());
  const int gridY = std::max(1, world.Grid.Height());
  const double cellSize = world.CellSize > 0.0 ? world.CellSize : 1.0;

  // The one pass over the ants: the living ones in nest order, and their bounds.
  living_.clear();
  strays_.clear();
  bounds_ = AntBounds{};
  // A correctly rounded division by a positive constant and a square root never
  // reverse an order, so the largest reach term is the term of the largest size and
  // the longest body the root of the largest square: one division and one root per
  // build instead of one per ant. NaN and infinity pass through both unchanged.
  double largestQueen = 0.0;
  double largestWorker = 0.0;
  double longestSquare = 0.0;
  for (int n = 0; n < world.NestCount; ++n) {
    const Nest& nest = world.Nests[n];
    for (int i = 0; i < nest.AntCount; ++i) {
      const Ant& ant = nest.Ants[i];
      if (!(ant.Vitality > 0.0)) continue;
      const double bodyX = ant.HeadX - ant.TailX;
      const double bodyY = ant.HeadY - ant.TailY;
      const double square = bodyX * bodyX + bodyY * bodyY;
      if (!std::isfinite(ant.Size) || !std::isfinite(square)) bounds_.Unbounded = true;
      double& largest = i == 0 ? largestQueen : largestWorker;
      largest = std::max(largest, ant.Size);
      longestSquare = std::max(longestSquare, square);
      AppendRecord(FiniteAnt(ant) ? living_ : strays_, nest, n, i);
    }
  }
  bounds_.ReachTerm = std::max(FightReachTerm(largestQueen, 0), FightReachTerm(largestWorker, 1));
  bounds_.Body = std::sqrt(longestSquare);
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
  for (std::size_t a = 0; a < living_.size(); ++a) {
    const int32_t bucket = BucketColumn(living_[a].HeadX) * rows_ + BucketRow(living_[a].HeadY);
    bucketOf_[a] = bucket;
    ++start_[static_cast<std::size_t>(bucket) + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
  entries_.resize(living_.size());
  // start_ serves as the fill cursor and is shifted back afterwards.
  for (std::size_t a = 0; a < living_.size(); ++a) {
    entries_[static_cast<std::size_t>(start_[bucketOf_[a]]++)] = living_[a];
  }
  for (std::size_t b = buckets; b > 0; --b) start_[b] = start_[b - 1];
  start_[0] = 0;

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

bool AntBuckets::UniformNear(int column, int row, const OdorCodeValue& code) const {
  const uint32_t summary = near_[static_cast<std::size_t>(column) * rows_ + row];
  return summary == kNoAnt || summary == CodeSummary(code);
}

}  // namespace ants
