#include <gtest/gtest.h>

#include "editing/tool_test_support.h"
#include "editing/tools.h"
#include "simulation/world_creation.h"
#include "support/small_world.h"

namespace ants {
namespace {

// A person's session in fast motion: random tools, buttons and positions, inside the
// world and far beyond it, with ticks in between, running and paused. After every
// action and every tick the world keeps its rules.
TEST(ToolSequences, KeepTheWorldSoundWhateverThePersonDoes) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    World world = testing::EmptyWorld(6, 5);
    world.QueenSize = 333;
    world.AntArea = 1000.0;
    world.Settings.AntsPerNest = 6;
    SeededRandomSource random(seed);
    SeededRandomSource person(seed + 100);
    const double span = world.CellSize * world.ZoomX * 6;
    auto pick = [&person](int count) { return static_cast<int>(person.Next() * count); };

    for (int step = 0; step < 1500; ++step) {
      switch (pick(6)) {
        case 0:
          world.Tool = static_cast<Tool>(pick(5));
          break;
        case 1:
        case 2: {
          // Mostly inside the world, sometimes well outside it.
          const double x = (person.Next() * 1.4 - 0.2) * span;
          const double y = (person.Next() * 1.4 - 0.2) * span;
          MoveOverTerrain(world, world.MouseHeld ? world.MouseButton + pick(2) * 2 : 0, x, y);
          break;
        }
        case 3:
          PressOnTerrain(world, random, 1 + pick(2), world.MouseX, world.MouseY);
          break;
        case 4:
          ReleaseOnTerrain(world, world.MouseButton, world.MouseX, world.MouseY);
          break;
        default:
          if (pick(10) == 0) world.Running = !world.Running;
          testing::Tick(world, random);
          testing::ExpectSound(world, CheckPoint::AfterTick);
          break;
      }
      testing::ExpectSound(world);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "after step " << step;
        return;
      }
    }
  }
}

}  // namespace
}  // namespace ants
