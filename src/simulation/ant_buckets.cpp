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

uint32_t Combined(uint32_t a, uint32_t b) {
  if (a == AntBuckets::kNoAnt) return b;
  if (b == AntBuckets::kNoAnt || a == b) return a;
  return AntBuckets::kMixedCodes;
}

// The living ants of nest n appended to `living` (finite positions) or `strays`,
// their largest sizes and squared bodies taken into `bounds`, and each ant's rank
// among them (or -1) written into `ranks`. Sizes and squares that are NaN never
// become the largest, as std::max keeps its first argument then.
void GatherNest(const World& world, int n, std::vector<BucketAnt>& living,
                std::vector<BucketAnt>& strays, AntBuckets::GatherBounds& bounds, int32_t* ranks) {
  const Nest& nest = world.Nests[n];
  const uint32_t code = CodeWord(nest.OdorCode);
  for (int i = 0; i < nest.AntCount; ++i) {
    const Ant& ant = nest.Ants[i];
    if (!(ant.Vitality > 0.0)) {
      ranks[i] = -1;
      continue;
    }
    const double bodyX = ant.HeadX - ant.TailX;
    const double bodyY = ant.HeadY - ant.TailY;
    const double square = bodyX * bodyX + bodyY * bodyY;
    if (!std::isfinite(ant.Size) || !std::isfinite(square)) bounds.Unbounded = true;
    double& largest = i == 0 ? bounds.LargestQueen : bounds.LargestWorker;
    largest = std::max(largest, ant.Size);
    bounds.LongestSquare = std::max(bounds.LongestSquare, square);
    const BucketAnt record{ant.HeadX, ant.HeadY, BucketAnt::TagOf(code, AntKey(n, i))};
    if (FiniteAnt(ant)) {
      ranks[i] = static_cast<int32_t>(living.size());
      living.push_back(record);
    } else {
      ranks[i] = -2 - static_cast<int32_t>(strays.size());
      strays.push_back(record);
    }
  }
}

}  // namespace

void AntBuckets::Build(const World& world, double (*reachOf)(const World&, const AntBounds&)) {
  const int gridX = std::max(1, world.Grid.Width());
  const int gridY = std::max(1, world.Grid.Height());
  const double cellSize = world.CellSize > 0.0 ? world.CellSize : 1.0;

  const int nests = std::max(0, static_cast<int>(world.NestCount));
  nests_.resize(static_cast<std::size_t>(nests));
  int32_t total = 0;
  for (int n = 0; n < nests; ++n) {
    NestPlaces& places = nests_[static_cast<std::size_t>(n)];
    places.Slot = total;
    places.Size = std::max(0, static_cast<int>(world.Nests[n].AntCount));
    total += places.Size;
  }
  rankOf_.resize(static_cast<std::size_t>(total));

  // The one pass over the ants: the living ones in nest order, and their bounds.
  living_.clear();
  strays_.clear();
  GatherBounds all;
  for (int n = 0; n < nests; ++n) {
    GatherNest(world, n, living_, strays_, all,
               rankOf_.data() + nests_[static_cast<std::size_t>(n)].Slot);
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

  const std::size_t buckets = static_cast<std::size_t>(columns_) * rows_;
  heads_.assign(buckets + 1, BucketHead{});
  bucketOf_.resize(living_.size());
  livingPlace_.resize(living_.size());
  entries_.resize(living_.size());
  Count(buckets);
  Summarise(buckets);
}

// Count, then place: a counting sort. The counting pass also sums up each bucket's
// codes, beside its count.
void AntBuckets::Count(std::size_t buckets) {
  const std::size_t living = living_.size();
  for (std::size_t a = 0; a < living; ++a) {
    const BucketAnt& ant = living_[a];
    const int32_t bucket = BucketColumn(ant.HeadX) * rows_ + BucketRow(ant.HeadY);
    bucketOf_[a] = bucket;
    BucketHead* head = heads_.data() + bucket;
    head->Codes = Combined(head->Codes, ant.Code());
    ++head[1].Begin;
  }
  for (std::size_t b = 0; b < buckets; ++b) heads_[b + 1].Begin += heads_[b].Begin;
  // The heads serve as the fill cursor and are shifted back afterwards.
  for (std::size_t a = 0; a < living; ++a) {
    const int32_t place = heads_[static_cast<std::size_t>(bucketOf_[a])].Begin++;
    entries_[static_cast<std::size_t>(place)] = living_[a];
    livingPlace_[a] = place;
  }
  for (std::size_t b = buckets; b > 0; --b) heads_[b].Begin = heads_[b - 1].Begin;
  heads_[0].Begin = 0;
}

// What each bucket's neighbourhood of 3 x 3 buckets (clamped at the edges) holds,
// by rows and then by columns.
void AntBuckets::Summarise(std::size_t buckets) {
  const int columns = columns_;
  const int rows = rows_;
  std::vector<uint32_t>& across = nearScratch_;
  across.resize(buckets);
  near_.resize(buckets);
  for (int column = 0; column < columns; ++column) {
    const std::size_t base = static_cast<std::size_t>(column) * rows;
    for (int row = 0; row < rows; ++row) {
      uint32_t summary = heads_[base + row].Codes;
      if (row > 0) summary = Combined(summary, heads_[base + row - 1].Codes);
      if (row + 1 < rows) summary = Combined(summary, heads_[base + row + 1].Codes);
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

std::size_t AntBuckets::BucketOfEntry(std::size_t entry) const {
  // The first bucket whose end lies beyond the entry.
  const auto end =
      std::upper_bound(heads_.begin() + 1, heads_.end(), static_cast<int32_t>(entry),
                       [](int32_t value, const BucketHead& head) { return value < head.Begin; });
  return static_cast<std::size_t>(end - (heads_.begin() + 1));
}

int32_t AntBuckets::PlaceOf(int32_t rank) const {
  if (rank >= 0) return livingPlace_[static_cast<std::size_t>(rank)];
  if (rank == -1) return -1;
  return static_cast<int32_t>(entries_.size()) + (-2 - rank);
}

void AntBuckets::Rename(int32_t rank, uint32_t key) {
  const int32_t place = PlaceOf(rank);
  if (place < 0) return;
  BucketAnt& record = static_cast<std::size_t>(place) < entries_.size()
                          ? entries_[static_cast<std::size_t>(place)]
                          : strays_[static_cast<std::size_t>(place) - entries_.size()];
  record.Tag = BucketAnt::TagOf(record.Code(), key);
}

void AntBuckets::AntMoved(int nest, int from, int to) {
  if (nest < 0 || nest >= static_cast<int>(nests_.size())) return;
  const NestPlaces& places = nests_[static_cast<std::size_t>(nest)];
  if (from < 0 || from >= places.Size || to < 0 || to >= places.Size || from == to) return;
  int32_t* ranks = rankOf_.data() + places.Slot;
  ranks[to] = ranks[from];
  ranks[from] = -1;
  Rename(ranks[to], AntKey(nest, to));
}

bool AntBuckets::Holds(int nest, int ant) const {
  if (nest < 0 || nest >= static_cast<int>(nests_.size())) return false;
  const NestPlaces& places = nests_[static_cast<std::size_t>(nest)];
  return ant >= 0 && ant < places.Size &&
         rankOf_[static_cast<std::size_t>(places.Slot + ant)] != -1;
}

bool AntBuckets::HoldsAnyOf(int nest) const {
  if (nest < 0 || nest >= static_cast<int>(nests_.size())) return false;
  for (int ant = 0; ant < nests_[static_cast<std::size_t>(nest)].Size; ++ant) {
    if (Holds(nest, ant)) return true;
  }
  return false;
}

void AntBuckets::NestMoved(int from, int to) {
  const int nests = static_cast<int>(nests_.size());
  if (from < 0 || from >= nests || to < 0 || to >= nests || from == to) return;
  NestPlaces& places = nests_[static_cast<std::size_t>(to)];
  places = nests_[static_cast<std::size_t>(from)];
  nests_[static_cast<std::size_t>(from)].Size = 0;
  const int32_t* ranks = rankOf_.data() + places.Slot;
  for (int32_t i = 0; i < places.Size; ++i) Rename(ranks[i], AntKey(to, i));
}

}  // namespace ants
