#include "fuzz/action_stream.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>

#include "editing/mouse_tools.h"
#include "editing/tool_hold_actions.h"
#include "editing/tools.h"
#include "simulation/nests.h"
#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "simulation/run_speed.h"
#include "simulation/tick.h"
#include "simulation/world.h"
#include "simulation/world_creation.h"
#include "simulation/world_invariants.h"
#include "simulation/world_queries.h"
#include "support/world_state_compare.h"
#include "views/colony_statistics.h"
#include "views/drawing_passes.h"
#include "views/null_canvas.h"
#include "views/viewport.h"
#include "windows/options_rules.h"

namespace ants::fuzz {

namespace {

// Reads the stream; past its end every byte is 0, so any prefix is a valid input.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : uint8_t{0}; }
  // A number in 0..count - 1 (count at least 1).
  int Below(int count) {
    if (count <= 1) return 0;
    if (count <= 256) return Byte() % count;
    const int high = Byte();
    const int low = Byte();
    return (high * 256 + low) % count;
  }
  double Fraction() { return Byte() / 256.0; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The texts people type or paste into a number box.
std::string OddText(Bytes& bytes) {
  static const char* const kTexts[] = {
      "",    " ",   "-",    "+",     ".",      "abc",   "1e3", "1e9", "1e400", "-1e400",
      "nan", "inf", "0x10", "3 4",   " 7 ",    "2.5",   "3.5", "0.5", "-0.5",  "1,5",
      "-0",  "+12", "12e",  "99999", "-99999", "1.5e2", "007", "\t8", "8\n",   "1..2"};
  if (bytes.Below(3) > 0) return kTexts[bytes.Below(std::size(kTexts))];
  static const char kCharacters[] = "0123456789-+.eE xa";
  std::string text;
  const int length = bytes.Below(7);
  for (int index = 0; index < length; ++index) {
    text += kCharacters[bytes.Below(static_cast<int>(sizeof kCharacters) - 1)];
  }
  return text;
}

std::string GridText(Bytes& bytes) {
  static const char* const kBounds[] = {"1",     "0",     "-1",    "-5",   "32766", "32767",
                                        "32768", "65536", "40000", "2048", "2049",  "4096",
                                        "0.4",   "0.5",   "1.5",   "2.5",  "-0.4",  "1e5"};
  switch (bytes.Below(8)) {
    case 0:
      return kBounds[bytes.Below(std::size(kBounds))];
    case 1:
      return OddText(bytes);
    case 2:
      return std::to_string(1 + bytes.Below(120));
    default:
      return std::to_string(1 + bytes.Below(24));
  }
}

// The cells a New command would build from these texts, or nothing when it would
// refuse them (the command itself decides; this only keeps large worlds out).
std::optional<long> CellsOfNew(const World& world, const NewWorldInputs& inputs) {
  long x = world.GridX;
  long y = world.GridY;
  if (IsNumeric(inputs.GridDimXText)) {
    if (!IsNumeric(inputs.GridDimYText)) return std::nullopt;
    const double width = RoundHalfEven(NumericValue(inputs.GridDimXText));
    const double height = RoundHalfEven(NumericValue(inputs.GridDimYText));
    if (std::fabs(width) > 1e6 || std::fabs(height) > 1e6) return std::nullopt;
    x = static_cast<long>(width);
    y = static_cast<long>(height);
  }
  if (x == 0) x = y = 20;
  if (x < kGridSideMin || x > kGridSideMax || y < kGridSideMin || y > kGridSideMax) {
    return std::nullopt;
  }
  if (x * y > kGridCellsMax) return std::nullopt;
  return x * y;
}

// The window's part of the New command, as the main window does it headless.
class DriverNewWorldUi final : public NewWorldUi {
 public:
  DriverNewWorldUi(Viewport& viewport, const Canvas& terrainView)
      : viewport_(viewport), terrainView_(terrainView) {}
  void ViewReset(World& /*world*/) override {
    viewport_.SetScrollRanges();
    viewport_.ScrollToMiddle();
  }
  void CellSizeChanged(World& world) override {
    viewport_.SetScrollSteps(RoundToInt32(world.CellSize * world.ZoomX),
                             RoundToInt32(terrainView_.Scale().Width / 4.0));
  }

 private:
  Viewport& viewport_;
  const Canvas& terrainView_;
};

// Stops a stream at its first failure.
struct Stop {};

class Session {
 public:
  Session(Bytes& bytes, const StreamLimits& limits, StreamReport& report, uint64_t seed)
      : bytes_(bytes),
        limits_(limits),
        report_(report),
        hold_(random_),
        viewport_(world_, terrainView_),
        painter_(terrainView_, minimap_, viewport_),
        newWorldUi_(viewport_, terrainView_) {
    // The program's start-up: the reference zoom, grid width 30 and its cell size,
    // the default settings; the terrain view a little wider than the world.
    random_.UseSeed(seed);
    LoadStartupState(world_);
    terrainView_.SetScaleSize(6000.0f, 4500.0f);
    minimap_.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
    viewport_.SetScrollRanges();
    viewport_.CentreView();
  }

  void Run() {
    Check("start-up", CheckPoint::BetweenTicks);
    while (!bytes_.Done() && report_.Actions < limits_.MaxActions) {
      ++report_.Actions;
      Act();
      report_.LargestPopulation = std::max<int>(report_.LargestPopulation, world_.Population);
      if (world_.FoodCount == kCounterMax) ++report_.FullFoodLists;
    }
  }

 private:
  bool WorldExists() const { return world_.TimerEnabled && !world_.Grid.Empty(); }

  void Note(std::string text) {
    trail_.push_back(std::move(text));
    if (trail_.size() > 40) trail_.pop_front();
  }

  [[noreturn]] void Fail(const std::string& what) {
    report_.Failure = what;
    report_.Trail.assign(trail_.begin(), trail_.end());
    throw Stop{};
  }

  void Check(const char* after, CheckPoint when) {
    for (const Nest& nest : world_.Nests) largestBite_ = Max(largestBite_, nest.Bite);
    InvariantOptions options;
    options.When = when;
    options.LargestBite = largestBite_;
    options.MaxReports = 8;
    const std::vector<std::string> breaches = WorldInvariantBreaches(world_, options);
    if (breaches.empty()) {
      CheckToolState(after);
      return;
    }
    std::string text = std::string("invariants broken after ") + after + ":";
    for (const std::string& line : breaches) text += "\n  " + line;
    Fail(text);
  }

  // The tools act on the current cell: once a world exists it lies in the grid.
  void CheckToolState(const char* after) {
    if (!WorldExists()) return;
    if (!world_.Grid.IsInterior(world_.CurCellX, world_.CurCellY)) {
      Fail(std::string("after ") + after + " the current cell (" + std::to_string(world_.CurCellX) +
           ", " + std::to_string(world_.CurCellY) + ") lies outside the grid");
    }
  }

  void Act() {
    if (options_.Open) {
      ActInOptions();
      return;
    }
    // Weights: ticks and mouse moves are the commonest things a person causes.
    static constexpr struct {
      int weight;
      void (Session::*action)();
    } kActions[] = {
        {3, &Session::New},       {9, &Session::Ticks},      {3, &Session::PlayPause},
        {1, &Session::Toggles},   {4, &Session::SelectTool}, {10, &Session::MouseMove},
        {5, &Session::MouseDown}, {4, &Session::MouseUp},    {2, &Session::Zoom},
        {2, &Session::Scroll},    {2, &Session::Minimap},    {4, &Session::OpenOptions},
        {1, &Session::Crowd},     {2, &Session::Speed},      {2, &Session::Step},
        {1, &Session::Resize},    {1, &Session::SeedBox},
    };
    int total = 0;
    for (const auto& entry : kActions) total += entry.weight;
    int pick = bytes_.Below(total);
    for (const auto& entry : kActions) {
      if (pick < entry.weight) {
        (this->*entry.action)();
        return;
      }
      pick -= entry.weight;
    }
  }

  void New() {
    NewWorldInputs inputs;
    const bool large = bytes_.Below(std::max(1, limits_.LargeWorldOneIn)) == 0;
    if (large) {
      // Options accepted with a food rate of 100 and a grid above 32,768 cells: the
      // scattering fills the food list.
      const int side = 182 + bytes_.Below(18);
      world_.Settings.FoodRate = 100;
      inputs.GridDimXText = std::to_string(side);
      inputs.GridDimYText = std::to_string(side + bytes_.Below(3));
      inputs.AntSizeText = NumberText(world_.Settings.AntSizeMM);
      inputs.LifeSpanSlider = 1 + bytes_.Below(100);
    } else if (bytes_.Below(2) == 0) {
      inputs = InputsFromOptions();
    } else {
      // Any texts at all, as another caller of the command might pass.
      inputs.GridDimXText = GridText(bytes_);
      inputs.GridDimYText = bytes_.Below(2) == 0 ? inputs.GridDimXText : GridText(bytes_);
      const int sizeChoice = bytes_.Below(4);
      inputs.AntSizeText = sizeChoice == 0   ? OddText(bytes_)
                           : sizeChoice == 1 ? NumberText(0.1 * (1 + bytes_.Below(80)))
                                             : NumberText(world_.Settings.AntSizeMM);
      inputs.LifeSpanSlider = 1 + bytes_.Below(100);
    }
    Note("New \"" + inputs.GridDimXText + "\" x \"" + inputs.GridDimYText + "\", ant size \"" +
         inputs.AntSizeText + "\", life span " + std::to_string(inputs.LifeSpanSlider));
    const std::optional<long> cells = CellsOfNew(world_, inputs);
    const long allowed = large ? limits_.MaxLargeCells : limits_.MaxCells;
    if (cells && *cells > allowed) {
      Note("  (not built: " + std::to_string(*cells) + " cells)");
      return;
    }
    const World before = world_;
    const NewWorldResult result = CreateWorld(world_, inputs, random_, newWorldUi_);
    if (result.Created) {
      ++report_.WorldsCreated;
      if (static_cast<long>(world_.GridX) * world_.GridY > 32768) ++report_.LargeWorlds;
      statistics_.Clear();  // a new world starts its history afresh
      Note("  built " + std::to_string(world_.GridX) + " x " + std::to_string(world_.GridY));
      Check("New", CheckPoint::BetweenTicks);
      return;
    }
    ++report_.Refusals;
    Note("  refused: " + result.Message);
    if (result.Message.empty()) Fail("a refused New gave no message");
    const std::string difference = testing::FirstDifference(world_, before);
    if (!difference.empty()) Fail("a refused New changed the world: " + difference);
    Check("a refused New", CheckPoint::BetweenTicks);
  }

  // A world whose ticks are costly: above the usual cells, or thousands of ants.
  bool LargeWorld() const {
    return static_cast<long>(world_.GridX) * world_.GridY > limits_.MaxCells ||
           world_.Population > 4000;
  }

  // Timer ticks at the run speed, each running up to that many ticks of which the
  // last is drawn; the statistics sample every running one.
  void Ticks() {
    const int most = LargeWorld() ? limits_.MaxTicksPerLargeAction : limits_.MaxTicksPerAction;
    const int count = 1 + bytes_.Below(std::max(1, most));
    Note(std::to_string(count) + " timer ticks at speed " + std::to_string(speed_) + ", " +
         (world_.Running ? "running" : "paused") + (world_.MouseHeld ? ", button held" : ""));
    const TickHooks hooks{&painter_, &hold_, nullptr};
    const int speed = LargeWorld() ? 1 : speed_;
    for (int tick = 0; tick < count; ++tick) {
      const uint64_t before = statistics_.Revision();
      report_.Ticks += RunTimerTick(world_, random_, hooks, speed, nullptr, &statistics_);
      report_.StatisticsSamples += static_cast<long>(statistics_.Revision() - before);
      Check("a tick", WorldExists() ? CheckPoint::AfterTick : CheckPoint::BetweenTicks);
      CheckStatistics();
    }
  }

  void Step() {
    Note("Step");
    const TickHooks hooks{&painter_, &hold_, nullptr};
    const bool wasRunning = world_.Running;
    const bool stepped = RunSingleStep(world_, random_, hooks, &statistics_);
    if (stepped) ++report_.Ticks;
    if (stepped && (wasRunning || world_.Running)) Fail("a step ran while running or left it so");
    // A step that ran is a tick; one refused (running, or no world) changed nothing.
    Check("a step", stepped ? CheckPoint::AfterTick : CheckPoint::BetweenTicks);
    CheckStatistics();
  }

  void Speed() {
    speed_ = kRunSpeeds[bytes_.Below(static_cast<int>(std::size(kRunSpeeds)))];
    Note("speed x" + std::to_string(speed_));
  }

  // The history stays within its bounds.
  void CheckStatistics() {
    if (statistics_.WorldSamples().Size() > ColonyStatistics::kHistoryLength) {
      Fail("the statistics hold more samples than their history");
    }
    if (statistics_.ColonyMemoryBytes() > statistics_.MemoryLimitBytes()) {
      Fail("the statistics' colony lines passed their memory bound");
    }
  }

  // A starting population typed in the Options that the population's 16-bit count
  // cannot take: the founding is refused. Now and then it takes the count exactly to
  // its limit instead, and births must then stop.
  void Crowd() {
    if (!WorldExists()) return;
    world_.Tool = Tool::Nest;
    const int room = kCounterMax - world_.Population;
    const int wanted = bytes_.Below(4) == 0 ? room : room + 1 + bytes_.Below(100);
    world_.Settings.AntsPerNest = static_cast<int16_t>(std::clamp(wanted, 0, kCounterMax));
    Note("starting population " + std::to_string(world_.Settings.AntsPerNest));
    MoveTo(0);
    MouseDown(kLeftButton);
    ReleaseOnTerrain(world_, kLeftButton, world_.MouseX, world_.MouseY);
    world_.Settings.AntsPerNest = static_cast<int16_t>(1 + bytes_.Below(40));
    Check("a crowded nest", CheckPoint::BetweenTicks);
  }

  // The terrain view resized, to any size from a sliver to far larger than the world.
  void Resize() {
    static constexpr float kSizes[] = {1.0f, 50.0f, 900.0f, 3000.0f, 6000.0f, 20000.0f, 1e6f};
    const ScaleRect before = terrainView_.Scale();
    const float width = kSizes[bytes_.Below(static_cast<int>(std::size(kSizes)))];
    const float height = kSizes[bytes_.Below(static_cast<int>(std::size(kSizes)))];
    Note("view resized to " + NumberText(width) + " x " + NumberText(height));
    terrainView_.SetScaleSize(width, height);
    viewport_.ViewResized(before.Width, before.Height);
    CheckViewport("a resize");
  }

  // The Options' seed box: empty puts the run on the clock, a number reseeds it.
  void SeedBox() {
    if (limits_.ClockAllowed && bytes_.Below(2) == 0) {
      random_.UseSeed(std::nullopt);
      Note("seed box emptied: the clock");
    } else {
      const uint64_t seed = static_cast<uint64_t>(bytes_.Below(65536)) * 977u;
      random_.UseSeed(seed);
      Note("seed box " + std::to_string(seed));
    }
  }

  void PlayPause() {
    if (!WorldExists()) return;  // btnStop is enabled by the first New
    world_.Running = !world_.Running;
    Note(world_.Running ? "Play" : "Pause");
    Check("Play/Pause", CheckPoint::BetweenTicks);
  }

  void Toggles() {
    if (!WorldExists()) return;
    const int which = bytes_.Below(3);
    if (which == 2) {
      // The fights' and pickups' literal loops, the reference of the indexed ones.
      world_.LiteralPhases = !world_.LiteralPhases;
      Note(world_.LiteralPhases ? "literal phases" : "indexed phases");
    } else if (which == 0) {
      world_.ShowOdor = static_cast<int16_t>(world_.ShowOdor == 0 ? 1 : 0);
      Note("odour traces " + std::to_string(world_.ShowOdor));
    } else {
      world_.ShowAnts = static_cast<int16_t>(world_.ShowAnts == 0 ? 1 : 0);
      Note("ants " + std::to_string(world_.ShowAnts));
    }
  }

  void SelectTool() {
    if (!WorldExists()) return;  // the tool buttons are enabled by the first New
    world_.Tool = static_cast<Tool>(bytes_.Below(5));
    Note("tool " + std::to_string(static_cast<int>(world_.Tool)));
  }

  // A view coordinate along one axis: mostly over the cells and a little beyond
  // them, sometimes on a cell's edge, sometimes far off the world.
  double ViewCoordinate(int cells, double zoom) {
    const double side = world_.CellSize * zoom;
    switch (bytes_.Below(8)) {
      case 0:
        return (bytes_.Below(2) == 0 ? -1.0 : 1.0) * std::pow(10.0, 1 + bytes_.Below(8));
      case 1:
        return side * (bytes_.Below(cells + 3));  // exactly on an edge
      default:
        return side * (bytes_.Below(cells + 4) - 2 + bytes_.Fraction());
    }
  }

  void MoveTo(int buttons) {
    const double x = ViewCoordinate(world_.GridX, world_.ZoomX);
    const double y = ViewCoordinate(world_.GridY, world_.ZoomY);
    Note("move to (" + NumberText(x) + ", " + NumberText(y) + ") with buttons " +
         std::to_string(buttons) + ", tool " + std::to_string(static_cast<int>(world_.Tool)));
    MoveOverTerrain(world_, buttons, x, y);
    Check("a mouse move", CheckPoint::BetweenTicks);
  }

  void MouseMove() {
    const int buttons = bytes_.Below(4);
    const int steps = 1 + bytes_.Below(4);  // a short drag
    for (int step = 0; step < steps; ++step) MoveTo(buttons);
  }

  int SomeButton() {
    static constexpr int kButtons[] = {1, 1, 2, 2, 4};
    return kButtons[bytes_.Below(std::size(kButtons))];
  }

  void MouseDown() { MouseDown(SomeButton()); }

  void MouseDown(int button) {
    Note("press " + std::to_string(button) + " on (" + std::to_string(world_.CurCellX) + ", " +
         std::to_string(world_.CurCellY) + "), tool " +
         std::to_string(static_cast<int>(world_.Tool)));
    // A nest founding may be refused by the counter limits: then only the mouse
    // state may change.
    const bool founding = WorldExists() && world_.Tool == Tool::Nest &&
                          !NestAtCell(world_, world_.CurCellX, world_.CurCellY);
    std::unique_ptr<World> before;
    if (founding) before = std::make_unique<World>(world_);
    const ToolPress press = PressOnTerrain(world_, random_, button, world_.MouseX, world_.MouseY);
    if (press.NestRefused()) {
      ++report_.Refusals;
      ++report_.NestRefusals;
      const std::string message = NestFoundingMessage(press.Nest);
      Note("  nest refused: " + message);
      if (message.empty()) Fail("a refused nest gave no message");
      if (before == nullptr) Fail("a nest was refused where none was being founded");
      before->MouseButton = static_cast<int16_t>(button);
      before->MouseHeld = true;
      const std::string difference = testing::FirstDifference(world_, *before);
      if (!difference.empty()) Fail("a refused nest changed the world: " + difference);
    }
    Check("a mouse press", CheckPoint::BetweenTicks);
  }

  void MouseUp() {
    const int button = SomeButton();
    if (bytes_.Below(2) == 0) MoveTo(button);  // released somewhere else
    Note("release " + std::to_string(button));
    ReleaseOnTerrain(world_, button, world_.MouseX, world_.MouseY);
    Check("a mouse release", CheckPoint::BetweenTicks);
  }

  void Zoom() {
    if (!WorldExists()) return;  // the zoom buttons are enabled by the first New
    const bool in = bytes_.Below(2) == 0;
    const int clicks = 1 + bytes_.Below(6);
    Note(std::string(in ? "zoom in" : "zoom out") + " x" + std::to_string(clicks));
    for (int click = 0; click < clicks; ++click) {
      if (in) {
        viewport_.ZoomIn();
      } else {
        viewport_.ZoomOut();
      }
    }
    CheckViewport("zoom");
  }

  int32_t ScrollValue(const ScrollBarModel& bar) {
    const int32_t low = std::min(bar.Minimum, bar.Maximum);
    const int32_t high = std::max(bar.Minimum, bar.Maximum);
    switch (bytes_.Below(6)) {
      case 0:
        return low;
      case 1:
        return high;
      case 2:
        return bytes_.Below(2) == 0 ? INT32_MIN : INT32_MAX;
      default: {
        const double span = static_cast<double>(high) - low;
        return static_cast<int32_t>(low + std::floor(span * bytes_.Fraction()));
      }
    }
  }

  void Scroll() {
    const bool horizontal = bytes_.Below(2) == 0;
    const ScrollBarModel& bar = horizontal ? viewport_.HorizontalBar() : viewport_.VerticalBar();
    const int32_t value = ScrollValue(bar);
    Note(std::string(horizontal ? "HScroll1 " : "VScroll1 ") + std::to_string(value));
    if (horizontal) {
      viewport_.SetHScrollValue(value);
    } else {
      viewport_.SetVScrollValue(value);
    }
    CheckViewport("a scroll");
  }

  void Minimap() {
    const double x = -200.0 + 2400.0 * bytes_.Fraction();
    const double y = -200.0 + 2400.0 * bytes_.Fraction();
    if (bytes_.Below(2) == 0) {
      const int buttons = bytes_.Below(4);
      Note("minimap move to (" + NumberText(x) + ", " + NumberText(y) + ") with buttons " +
           std::to_string(buttons));
      viewport_.DragOnMinimap(buttons, x, y);
    } else {
      Note("minimap release at (" + NumberText(x) + ", " + NumberText(y) + ")");
      viewport_.ReleaseOnMinimap(1, x, y);
    }
    CheckViewport("the minimap");
  }

  // The views hold their coordinates in 32-bit floats; the zoom and the scroll
  // values must keep them finite and within the bars' ranges.
  void CheckViewport(const char* after) {
    for (const ScrollBarModel* bar : {&viewport_.HorizontalBar(), &viewport_.VerticalBar()}) {
      const int32_t low = std::min(bar->Minimum, bar->Maximum);
      const int32_t high = std::max(bar->Minimum, bar->Maximum);
      if (bar->Value < low || bar->Value > high) {
        Fail(std::string("after ") + after + " a scroll value " + std::to_string(bar->Value) +
             " lies outside its range " + std::to_string(bar->Minimum) + ".." +
             std::to_string(bar->Maximum));
      }
    }
    const ScaleRect& scale = terrainView_.Scale();
    if (!std::isfinite(scale.Left) || !std::isfinite(scale.Top) || !(world_.ZoomX > 0.0) ||
        !(world_.ZoomY > 0.0)) {
      Fail(std::string("after ") + after + " the view's origin or zoom is not a finite number");
    }
    Check(after, CheckPoint::BetweenTicks);
  }

  // The Options dialog, as frmOptions runs it on plain texts: the boxes' change
  // rules store at every change, the scent sliders at every move, OK stores the
  // rest or refuses, Cancel puts back the settings of the opening. It is modal:
  // while it is open only ticks reach the world.
  struct OptionsBoxes {
    bool Open = false;
    std::string NumAnts, AntSize, Red, Green, Blue, GridX, GridY;
    std::string WantedAntSize;  // as typed, before the half-cell cut
    int LifeSpan = 100;
    int FoodRate = 0;
    GlobalSettings Opened;
  };

  // A text a person types or pastes into a number box.
  std::string BoxText() {
    switch (bytes_.Below(16)) {
      case 0:
      case 1:
      case 2:
        return OddText(bytes_);
      case 3:
      case 4:
        return GridText(bytes_);
      case 5:  // up to past the 16-bit limit, now and then
        return std::to_string(bytes_.Below(40000)) + (bytes_.Below(2) == 0 ? "" : ".5");
      case 6:
      case 7:
        return "-" + std::to_string(bytes_.Below(300));
      default:
        return std::to_string(bytes_.Below(100));
    }
  }

  void NumAntsRule() {
    options_.NumAnts = NumAntsText(options_.NumAnts);
    if (const auto antsPerNest = AntsPerNestOf(options_.NumAnts)) {
      world_.Settings.AntsPerNest = *antsPerNest;
    }
  }
  // The worker length is cut to half a cell of the grid the size boxes hold, from
  // the length as typed.
  void AntSizeRule() {
    int columns = world_.NextGridX != 0 ? world_.NextGridX : world_.GridX;
    if (IsGridSideText(options_.GridX)) columns = static_cast<int>(NumericValue(options_.GridX));
    const double cellSize =
        columns >= 1 ? CellSizeOfColumns(columns, world_.MapScaleWidth) : world_.CellSize;
    const AntSizeChange change =
        ants::AntSizeRule(options_.WantedAntSize, cellSize, world_.RefZoomX);
    options_.AntSize = change.Text;
    if (change.AntSizeMM) world_.Settings.AntSizeMM = *change.AntSizeMM;
  }
  void ColourRule(std::string& box) {
    const ColourTexts texts{options_.Red, options_.Green, options_.Blue};
    if (!AllNumeric(texts)) {
      world_.Settings.AntColour = GlobalSettings{}.AntColour;
      return;
    }
    box = ComponentText(box);
    world_.Settings.AntColour = ColourOfTexts({options_.Red, options_.Green, options_.Blue});
  }
  void RunRule(int box) {
    switch (box) {
      case 0:
        NumAntsRule();
        break;
      case 1:
        options_.WantedAntSize = options_.AntSize;
        AntSizeRule();
        break;
      case 2:
        ColourRule(options_.Red);
        break;
      case 3:
        ColourRule(options_.Green);
        break;
      case 4:
        ColourRule(options_.Blue);
        break;
      case 5:
        options_.GridY = options_.GridX;  // X makes the grid square
        AntSizeRule();
        break;
      default:
        break;
    }
  }
  std::string& Box(int box) {
    std::string* boxes[] = {&options_.NumAnts, &options_.AntSize, &options_.Red,  &options_.Green,
                            &options_.Blue,    &options_.GridX,   &options_.GridY};
    return *boxes[box];
  }

  // FillOptions: each text assignment runs its box's rule.
  void FillOptions() {
    const GlobalSettings& settings = world_.Settings;
    options_.NumAnts = NumberText(settings.AntsPerNest);
    NumAntsRule();
    // The grid first: the worker length's rule measures against it.
    const bool sizePending = world_.NextGridX != 0;
    options_.GridX = NumberText(sizePending ? world_.NextGridX : world_.GridX);
    options_.GridY = options_.GridX;
    if (sizePending) options_.GridY = NumberText(world_.NextGridY);
    options_.AntSize = NumberText(settings.AntSizeMM);
    options_.WantedAntSize = options_.AntSize;
    AntSizeRule();
    options_.Red = NumberText(world_.Settings.AntRed);
    ColourRule(options_.Red);
    options_.Green = NumberText(world_.Settings.AntGreen);
    ColourRule(options_.Green);
    options_.Blue = NumberText(world_.Settings.AntBlue);
    ColourRule(options_.Blue);
    options_.LifeSpan = std::clamp<int>(world_.Settings.LifeSpan, 1, 100);
    options_.FoodRate = std::clamp<int>(world_.Settings.FoodRate, 0, 100);
  }

  void OpenOptions() {
    options_.Opened = world_.Settings;
    FillOptions();
    options_.Open = true;
    Note("Options opened");
    Check("opening the Options", CheckPoint::BetweenTicks);
  }

  void TypeInOptions() {
    const int box = bytes_.Below(7);
    const std::string text = BoxText();
    const bool pasted = bytes_.Below(2) == 0;
    Note(std::string(pasted ? "paste \"" : "type \"") + text + "\" into box " +
         std::to_string(box));
    if (bytes_.Below(2) == 0) Box(box).clear();  // the old text selected first
    if (pasted) {
      Box(box) += text;
      RunRule(box);
    } else {
      for (const char key : text) {
        Box(box) += key;
        RunRule(box);
      }
    }
    Check("typing in the Options", CheckPoint::BetweenTicks);
  }

  void MoveOptionsSlider() {
    switch (bytes_.Below(4)) {
      case 0:
        options_.LifeSpan = 1 + bytes_.Below(100);
        Note("sliLifeSpan " + std::to_string(options_.LifeSpan));
        break;
      case 1:
        options_.FoodRate = bytes_.Below(101);
        Note("sliFoodRate " + std::to_string(options_.FoodRate));
        break;
      case 2:
        world_.Settings.FoodTraceStrength = static_cast<int16_t>(1 + bytes_.Below(500));
        Note("sliFoodTrace " + std::to_string(world_.Settings.FoodTraceStrength));
        break;
      default:
        world_.Settings.NestTraceStrength = static_cast<int16_t>(1 + bytes_.Below(500));
        Note("sliNestTrace " + std::to_string(world_.Settings.NestTraceStrength));
        break;
    }
    Check("a slider", CheckPoint::BetweenTicks);
  }

  void OptionsOk() {
    const OptionsTexts texts{
        options_.NumAnts, options_.AntSize, {options_.Red, options_.Green, options_.Blue},
        options_.GridX,   options_.GridY,   world_.MapScaleWidth,
        world_.RefZoomX,  options_.LifeSpan};
    if (const auto refusal = OptionsRefusal(texts)) {
      ++report_.Refusals;
      Note("OK refused: " + *refusal);
      // Nothing is stored and the dialog stays open.
      return;
    }
    GlobalSettings& settings = world_.Settings;
    settings.AntRed = RoundToInt16(NumericValue(texts.Colour.Red));
    settings.AntGreen = RoundToInt16(NumericValue(texts.Colour.Green));
    settings.AntBlue = RoundToInt16(NumericValue(texts.Colour.Blue));
    settings.AntColour = Rgb(settings.AntRed, settings.AntGreen, settings.AntBlue);
    settings.FoodRate = static_cast<int16_t>(options_.FoodRate);
    settings.LifeSpan = static_cast<int16_t>(options_.LifeSpan);
    if (world_.Tool == Tool::Nest) world_.ToolColour = settings.AntColour;
    world_.NextGridX = RoundToInt16(NumericValue(texts.GridDimX));
    world_.NextGridY = RoundToInt16(NumericValue(texts.GridDimY));
    options_.Open = false;
    Note("OK");
    Check("OK in the Options", CheckPoint::BetweenTicks);
  }

  void OptionsCancel() {
    world_.Settings = options_.Opened;
    options_.Open = false;
    Note("Cancel");
    Check("Cancel in the Options", CheckPoint::BetweenTicks);
  }

  // While the modal dialog is open only it and the timer act.
  void ActInOptions() {
    switch (bytes_.Below(12)) {
      case 0:
      case 1:
      case 2:
        Ticks();
        break;
      case 3:
      case 4:
      case 5:
      case 6:
        TypeInOptions();
        break;
      case 7:
      case 8:
        MoveOptionsSlider();
        break;
      case 9:
      case 10:
        OptionsOk();
        break;
      default:
        OptionsCancel();
        break;
    }
  }

  // What the New command reads from the dialog's controls: a hidden dialog created
  // and filled for the reading, then discarded.
  NewWorldInputs InputsFromOptions() {
    FillOptions();
    return {options_.GridX, options_.GridY, options_.AntSize, options_.LifeSpan};
  }

  Bytes& bytes_;
  const StreamLimits& limits_;
  StreamReport& report_;
  World world_;
  RunRandomSource random_;
  ToolHoldActions hold_;
  NullCanvas terrainView_;
  NullCanvas minimap_;
  Viewport viewport_;
  TerrainPainter painter_;
  DriverNewWorldUi newWorldUi_;
  OptionsBoxes options_;
  ColonyStatistics statistics_;
  int speed_ = 1;
  double largestBite_ = 0.0;
  std::deque<std::string> trail_;
};

}  // namespace

StreamReport RunActionStream(const uint8_t* data, std::size_t size, const StreamLimits& limits) {
  StreamReport report;
  Bytes bytes(data, size);
  uint64_t seed = 0;
  for (int index = 0; index < 8; ++index) seed = seed * 256 + bytes.Byte();
  auto session = std::make_unique<Session>(bytes, limits, report, seed);
  try {
    session->Run();
  } catch (const Stop&) {
  }
  return report;
}

std::vector<uint8_t> SeededBytes(uint64_t seed, std::size_t size) {
  SeededRandomSource random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(std::floor(random.Next() * 256.0));
  return bytes;
}

std::string Describe(const StreamReport& report) {
  std::string text = report.Failure.empty() ? "sound" : report.Failure;
  text += "\nafter " + std::to_string(report.Actions) + " actions and " +
          std::to_string(report.Ticks) + " ticks; the last actions:";
  for (const std::string& line : report.Trail) text += "\n  " + line;
  return text;
}

}  // namespace ants::fuzz
