#pragma once
// The drawing passes of a tick: every layer of the terrain view (picTerreno(0)) and
// the minimap (picMapa(0)) drawn again from the world records, in the tick's order,
// plus the status outputs the window shows (population caption, overlays hidden).
// Each kind of thing is drawn on both canvases in one loop over its records.
//
// Every pass first takes what it draws from the world into a small mark (a cell's
// colour, trace and count; a nest's or a food source's disc and labels; the ants as
// they are), and draws the marks on each canvas. On one thread the marks are drawn
// at once, the minimap's first. With more threads the marks are kept and drawn on
// threads of their own, each canvas's in the tick's order: the cells while the cell
// pass goes on, the rest from when the ant loop begins, while the simulation steps
// the ants; the status pass waits for them, or, for the window, leaves them drawing
// and returns, so that the window serves its input meanwhile. The minimap's cells, a
// pixel each, are drawn by the cell pass's threads, each into a plane of its own that
// the pass's end merges in the walk's order (where the canvas cannot, by the pass's
// own thread, cell after cell). The ants are then taken all at once before any of
// them steps, which is how each would stand just before its own step: a step moves
// only its own ant, and only a colony's own ants change its stock, after its queen
// has been drawn. The terrain view is split into bands of rows, each drawn by a
// thread of its own from all the marks in order but only into its rows. The
// pictures are the same at every thread count.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "simulation/tick_hooks.h"
#include "simulation/world.h"
#include "views/canvas.h"
#include "views/viewport.h"

namespace ants {

class TerrainPainter final : public TickDrawing {
 public:
  // All three must outlive the painter. The viewport gives the scroll values the
  // zoom note is placed by.
  TerrainPainter(Canvas& terrainView, Canvas& minimap, const Viewport& viewport);
  ~TerrainPainter() override;
  TerrainPainter(const TerrainPainter&) = delete;
  TerrainPainter& operator=(const TerrainPainter&) = delete;

  // Threads the drawing may use, the caller's included: 1 draws every pass as it
  // is called; n above 1 draws the minimap's cells as the cell pass goes, its
  // other marks on one thread, and the terrain view in n - 1 bands of rows on
  // threads of their own (where its canvas cannot be split, whole on one), all
  // beside the ant loop. Set between ticks.
  void SetThreads(int threads);
  int Threads() const { return threads_; }
  // What the window should pass to SetThreads: kWindowDrawingThreads where this
  // process may run on as many processors, else as many as it may run on. More
  // threads than processors only take turns: on three, four drawing threads beside
  // the tick's made a tick with the traces shown 9 ms slower.
  static int ThreadsForThisMachine();
  static constexpr int kWindowDrawingThreads = 4;

  // The window's drawing may end after its tick: the status pass hands the last
  // marks to the drawing threads and returns without waiting for them, so that the
  // window's thread serves the user's input while they draw. `drawn` is called on a
  // drawing thread once they are done; EndDrawing then completes the picture. Until
  // then the canvases' pictures, the minimap's state and the painter are the
  // drawing's: whoever reads a picture, resizes a canvas or sets the minimap's state
  // calls EndDrawing first. The terrain view's state may be set meanwhile (a scroll,
  // a zoom): it comes after the tick's. Null waits at the status pass (the default).
  // Only with more than one thread; set between ticks.
  void SetDrawingEndsAfterTick(std::function<void()> drawn);
  // Whether a tick's drawing has not been ended yet.
  bool DrawingPending() const { return endPending_; }
  // Waits for the drawing threads and draws what follows them, on this thread: the
  // frames and the zoom note. Nothing when no drawing is pending.
  void EndDrawing();
  // EndDrawing if the drawing threads are done; whether it ended a drawing.
  bool EndDrawingIfDrawn();
  // For tests: the drawing threads wait before the marks that follow the cells
  // until released, so that a tick's drawing is still going on after the tick.
  void HoldDrawingForTesting(bool held);

  // For tests: with one band, it waits before cell `cell` of each tick until the
  // tick's end, where the window's thread takes its lower rows for the cells left,
  // however few.
  void HoldTheBandForTesting(std::size_t cell) {
    holdAt_ = cell;
    splitLeast_ = 1;
  }
  // The ticks in which the window's thread drew the lower rows of the band.
  int BandHelps() const { return bandHelps_; }

  // Whether the information panel fraInfo (minimap and population label) is shown;
  // the window keeps this in step with the panel.
  bool PanelVisible() const { return panelVisible_; }
  void SetPanelVisible(bool visible) { panelVisible_ = visible; }

  // Status outputs, written by DrawStatus and read by the window after the tick.
  // The caption of lblPop: the population in decimal ("0" when no ant lives).
  std::string_view PopulationCaption() const { return {populationCaption_, captionLength_}; }
  // Whether the overlays picTerreno(1) and picMapa(1) are still shown; the status
  // step hides them for good.
  bool TerrainOverlayVisible() const { return terrainOverlayVisible_; }
  bool MapOverlayVisible() const { return mapOverlayVisible_; }

  void ClearViews(const World& world) override;
  // The drawing half of the cell pass: fill colours, the minimap box, the terrain
  // box and the two labels of one cell.
  void DrawCell(const World& world, int column, int row) override;
  // With the traces hidden no cell shows on either canvas: only the last one's
  // colour, which stays the fill colour.
  bool WantsEveryCell(const World& world) override { return world.ShowOdor == 1; }
  void DrawCellLook(const World& world, const CellLook& look) override;
  bool ReadsOnlyCellLooks() const override { return true; }
  void DrawCellLooks(const World& world, const CellLook* looks, std::size_t count) override;
  // The minimap's cells, on the threads that take them, where its canvas can.
  bool TakesCellRuns(const World& world, int lanes) override;
  void CellRunTaken(const World& world, int lane, int run, const CellLook* looks,
                    std::size_t count) override;
  void CellRunsDone(const World& world) override;
  void DrawBricks(const World& world) override;
  void DrawNests(const World& world) override;
  void DrawFood(const World& world) override;
  // With more than one thread: takes every ant and starts drawing; DrawAnt is then
  // not called.
  bool DrawAllAnts(const World& world) override;
  void NestAntsStarting(const World& world, int nest) override;
  // A dead ant whose record is still present is drawn like a live one. The core
  // resets the ant's colour afterwards.
  void DrawAnt(const World& world, int nest, int ant) override;
  void DrawFrames(const World& world) override;
  void DrawStatus(const World& world) override;
  // Waits for the drawing threads to draw every mark handed to them so far.
  void FinishHandedDrawing() override;

 private:
  // What every pass reads of the world besides its records; fixed within a tick.
  struct ViewFacts {
    double ZoomX = 10.0;
    double ZoomY = 10.0;
    double RefZoomX = 10.0;
    double RefZoomY = 10.0;
    double CellSize = 0.0;
    int ShowOdor = 0;
    bool PanelVisible = true;
  };
  struct CellMark {
    int16_t Column = 0;
    int16_t Row = 0;
    int16_t AntCount = 0;
    bool TraceLabel = false;  // no food and a trace: the trace's label is printed
    PackedColour Colour = 0;
    double Odor = 0.0;
  };
  struct BrickMark {
    PackedColour Colour = 0;
    PartVertex Corners[4];
  };
  // A nest or a food source: its disc and the labels of its cell.
  struct SpotMark {
    double X = 0.0;
    double Y = 0.0;
    double Size = 0.0;  // the queen size, or the food's amount
    int Column = 0;
    int Row = 0;
    bool Labels = false;  // traces shown and the cell on the grid
    int16_t AntCount = 0;
    double Odor = 0.0;
  };
  // The ants of a nest among the kept ants, and what their drawing reads of it.
  struct KeptNest {
    int Nest = -1;     // when taken one by one
    int FirstAnt = 0;  // the index in the nest of the first kept ant
    double WorkerLength = 0.0;
    double FoodStock = 0.0;  // swells the queen
    std::size_t Begin = 0;
    std::size_t End = 0;
  };
  struct FrameMark {
    bool ToolCell = false;
    PartVertex Cell;
    PackedColour ToolColour = 0;
  };

  // A canvas drawing thread: waits for a generation, draws, reports it done.
  class Worker {
   public:
    // `terrainBand`: the band of the terrain view drawn, or -1 for none.
    Worker(TerrainPainter& painter, int terrainBand, bool minimap);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    void Start();
    void Wait();

   private:
    void Run();
    TerrainPainter& painter_;
    const int terrainBand_;
    const bool minimap_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint64_t started_ = 0;
    uint64_t finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
  };

  ViewFacts FactsOf(const World& world) const;
  bool Deferred() const { return threads_ > 1; }
  // Starts the kept marks drawing up to a stage (1: the cells, 2: everything); then
  // waits for them.
  void StartKept(int stage);
  void FinishKept();
  void DrawKept(int stage, int terrainBand, bool minimap);
  bool CopyNextNest();
  void WaitForAnts(int nest) const;
  void StartCells();
  void HandCells(bool close);
  // A terrain band's cells, with the rows that may show in it (FindBandRows).
  void DrawHandedCells(Canvas& terrain, std::vector<uint8_t>& rows);
  // The state the cells leave on a band, after the last of `handed`.
  void EndCells(Canvas& terrain, const ViewFacts& facts, const CellMark* cells, std::size_t handed);
  // The terrain view's marks after its cells: bricks, nests, food and ants.
  void DrawTerrainMarks(Canvas& view, const ViewFacts& facts);
  void HelpTheBand();
  // What the status pass draws after the other marks: the frames, the zoom note
  // and the views' persistent flags.
  void DrawStatusEnd();
  // Counts down the drawing threads and the status pass of a drawing that ends
  // after its tick; the last one to be done calls drawn_.
  void CountDownToEnd();
  void WaitWhileHeld();
  void AnswerSplit(bool help);
  bool SplitTheBand(Canvas& terrain, std::size_t from);
  // The rows of cells that are inside the view and whose boxes or labels could set a
  // pixel of `band`.
  void FindBandRows(Canvas& band, const ViewFacts& facts, std::vector<uint8_t>& rows) const;
  // Which columns and rows of cells have a corner inside the terrain view.
  void FindVisibleCells(const World& world);
  bool CellVisible(const ViewFacts& facts, int column, int row) const;

  void ClearTerrain(Canvas& view);
  void ClearMinimap(const ViewFacts& facts);
  void CellOnTerrain(Canvas& view, const ViewFacts& facts, const CellMark& mark);
  // A cell known to be inside the view: its box and labels.
  void VisibleCellOnTerrain(Canvas& view, const ViewFacts& facts, const CellMark& mark);
  // Tells the band of the boxes of cells [from, to) ahead of their drawing, those
  // whose rows may show in it.
  static void CoverCellsAhead(Canvas& band, const ViewFacts& facts, const CellMark* cells,
                              std::size_t from, std::size_t to, const std::vector<uint8_t>& rows);
  // The columns right of a cell that its labels may reach on the band, at least 1.
  static int ColumnsLabelsReach(Canvas& band, const ViewFacts& facts);
  static CellMark MarkOf(const CellLook& look, PackedColour colour);
  void CellOnMinimap(const ViewFacts& facts, int column, int row, PackedColour colour);
  // A cell outside the minimap's grid lines, as a box.
  void BoxOnMinimap(const ViewFacts& facts, int column, int row, PackedColour colour);
  // Draws the minimap's held cells and sets its fill colour to the last cell's.
  void FlushMapCells();
  void BrickOnTerrain(Canvas& view, const ViewFacts& facts, const BrickMark& mark);
  void BrickOnMinimap(const BrickMark& mark);
  void NestOnTerrain(Canvas& view, const ViewFacts& facts, const SpotMark& mark);
  void NestOnMinimap(const ViewFacts& facts, const SpotMark& mark);
  void FoodOnTerrain(Canvas& view, const ViewFacts& facts, const SpotMark& mark);
  void FoodOnMinimap(const ViewFacts& facts, const SpotMark& mark);
  void AntOnTerrain(Canvas& view, const ViewFacts& facts, const Ant& ant, double foodStock,
                    bool queen);
  void AntOnMinimap(const ViewFacts& facts, const Ant& ant, double workerLength);
  void FramesOnTerrain(const ViewFacts& facts, const FrameMark& mark);
  void FramesOnMinimap(const ViewFacts& facts);

  Canvas& terrainView_;
  Canvas& minimap_;
  const Viewport& viewport_;
  bool panelVisible_ = true;
  bool terrainOverlayVisible_ = true;
  bool mapOverlayVisible_ = true;
  char populationCaption_[8] = {'0', '0', '0', '0'};  // "0000" at design
  std::size_t captionLength_ = 4;

  int threads_ = 1;
  int terrainBandsWanted_ = 1;
  // The bands of this tick's terrain view; 1 when it is drawn whole.
  int terrainBands_ = 1;
  // Per column and per row of the grid: whether a cell's left or right edge (top or
  // bottom edge) lies strictly inside the view. A cell is drawn when both hold,
  // which is when one of its corners is inside.
  std::vector<uint8_t> columnsInView_;
  std::vector<uint8_t> rowsInView_;
  std::size_t cellsInViewBound_ = 0;            // visible columns times visible rows
  std::vector<std::vector<uint8_t>> bandRows_;  // per band, written by its thread
  // The minimap's grid lines, k times the cell size, for its canvas's GridCell.
  std::vector<float> mapColumnLines_;
  std::vector<float> mapRowLines_;
  // The minimap's cells not yet drawn, in order, and the fill colour the last cell
  // leaves it.
  std::array<Canvas::GridCellColour, 512> mapCells_{};
  std::size_t mapCellCount_ = 0;
  PackedColour mapFillColour_ = 0;
  bool mapFillPending_ = false;
  // The marks kept for the drawing threads, reused from tick to tick.
  ViewFacts keptFacts_;
  bool keptClear_ = false;
  int keptStage_ = 0;
  // The marks the cell pass adds to, for the cells inside the terrain view, on
  // cache lines of their own, away from what the drawing threads read while it
  // does. The cell pass draws the minimap's cells itself: a pixel each, cheaper
  // than a mark.
  alignas(64) std::vector<CellMark> keptCells_;
  std::size_t cellsSeen_ = 0;
  std::size_t cellsBatch_ = 2048;
  std::size_t cellsNextHandOver_ = 2048;
  // Every cell's colour becomes the fill colour: the last one's stays.
  bool anyCellSeen_ = false;
  PackedColour lastCellColour_ = 0;
  // Whether the minimap's cells of this pass are drawn in lanes, by the threads
  // that take them (CellRunTaken), instead of one by one with the rest.
  bool mapCellLanes_ = false;
  // The cells drawn while the cell pass goes on: how many it has handed over, and
  // whether that is all of them.
  alignas(64) const CellMark* keptCellData_ = nullptr;
  std::mutex cellsMutex_;
  std::condition_variable cellsWake_;
  std::size_t cellsHanded_ = 0;
  bool cellsClosed_ = true;
  alignas(64) std::vector<BrickMark> keptBricks_;
  std::vector<SpotMark> keptNests_;
  std::vector<SpotMark> keptFood_;
  std::vector<Ant> keptAnts_;  // only grows; the kept nests say which are this tick's
  std::vector<KeptNest> keptAntNests_;
  // The ants taken while the loop runs, from this world: the next nest to claim and
  // which kept nests are copied.
  const World* keptWorld_ = nullptr;
  bool copyAnts_ = false;
  std::unique_ptr<std::atomic<bool>[]> nestsCopied_;
  std::size_t nestsCopiedCapacity_ = 0;
  alignas(64) std::atomic<int> nextNestToCopy_{0};
  FrameMark keptFrames_;
  bool keptFramesSet_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  // The terrain view's state when its bands took it at the tick's start.
  Canvas::DrawingState terrainStateAtStart_;
  // A drawing that ends after its tick: the callback, whether one is pending, the
  // drawing threads and status pass still to be done, and what the status pass
  // left for its end (the zoom note's place and zoom).
  std::function<void()> drawn_;
  bool endPending_ = false;
  alignas(64) std::atomic<int> endCountdown_{0};
  float noteLeft_ = 0.0f;
  float noteTop_ = 0.0f;
  double noteZoom_ = 1.0;
  bool statusPanel_ = true;  // the panel as the status pass found it
  std::mutex holdMutex_;
  std::condition_variable holdReleased_;
  bool held_ = false;
  // The window's thread drawing the lower rows of the one band for the cells the
  // band had not drawn when the tick's end came (HelpTheBand). Asked and answered
  // once a tick, under splitMutex_.
  enum class SplitAnswer { None, Help, NoHelp };
  enum class Split { Undecided, Split, NotSplit };
  bool helpBand_ = false;  // one band, which can be split; fixed within a tick
  std::mutex splitMutex_;
  std::condition_variable splitAsked_;
  std::condition_variable splitDecided_;
  SplitAnswer splitAnswer_ = SplitAnswer::None;
  Split split_ = Split::Undecided;
  Canvas* splitCanvas_ = nullptr;  // the lower rows, when split
  std::size_t splitFrom_ = 0;      // the cells the lower rows still need
  std::size_t splitTo_ = 0;
  std::atomic<bool> splitWanted_{false};  // the band's thread looks at it every cell
  // Fewer cells than this left are not worth the split.
  std::size_t splitLeast_ = 4096;
  // For tests: the band waits before this cell until the window's thread answers.
  std::size_t holdAt_ = SIZE_MAX;
  std::vector<uint8_t> helperRows_;
  int bandHelps_ = 0;
};

}  // namespace ants
