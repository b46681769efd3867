#pragma once
// The main window: the tool bar, the tool palette, the quick buttons, the terrain view
// with its scroll bars, the info frame with the minimap and the population, the menus
// and the 75 ms timer that drives the simulation. The window owns the world.
//
// The geometry of every control is kept in twips (WindowGeometry) and converted to
// pixels at the screen's logical DPI only when the widgets are placed.

#include <QIcon>
#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "editing/tool_hold_actions.h"
#include "simulation/random_source.h"
#include "simulation/run_speed.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"
#include "simulation/world_creation.h"
#include "views/colony_statistics.h"
#include "views/drawing_passes.h"
#include "views/viewport.h"
#include "windows/button_pictures.h"
#include "windows/picture_box.h"
#include "windows/run_control.h"
#include "windows/terrain_input.h"
#include "windows/window_dialogs.h"
#include "windows/window_geometry.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

namespace ants {

class frmStatistics;
class QuickGuide;

class frmAntsSimulator : public QMainWindow {
  Q_OBJECT

 public:
  // The picture boxes come from `pictures`; `random` is the simulation's source
  // (ClockRandomSource in the program). Both must outlive the window. The window
  // makes its dialogs with `makeDialogs` once its world exists, and owns them.
  frmAntsSimulator(PictureBoxFactory& pictures, RandomSource& random,
                   const WindowDialogsMaker& makeDialogs, QWidget* parent = nullptr);
  ~frmAntsSimulator() override;
  // How the window's random source takes the seed of World::RandomSeed (nothing:
  // the clock). Without it the source is left as it is.
  void SetRandomSeeding(std::function<void(std::optional<uint64_t>)> seeding);
  // Hands the seed to the source: at every New and at the Options dialog's OK.
  void ApplyRandomSeed();
  // How a message box is shown (OK button only). Tests replace it; the default (also
  // when `show` is empty) is a modal QMessageBox, which runs a nested event loop.
  void SetMessageBox(std::function<void(const QString&)> show);

  // The world the window owns; the Options dialog edits its settings.
  World& CurrentWorld() { return world_; }
  const WindowGeometry& Geometry() const { return geometry_; }
  const Viewport& ViewportModel() const { return *viewport_; }
  WindowDialogs& Dialogs() { return *dialogs_; }
  // Twips to pixels at the screen's logical DPI.
  double PixelsPerTwipX() const;
  double PixelsPerTwipY() const;
  bool TimerRunning() const { return runControl_->TimerRunning(); }
  // The frame round the client area that the layout rule counts in the outer size:
  // the window manager's, once it has framed the window; before that, or with no
  // window manager at all, the frame the style would draw.
  QMargins FrameMargins() const;

  // The commands, as the menus and the buttons run them.
  void mnuFileNew_Click();
  void mnuFileExit_Click();
  void mnuOptions_Click();
  void mnuButtons_Click();
  void mnuInfo_Click();
  void mnuHelpAbout_Click();
  // Help > Quick Guide (F1): the page of buttons and tools, not modal.
  void mnuHelpGuide_Click();
  // The tool keys 1, 2, 3, 4 and 0: the tool as the palette would choose it, the
  // palette left closed.
  void SelectTool(int index);
  void btnStart_Click();
  void btnStop_Click();
  void cmdZoomIn_Click();
  void cmdZoomOut_Click();
  void btnInfo_Click();
  void btnOdor_Click();
  void btnAnts_Click();
  void btnPickAction_Click();
  void btnAction_Click(int index);
  void btnQuick_Click(int index);

  // One tick of Timer1; never runs inside itself.
  void Timer1_Timer();

  // View > Statistics..., a single step while paused, and the run speed, 1, 2, 4 or 8
  // ticks per timer tick.
  void mnuStatistics_Click();
  void mnuStep_Click();
  void SetRunSpeed(int ticksPerTimerTick);
  int RunSpeed() const { return runControl_->Speed(); }
  // What one tick cost on average in the last timer tick, in milliseconds.
  double TickCostMs() const { return runControl_->TickCostMs(); }
  const TimerTickTimes& LastTimerTickTimes() const { return runControl_->LastTimes(); }
  // The threads of the tick's simulation and of its drawing; every count draws the
  // same pictures of the same worlds. The window starts with counts fitting the machine.
  void SetTickThreads(int simulation, int drawing);
  int TickThreads() const { return runControl_->Threads(); }
  int DrawingThreads() const { return painter_->Threads(); }
  // The views' drawing, for tests that hold it past a tick.
  TerrainPainter& PainterForTesting() { return *painter_; }
  const ColonyStatistics& Statistics() const { return statistics_; }
  frmStatistics* StatisticsWindow() const { return frmStatistics_; }

  // Start-up and the layout rule.
  void Form_Load();
  void LoadDefaults();
  void Form_Resize();

  // What the world files build on (world_files.h).
  // The File menu and its Exit item, before which the file commands go.
  QMenu* FileMenu() const { return mnuFile_; }
  QAction* FileExitItem() const { return mnuFileExit_; }
  // Replaces the world by one opened from a file, between two ticks. The window keeps
  // its tool, its mouse state and the phase switch; the view takes the opened world's
  // zoom, centre and toggles, the statistics start again and the timer runs, the world
  // running or paused as it was saved.
  void OpenWorld(World&& opened);
  // Inside a tick, as while the population notice's message box is open: no world may
  // be replaced then.
  bool InTick() const { return runControl_->InTick(); }
  // Holds the timer while a dialog is open (true) and lets it run again as it did
  // before (false). Holds nest; only the outermost release restarts the timer.
  void HoldTimer(bool held);
  // The open file's name in the caption, put before the program's name ("maze.vworld*");
  // empty for none.
  void SetDocumentCaption(const QString& caption);
  // Shows a message the way the window shows its own (SetMessageBox).
  void ShowMessage(const QString& text) { messageBox_(text); }

 signals:
  // New made a world, or OpenWorld replaced it.
  void WorldReplaced();
  // The world changed in a way its file would keep: a tick moved it (a paused one
  // too: food grows and traces fade), a tool acted on it, the Options dialog closed.
  // Changes of the view alone do not count.
  void WorldChanged();
  // The views were told to show a tick's pictures, once their drawing had ended.
  void PicturesShown();

 protected:
  // The frame the platform reports round the window (empty until it is framed).
  virtual QMargins PlatformFrame() const;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class NewWorldSteps;
  class RunView;
  class InputView;

  void CreateControls(PictureBoxFactory& pictures);
  void CreateMenus();
  QToolButton* MakeButton(QWidget* parent, const char* name, const QString& toolTip);
  void PaintPictures();
  void ApplyGeometry();
  // How a command from the bar, a key or the palette begins: the palette closes.
  void BeginCommand();
  void PlaceWidget(QWidget* widget, const TwipsRect& rect);
  void MirrorScrollBars();
  void SetQuickColour(int index, bool shown);
  // Widens the labels whose longest text does not fit their design width.
  void FitLabelsToTheirTexts();
  void ApplyMinimumSize(const QMargins& frame);
  // The tool's number, its cursor and its frame colour; the palette is the caller's.
  void TakeTool(int index);
  // The caption, with the run speed when it is not x1.
  void ShowCaption();
  // What the view says before the first world; empty once there is one.
  QString FirstStepsHint() const;
  // The New command's window steps, run by CreateWorld.
  void ResetViewForNewWorld();
  void SetScrollStepsForCellSize();
  // Enables the buttons and commands that act on a world (New and OpenWorld).
  void EnableWorldControls();
  void ShowPopulationLimit();
  // After every tick: the population, and the pictures once they are drawn.
  void AfterTick();
  // The views show the tick's pictures.
  void ShowPictures();
  // The drawing of the last tick ends past the tick, on the drawing threads, while
  // this thread serves the user's input. A picture is read, or a view resized,
  // only once it has ended: this ends it at once, waiting for the threads.
  void EndTickDrawing();
  // The run commands' menu items and keys.
  void CreateRunCommands();

  RandomSource& random_;
  World world_;
  WindowGeometry geometry_;
  bool loaded_ = false;
  bool inLayout_ = false;  // a resize made by the layout rule does not lay out again
  QString documentCaption_;
  double oldViewScaleWidth_ = 0.0;  // OldViewScaleWidth of the layout memory
  double oldViewScaleHeight_ = 0.0;
  QMargins laidOutFrame_;  // the frame the last layout counted

  // Controls, named as the program names them.
  QWidget* client_ = nullptr;
  QToolButton* btnPickAction_ = nullptr;
  QFrame* fraActions_ = nullptr;
  std::array<QToolButton*, 5> btnAction_{};
  std::array<QToolButton*, 3> btnQuick_{};  // 1 and 2
  QFrame* fraButtonBar_ = nullptr;
  QToolButton* btnStart_ = nullptr;
  QToolButton* btnStop_ = nullptr;
  QToolButton* cmdZoomIn_ = nullptr;
  QToolButton* cmdZoomOut_ = nullptr;
  QToolButton* btnInfo_ = nullptr;
  QToolButton* btnOdor_ = nullptr;
  QToolButton* btnAnts_ = nullptr;
  std::unique_ptr<PictureBox> picTerreno0_;
  QWidget* picTerreno1_ = nullptr;  // the overlay shown until the first tick
  QScrollBar* HScroll1_ = nullptr;
  QScrollBar* VScroll1_ = nullptr;
  QFrame* fraInfo_ = nullptr;
  std::unique_ptr<PictureBox> picMapa0_;
  QWidget* picMapa1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* lblPop_ = nullptr;
  std::array<QIcon, 3> ImageList1_;  // 1 play, 2 pause

  QMenu* mnuFile_ = nullptr;
  QMenu* mnuTools_ = nullptr;
  QMenu* mnuView_ = nullptr;
  QMenu* mnuHelp_ = nullptr;
  QAction* mnuFileNew_ = nullptr;
  QAction* mnuFileExit_ = nullptr;
  QAction* mnuOptions_ = nullptr;
  QAction* mnuButtons_ = nullptr;
  QAction* mnuInfo_ = nullptr;
  QAction* mnuHelpAbout_ = nullptr;
  QAction* mnuHelpGuide_ = nullptr;
  std::array<QAction*, 5> mnuTool_{};  // the tool keys, by tool number
  // The run commands that act on a world: enabled with their buttons.
  QAction* mnuPlayPause_ = nullptr;
  QAction* mnuStep_ = nullptr;
  QAction* mnuZoomIn_ = nullptr;
  QAction* mnuZoomOut_ = nullptr;

  std::unique_ptr<Viewport> viewport_;
  std::unique_ptr<TerrainPainter> painter_;
  std::unique_ptr<ToolHoldActions> holdActions_;
  std::unique_ptr<NewWorldSteps> newWorldSteps_;
  std::unique_ptr<RunView> runView_;
  std::unique_ptr<RunControl> runControl_;
  std::unique_ptr<InputView> inputView_;
  std::unique_ptr<TerrainInput> terrainInput_;

  std::unique_ptr<WindowDialogs> dialogs_;
  std::function<void(std::optional<uint64_t>)> randomSeeding_;
  std::function<void(const QString&)> messageBox_;

  ColonyStatistics statistics_;
  frmStatistics* frmStatistics_ = nullptr;  // created when first shown; a child window
  QuickGuide* quickGuide_ = nullptr;        // likewise
  std::array<QAction*, 4> mnuSpeed_{};
};

}  // namespace ants
