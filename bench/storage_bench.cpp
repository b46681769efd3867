// The world file benchmark: the largest world (2048 x 2048 cells, 32,767 ants, after
// a few running ticks so that trails and food lie about) saved and opened again on
// one processor. One JSON line on stdout: the median save and open times of a few
// rounds, in milliseconds, and the file's size in megabytes (10^6 bytes).
//   velloran-storage-bench [--folder DIR] [--rounds N]
// The file goes to DIR (the temporary folder by default) and is removed afterwards.
// Saving includes flushing the file to disk.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_worlds.h"
#include "json_line.h"
#include "simulation/tick.h"
#include "storage/world_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// The benchmark runs on the one processor it started on.
void PinToOneProcessor() {
  const int current = sched_getcpu();
  if (current < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(current, &set);
  sched_setaffinity(0, sizeof(set), &set);
}

double Milliseconds(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  int rounds = 3;
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--folder") == 0 && index + 1 < argc) {
      folder = argv[++index];
    } else if (std::strcmp(argv[index], "--rounds") == 0 && index + 1 < argc) {
      const char* text = argv[++index];
      const auto result = std::from_chars(text, text + std::strlen(text), rounds);
      if (result.ec != std::errc{} || *result.ptr != '\0' || rounds < 1) rounds = 0;
    } else {
      rounds = 0;
    }
    if (rounds == 0) {
      std::fprintf(stderr, "usage: %s [--folder DIR] [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  PinToOneProcessor();

  ants::bench::ScenarioSetup largest;
  for (const ants::bench::ScenarioSetup& setup : ants::bench::Scenarios()) {
    if (setup.Name == "2048") largest = setup;
  }
  ants::SeededRandomSource random(1);
  ants::World world = ants::bench::BuildWorld(largest, random);
  world.Running = true;
  for (int tick = 0; tick < largest.WarmupTicks; ++tick) ants::Tick(world, random, {});
  const ants::storage::RandomState state{true, 1, random.State()};

  const std::string path =
      (folder / ("velloran-storage-bench-" + std::to_string(::getpid()) + ".vworld")).string();
  std::vector<double> saves;
  std::vector<double> opens;
  std::uintmax_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point begin = Clock::now();
    const std::string failure = ants::storage::SaveWorldFile(path, world, state);
    saves.push_back(Milliseconds(begin));
    if (!failure.empty()) {
      std::fprintf(stderr, "%s\n", failure.c_str());
      return 1;
    }
    bytes = std::filesystem::file_size(path);

    ants::storage::WorldDocument opened;
    begin = Clock::now();
    const std::string fault = ants::storage::OpenWorldFile(path, opened);
    opens.push_back(Milliseconds(begin));
    if (!fault.empty()) {
      std::fprintf(stderr, "%s\n", fault.c_str());
      return 1;
    }
    if (opened.world.Population != world.Population) {
      std::fprintf(stderr, "the opened world lost ants\n");
      return 1;
    }
  }
  std::filesystem::remove(path);

  ants::bench::JsonLine()
      .Text("scenario", "2048")
      .Whole("grid", world.GridX)
      .Whole("ants", world.Population)
      .Whole("rounds", rounds)
      .Fixed("save_ms", Median(saves), 1)
      .Fixed("open_ms", Median(opens), 1)
      .Fixed("file_mb", static_cast<double>(bytes) / 1e6, 2)
      .Print();
  return 0;
}
