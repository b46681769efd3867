#include "simulation/food_phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "simulation/ant_cells.h"
#include "simulation/food_sources.h"
#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

// -1 below one half, +1 otherwise.
double SideOf(double draw) {
  return draw < 0.5 ? -1.0 : 1.0;
}

// The living ants by the cell of their head, built once per food phase: ants do not
// move, die or change nest during the phase, so each source needs to look only at
// the ants whose heads lie in the cells its disc can reach, instead of every ant of
// every nest. With tens of thousands of ants and hundreds of sources the full scan
// alone took longer than the 75 ms between ticks. The storage is kept from tick to
// tick, so a tick allocates only while the world grows.
class HeadIndex {
 public:
  // Each ant is a key nest * 32768 + index: sorting keys gives the scan order of the
  // nests and their ants.
  static int32_t Key(int nest, int ant) { return nest * 32768 + ant; }
  static int NestOf(int32_t key) { return key / 32768; }
  static int AntOf(int32_t key) { return key % 32768; }

  void Build(const World& world) {
    width_ = world.Grid.Width();
    height_ = world.Grid.Height();
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    starts_.assign(cells + 1, 0);
    int living = 0;
    for (int k = 0; k < world.NestCount; ++k) {
      const Nest& nest = world.Nests[k];
      for (int i = 0; i < nest.AntCount; ++i) {
        if (!(nest.Ants[i].Vitality > 0.0)) continue;
        ++starts_[Slot(world, nest.Ants[i]) + 1];
        ++living;
      }
    }
    for (std::size_t cell = 0; cell < cells; ++cell) starts_[cell + 1] += starts_[cell];
    keys_.resize(static_cast<std::size_t>(living));
    fill_.assign(starts_.begin(), starts_.end() - 1);
    for (int k = 0; k < world.NestCount; ++k) {
      const Nest& nest = world.Nests[k];
      for (int i = 0; i < nest.AntCount; ++i) {
        if (!(nest.Ants[i].Vitality > 0.0)) continue;
        keys_[static_cast<std::size_t>(fill_[Slot(world, nest.Ants[i])]++)] = Key(k, i);
      }
    }
  }

  // The ants whose heads lie within `reach` cells of (column, row), in scan order.
  const std::vector<int32_t>& Near(int column, int row, int reach) {
    near_.clear();
    const int firstColumn = std::max(1, column - reach);
    const int lastColumn = std::min(width_, column + reach);
    const int firstRow = std::max(1, row - reach);
    const int lastRow = std::min(height_, row + reach);
    for (int x = firstColumn; x <= lastColumn; ++x) {
      for (int y = firstRow; y <= lastRow; ++y) {
        const std::size_t slot = SlotOf(x, y);
        near_.insert(near_.end(), keys_.begin() + starts_[slot], keys_.begin() + starts_[slot + 1]);
      }
    }
    std::sort(near_.begin(), near_.end());
    return near_;
  }

 private:
  std::size_t SlotOf(int column, int row) const {
    return static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(height_) +
           static_cast<std::size_t>(row - 1);
  }
  // A head beyond the world's edge is filed under the nearest interior cell, which
  // only brings it nearer the sources it is tested against.
  std::size_t Slot(const World& world, const Ant& ant) const {
    const CellNumber cell = NearestInteriorCell(world, ant.HeadX, ant.HeadY);
    return SlotOf(cell.Column, cell.Row);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<int32_t> starts_;  // per cell, where its keys begin; one more at the end
  std::vector<int32_t> fill_;
  std::vector<int32_t> keys_;
  std::vector<int32_t> near_;
};

// Every living ant whose head lies within the source's disc takes a bite while its
// load is below one bite; the disc shrinks as they take from it. Ants are tried in
// the order of their nests and indices.
void Pickup(World& world, HeadIndex& heads, int food) {
  FoodSource& source = world.Foods[food];
  TerrainCell& cell = world.Grid(source.CellX, source.CellY);
  const double centreX = CellCentre(world, source.CellX);
  const double centreY = CellCentre(world, source.CellY);
  // The disc's radius in world units, and the cells around the source's that hold
  // every head within it, with half a cell to spare against rounding.
  const double worldRadius = std::sqrt(source.Amount / kPi) / Min(world.RefZoomX, world.RefZoomY);
  const double reachCells = std::floor(worldRadius / world.CellSize) + 1.0;
  const int reach = reachCells > 32767.0 ? 32767 : static_cast<int>(reachCells);
  for (const int32_t key : heads.Near(source.CellX, source.CellY, reach)) {
    Nest& nest = world.Nests[HeadIndex::NestOf(key)];
    Ant& ant = nest.Ants[HeadIndex::AntOf(key)];
    const double radius = std::sqrt(source.Amount / kPi);
    const double offsetX = centreX * world.RefZoomX - world.RefZoomX * ant.HeadX;
    const double offsetY = centreY * world.RefZoomY - world.RefZoomY * ant.HeadY;
    const double distance = std::sqrt(offsetX * offsetX + offsetY * offsetY);
    if (distance <= radius && ant.Load < nest.Bite) {
      if (source.Amount > nest.Bite) {
        ant.Load += nest.Bite;
        source.Amount -= nest.Bite;
      } else {
        ant.Load += source.Amount;
        source.Amount = 0.0;
      }
      cell.Food = source.Amount;
    }
  }
}

// A full source tries to sow one heap into a free neighbouring interior cell.
void TrySeed(World& world, RandomSource& random, int food) {
  const double r1 = random.Next();
  const double r2 = random.Next();
  const int column = world.Foods[food].CellX + static_cast<int>(SideOf(r1) * std::floor(2.0 * r2));
  const double r3 = random.Next();
  const double r4 = random.Next();
  const int row = world.Foods[food].CellY + static_cast<int>(SideOf(r3) * std::floor(2.0 * r4));

  const FoodSource& source = world.Foods[food];
  if (!world.Grid.IsInterior(column, row)) return;
  const TerrainCell& cell = world.Grid(column, row);
  if (cell.Food != 0.0 || cell.AntCount != 0 || source.Seeds <= 0) return;
  if (column == source.CellX && row == source.CellY) return;
  // The food count is a 16-bit counter: a source that would pass 32767 does not
  // take root.
  if (world.FoodCount >= kCounterMax) return;

  const int16_t seeds = RoundToInt16(std::floor(8.0 * random.Next()) + 1.0);
  AppendFoodSource(world, column, row, seeds, world.SeedAmount);
  FoodSource& sower = world.Foods[food];  // the list may have moved
  sower.Seeds = static_cast<int16_t>(sower.Seeds - 1);
}

}  // namespace

void FoodPhase(World& world, RandomSource& random, HoldActions* hold) {
  const double maxFood = MaxFood(world);
  // One index per thread, kept between ticks for its storage.
  thread_local HeadIndex heads;
  if (world.Running && world.FoodCount > 0) heads.Build(world);
  int food = 0;
  while (food <= world.FoodCount - 1) {
    if (world.Tool == 1 && world.MouseHeld && hold != nullptr) hold->FoodBrush(world, food);
    if (food > world.FoodCount - 1) break;  // the brush may have taken sources away
    const int column = world.Foods[food].CellX;
    const int row = world.Foods[food].CellY;
    const bool frozen = IsBrickCell(world, column, row);  // a brick freezes its source

    if (world.Running && !frozen) Pickup(world, heads, food);
    TerrainCell& cell = world.Grid(column, row);
    world.Foods[food].Amount = cell.Food;  // the cell's value wins
    if (world.Foods[food].Amount == 0.0) {
      cell.Food = 0.0;
      RemoveFoodSource(world, food);
      continue;  // the moved source is processed in this slot
    }

    if (world.Running && !frozen) {
      FoodSource& source = world.Foods[food];
      source.Amount += maxFood / 5000.0;
      if (source.Amount >= maxFood) {
        source.Amount = maxFood;
        TrySeed(world, random, food);
      }
    }

    const double amount = world.Foods[food].Amount;
    cell.Food = amount;
    const double trace =
        std::floor(static_cast<double>(world.Settings.FoodTraceStrength) * cell.Food / maxFood);
    if (amount > 0.0 && trace > std::fabs(cell.Odor)) cell.Odor = trace;
    ++food;
  }
}

}  // namespace ants
