#include "views/drawing_passes.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "simulation/numbers.h"
#include "simulation/worker_pool.h"
#include "simulation/world_queries.h"
#include "views/label_texts.h"

// The cell pass's per-cell helpers run about a million times a tick on the
// largest grid; the compiler's own choice left them as calls.
#if defined(__GNUC__)
#define ANTS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ANTS_ALWAYS_INLINE inline
#endif

namespace ants {

namespace {

// Cells handed to the drawing threads at a time: at least this many, and at most
// about kCellHandOvers hand-overs a tick, each of which may wake a thread.
constexpr std::size_t kCellBatch = 2048;
constexpr std::size_t kCellHandOvers = 64;

// The drawing threads' priority below the window's thread, in nice levels. On two
// processors, the window's thread with the tick's other thread and a band's beside it:
// at 5 the window's runs of the timer took 29.8 ms (median) and at most 33.6 ms, against
// 32.5 and 43.3 at the same priority; 10 gained nothing more.
constexpr int kDrawingNiceSteps = 5;

constexpr PackedColour kBlack = PackColour(0, 0, 0);
constexpr PackedColour kNestGrey = PackColour(50, 50, 50);
constexpr PackedColour kFoodGreen = PackColour(16, 152, 16);
constexpr PackedColour kLabelYellow = PackColour(255, 255, 0);
constexpr PackedColour kFrameRed = PackColour(255, 0, 0);
constexpr PackedColour kBorderBlue = PackColour(0, 0, 255);
constexpr PackedColour kNoteHalo = PackColour(255, 255, 255);

float F(double value) {
  return static_cast<float>(value);
}

// Is any corner of the box (left, top)-(right, bottom) inside the view?
bool AnyCornerVisible(double left, double top, double right, double bottom, const Canvas& canvas) {
  return IsVisible(left, top, canvas) || IsVisible(left, bottom, canvas) ||
         IsVisible(right, top, canvas) || IsVisible(right, bottom, canvas);
}

// Point x of the view, rounded to a float, strictly between its left and right
// edges; the horizontal half of IsVisible.
bool InsideHorizontally(double x, const ScaleRect& scale) {
  const float pointX = static_cast<float>(x);
  return pointX > scale.Left && pointX < scale.Left + scale.Width;
}
bool InsideVertically(double y, const ScaleRect& scale) {
  const float pointY = static_cast<float>(y);
  return pointY > scale.Top && pointY < scale.Top + scale.Height;
}

// A cell's box on the terrain view, in the view's units.
struct CellBox {
  float Left = 0.0f;
  float Top = 0.0f;
  float Right = 0.0f;
  float Bottom = 0.0f;
};
template <typename Facts>
CellBox CellBoxOf(const Facts& facts, int column, int row) {
  const double size = facts.CellSize;
  return {F((column - 1) * size * facts.ZoomX), F((row - 1) * size * facts.ZoomY),
          F(column * size * facts.ZoomX), F(row * size * facts.ZoomY)};
}

// The trace label of the nest and food labels: Floor(s) for a food trace and
// -Floor(s) for a nest trace, which rounds the magnitude up (-2.5 shows 3).
// Nothing for no trace.
void PrintMarkTrace(Canvas& canvas, double odor) {
  if (odor > 0.0) {
    canvas.PrintNumber(static_cast<int64_t>(std::floor(odor)));
  } else if (odor < 0.0) {
    canvas.PrintNumber(static_cast<int64_t>(-std::floor(odor)));
  }
}

// The top-left label anchor and the bottom-right one of a cell, in world units.
double LabelLeft(int column, double cellSize) {
  return (column - 1) * cellSize + cellSize / 20.0;
}
double LabelTop(int row, double cellSize) {
  return (row - 1) * cellSize + cellSize / 20.0;
}
double CountLeft(int column, double cellSize) {
  return (column - 1) * cellSize + 14.0 * cellSize / 20.0;
}
double CountTop(int row, double cellSize) {
  return (row - 1) * cellSize + 15.0 * cellSize / 20.0;
}

}  // namespace

TerrainPainter::TerrainPainter(Canvas& terrainView, Canvas& minimap, const Viewport& viewport)
    : terrainView_(terrainView), minimap_(minimap), viewport_(viewport) {}

TerrainPainter::~TerrainPainter() {
  EndDrawing();
  FinishKept();
  minimap_.SetGridLines(nullptr, 0, nullptr, 0);  // the lines are this painter's
}

void TerrainPainter::SetThreads(int threads) {
  EndDrawing();
  FinishKept();
  threads_ = std::max(1, threads);
  workers_.clear();
  // The cell pass draws the minimap's cells itself, which leaves its other marks
  // light work: the last band's thread draws them after its band.
  terrainBandsWanted_ = std::max(1, threads_ - 1);
  bandRows_.assign(static_cast<std::size_t>(terrainBandsWanted_), {});
  if (threads_ > 1) {
    for (int band = 0; band < terrainBandsWanted_; ++band) {
      workers_.push_back(std::make_unique<Worker>(*this, band, band == terrainBandsWanted_ - 1));
    }
  }
}

int TerrainPainter::ThreadsForThisMachine() {
  return std::min(kWindowDrawingThreads, ProcessorsForThisProcess());
}

void TerrainPainter::FindVisibleCells(const World& world) {
  const double size = world.CellSize;
  const ScaleRect& scale = terrainView_.Scale();
  columnsInView_.resize(static_cast<std::size_t>(world.Grid.Width()) + 2);
  for (std::size_t column = 0; column < columnsInView_.size(); ++column) {
    const auto index = static_cast<int>(column);
    columnsInView_[column] = InsideHorizontally((index - 1) * size * world.ZoomX, scale) ||
                             InsideHorizontally(index * size * world.ZoomX, scale);
  }
  rowsInView_.resize(static_cast<std::size_t>(world.Grid.Height()) + 2);
  for (std::size_t row = 0; row < rowsInView_.size(); ++row) {
    const auto index = static_cast<int>(row);
    rowsInView_[row] = InsideVertically((index - 1) * size * world.ZoomY, scale) ||
                       InsideVertically(index * size * world.ZoomY, scale);
  }
  const auto count = [](const std::vector<uint8_t>& lines) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), uint8_t{1}));
  };
  cellsInViewBound_ = count(columnsInView_) * count(rowsInView_);
}

// A cell's box spans its rows' heights, and its labels' positions lie inside it.
void TerrainPainter::FindBandRows(Canvas& band, const ViewFacts& facts,
                                  std::vector<uint8_t>& rows) const {
  rows.assign(rowsInView_.size(), 0);
  const double size = facts.CellSize;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rowsInView_[row] == 0) continue;
    const auto index = static_cast<int>(row);
    rows[row] =
        band.RowsCouldShow(F((index - 1) * size * facts.ZoomY), F(index * size * facts.ZoomY));
  }
}

// A corner of the cell is inside when an edge of each direction is, so the four
// corners' tests reduce to one per column and one per row.
ANTS_ALWAYS_INLINE bool TerrainPainter::CellVisible(const ViewFacts& facts, int column,
                                                    int row) const {
  if (column >= 0 && row >= 0 && static_cast<std::size_t>(column) < columnsInView_.size() &&
      static_cast<std::size_t>(row) < rowsInView_.size()) {
    return columnsInView_[static_cast<std::size_t>(column)] != 0 &&
           rowsInView_[static_cast<std::size_t>(row)] != 0;
  }
  const double size = facts.CellSize;
  return AnyCornerVisible((column - 1) * size * facts.ZoomX, (row - 1) * size * facts.ZoomY,
                          column * size * facts.ZoomX, row * size * facts.ZoomY, terrainView_);
}

TerrainPainter::ViewFacts TerrainPainter::FactsOf(const World& world) const {
  ViewFacts facts;
  facts.ZoomX = world.ZoomX;
  facts.ZoomY = world.ZoomY;
  facts.RefZoomX = world.RefZoomX;
  facts.RefZoomY = world.RefZoomY;
  facts.CellSize = world.CellSize;
  facts.ShowOdor = world.ShowOdor;
  facts.PanelVisible = panelVisible_;
  return facts;
}

// The kept marks are drawn on the threads in two stages: the cleared canvases and
// the cells while the cell pass goes on, the rest once the ants are taken (or at the
// status pass, whichever comes first). Every tick starts both, and all is drawn
// before the status pass ends, or, when the drawing ends after the tick, before
// EndDrawing does.
void TerrainPainter::StartKept(int stage) {
  if (!Deferred()) return;
  for (; keptStage_ < stage; ++keptStage_) {
    for (const std::unique_ptr<Worker>& worker : workers_) worker->Start();
  }
}

void TerrainPainter::FinishHandedDrawing() {
  if (keptStage_ == 0) return;
  AnswerSplit(false);  // no help comes before this wait
  for (const std::unique_ptr<Worker>& worker : workers_) worker->Wait();
}

// The window's thread, before it waits for the drawing at a tick's end: when the one
// band is still drawing its cells, it takes the band's lower rows for the cells not
// yet drawn, and then their other marks. On two processors the band's thread ended
// its cells some 20 ms after the cell pass, while this thread only waited.
void TerrainPainter::HelpTheBand() {
  if (!helpBand_) return;
  AnswerSplit(true);
  Canvas* lower = nullptr;
  std::size_t from = 0;
  std::size_t to = 0;
  {
    std::unique_lock<std::mutex> lock(splitMutex_);
    splitDecided_.wait(lock, [&] { return split_ != Split::Undecided; });
    if (split_ != Split::Split) return;
    lower = splitCanvas_;
    from = splitFrom_;
    to = splitTo_;
  }
  ++bandHelps_;
  const ViewFacts facts = keptFacts_;
  FindBandRows(*lower, facts, helperRows_);
  const CellMark* cells = keptCellData_;
  // The cells are all handed over: their boxes are known at once. The lower rows go
  // on with the band's cover, if it had one.
  CoverCellsAhead(*lower, facts, cells, from, to, helperRows_);
  for (std::size_t index = from; index < to; ++index) {
    const CellMark& mark = cells[index];
    const auto row = static_cast<std::size_t>(mark.Row);
    if (row >= helperRows_.size() || helperRows_[row] == 0) continue;
    lower->CoverItem(static_cast<int32_t>(index));
    lower->SetFillColour(mark.Colour);
    VisibleCellOnTerrain(*lower, facts, mark);
  }
  lower->EndCover();
  EndCells(*lower, facts, cells, to);
  DrawTerrainMarks(*lower, facts);
}

// Whether the window's thread will help the band (asked once a tick, by whichever of
// the band's thread and this one comes first).
void TerrainPainter::AnswerSplit(bool help) {
  {
    const std::lock_guard<std::mutex> lock(splitMutex_);
    if (splitAnswer_ != SplitAnswer::None) return;
    splitAnswer_ = help ? SplitAnswer::Help : SplitAnswer::NoHelp;
  }
  splitAsked_.notify_all();
  splitWanted_.store(help, std::memory_order_release);
}

// On the band's thread, before cell `from`: splits the band for the window's thread
// if it will help and enough cells are left; says so either way.
bool TerrainPainter::SplitTheBand(Canvas& terrain, std::size_t from) {
  std::size_t total = 0;
  {
    const std::lock_guard<std::mutex> lock(cellsMutex_);
    total = cellsClosed_ ? cellsHanded_ : 0;
  }
  Canvas* lower = nullptr;
  bool help = false;
  {
    const std::lock_guard<std::mutex> lock(splitMutex_);
    help = splitAnswer_ == SplitAnswer::Help;
  }
  if (help && total > from && total - from >= splitLeast_) lower = terrain.SplitOffLowerRows();
  {
    const std::lock_guard<std::mutex> lock(splitMutex_);
    split_ = lower != nullptr ? Split::Split : Split::NotSplit;
    splitCanvas_ = lower;
    splitFrom_ = from;
    splitTo_ = total;
  }
  splitDecided_.notify_all();
  return lower != nullptr;
}

void TerrainPainter::FinishKept() {
  // The minimap's last cells come before its other marks.
  FlushMapCells();
  if (keptStage_ == 0) return;
  HandCells(true);
  StartKept(2);
  HelpTheBand();
  FinishHandedDrawing();
  // Every band met the same state changes: the first one's end state is the view's.
  if (&terrainView_.Band(0) != &terrainView_) terrainView_.CopyStateFrom(terrainView_.Band(0));
  keptStage_ = 0;
  keptClear_ = false;
  keptCells_.clear();
  keptBricks_.clear();
  keptNests_.clear();
  keptFood_.clear();
  keptAntNests_.clear();
  copyAnts_ = false;
}

// On a drawing thread: the kept marks of one stage on its canvases, in the tick's
// order.
void TerrainPainter::DrawKept(int stage, int terrainBand, bool minimap) {
  const ViewFacts facts = keptFacts_;
  const bool terrain = terrainBand >= 0 && terrainBand < terrainBands_;
  Canvas& view = terrain ? terrainView_.Band(terrainBand) : terrainView_;
  if (terrain && stage == 1) {
    if (keptClear_) ClearTerrain(view);
    std::vector<uint8_t>& rows = bandRows_[static_cast<std::size_t>(terrainBand)];
    if (facts.ShowOdor == 1) FindBandRows(view, facts, rows);
    DrawHandedCells(view, rows);
  }
  if (minimap && stage == 2 && copyAnts_) {
    while (CopyNextNest()) {
    }
  }
  if (terrain && stage == 2) DrawTerrainMarks(view, facts);
  if (minimap && stage == 2) {
    for (const BrickMark& mark : keptBricks_) BrickOnMinimap(mark);
    for (const SpotMark& mark : keptNests_) NestOnMinimap(facts, mark);
    for (const SpotMark& mark : keptFood_) FoodOnMinimap(facts, mark);
    for (const KeptNest& nest : keptAntNests_) {
      if (copyAnts_) WaitForAnts(nest.Nest);  // the simulation's thread may copy it
      for (std::size_t index = nest.Begin; index < nest.End; ++index) {
        AntOnMinimap(facts, keptAnts_[index], nest.WorkerLength);
      }
    }
  }
}

// The terrain view's marks after its cells, on a band.
void TerrainPainter::DrawTerrainMarks(Canvas& view, const ViewFacts& facts) {
  for (const BrickMark& mark : keptBricks_) BrickOnTerrain(view, facts, mark);
  for (const SpotMark& mark : keptNests_) NestOnTerrain(view, facts, mark);
  for (const SpotMark& mark : keptFood_) FoodOnTerrain(view, facts, mark);
  for (const KeptNest& nest : keptAntNests_) {
    if (copyAnts_) WaitForAnts(nest.Nest);
    for (std::size_t index = nest.Begin; index < nest.End; ++index) {
      const bool queen = nest.FirstAnt + (index - nest.Begin) == 0;
      AntOnTerrain(view, facts, keptAnts_[index], nest.FoodStock, queen);
    }
  }
  view.FinishDrawing();
}

// The state the cells leave: the last cell's colour, and the position of the last
// visible cell's count.
void TerrainPainter::EndCells(Canvas& terrain, const ViewFacts& facts, const CellMark* cells,
                              std::size_t handed) {
  if (anyCellSeen_) terrain.SetFillColour(lastCellColour_);
  if (handed > 0) {
    const CellMark& last = cells[handed - 1];
    const double size = facts.CellSize;
    terrain.SetTextPosition(F(CountLeft(last.Column, size) * facts.ZoomX),
                            F(CountTop(last.Row, size) * facts.ZoomY));
  }
}

// A new tick's cells, none handed over yet.
void TerrainPainter::StartCells() {
  const std::lock_guard<std::mutex> lock(cellsMutex_);
  keptCellData_ = keptCells_.data();
  cellsHanded_ = 0;
  cellsClosed_ = false;
  const std::lock_guard<std::mutex> splitLock(splitMutex_);
  splitAnswer_ = SplitAnswer::None;
  split_ = Split::Undecided;
  splitWanted_.store(false, std::memory_order_relaxed);
}

// The cell pass hands its cells over in batches; the last hand-over closes them.
void TerrainPainter::HandCells(bool close) {
  {
    const std::lock_guard<std::mutex> lock(cellsMutex_);
    if (cellsClosed_) return;
    cellsHanded_ = keptCells_.size();
    cellsClosed_ = close;
  }
  cellsWake_.notify_all();
}

// On a drawing thread: every cell as it is handed over, until they are closed.
void TerrainPainter::DrawHandedCells(Canvas& terrain, std::vector<uint8_t>& rows) {
  std::size_t drawn = 0;
  std::size_t seen = 0;  // cells handed over when last looked
  // Whether this band is split for the window's thread is decided once: at the
  // first cell after it asks, or when the cells end.
  bool decided = !helpBand_;
  // The band knows the boxes of the cells handed over before it draws them, and a
  // cell waits until every cell its labels may reach has come: on a large world's
  // view, where a cell is smaller than a pixel, most labels are under later cells.
  const bool covering = keptFacts_.ShowOdor == 1 && terrain.StartCover();
  const int reach = covering ? ColumnsLabelsReach(terrain, keptFacts_) : 0;
  for (;;) {
    std::size_t handed = 0;
    bool closed = false;
    const CellMark* cells = nullptr;
    {
      std::unique_lock<std::mutex> lock(cellsMutex_);
      cellsWake_.wait(lock, [&] { return cellsHanded_ > seen || cellsClosed_; });
      handed = cellsHanded_;
      closed = cellsClosed_;
      cells = keptCellData_;
    }
    // Local copies: the painter's members near the marks change with every mark.
    const ViewFacts facts = keptFacts_;
    const uint8_t* shown = rows.data();
    std::size_t rowCount = rows.size();
    std::size_t ready = handed;
    if (covering) {
      CoverCellsAhead(terrain, facts, cells, seen, handed, rows);
      if (!closed && handed > 0) {
        // Cells come in columns: the last one's column may still grow.
        const int lastColumn = cells[handed - 1].Column;
        while (ready > drawn && cells[ready - 1].Column + reach >= lastColumn) --ready;
      }
    }
    seen = handed;
    for (; drawn < ready; ++drawn) {
      if (!decided && (drawn == holdAt_ || splitWanted_.load(std::memory_order_acquire))) {
        if (drawn == holdAt_) {
          // A test holds the band here until the window's thread answers.
          std::unique_lock<std::mutex> lock(splitMutex_);
          splitAsked_.wait(lock, [&] { return splitAnswer_ != SplitAnswer::None; });
        }
        decided = true;
        if (SplitTheBand(terrain, drawn)) {
          FindBandRows(terrain, facts, rows);  // the rows it kept
          shown = rows.data();
          rowCount = rows.size();
        }
      }
      const CellMark& mark = cells[drawn];
      const auto row = static_cast<std::size_t>(mark.Row);
      if (row >= rowCount || shown[row] == 0) continue;  // no pixel of this band
      terrain.CoverItem(static_cast<int32_t>(drawn));
      terrain.SetFillColour(mark.Colour);
      VisibleCellOnTerrain(terrain, facts, mark);
    }
    if (!closed) continue;
    if (!decided) SplitTheBand(terrain, handed);  // nothing left to share
    terrain.EndCover();
    EndCells(terrain, facts, cells, handed);
    return;
  }
}

void TerrainPainter::CoverCellsAhead(Canvas& band, const ViewFacts& facts, const CellMark* cells,
                                     std::size_t from, std::size_t to,
                                     const std::vector<uint8_t>& rows) {
  for (std::size_t index = from; index < to; ++index) {
    const CellMark& mark = cells[index];
    const auto row = static_cast<std::size_t>(mark.Row);
    if (row >= rows.size() || rows[row] == 0) continue;  // drawn by no one here
    const CellBox box = CellBoxOf(facts, mark.Column, mark.Row);
    band.CoverAhead(static_cast<int32_t>(index), box.Left, box.Top, box.Right, box.Bottom);
  }
}

int TerrainPainter::ColumnsLabelsReach(Canvas& band, const ViewFacts& facts) {
  const double cellWidth = facts.CellSize * facts.ZoomX;
  const double columns = static_cast<double>(band.NumberReachAcross()) / cellWidth;
  // A cell too narrow to measure waits for all the cells.
  if (!(columns < 1.0e6)) return 1000000;
  return std::max(1, static_cast<int>(std::ceil(columns)) + 1);
}

TerrainPainter::Worker::Worker(TerrainPainter& painter, int terrainBand, bool minimap)
    : painter_(painter), terrainBand_(terrainBand), minimap_(minimap), thread_([this] { Run(); }) {}

TerrainPainter::Worker::~Worker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TerrainPainter::Worker::Start() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++started_;
  }
  wake_.notify_one();
}

void TerrainPainter::Worker::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return finished_ == started_; });
}

// Stages come in pairs, one pair a tick: odd ones are the first stage.
void TerrainPainter::Worker::Run() {
  LowerThisThreadsPriority(kDrawingNiceSteps);
  uint64_t drawn = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || started_ != drawn; });
      if (stop_) return;
      ++drawn;
    }
    const int stage = drawn % 2 == 1 ? 1 : 2;
    if (stage == 2) painter_.WaitWhileHeld();
    painter_.DrawKept(stage, terrainBand_, minimap_);
    // Before the stage counts as finished, so that the count belongs to this tick.
    if (stage == 2) painter_.CountDownToEnd();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_ = drawn;
    }
    done_.notify_one();
  }
}

void TerrainPainter::ClearTerrain(Canvas& view) {
  view.Clear();
  view.SetTextPosition(0.0f, 0.0f);
  view.SetPenColour(kBlack);
}

void TerrainPainter::ClearMinimap(const ViewFacts& facts) {
  if (facts.PanelVisible) minimap_.Clear();
}

void TerrainPainter::ClearViews(const World& world) {
  EndDrawing();
  FinishKept();  // a tick that never reached its status pass; it also draws the cells held
  if (world.ShowOdor == 1) FindVisibleCells(world);
  if (world.ShowOdor == 1 && panelVisible_) {
    mapColumnLines_.resize(static_cast<std::size_t>(world.Grid.Width()) + 2);
    for (std::size_t k = 0; k < mapColumnLines_.size(); ++k) {
      mapColumnLines_[k] = F(static_cast<int>(k) * world.CellSize);
    }
    mapRowLines_.resize(static_cast<std::size_t>(world.Grid.Height()) + 2);
    for (std::size_t k = 0; k < mapRowLines_.size(); ++k) {
      mapRowLines_[k] = F(static_cast<int>(k) * world.CellSize);
    }
    minimap_.SetGridLines(mapColumnLines_.data(), static_cast<int>(mapColumnLines_.size()),
                          mapRowLines_.data(), static_cast<int>(mapRowLines_.size()));
  }
  if (Deferred()) {
    terrainBands_ = terrainView_.SplitIntoBands(terrainBandsWanted_);
    helpBand_ = terrainBands_ == 1 && &terrainView_.Band(0) != &terrainView_;
    terrainStateAtStart_ = terrainView_.State();
    for (int band = 0; band < terrainBands_; ++band) {
      terrainView_.Band(band).CopyStateFrom(terrainView_);
    }
    keptFacts_ = FactsOf(world);
    keptClear_ = true;
    keptFramesSet_ = false;
    // The cell pass marks each cell at most once, and only the cells inside the
    // view: with room for as many as the view's columns times its rows, the marks
    // never move while the drawing threads read them.
    const std::size_t cells = (static_cast<std::size_t>(world.Grid.Width()) + 2) *
                              (static_cast<std::size_t>(world.Grid.Height()) + 2);
    if (world.ShowOdor == 1 && keptCells_.capacity() < cellsInViewBound_) {
      keptCells_.reserve(cellsInViewBound_);
    }
    cellsSeen_ = 0;
    anyCellSeen_ = false;
    cellsBatch_ = std::max(kCellBatch, cells / kCellHandOvers);
    cellsNextHandOver_ = cellsBatch_;
    // The cell pass draws the minimap's cells on this thread, from now on.
    ClearMinimap(keptFacts_);
    StartCells();
    endCountdown_.store(static_cast<int>(workers_.size()) + 1, std::memory_order_relaxed);
    StartKept(1);
    return;
  }
  ClearMinimap(FactsOf(world));
  ClearTerrain(terrainView_);
}

// Every cell's colour becomes the minimap's fill colour, the last one's staying:
// it is set when the held cells are drawn.
ANTS_ALWAYS_INLINE void TerrainPainter::CellOnMinimap(const ViewFacts& facts, int column, int row,
                                                      PackedColour colour) {
  mapFillColour_ = colour;
  mapFillPending_ = true;
  if (facts.ShowOdor != 1 || !facts.PanelVisible) return;
  if (column >= 1 && row >= 1 && column < minimap_.GridColumnCount() &&
      row < minimap_.GridRowCount()) {
    mapCells_[mapCellCount_] = {column, row, colour};
    if (++mapCellCount_ == mapCells_.size()) FlushMapCells();
    return;
  }
  BoxOnMinimap(facts, column, row, colour);
}

TerrainPainter::CellMark TerrainPainter::MarkOf(const CellLook& look, PackedColour colour) {
  CellMark mark;
  mark.Column = look.Column;
  mark.Row = look.Row;
  mark.AntCount = look.AntCount;
  mark.TraceLabel = look.NoFood && look.Odor != 0.0;
  mark.Colour = colour;
  mark.Odor = look.Odor;
  return mark;
}

void TerrainPainter::DrawCell(const World& world, int column, int row) {
  DrawCellLook(world, CellLook::Of(column, row, world.Grid(column, row)));
}

// Called for about a million cells a tick on the largest grid, on the cell pass's
// own thread, which the rest of the tick waits for: only the cells inside the
// terrain view get a mark, and the minimap's cells are held and drawn in batches.
void TerrainPainter::DrawCellLook(const World& world, const CellLook& look) {
  const int column = look.Column;
  const int row = look.Row;
  const PackedColour colour = ColourOf(look.OdorColour);
  if (Deferred()) {
    // Room for every visible cell was made when the tick began.
    anyCellSeen_ = true;
    lastCellColour_ = colour;
    const ViewFacts& facts = keptFacts_;
    if (!mapCellLanes_) CellOnMinimap(facts, column, row, colour);
    if (world.ShowOdor != 1) return;
    if (CellVisible(facts, column, row) &&
        (keptStage_ == 0 || keptCells_.size() < keptCells_.capacity())) {
      keptCells_.push_back(MarkOf(look, colour));
    }
    if (++cellsSeen_ == cellsNextHandOver_) {
      HandCells(false);
      cellsNextHandOver_ += cellsBatch_;
    }
    return;
  }
  const ViewFacts facts = FactsOf(world);
  CellOnMinimap(facts, column, row, colour);
  CellOnTerrain(terrainView_, facts, MarkOf(look, colour));
}

// With the minimap's cells drawn in lanes, what is left of each cell is its mark for
// the terrain view, if it shows there, and the count towards the next hand-over.
void TerrainPainter::DrawCellLooks(const World& world, const CellLook* looks, std::size_t count) {
  if (!Deferred() || !mapCellLanes_) {
    for (std::size_t k = 0; k < count; ++k) DrawCellLook(world, looks[k]);
    return;
  }
  if (count == 0) return;
  anyCellSeen_ = true;
  lastCellColour_ = ColourOf(looks[count - 1].OdorColour);
  const ViewFacts& facts = keptFacts_;
  for (std::size_t k = 0; k < count; ++k) {
    const CellLook& look = looks[k];
    if (CellVisible(facts, look.Column, look.Row) &&
        (keptStage_ == 0 || keptCells_.size() < keptCells_.capacity())) {
      keptCells_.push_back(MarkOf(look, ColourOf(look.OdorColour)));
    }
    if (++cellsSeen_ == cellsNextHandOver_) {
      HandCells(false);
      cellsNextHandOver_ += cellsBatch_;
    }
  }
}

// Where every cell would take GridCell: traces shown on a visible panel, whose lines
// ClearViews set for this grid.
bool TerrainPainter::TakesCellRuns(const World& world, int lanes) {
  mapCellLanes_ = false;
  if (!Deferred() || keptStage_ == 0 || world.ShowOdor != 1 || !keptFacts_.PanelVisible) {
    return false;
  }
  if (mapColumnLines_.size() != static_cast<std::size_t>(world.Grid.Width()) + 2 ||
      mapRowLines_.size() != static_cast<std::size_t>(world.Grid.Height()) + 2) {
    return false;
  }
  mapCellLanes_ = minimap_.BeginGridLanes(lanes);
  return mapCellLanes_;
}

void TerrainPainter::CellRunTaken(const World& /*world*/, int lane, int run, const CellLook* looks,
                                  std::size_t count) {
  // In chunks, each taken by the canvas in one call, rather than a call per cell: a
  // million cells a tick on the largest grid.
  constexpr std::size_t kChunk = 256;
  Canvas::GridCellColour chunk[kChunk];
  for (std::size_t first = 0; first < count; first += kChunk) {
    const std::size_t size = std::min(kChunk, count - first);
    for (std::size_t k = 0; k < size; ++k) {
      const CellLook& look = looks[first + k];
      chunk[k] = {look.Column, look.Row, ColourOf(look.OdorColour)};
    }
    minimap_.LaneGridCells(lane, run, chunk, size);
  }
}

// The state GridCell leaves after the last cell: its colour, solid.
void TerrainPainter::CellRunsDone(const World& /*world*/) {
  if (!mapCellLanes_) return;
  mapCellLanes_ = false;
  minimap_.EndGridLanes();
  if (anyCellSeen_) {
    minimap_.SetFillColour(lastCellColour_);
    minimap_.SetFillStyle(FillStyle::Solid);
  }
}

void TerrainPainter::BoxOnMinimap(const ViewFacts& facts, int column, int row,
                                  PackedColour colour) {
  FlushMapCells();
  const double size = facts.CellSize;
  minimap_.SetFillColour(colour);
  minimap_.SetFillStyle(FillStyle::Solid);
  minimap_.Box(F((column - 1) * size), F((row - 1) * size), F(column * size), F(row * size),
               colour);
}

void TerrainPainter::FlushMapCells() {
  if (mapCellCount_ > 0) {
    minimap_.GridCells(mapCells_.data(), mapCellCount_);
    mapCellCount_ = 0;
  }
  if (mapFillPending_) {
    minimap_.SetFillColour(mapFillColour_);
    mapFillPending_ = false;
  }
}

void TerrainPainter::CellOnTerrain(Canvas& view, const ViewFacts& facts, const CellMark& mark) {
  view.SetFillColour(mark.Colour);
  if (facts.ShowOdor != 1 || !CellVisible(facts, mark.Column, mark.Row)) return;
  VisibleCellOnTerrain(view, facts, mark);
}

void TerrainPainter::VisibleCellOnTerrain(Canvas& view, const ViewFacts& facts,
                                          const CellMark& mark) {
  const int column = mark.Column;
  const int row = mark.Row;
  const double size = facts.CellSize;
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const CellBox box = CellBoxOf(facts, column, row);
  view.Box(box.Left, box.Top, box.Right, box.Bottom, kBlack);
  const double odor = mark.Odor;
  // Floor(-s) for a nest trace rounds the magnitude down, unlike the nest label.
  if (mark.TraceLabel) {
    view.SetTextPosition(F(LabelLeft(column, size) * zoomX), F(LabelTop(row, size) * zoomY));
    view.PrintNumber(static_cast<int64_t>(odor > 0.0 ? std::floor(odor) : std::floor(-odor)));
  }
  view.SetTextPosition(F(CountLeft(column, size) * zoomX), F(CountTop(row, size) * zoomY));
  view.PrintNumber(mark.AntCount);
}

void TerrainPainter::DrawBricks(const World& world) {
  FlushMapCells();  // the cell pass is over
  if (Deferred()) {
    if (keptStage_ == 0) StartCells();
    HandCells(true);
    StartKept(1);
  }
  const ViewFacts facts = FactsOf(world);
  for (int k = 0; k < world.ObjectCount; ++k) {
    const WorldObject& object = world.Objects[k];
    if (object.Parts.empty() || object.Parts[0].Outline.size() < 4) continue;
    const ObjectPart& part = object.Parts[0];
    BrickMark mark;
    mark.Colour = ColourOf(part.Colour);
    std::copy(part.Outline.begin(), part.Outline.begin() + 4, mark.Corners);
    if (Deferred()) {
      keptBricks_.push_back(mark);
      continue;
    }
    BrickOnMinimap(mark);
    BrickOnTerrain(terrainView_, facts, mark);
  }
}

void TerrainPainter::BrickOnMinimap(const BrickMark& mark) {
  // The minimap's fill style is whatever the last pass left: solid from the first
  // tick on.
  const PartVertex* corner = mark.Corners;
  minimap_.SetFillColour(mark.Colour);
  minimap_.Box(F(corner[0].X), F(corner[0].Y), F(corner[2].X), F(corner[2].Y), mark.Colour);
}

void TerrainPainter::BrickOnTerrain(Canvas& view, const ViewFacts& facts, const BrickMark& mark) {
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const PartVertex* corner = mark.Corners;
  bool visible = false;
  for (int v = 0; v < 4 && !visible; ++v) {
    visible = IsVisible(corner[v].X * zoomX, corner[v].Y * zoomY, view);
  }
  if (!visible) return;
  view.SetFillColour(mark.Colour);
  view.SetPenColour(kBlack);
  view.Box(F(corner[0].X * zoomX), F(corner[0].Y * zoomY), F(corner[2].X * zoomX),
           F(corner[2].Y * zoomY), mark.Colour);
}

void TerrainPainter::DrawNests(const World& world) {
  FlushMapCells();
  const ViewFacts facts = FactsOf(world);
  const double size = world.CellSize;
  for (int n = 0; n < world.NestCount; ++n) {
    const Nest& nest = world.Nests[n];
    SpotMark mark;
    mark.X = nest.X;
    mark.Y = nest.Y;
    mark.Size = nest.QueenSize;
    mark.Column = static_cast<int>(std::floor(nest.X / size)) + 1;
    mark.Row = static_cast<int>(std::floor(nest.Y / size)) + 1;
    mark.Labels = world.ShowOdor == 1 && world.Grid.InArray(mark.Column, mark.Row);
    if (mark.Labels) {
      const TerrainCell& cell = world.Grid(mark.Column, mark.Row);
      mark.AntCount = cell.AntCount;
      mark.Odor = cell.Odor;
    }
    if (Deferred()) {
      keptNests_.push_back(mark);
      continue;
    }
    NestOnMinimap(facts, mark);
    NestOnTerrain(terrainView_, facts, mark);
  }
}

void TerrainPainter::NestOnMinimap(const ViewFacts& facts, const SpotMark& mark) {
  if (!facts.PanelVisible) return;
  minimap_.SetFillColour(kNestGrey);
  minimap_.Circle(F(mark.X), F(mark.Y), F(mark.Size / facts.RefZoomX), kBlack);
}

void TerrainPainter::NestOnTerrain(Canvas& view, const ViewFacts& facts, const SpotMark& mark) {
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const double queen = mark.Size;
  view.SetFillColour(kNestGrey);
  const double centreX = mark.X * zoomX;
  const double centreY = mark.Y * zoomY;
  // The test box uses the queen size unscaled while the disc is scaled, so at high
  // zoom a nest just off the view is not drawn even though its disc would reach in.
  if (AnyCornerVisible(centreX - queen, centreY - queen, centreX + queen, centreY + queen, view)) {
    view.Circle(F(centreX), F(centreY), F(queen * zoomX / facts.RefZoomX), kNestGrey);
  }
  if (!mark.Labels) return;
  const double size = facts.CellSize;
  view.SetPenColour(kLabelYellow);
  view.SetTextPosition(F(LabelLeft(mark.Column, size) * zoomX),
                       F(LabelTop(mark.Row, size) * zoomY));
  PrintMarkTrace(view, mark.Odor);
  view.SetTextPosition(F(CountLeft(mark.Column, size) * zoomX),
                       F(CountTop(mark.Row, size) * zoomY));
  view.PrintNumber(mark.AntCount);
  view.SetPenColour(kBlack);
}

void TerrainPainter::DrawFood(const World& world) {
  FlushMapCells();
  const ViewFacts facts = FactsOf(world);
  // The labels read each source's cell, scattered over a grid far larger than the
  // caches: fetched some sources ahead.
  constexpr int kFetchAhead = 16;
  const bool labels = world.ShowOdor == 1;
  for (int f = 0; f < world.FoodCount; ++f) {
    const FoodSource& food = world.Foods[f];
    if (labels && f + kFetchAhead < world.FoodCount) {
      const FoodSource& ahead = world.Foods[f + kFetchAhead];
      if (world.Grid.InArray(ahead.CellX, ahead.CellY)) {
        __builtin_prefetch(&world.Grid(ahead.CellX, ahead.CellY));
      }
    }
    if (!(food.Amount > 0.0)) continue;
    SpotMark mark;
    mark.Column = food.CellX;
    mark.Row = food.CellY;
    mark.Size = food.Amount;
    mark.Labels = world.ShowOdor == 1 && world.Grid.InArray(food.CellX, food.CellY);
    if (mark.Labels) {
      const TerrainCell& cell = world.Grid(food.CellX, food.CellY);
      mark.AntCount = cell.AntCount;
      mark.Odor = cell.Odor;
    }
    if (Deferred()) {
      keptFood_.push_back(mark);
      continue;
    }
    FoodOnMinimap(facts, mark);
    FoodOnTerrain(terrainView_, facts, mark);
  }
}

void TerrainPainter::FoodOnMinimap(const ViewFacts& facts, const SpotMark& mark) {
  if (!facts.PanelVisible) return;
  const double size = facts.CellSize;
  const double cellX = (mark.Column - 1) * size + size / 2.0;
  const double cellY = (mark.Row - 1) * size + size / 2.0;
  const double radius = std::sqrt(mark.Size / kPi);
  minimap_.SetFillColour(kFoodGreen);
  minimap_.SetFillStyle(FillStyle::Solid);
  minimap_.Circle(F(cellX), F(cellY), F(radius / facts.RefZoomX), kBlack);
}

void TerrainPainter::FoodOnTerrain(Canvas& view, const ViewFacts& facts, const SpotMark& mark) {
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const double size = facts.CellSize;
  const double cellX = (mark.Column - 1) * size + size / 2.0;
  const double cellY = (mark.Row - 1) * size + size / 2.0;
  const double radius = std::sqrt(mark.Size / kPi);
  const double viewRadius = radius * zoomX / facts.RefZoomX;
  const double centreX = cellX * zoomX;
  const double centreY = cellY * zoomY;
  if (AnyCornerVisible(centreX - viewRadius, centreY - viewRadius, centreX + viewRadius,
                       centreY + viewRadius, view)) {
    view.SetFillColour(kFoodGreen);
    view.Circle(F(centreX), F(centreY), F(viewRadius), kBlack);
  }
  if (!mark.Labels) return;
  // The pen stays yellow after the food labels, to the end of the pass.
  view.SetPenColour(kLabelYellow);
  const double labelX = LabelLeft(mark.Column, size) * zoomX;
  const double labelY = LabelTop(mark.Row, size) * zoomY;
  view.SetTextPosition(F(labelX), F(labelY));
  if (IsVisible(labelX, labelY, view)) PrintMarkTrace(view, mark.Odor);
  const double countX = CountLeft(mark.Column, size) * zoomX;
  const double countY = CountTop(mark.Row, size) * zoomY;
  view.SetTextPosition(F(countX), F(countY));
  if (IsVisible(countX, countY, view)) view.PrintNumber(mark.AntCount);
}

// The ants are copied whole, a nest at a time, while the ant loop runs: by the
// minimap's drawing thread from the first nest on, and by the simulation's thread
// for any nest it reaches before that thread does. Each nest is claimed by one of
// them, in the loop's order, and copied before its ants step.
bool TerrainPainter::DrawAllAnts(const World& world) {
  FlushMapCells();
  if (!Deferred()) return false;
  std::size_t total = 0;
  if (world.ShowAnts != 0) {
    for (int k = 0; k < world.NestCount; ++k) {
      const Nest& nest = world.Nests[k];
      KeptNest kept;
      kept.Nest = k;
      kept.WorkerLength = nest.WorkerLength;
      kept.FoodStock = nest.FoodStock;
      kept.Begin = total;
      total += static_cast<std::size_t>(nest.AntCount);
      kept.End = total;
      keptAntNests_.push_back(kept);
    }
  }
  if (keptAnts_.size() < total) keptAnts_.resize(total);
  const std::size_t nests = keptAntNests_.size();
  if (nestsCopiedCapacity_ < nests) {
    nestsCopied_ = std::make_unique<std::atomic<bool>[]>(nests);
    nestsCopiedCapacity_ = nests;
  }
  for (std::size_t k = 0; k < nests; ++k) nestsCopied_[k].store(false, std::memory_order_relaxed);
  nextNestToCopy_.store(0, std::memory_order_relaxed);
  keptWorld_ = &world;
  copyAnts_ = nests > 0;
  StartKept(2);
  return true;
}

void TerrainPainter::NestAntsStarting(const World& /*world*/, int nest) {
  if (!copyAnts_) return;
  while (!nestsCopied_[static_cast<std::size_t>(nest)].load(std::memory_order_acquire)) {
    if (!CopyNextNest()) std::this_thread::yield();
  }
}

// Claims the next nest not yet claimed and copies its ants; false when none is left.
bool TerrainPainter::CopyNextNest() {
  const int claimed = nextNestToCopy_.fetch_add(1, std::memory_order_acq_rel);
  if (claimed >= static_cast<int>(keptAntNests_.size())) return false;
  const KeptNest& kept = keptAntNests_[static_cast<std::size_t>(claimed)];
  const Nest& nest = keptWorld_->Nests[kept.Nest];
  std::copy(nest.Ants.begin(),
            nest.Ants.begin() + static_cast<std::ptrdiff_t>(kept.End - kept.Begin),
            keptAnts_.begin() + static_cast<std::ptrdiff_t>(kept.Begin));
  nestsCopied_[static_cast<std::size_t>(claimed)].store(true, std::memory_order_release);
  return true;
}

// On a drawing thread (the terrain view's or the minimap's): waits until a nest's
// ants are copied.
void TerrainPainter::WaitForAnts(int nest) const {
  while (!nestsCopied_[static_cast<std::size_t>(nest)].load(std::memory_order_acquire)) {
    std::this_thread::yield();
  }
}

void TerrainPainter::DrawAnt(const World& world, int nestIndex, int antIndex) {
  FlushMapCells();
  if (world.ShowAnts == 0) return;
  const Nest& nest = world.Nests[nestIndex];
  const Ant& ant = nest.Ants[antIndex];
  if (Deferred()) {
    // Taken one by one when the ants were not taken all at once.
    if (keptAntNests_.empty() || keptAntNests_.back().Nest != nestIndex) {
      KeptNest kept;
      kept.Nest = nestIndex;
      kept.FirstAnt = antIndex;
      kept.WorkerLength = nest.WorkerLength;
      kept.FoodStock = nest.FoodStock;
      kept.Begin = kept.End = keptAntNests_.empty() ? 0 : keptAntNests_.back().End;
      keptAntNests_.push_back(kept);
    }
    const std::size_t index = keptAntNests_.back().End;
    if (keptAnts_.size() <= index) keptAnts_.resize(index + 1);
    keptAnts_[index] = ant;
    keptAntNests_.back().End = index + 1;
    return;
  }
  const ViewFacts facts = FactsOf(world);
  AntOnMinimap(facts, ant, nest.WorkerLength);
  AntOnTerrain(terrainView_, facts, ant, nest.FoodStock, antIndex == 0);
}

void TerrainPainter::AntOnMinimap(const ViewFacts& facts, const Ant& ant, double workerLength) {
  if (!facts.PanelVisible) return;
  const PackedColour colour = ColourOf(ant.Colour);
  const double middleX = (ant.HeadX + ant.TailX) / 2.0;
  const double middleY = (ant.HeadY + ant.TailY) / 2.0;
  // Every ant, the queen included, is a cross in a circle of the worker length.
  const double halfWidth = workerLength / (2.0 * facts.RefZoomX);
  const double halfHeight = workerLength / (2.0 * facts.RefZoomY);
  minimap_.SetFillColour(colour);
  minimap_.CrossInCircle(F(middleX - halfWidth), F(middleX + halfWidth), F(middleY - halfHeight),
                         F(middleY + halfHeight), F(middleX), F(middleY), F(halfWidth), colour);
  if (ant.Load > 0.0) {
    minimap_.SetFillColour(kFoodGreen);
    minimap_.Circle(F(ant.HeadX), F(ant.HeadY), F(std::sqrt(ant.Load / kPi) / facts.RefZoomX),
                    kFoodGreen);
    minimap_.SetFillColour(colour);
  }
}

void TerrainPainter::AntOnTerrain(Canvas& view, const ViewFacts& facts, const Ant& ant,
                                  double foodStock, bool queen) {
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  if (!IsVisible(ant.TailX * zoomX, ant.TailY * zoomY, view) &&
      !IsVisible(ant.HeadX * zoomX, ant.HeadY * zoomY, view)) {
    return;
  }
  const double scale = zoomX / facts.RefZoomX;
  const double dx = ant.HeadX - ant.TailX;
  const double dy = ant.HeadY - ant.TailY;
  auto disc = [&](double x, double y, double radius) {
    view.Circle(F(x * zoomX), F(y * zoomY), F(radius * scale), kBlack);
  };
  if (ant.Load > 0.0) {
    // The load is held in front of the head.
    view.SetFillColour(kFoodGreen);
    disc(ant.HeadX + dx / 4.0, ant.HeadY + dy / 4.0, std::sqrt(ant.Load / kPi));
  }
  view.SetFillColour(ColourOf(ant.Colour));
  const double size = ant.Size;
  if (queen) {
    // The queen's abdomen swells with her nest's stock.
    disc(ant.HeadX, ant.HeadY, size / 8.0);
    disc(ant.HeadX - dx / 3.0, ant.HeadY - dy / 3.0, size / 5.0);
    disc(ant.TailX + dx / 4.0, ant.TailY + dy / 4.0, size / 4.0 + std::sqrt(foodStock / kPi));
  } else {
    disc(ant.HeadX, ant.HeadY, size / 5.0);
    disc(ant.HeadX - dx * 11.0 / 28.0, ant.HeadY - dy * 11.0 / 28.0, size / 7.0);
    disc(ant.TailX + dx / 6.0, ant.TailY + dy / 6.0, size / 6.0);
  }
}

void TerrainPainter::DrawFrames(const World& world) {
  FlushMapCells();
  FrameMark mark;
  mark.ToolCell = world.Tool != Tool::None;
  if (mark.ToolCell) {
    // The cell under the mouse, not clamped to the grid.
    mark.Cell = CellOfPoint(world, world.MouseX, world.MouseY);
    mark.ToolColour = ColourOf(world.ToolColour);
  }
  if (Deferred()) {
    keptFrames_ = mark;
    keptFramesSet_ = true;
    return;
  }
  const ViewFacts facts = FactsOf(world);
  FramesOnMinimap(facts);
  FramesOnTerrain(facts, mark);
}

void TerrainPainter::FramesOnMinimap(const ViewFacts& facts) {
  if (!facts.PanelVisible) return;
  // The visible area in world units, its right and bottom sides one unit inside.
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const ScaleRect& view = terrainView_.Scale();
  minimap_.SetFillStyle(FillStyle::Transparent);
  minimap_.Box(F(view.Left / zoomX), F(view.Top / zoomY), F((view.Left + view.Width) / zoomX - 1.0),
               F((view.Top + view.Height) / zoomY - 1.0), kFrameRed);
  minimap_.SetFillStyle(FillStyle::Solid);
}

void TerrainPainter::FramesOnTerrain(const ViewFacts& facts, const FrameMark& mark) {
  const double zoomX = facts.ZoomX;
  const double zoomY = facts.ZoomY;
  const ScaleRect& frame = minimap_.Scale();
  terrainView_.SetFillStyle(FillStyle::Transparent);
  terrainView_.Box(F(frame.Left * zoomX), F(frame.Top * zoomY),
                   F((frame.Left + frame.Width) * zoomX), F((frame.Top + frame.Height) * zoomY),
                   kBorderBlue);
  terrainView_.SetFillStyle(FillStyle::Solid);

  if (mark.ToolCell) {
    terrainView_.SetFillStyle(FillStyle::Transparent);
    terrainView_.SetLineWidth(2);
    const PartVertex cell = mark.Cell;
    const double size = facts.CellSize;
    terrainView_.Box(F((cell.X - 1.0) * size * zoomX), F((cell.Y - 1.0) * size * zoomY),
                     F(cell.X * size * zoomX), F(cell.Y * size * zoomY), mark.ToolColour);
    terrainView_.SetFillStyle(FillStyle::Solid);
    terrainView_.SetLineWidth(1);
  }
}

void TerrainPainter::DrawStatus(const World& world) {
  FlushMapCells();
  const auto result =
      std::to_chars(populationCaption_, populationCaption_ + sizeof(populationCaption_),
                    static_cast<int>(world.Population));
  captionLength_ = static_cast<std::size_t>(result.ptr - populationCaption_);
  // The zoom note at the top-left corner of the visible area.
  const ScaleRect& view = terrainView_.Scale();
  noteLeft_ = static_cast<float>(viewport_.HorizontalBar().Value) - view.Width / 2.0f;
  noteTop_ = static_cast<float>(viewport_.VerticalBar().Value) - view.Height / 2.0f;
  noteZoom_ = world.ZoomX / world.RefZoomX;
  statusPanel_ = panelVisible_;
  if (panelVisible_) mapOverlayVisible_ = false;
  terrainOverlayVisible_ = false;
  // Only a view drawn in bands ends after the tick: the window may then set its
  // state, which a view drawn whole on a thread would be reading.
  if (Deferred() && drawn_ && keptStage_ > 0 && &terrainView_.Band(0) != &terrainView_) {
    HandCells(true);
    StartKept(2);
    // The split stays unanswered: the window's thread goes back to its input, and
    // helps the band only if it must wait for it (EndDrawing), as when the drawing
    // is slower than the timer's period.
    endPending_ = true;
    CountDownToEnd();
    return;
  }
  if (Deferred()) FinishKept();
  DrawStatusEnd();
}

void TerrainPainter::DrawStatusEnd() {
  if (keptFramesSet_) {
    FramesOnMinimap(keptFacts_);
    FramesOnTerrain(keptFacts_, keptFrames_);
    keptFramesSet_ = false;
  }
  terrainView_.SetTextPosition(noteLeft_, noteTop_);
  terrainView_.SetPenColour(kBorderBlue);
  const float savedFontSize = F(RoundHalfEven(terrainView_.FontSize()));
  terrainView_.SetFontSize(8.0f);
  LabelBuffer buffer;
  const std::string_view note = ZoomNoteText(noteZoom_, buffer);
  // A light halo keeps the note readable over dark shapes.
  terrainView_.SetTextHalo(kNoteHalo);
  if (!note.empty()) terrainView_.Print(note);
  terrainView_.SetTextHalo(kNoHalo);
  terrainView_.SetFontSize(savedFontSize);
  if (statusPanel_) minimap_.SetPersistentImage(true);
  terrainView_.SetPersistentImage(true);
}

void TerrainPainter::SetDrawingEndsAfterTick(std::function<void()> drawn) {
  EndDrawing();
  drawn_ = std::move(drawn);
}

void TerrainPainter::EndDrawing() {
  if (!endPending_) return;
  endPending_ = false;
  // What the window set on the view since the tick, before the bands' end state
  // replaces it.
  const Canvas::DrawingState meanwhile = terrainView_.State();
  FinishKept();
  // The frames and the note as the tick left the view, then the window's changes.
  DrawStatusEnd();
  terrainView_.KeepStateSetMeanwhile(terrainStateAtStart_, meanwhile);
}

bool TerrainPainter::EndDrawingIfDrawn() {
  if (!endPending_ || endCountdown_.load(std::memory_order_acquire) != 0) return false;
  EndDrawing();
  return true;
}

void TerrainPainter::CountDownToEnd() {
  if (endCountdown_.fetch_sub(1, std::memory_order_acq_rel) == 1 && drawn_) drawn_();
}

void TerrainPainter::HoldDrawingForTesting(bool held) {
  {
    const std::lock_guard<std::mutex> lock(holdMutex_);
    held_ = held;
  }
  holdReleased_.notify_all();
}

void TerrainPainter::WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(holdMutex_);
  holdReleased_.wait(lock, [this] { return !held_; });
}

}  // namespace ants
