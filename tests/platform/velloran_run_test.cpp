// The headless runner driven through its command line, in process: repeatable runs,
// a run continued from its saved world, sweeps on one and on four threads, the
// pictures, and every refusal by exit code and message.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/experiment_run.h"
#include "platform/experiment_sweep.h"
#include "platform/velloran_run_cli.h"
#include "storage/replacing_file.h"

namespace ants::experiments {
namespace {

namespace fs = std::filesystem;

class CapturingConsole final : public Console {
 public:
  void Out(std::string_view text) override { out.append(text); }
  void Err(std::string_view text) override { err.append(text); }
  bool ErrIsTerminal() const override { return false; }
  std::string out;
  std::string err;
};

struct Result {
  int exit = -1;
  std::string out;
  std::string err;
};

Result RunProgram(const std::vector<std::string>& arguments) {
  QStringList list{"velloran-run"};
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  CapturingConsole console;
  const int exit = VelloranRun(list, console);
  return {exit, console.out, console.err};
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `folder` by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = Bytes(entry.path());
    }
  }
  return files;
}

class VelloranRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    folder_ = fs::path(scratch_.path().toStdString());
  }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }

  // A folder of this run's own, removed with it: two builds on one machine run these
  // tests at the same time, and a folder named after the test alone was shared.
  QTemporaryDir scratch_;
  fs::path folder_;
};

// Four colonies and food on a fifth of the cells, so that ants meet, fight, carry
// and breed within a few hundred ticks.
std::vector<std::string> Busy(std::vector<std::string> more) {
  std::vector<std::string> arguments = {
      "--grid", "30x30",  "--set", "FoodRate=20", "--set", "AntsPerNest=200", "--nest",
      "8,8",    "--nest", "23,8",  "--nest",      "8,23",  "--quiet"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST_F(VelloranRunTest, SameSeedGivesTheSameFilesAndAnotherSeedOthers) {
  for (const char* run : {"a", "b", "c"}) {
    const std::string seed = std::string(run) == "c" ? "8" : "7";
    const Result result =
        RunProgram(Busy({"--seed", seed, "--ticks", "300", "--stats", In(std::string(run) + ".csv"),
                         "--every", "3", "--save", In(std::string(run) + ".vworld")}));
    ASSERT_EQ(result.exit, 0) << result.err;
  }
  EXPECT_EQ(Bytes(folder_ / "a.vworld"), Bytes(folder_ / "b.vworld"));
  EXPECT_EQ(Bytes(folder_ / "a.csv"), Bytes(folder_ / "b.csv"));
  EXPECT_NE(Bytes(folder_ / "a.vworld"), Bytes(folder_ / "c.vworld"));
  EXPECT_NE(Bytes(folder_ / "a.csv"), Bytes(folder_ / "c.csv"));

  // 100 rows of every third tick, the colonies named in the order first seen.
  std::istringstream csv(Bytes(folder_ / "a.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line,
            "tick,population,ants_1,ants_2,ants_3,ants_4,food_on_terrain,food_carried,"
            "food_stock_1,food_stock_2,food_stock_3,food_stock_4,food_sources,trace_cells");
  int rows = 0;
  std::string last;
  while (std::getline(csv, line)) {
    ++rows;
    last = line;
  }
  EXPECT_EQ(rows, 100);
  EXPECT_EQ(last.substr(0, 4), "300,");
}

TEST_F(VelloranRunTest, HundredTicksSavedAndHundredMoreEqualTwoHundredStraight) {
  ASSERT_EQ(
      RunProgram(Busy({"--seed", "11", "--ticks", "200", "--save", In("straight.vworld")})).exit,
      0);
  ASSERT_EQ(RunProgram(Busy({"--seed", "11", "--ticks", "100", "--save", In("half.vworld")})).exit,
            0);
  // No --seed: the file's seeded sequence continues where it stood.
  const Result second = RunProgram(
      {"--world", In("half.vworld"), "--ticks", "100", "--save", In("whole.vworld"), "--quiet"});
  ASSERT_EQ(second.exit, 0) << second.err;
  EXPECT_EQ(Bytes(folder_ / "whole.vworld"), Bytes(folder_ / "straight.vworld"));
  EXPECT_NE(Bytes(folder_ / "half.vworld"), Bytes(folder_ / "straight.vworld"));
}

// The window pauses when the population arrives at 2000 and waits for Play; a run
// without a window must go on, every tick a running one.
TEST_F(VelloranRunTest, ThePopulationPauseDoesNotStopAHeadlessRun) {
  const Result result = RunProgram({"--seed", "4", "--set", "AntsPerNest=2000", "--ticks", "30",
                                    "--stats", In("crowd.csv"), "--quiet"});
  ASSERT_EQ(result.exit, 0) << result.err;
  std::istringstream csv(Bytes(folder_ / "crowd.csv"));
  std::string line;
  std::getline(csv, line);
  std::vector<std::string> rows;
  while (std::getline(csv, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows.front().substr(0, 7), "1,2000,");
  EXPECT_EQ(rows.back().substr(0, 3), "30,");
}

TEST_F(VelloranRunTest, SweepGivesTheSameFilesOnOneThreadAndOnFour) {
  const std::vector<std::string> sweep = {"--sweep",    "FoodRate=5,20",
                                          "--sweep",    "NestTraceStrength=50,250",
                                          "--seeds",    "3..5",
                                          "--ticks",    "150",
                                          "--every",    "50",
                                          "--png",      "pictures",
                                          "--png-size", "64"};
  std::vector<std::string> one = Busy(sweep);
  one.insert(one.end(), {"--jobs", "1", "--out", In("one")});
  std::vector<std::string> four = Busy(sweep);
  four.insert(four.end(), {"--jobs", "4", "--out", In("four")});
  ASSERT_EQ(RunProgram(one).exit, 0);
  ASSERT_EQ(RunProgram(four).exit, 0);
  const auto files = Tree(folder_ / "one");
  // Stats, world and three pictures of 12 runs, and the summary: drawn on four
  // threads at once, the pictures too must not differ.
  EXPECT_EQ(files.size(), 12u * 5u + 1u);
  EXPECT_TRUE(files.count("run-11/pictures/tick-150.png"));
  EXPECT_EQ(files, Tree(folder_ / "four"));

  // The first axis changes slowest, the seed fastest.
  std::istringstream summary(files.at("summary.csv"));
  std::string line;
  std::getline(summary, line);
  EXPECT_EQ(line.substr(0, 32), "run,FoodRate,NestTraceStrength,s");
  std::vector<std::string> starts;
  while (std::getline(summary, line)) {
    std::size_t end = 0;
    for (int field = 0; field < 4; ++field) end = line.find(',', end + 1);
    starts.push_back(line.substr(0, end));
  }
  ASSERT_EQ(starts.size(), 12u);
  EXPECT_EQ(starts[0], "0,5,50,3");
  EXPECT_EQ(starts[4], "4,5,250,4");
  EXPECT_EQ(starts[11], "11,20,250,5");

  // One run alone, as a cluster's job runs it, gives that run's files.
  std::vector<std::string> single = Busy(sweep);
  single.insert(single.end(), {"--index", "7", "--out", In("single")});
  ASSERT_EQ(RunProgram(single).exit, 0);
  const auto alone = Tree(folder_ / "single");
  ASSERT_EQ(alone.size(), 6u);
  EXPECT_EQ(alone.at("run-7/pictures/tick-100.png"), files.at("run-7/pictures/tick-100.png"));
  EXPECT_EQ(alone.at("run-7/stats.csv"), files.at("run-7/stats.csv"));
  EXPECT_EQ(alone.at("run-7/world.vworld"), files.at("run-7/world.vworld"));
  // Its summary row is the whole sweep's row 7, under the same header.
  const std::string& whole = files.at("summary.csv");
  std::vector<std::string> lines;
  std::istringstream wholeLines(whole);
  for (std::string row; std::getline(wholeLines, row);) lines.push_back(row);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(alone.at("run-7/summary.csv"), lines[0] + "\n" + lines[8] + "\n");
}

TEST_F(VelloranRunTest, PicturesShowTheWholeGridAtTheAskedSize) {
  const Result result =
      RunProgram({"--grid", "60x30", "--seed", "2", "--ticks", "40", "--every", "20", "--png",
                  In("pictures"), "--png-size", "1200", "--set", "AntsPerNest=1", "--quiet"});
  ASSERT_EQ(result.exit, 0) << result.err;
  const auto files = Tree(folder_ / "pictures");
  ASSERT_EQ(files.size(), 2u);
  ASSERT_TRUE(files.count("tick-20.png"));
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(In("pictures/tick-40.png"))));
  EXPECT_EQ(picture.size(), QSize(1200, 600));
  // The nest's grey disc, round its queen, stands on the middle cell, 30,15 of 60 x 30,
  // and only there.
  int nestPixels = 0;
  int sumX = 0;
  int sumY = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixelColor(x, y) != QColor(50, 50, 50)) continue;
      ++nestPixels;
      sumX += x;
      sumY += y;
    }
  }
  ASSERT_GT(nestPixels, 0);
  EXPECT_NEAR(sumX / nestPixels, 590, 3);
  EXPECT_NEAR(sumY / nestPixels, 290, 3);
}

TEST_F(VelloranRunTest, RefusesBadInputWithCodeTwoAndSaysWhy) {
  std::ofstream(In("not-a-world.vworld")) << "hello";
  std::ofstream(In("file")) << "x";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "Unknown option 'bogus'"},
      {{"--ticks"}, "Missing value after '--ticks'"},
      {{"extra"}, "unexpected argument \"extra\""},
      {{"--set", "Speed=3"}, "There is no setting \"Speed\""},
      {{"--set", "FoodRate"}, "--set \"FoodRate\" is not NAME=VALUE"},
      {{"--set", "FoodRate=lots"}, "FoodRate: \"lots\" is not a number"},
      {{"--set", "FoodRate=101"}, "FoodRate must be a whole number from 0 to 100"},
      {{"--set", "LifeSpan=0"}, "LifeSpan must be a whole number from 1 to 100"},
      {{"--set", "FoodTraceStrength=2.5"}, "FoodTraceStrength must be a whole number from 1"},
      {{"--set", "AntRed=256"}, "Ants Color R must be a number from 0 to 255"},
      {{"--set", "AntsPerNest=40000"}, "Starting Population must be a whole number"},
      {{"--set", "AntsPerNest=-3"}, "Starting Population must be a whole number"},
      {{"--set", "AntSizeMM=0"}, "Workers Lenght must be at least 0.011 mm"},
      {{"--set", "AntSizeMM=9"}, "it may be at most 5.9 mm"},
      {{"--grid", "30"}, "--grid \"30\" is not columns x rows"},
      {{"--grid", "5x0"}, "A grid of 5 x 0 cells cannot be made"},
      // The New dialog's leniencies make another grid than the one written.
      {{"--grid", "0x5"}, "--grid 0x5: A grid of 0 x 5 cells cannot be made"},
      {{"--grid", "00x30"}, "A grid of 00 x 30 cells cannot be made"},
      {{"--grid", "3.5x5"}, "--grid \"3.5x5\" is not columns x rows"},
      {{"--grid", "1e1x10"}, "--grid \"1e1x10\" is not columns x rows"},
      {{"--grid", "+5x5"}, "--grid \"+5x5\" is not columns x rows"},
      {{"--grid", "30x 30"}, "--grid \"30x 30\" is not columns x rows"},
      {{"--grid", "3000x3000"}, "A grid of 3000 x 3000 cells cannot be made"},
      {{"--grid", "30xten"}, "The grid height \"ten\" is not a number"},
      {{"--grid", "5x5", "--world", In("w")}, "--world and --grid both give"},
      // The reason after the name is the system's own text, in the user's language.
      {{"--world", In("missing.vworld")}, "Could not open \"" + In("missing.vworld")},
      {{"--world", In("not-a-world.vworld")}, "Could not open"},
      {{"--nest", "31,1"}, "--nest 31,1: the grid's cells run from 1,1 to 30,30"},
      {{"--nest", "15,15"}, "a nest stands on that cell already"},
      {{"--nest", "4;4"}, "is not a cell COLUMN,ROW"},
      {{"--seed", "-1"}, "--seed \"-1\" is not a whole number"},
      {{"--seed", "18446744073709551616"}, "is not a whole number from 0 to 18446744073709551615"},
      {{"--ticks", "-5"}, "--ticks \"-5\" is not a whole number of 0 or more"},
      {{"--every", "0"}, "--every \"0\" is not a whole number of 1 or more"},
      {{"--ticks", "5", "--ticks", "6"}, "--ticks is given more than once"},
      {{"--png-size", "9"}, "--png-size \"9\" is not a whole number of pixels from 16"},
      {{"--stats", In("no-folder/s.csv")}, "The statistics file cannot be written"},
      {{"--stats", folder_.string()}, "is a folder"},
      {{"--save", In("file/w.vworld")}, "The world file cannot be written"},
      {{"--png", In("file/pictures")}, "The picture folder cannot be written"},
      {{"--seeds", "1..2"}, "--seeds belongs to a sweep, which needs --out DIR"},
      {{"--out", In("o")}, "a sweep needs its seeds"},
      {{"--out", In("o"), "--seeds", "5..2"}, "--seeds A..B needs A no larger than B"},
      {{"--out", In("o"), "--seeds", "1-2"}, "--seeds \"1-2\" is not A..B"},
      {{"--out", In("o"), "--seeds", "1", "--stats", In("s.csv")}, "--stats is not for a sweep"},
      {{"--out", In("o"), "--seeds", "1", "--seed", "1"}, "--seed is not for a sweep"},
      {{"--out", In("o"), "--seeds", "1", "--sweep", "FoodRate=1,200"},
       "--sweep FoodRate=200: FoodRate must be a whole number from 0 to 100"},
      {{"--out", In("o"), "--seeds", "1", "--sweep", "Colour=1,2"}, "There is no setting"},
      // A worker length too long for the grid is refused before the first run starts.
      {{"--out", In("o"), "--seeds", "1", "--sweep", "AntSizeMM=1,9"},
       "--sweep AntSizeMM=9: Workers Lenght of 9 mm is longer than half a cell"},
      {{"--out", In("o"), "--seeds", "1", "--sweep", "FoodRate="}, "is not NAME=v1,v2"},
      {{"--out", In("o"), "--seeds", "1", "--sweep", "FoodRate=1,2", "--sweep", "FoodRate=3"},
       "--sweep FoodRate is given more than once"},
      {{"--out", In("o"), "--seeds", "1", "--jobs", "0"}, "--jobs \"0\" is not a whole number"},
      {{"--out", In("o"), "--seeds", "1..3", "--index", "3"},
       "--index 3: the sweep's runs are numbered 0 to 2"},
      {{"--out", In("file"), "--seeds", "1"}, "The output folder cannot be written"},
  };
  for (const auto& test : cases) {
    std::string shown;
    for (const std::string& argument : test.arguments) shown += argument + " ";
    const Result result = RunProgram(test.arguments);
    EXPECT_EQ(result.exit, 2) << shown;
    EXPECT_NE(result.err.find(test.message), std::string::npos) << shown << "\n" << result.err;
    EXPECT_EQ(result.err.rfind("velloran-run: ", 0), 0u) << shown;
  }
  // Nothing was left behind as if it were an output.
  EXPECT_EQ(Tree(folder_).size(), 2u);
  EXPECT_FALSE(fs::exists(folder_ / "o" / "summary.csv"));
}

// A run that ends before its first row still writes the header, so that a script
// reading a batch of files finds the columns in every one.
TEST_F(VelloranRunTest, AStatisticsFileWithoutRowsStillNamesTheColumns) {
  const std::string header =
      "tick,population,ants_1,food_on_terrain,food_carried,food_stock_1,food_sources,"
      "trace_cells\n";
  const struct {
    const char* ticks;
    const char* every;
    std::size_t rows;
  } cases[] = {{"0", "1", 0}, {"5", "10", 0}, {"10", "10", 1}, {"3", "1", 3}};
  for (const auto& c : cases) {
    const std::string stats = In(std::string("stats-") + c.ticks + "-" + c.every + ".csv");
    const Result result = RunProgram(
        {"--seed", "1", "--ticks", c.ticks, "--every", c.every, "--stats", stats, "--quiet"});
    ASSERT_EQ(result.exit, 0) << result.err;
    const std::string text = Bytes(stats);
    EXPECT_EQ(text.substr(0, header.size()), header) << c.ticks << " every " << c.every;
    std::size_t lines = 0;
    for (char character : text) lines += character == '\n';
    EXPECT_EQ(lines, 1 + c.rows) << c.ticks << " every " << c.every;
  }
}

// Ctrl+C or a batch system's time limit: the signal asks the runs to stop. The run
// under way leaves its previous file and no temporary one; a sweep keeps the runs
// that finished and writes no summary for the rest.
TEST_F(VelloranRunTest, AStoppedRunLeavesNoFileOfItsOwnAndASweepNoSummary) {
  struct StopAt final : RunProgress, SweepProgress {
    int64_t at = 0;
    void Ticked(int64_t done, int64_t) override {
      if (done == at) RequestStop();
    }
    void RunFinished(int64_t done, int64_t) override {
      if (done == at) RequestStop();
    }
  } stop;

  std::ofstream(In("stats.csv")) << "old";
  RunPlan plan;
  plan.Seed = 1;
  plan.Ticks = 50;
  plan.StatsPath = In("stats.csv");
  plan.SavePath = In("world.vworld");
  PreparedRun run;
  ASSERT_TRUE(PrepareRun(plan, run).Ok());
  stop.at = 5;
  const Outcome stopped = ExecuteRun(plan, run, nullptr, &stop, nullptr);
  RequestStop(false);
  EXPECT_EQ(stopped.Exit, kExitStopped);
  EXPECT_EQ(stopped.Message, "Stopped before tick 6 of 50; the run wrote no file.");
  EXPECT_EQ(Tree(folder_), (std::map<std::string, std::string>{{"stats.csv", "old"}}));

  SweepPlan sweep;
  sweep.Base.Ticks = 20;
  sweep.FirstSeed = 1;
  sweep.LastSeed = 3;
  sweep.Jobs = 1;
  sweep.OutDir = In("sweep");
  stop.at = 1;
  const Outcome sweepStopped = RunSweep(sweep, {}, &stop);
  RequestStop(false);
  EXPECT_EQ(sweepStopped.Exit, kExitStopped) << sweepStopped.Message;
  const auto files = Tree(folder_ / "sweep");
  EXPECT_TRUE(files.count("run-0/stats.csv") == 1 && files.count("run-0/world.vworld") == 1);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_FALSE(fs::exists(folder_ / "sweep" / "run-1"));
}

TEST_F(VelloranRunTest, HelpNamesEveryOption) {
  const Result result = RunProgram({"--help"});
  EXPECT_EQ(result.exit, 0);
  for (const char* option : {"--world", "--grid", "--set", "--nest", "--seed", "--ticks", "--stats",
                             "--every", "--save", "--png", "--png-size", "--quiet", "--sweep",
                             "--seeds", "--jobs", "--out", "--index", "--version"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

// A file given up before it is complete leaves the old one, and no temporary beside it.
TEST_F(VelloranRunTest, UnfinishedOutputLeavesThePreviousFile) {
  std::ofstream(In("out.csv")) << "old";
  {
    storage::ReplacingFile file;
    ASSERT_EQ(file.Open(In("out.csv")), "");
    ASSERT_TRUE(file.Write("new, but never finished"));
  }
  EXPECT_EQ(Bytes(folder_ / "out.csv"), "old");
  EXPECT_EQ(Tree(folder_).size(), 1u);
  ASSERT_EQ(storage::WriteReplacingFile(In("out.csv"), "new"), "");
  EXPECT_EQ(Bytes(folder_ / "out.csv"), "new");
  EXPECT_EQ(Tree(folder_).size(), 1u);
}

}  // namespace
}  // namespace ants::experiments
