/*
 * Turns the command line into a plan and runs it, either as one run or as a sweep. The arguments
 * pass through Qt's parser, small strict text helpers and range checks into a RunPlan; with --out
 * that plan becomes the base of a SweepPlan. Input that fails a check ends the call with one
 * message on the error stream and the bad-input code, before any run starts. Progress comes back
 * through callbacks that redraw one terminal line, which must be closed before anything else is
 * written there. Output goes through the Console passed in, and the result is an exit code.
 */
#include "platform/velloran_run_cli.h"

#include <QCommandLineParser>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/experiment_run.h"
#include "platform/experiment_sweep.h"
#include "platform/world_picture.h"
#include "simulation/worker_pool.h"
#include "windows/named_settings.h"

namespace ants::experiments {

namespace {

using Clock = std::chrono::steady_clock;

// Accepts text only if the number fills it completely: "12x" stops short of the end, "" and " 12"
// hold no number at their start, and a number too large for the type gives an error code. An
// unsigned type also refuses "-1". On a conversion error value keeps what it had, but for "12x" it
// is already 12, so callers must go by the result.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The result is UTF-8 whatever the locale, for file names as well as for messages.
std::string Std(const QString& text) {
  return text.toStdString();
}

// The progress bar: ticks (or runs) done, their rate and the time left, redrawn at
// most ten times a second on one line of the terminal.
class ProgressBar final : public RunProgress, public SweepProgress {
 public:
  // Keeps a reference and a bare pointer, so the console and the unit text must outlive the bar.
  // The clock starts here: a bar made early would count the preparation into the rate.
  ProgressBar(Console& console, const char* unit) : console_(console), unit_(unit) {}

  void Ticked(int64_t done, int64_t total) override { Show(done, total); }
  void RunFinished(int64_t done, int64_t total) override { Show(done, total); }

  // The bar's line has no newline of its own, so a message written next would run on behind it. If
  // nothing was drawn, nothing is written, which lets callers close the bar without asking whether
  // progress was shown.
  void Close() {
    if (shown_) console_.Err("\n");
  }

 private:
  // Takes no lock, so calls must come one at a time. It needs done between 0 and total, because
  // both parts of the bar are turned into unsigned lengths.
  void Show(int64_t done, int64_t total) {
    const Clock::time_point now = Clock::now();
    // The first call and the last one (done equal to total) get past the limit, so a short run
    // still shows a bar and a finished one ends full. Until the first drawing last_ holds no real
    // time, hence the test of shown_ before it.
    if (done != total && shown_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    shown_ = true;
    // The rate is the average since the start, not the current speed. With 250 of 1000 ticks done
    // after 2 seconds it is 125.0 per second, and the 750 left take 6 seconds, shown as 0:06.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    const double left = rate > 0.0 ? static_cast<double>(total - done) / rate : 0.0;
    constexpr int kWidth = 30;
    // Rounds down, so the bar is full only when all is done: 250 of 1000 gives 7 of 30 marks. A
    // total of 0 counts as full and avoids the division.
    const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] " +
                       std::to_string(done) + "/" + std::to_string(total) + " " + unit_ + "  ";
    char number[32];
    const auto end =
        std::to_chars(number, number + sizeof number, rate, std::chars_format::fixed, 1);
    // to_chars writes no terminating zero, so the text is taken up to the end pointer it returned.
    line.append(number, end.ptr);
    line += std::string(" ") + unit_ + "/s  ";
    // Rounded to whole seconds before the split into minutes, so that 59.6 seconds shows as 1:00
    // and not as 0:60.
    const auto secondsLeft = static_cast<int64_t>(left + 0.5);
    line += std::to_string(secondsLeft / 60) + ":" + (secondsLeft % 60 < 10 ? "0" : "") +
            std::to_string(secondsLeft % 60) + " left ";
    console_.Err(line);
  }

  Console& console_;
  const char* unit_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_;
  bool shown_ = false;
};

// One object holds the options so that the same ones are registered with the parser and later used
// to look up their values. Those with a default (ticks, every, png-size) yield parseable text even
// when not given; the others yield an empty string.
struct Options {
  QCommandLineOption world{"world", "Starts from the world file FILE.", "FILE"};
  QCommandLineOption grid{"grid",
                          "Starts from a new world of COLUMNSxROWS cells, built as File > New "
                          "builds it (default 30x30).",
                          "WxH"};
  QCommandLineOption set{"set",
                         "Changes a setting of the Options dialog, with the dialog's checks. "
                         "Repeatable. NAME is one of AntsPerNest, AntSizeMM, AntRed, AntGreen, "
                         "AntBlue, LifeSpan, FoodRate, FoodTraceStrength, NestTraceStrength.",
                         "NAME=VALUE"};
  QCommandLineOption nest{"nest", "Founds a nest on cell C,R, as the nest tool does. Repeatable.",
                          "C,R"};
  QCommandLineOption seed{"seed",
                          "Seeds the random source with N (0 to 18446744073709551615). Without "
                          "it a world file's seeded sequence continues, else the clock is used.",
                          "N"};
  QCommandLineOption ticks{"ticks", "Runs N running ticks (default 1000).", "N", "1000"};
  QCommandLineOption stats{"stats", "Writes the statistics, one row every K ticks, to FILE.",
                           "FILE.csv"};
  QCommandLineOption every{"every", "Ticks between statistics rows and pictures (default 1).", "K",
                           "1"};
  QCommandLineOption save{"save", "Saves the final world to FILE.", "FILE"};
  QCommandLineOption png{"png",
                         "Writes the whole world as a PNG picture every K ticks into DIR, as "
                         "tick-<n>.png; in a sweep DIR is a folder inside each run's folder.",
                         "DIR"};
  QCommandLineOption pngSize{"png-size", "The pictures' longer side in pixels (default 800).", "PX",
                             "800"};
  QCommandLineOption quiet{"quiet", "Shows no progress bar."};
  QCommandLineOption sweep{"sweep",
                           "Sweeps a setting over the values v1,v2,...: every combination of "
                           "the swept values runs with every seed. Repeatable.",
                           "NAME=v1,v2,..."};
  QCommandLineOption seeds{"seeds", "The seeds of a sweep: A to B, or the one seed A.", "A..B"};
  QCommandLineOption jobs{"jobs", "Runs of a sweep at once (default: every processor it may use).",
                          "J"};
  QCommandLineOption out{"out",
                         "The sweep's folder: DIR/run-<i>/ holds run i's stats.csv and "
                         "world.vworld; DIR/summary.csv has a row per run.",
                         "DIR"};
  QCommandLineOption index{
      "index",
      "Runs only run I of the sweep (0 first), for a cluster's job array; its summary row "
      "goes to DIR/run-<I>/summary.csv.",
      "I"};
};

// Parses "A..B" or "A".
bool ParseSeeds(const std::string& text, uint64_t& first, uint64_t& last) {
  const std::size_t dots = text.find("..");
  // Without dots the text is one seed, so "7" gives the range 7 to 7. With them both sides must be
  // whole numbers: "1..4" gives 1 and 4, while "1.." and "..4" fail on their empty side.
  if (dots == std::string::npos) {
    if (!ParseWhole(text, first)) return false;
    last = first;
    return true;
  }
  return ParseWhole(std::string_view(text).substr(0, dots), first) &&
         ParseWhole(std::string_view(text).substr(dots + 2), last);
}

// "NAME=VALUE" into its halves; nothing without '='.
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& text) {
  // Splits at the first '=', so a value may contain more of them: "A=b=c" gives "A" and "b=c". An
  // empty name is refused, an empty value is let through for the caller to judge.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return std::pair{text.substr(0, equals), text.substr(equals + 1)};
}

// Keeps empty items, so the result has one item more than the text has commas: "1,,2" gives three
// and "" gives one empty item. Callers can therefore check the count and reject the empties
// themselves.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Returns the exit code so that a failed check can report and leave in one statement.
int Refuse(Console& console, const std::string& message) {
  console.Err("velloran-run: " + message + "\n");
  return kExitBadInput;
}

}  // namespace

// Needs the application object to exist, with its version set, since the help and version texts
// draw on it. The checks run from the general to the particular: syntax, repeated options, the
// values both modes share, then those of one mode.
int VelloranRun(const QStringList& arguments, Console& console) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Runs the Velloran Simulator without a window: one run, or a sweep of runs over "
      "settings and seeds on several cores, writing statistics, pictures and worlds. "
      "Exit codes: 0 done; 1 an output could not be finished; 2 bad input (an unknown "
      "option or setting, a value out of range, a file that cannot be read, an output "
      "folder that cannot be written); 130 stopped by Ctrl+C or a termination signal (the "
      "unfinished runs leave no files).");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  Options o;
  for (const QCommandLineOption* option :
       {&o.world, &o.grid, &o.set, &o.nest, &o.seed, &o.ticks, &o.stats, &o.every, &o.save, &o.png,
        &o.pngSize, &o.quiet, &o.sweep, &o.seeds, &o.jobs, &o.out, &o.index}) {
    parser.addOption(*option);
  }
  // parse() only reports, whereas the parser's process() would print and end the program itself,
  // bypassing the console and the exit codes used here. An unknown option is refused even next to
  // --help.
  if (!parser.parse(arguments)) return Refuse(console, Std(parser.errorText()));
  if (parser.isSet(help)) {
    console.Out(Std(parser.helpText()));
    return kExitOk;
  }
  if (parser.isSet(version)) {
    console.Out("velloran-run " + Std(QCoreApplication::applicationVersion()) + "\n");
    return kExitOk;
  }
  if (!parser.positionalArguments().isEmpty()) {
    return Refuse(console, "unexpected argument \"" + Std(parser.positionalArguments().first()) +
                               "\"; every input is given by an option (see --help).");
  }
  // value() returns the last of several values, so "--ticks 10 --ticks 20" would quietly run 20.
  // The repeatable options are left out, as is --quiet, which carries no value.
  for (const QCommandLineOption* single :
       {&o.world, &o.grid, &o.seed, &o.ticks, &o.stats, &o.every, &o.save, &o.png, &o.pngSize,
        &o.seeds, &o.jobs, &o.out, &o.index}) {
    if (parser.values(*single).size() > 1) {
      return Refuse(console, "--" + Std(single->names().first()) + " is given more than once.");
    }
  }

  RunPlan plan;
  if (parser.isSet(o.world) && parser.isSet(o.grid)) {
    return Refuse(console, "--world and --grid both give the starting world; choose one.");
  }
  plan.WorldFile = Std(parser.value(o.world));
  // Set only when given, so that otherwise the plan keeps its own starting grid instead of
  // receiving an empty text.
  if (parser.isSet(o.grid)) plan.GridText = Std(parser.value(o.grid));
  for (const QString& assignment : parser.values(o.set)) {
    const auto pair = SplitAssignment(Std(assignment));
    if (!pair) return Refuse(console, "--set \"" + Std(assignment) + "\" is not NAME=VALUE.");
    plan.Settings.push_back(*pair);
  }
  for (const QString& cell : parser.values(o.nest)) {
    const std::vector<std::string> parts = SplitList(Std(cell));
    int column = 0;
    int row = 0;
    // Checks the form only: "3,4,5" and "3," are refused, but whether the cell lies in the world
    // is not decided here.
    if (parts.size() != 2 || !ParseWhole(parts[0], column) || !ParseWhole(parts[1], row)) {
      return Refuse(console,
                    "--nest \"" + Std(cell) + "\" is not a cell COLUMN,ROW such as 15,15.");
    }
    plan.Nests.emplace_back(column, row);
  }
  if (parser.isSet(o.seed)) {
    uint64_t seed = 0;
    if (!ParseWhole(Std(parser.value(o.seed)), seed)) {
      return Refuse(console, "--seed \"" + Std(parser.value(o.seed)) +
                                 "\" is not a whole number from 0 to 18446744073709551615.");
    }
    plan.Seed = seed;
  }
  // Each entry refers straight into the plan, so parsing stores the number there before its
  // minimum is checked. That does no harm, as a failure returns before the plan is used. Zero
  // ticks are allowed, a step of zero is not.
  const struct {
    const QCommandLineOption& option;
    int64_t minimum;
    int64_t& value;
  } wholes[] = {{o.ticks, 0, plan.Ticks}, {o.every, 1, plan.Every}};
  for (const auto& whole : wholes) {
    if (!ParseWhole(Std(parser.value(whole.option)), whole.value) || whole.value < whole.minimum) {
      return Refuse(console, "--" + Std(whole.option.names().first()) + " \"" +
                                 Std(parser.value(whole.option)) + "\" is not a whole number of " +
                                 std::to_string(whole.minimum) + " or more.");
    }
  }
  if (!ParseWhole(Std(parser.value(o.pngSize)), plan.PictureSize) || plan.PictureSize < 16 ||
      plan.PictureSize > 8192) {
    return Refuse(console, "--png-size \"" + Std(parser.value(o.pngSize)) +
                               "\" is not a whole number of pixels from 16 to 8192.");
  }
  plan.StatsPath = Std(parser.value(o.stats));
  plan.SavePath = Std(parser.value(o.save));
  plan.PictureDir = Std(parser.value(o.png));
  const bool showProgress = !parser.isSet(o.quiet) && console.ErrIsTerminal();
  // Reads the size from this function's plan at each call, so plan must stay alive and unchanged
  // until the runs are over. Every call makes a new picture object.
  const auto pictureMaker = [&plan] {
    return std::make_unique<WholeWorldPicture>(plan.PictureSize);
  };

  // --out alone decides the mode; the other sweep options without it are refused rather than
  // ignored.
  const bool sweeping = parser.isSet(o.out);
  if (!sweeping) {
    for (const QCommandLineOption* sweepOnly : {&o.sweep, &o.seeds, &o.jobs, &o.index}) {
      if (parser.isSet(*sweepOnly)) {
        return Refuse(console, "--" + Std(sweepOnly->names().first()) +
                                   " belongs to a sweep, which needs --out DIR.");
      }
    }
    PreparedRun run;
    // Preparation comes before the bar is made, so its errors appear on a clean line, and they all
    // exit as bad input. Failures of the run itself carry their own exit code.
    Outcome outcome = PrepareRun(plan, run);
    if (!outcome.Ok()) return Refuse(console, outcome.Message);
    std::unique_ptr<WholeWorldPicture> pictures;
    if (!plan.PictureDir.empty()) pictures = pictureMaker();
    ProgressBar bar(console, "ticks");
    outcome = ExecuteRun(plan, run, pictures.get(), showProgress ? &bar : nullptr, nullptr);
    bar.Close();
    if (!outcome.Ok()) {
      console.Err("velloran-run: " + outcome.Message + "\n");
      return outcome.Exit;
    }
    return kExitOk;
  }

  SweepPlan sweep;
  // Refused before the plan is copied into the sweep, so the base plan never carries a statistics
  // path, a save path or a seed that the runs would share.
  for (const QCommandLineOption* perRun : {&o.stats, &o.save, &o.seed}) {
    if (parser.isSet(*perRun)) {
      return Refuse(console, "--" + Std(perRun->names().first()) +
                                 " is not for a sweep: each run writes its own stats.csv and "
                                 "world.vworld, and --seeds gives the seeds.");
    }
  }
  if (!parser.isSet(o.seeds)) {
    return Refuse(console, "a sweep needs its seeds: --seeds A..B (or --seeds A).");
  }
  if (!ParseSeeds(Std(parser.value(o.seeds)), sweep.FirstSeed, sweep.LastSeed)) {
    return Refuse(console, "--seeds \"" + Std(parser.value(o.seeds)) +
                               "\" is not A..B with whole numbers A and B, such as 1..4.");
  }
  for (const QString& axisText : parser.values(o.sweep)) {
    const auto pair = SplitAssignment(Std(axisText));
    if (!pair || pair->second.empty()) {
      return Refuse(console, "--sweep \"" + Std(axisText) + "\" is not NAME=v1,v2,...");
    }
    sweep.Axes.push_back({pair->first, SplitList(pair->second)});
  }
  // A batch job or a pinned run counts only the processors it was given.
  sweep.Jobs = ProcessorsForThisProcess();
  // The processor count stands unless --jobs is given, in which case parsing overwrites it and the
  // range is checked on the new number.
  if (parser.isSet(o.jobs) &&
      (!ParseWhole(Std(parser.value(o.jobs)), sweep.Jobs) || sweep.Jobs < 1 || sweep.Jobs > 4096)) {
    return Refuse(console, "--jobs \"" + Std(parser.value(o.jobs)) +
                               "\" is not a whole number from 1 to 4096.");
  }
  if (parser.isSet(o.index)) {
    int64_t index = 0;
    if (!ParseWhole(Std(parser.value(o.index)), index)) {
      return Refuse(console,
                    "--index \"" + Std(parser.value(o.index)) + "\" is not a whole number.");
    }
    sweep.Index = index;
  }
  sweep.OutDir = Std(parser.value(o.out));
  // A copy, taken once every shared option has been read into the plan.
  sweep.Base = plan;
  ProgressBar bar(console, "runs");
  const Outcome outcome = RunSweep(sweep, pictureMaker, showProgress ? &bar : nullptr);
  bar.Close();
  if (!outcome.Ok()) {
    console.Err("velloran-run: " + outcome.Message + "\n");
    return outcome.Exit;
  }
  return kExitOk;
}

}  // namespace ants::experiments
