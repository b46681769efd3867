// A seeded run printed whole: four colonies of 500 on a 30 x 30 grid with food on a
// fifth of the cells, run for the given ticks, then every field of the world as
// text. With --library it prints instead a digest of the maths library's own sin
// and cos over two million turn angles, which tells whether the library's code
// depends on the processor features the environment leaves it.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "simulation/world_creation.h"
#include "world_snapshot.h"

namespace {

uint64_t Mix(uint64_t digest, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (digest ^ bits) * 0x100000001B3ull;
}

int LibraryDigest() {
  ants::SeededRandomSource random(1);
  uint64_t digest = 0xCBF29CE484222325ull;
  for (int i = 0; i < 2'000'000; ++i) {
    const double side = random.Next() < 0.5 ? -1.0 : 1.0;
    volatile double angle = side * random.Next() * 60.0 * (3.1415926 / 180.0);
    digest = Mix(Mix(digest, std::sin(angle)), std::cos(angle));
  }
  std::printf("%016llx\n", static_cast<unsigned long long>(digest));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--library") == 0) return LibraryDigest();
  int ticks = 300;
  if (argc > 1) {
    const std::string_view text(argv[1]);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (error != std::errc() || end != text.data() + text.size() || ticks < 0) return 2;
  }

  ants::World world;
  ants::LoadStartupState(world);
  world.Settings.FoodRate = 20;
  world.Settings.AntsPerNest = 500;
  ants::SeededRandomSource random(2026);
  if (!ants::CreateWorld(world, {}, random).Created) return 1;
  const int cells[][2] = {{8, 8}, {23, 8}, {8, 23}};
  for (const auto& cell : cells) {
    world.CurCellX = static_cast<int16_t>(cell[0]);
    world.CurCellY = static_cast<int16_t>(cell[1]);
    if (ants::AddNest(world, random) != ants::NestFounding::Founded) return 1;
  }
  world.Running = true;
  for (int tick = 0; tick < ticks; ++tick) {
    ants::Tick(world, random, {});
    world.Running = true;  // play on through the population pause
  }
  const std::string snapshot = ants::testing::WorldSnapshot(world);
  std::fwrite(snapshot.data(), 1, snapshot.size(), stdout);
  return 0;
}
