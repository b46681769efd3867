#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/food_phase.h"
#include "simulation/food_sources.h"
#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "support/small_world.h"

namespace ants {
namespace {

// The pickup as the rules state it: for each source in list order, every living ant
// of every nest in nest and index order, against the disc's current radius.
void ScanEveryAnt(World& world) {
  for (int food = 0; food < world.FoodCount; ++food) {
    FoodSource& source = world.Foods[food];
    const double centreX = (source.CellX - 0.5) * world.CellSize;
    const double centreY = (source.CellY - 0.5) * world.CellSize;
    for (Nest& nest : world.Nests) {
      for (int i = 0; i < nest.AntCount; ++i) {
        Ant& ant = nest.Ants[i];
        if (!(ant.Vitality > 0.0)) continue;
        const double radius = std::sqrt(source.Amount / kPi);
        const double dx = centreX * world.RefZoomX - world.RefZoomX * ant.HeadX;
        const double dy = centreY * world.RefZoomY - world.RefZoomY * ant.HeadY;
        if (std::sqrt(dx * dx + dy * dy) <= radius && ant.Load < nest.Bite) {
          const double taken = source.Amount > nest.Bite ? nest.Bite : source.Amount;
          ant.Load += taken;
          source.Amount -= taken;
        }
      }
    }
  }
}

// The food phase looks only at the ants near each source; with ants on cell edges,
// on disc edges, beyond the world and around sources larger than a cell, it must give
// every ant exactly the load the scan of every ant gives.
TEST(FoodPickup, GivesTheLoadsOfAScanOfEveryAntInNestOrder) {
  for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
    World world = testing::EmptyWorld(6, 5);
    world.Running = true;
    SeededRandomSource random(seed);
    const double cell = world.CellSize;
    const double maxFood = MaxFood(world);
    for (const char* code : {"1010101010101010", "0101010101010101", "1111000011110000"}) {
      const int nest = testing::AddBareNest(world, 1 + static_cast<int>(random.Next() * 6),
                                            1 + static_cast<int>(random.Next() * 5), code,
                                            200.0 + 400.0 * random.Next(), 1000.0);
      for (int ant = 0; ant < 120; ++ant) {
        double x = -0.3 * cell + 6.6 * cell * random.Next();
        double y = -0.3 * cell + 5.6 * cell * random.Next();
        if (ant % 5 == 0) x = std::floor(x / cell) * cell;          // on a cell's edge
        if (ant % 7 == 0) y = (std::floor(y / cell) + 0.5) * cell;  // level with centres
        const int index = testing::AddLivingAnt(world, nest, x, y, ant % 11 == 0 ? 0.0 : 500.0);
        world.Nests[nest].Ants[index].Load = world.Nests[nest].Bite * 1.5 * random.Next();
      }
    }
    // Sources from a third of a cell to twenty cells' worth (a disc over five cells
    // wide), none of which can run out.
    for (int column = 1; column <= 6; ++column) {
      for (int row = 1; row <= 5; ++row) {
        if (random.Next() < 0.3) continue;
        const double share = column == 3 && row == 2 ? 20.0 : 0.3 + 0.7 * random.Next();
        ASSERT_TRUE(AppendFoodSource(world, column, row, 0, share * maxFood));
      }
    }
    World expected = world;
    ScanEveryAnt(expected);
    FoodPhase(world, random, nullptr);

    for (std::size_t n = 0; n < world.Nests.size(); ++n) {
      for (int i = 0; i < world.Nests[n].AntCount; ++i) {
        ASSERT_EQ(world.Nests[n].Ants[i].Load, expected.Nests[n].Ants[i].Load)
            << "seed " << seed << ", nest " << n << ", ant " << i;
      }
    }
    ASSERT_EQ(world.FoodCount, expected.FoodCount);
    for (int food = 0; food < world.FoodCount; ++food) {
      const double grown = expected.Foods[food].Amount + maxFood / 5000.0;
      EXPECT_EQ(world.Foods[food].Amount, grown >= maxFood ? maxFood : grown)
          << "seed " << seed << ", source " << food;
    }
  }
}

}  // namespace
}  // namespace ants
