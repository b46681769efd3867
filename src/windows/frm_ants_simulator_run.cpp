// The main window's commands beyond its design: the statistics window, a single step
// while paused, the run speed, the keys for play, pause and zoom, and the wheel.
// None of them changes what the design's commands do; at speed x1 a timer tick is
// one tick, as before.

#include <QAction>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>

#include "windows/frm_ants_simulator.h"
#include "windows/frm_statistics.h"

namespace ants {

namespace {

// A fast timer tick takes no undrawn tick that would carry it past this much of the
// 75 ms interval, the drawn tick included, so the rest is left for the user's input.
constexpr double kTimerTickBudgetMs = 50.0;

// One notch of a common mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

// Asked before each undrawn tick: it fits when it and the drawn tick after it, each
// costing what a tick cost on average last time, end within the budget.
class ElapsedBudget final : public TickBudget {
 public:
  ElapsedBudget(const QElapsedTimer& clock, double tickCostMs)
      : clock_(clock), tickCostMs_(tickCostMs) {}
  bool Spent() const override {
    const double elapsedMs = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    return elapsedMs + 2.0 * tickCostMs_ > kTimerTickBudgetMs;
  }

 private:
  const QElapsedTimer& clock_;
  double tickCostMs_;
};

}  // namespace

void frmAntsSimulator::CreateRunCommands() {
  mnuFileNew_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

  mnuView_->addSeparator();
  // Like their buttons, the commands that act on a world are off until the first one.
  QAction* playPause = mnuView_->addAction("&Play/Pause");
  playPause->setObjectName("mnuPlayPause");
  playPause->setShortcut(QKeySequence(Qt::Key_Space));
  connect(playPause, &QAction::triggered, this, [this] {
    if (btnStop_->isEnabled()) btnStop_Click();
  });
  mnuPlayPause_ = playPause;

  QAction* step = mnuView_->addAction("&Step");
  step->setObjectName("mnuStep");
  step->setShortcut(QKeySequence(Qt::Key_Period));
  connect(step, &QAction::triggered, this, &frmAntsSimulator::mnuStep_Click);
  mnuStep_ = step;

  QMenu* speed = mnuView_->addMenu("Sp&eed");
  speed->setObjectName("mnuSpeed");
  auto* speeds = new QActionGroup(speed);
  for (std::size_t index = 0; index < mnuSpeed_.size(); ++index) {
    const int ticks = kRunSpeeds[index];
    QAction* item = speed->addAction(QString("x%1").arg(ticks));
    item->setObjectName(QString("mnuSpeed_%1").arg(ticks));
    item->setCheckable(true);
    item->setChecked(ticks == runSpeed_);
    speeds->addAction(item);
    connect(item, &QAction::triggered, this, [this, ticks] { SetRunSpeed(ticks); });
    mnuSpeed_[index] = item;
  }

  // The same as the zoom buttons, and nothing while they are disabled. "=" is "+"
  // without Shift on many keyboards.
  QAction* zoomIn = mnuView_->addAction("&Zoom In");
  zoomIn->setObjectName("mnuZoomIn");
  zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
  connect(zoomIn, &QAction::triggered, this, [this] {
    if (cmdZoomIn_->isEnabled()) cmdZoomIn_Click();
  });
  mnuZoomIn_ = zoomIn;
  QAction* zoomOut = mnuView_->addAction("Zoom &Out");
  zoomOut->setObjectName("mnuZoomOut");
  zoomOut->setShortcut(QKeySequence(Qt::Key_Minus));
  connect(zoomOut, &QAction::triggered, this, [this] {
    if (cmdZoomOut_->isEnabled()) cmdZoomOut_Click();
  });
  mnuZoomOut_ = zoomOut;
  for (QAction* action : {mnuPlayPause_, mnuStep_, mnuZoomIn_, mnuZoomOut_}) {
    action->setEnabled(false);
  }

  mnuView_->addSeparator();
  QAction* statistics = mnuView_->addAction("S&tatistics...");
  statistics->setObjectName("mnuStatistics");
  connect(statistics, &QAction::triggered, this, &frmAntsSimulator::mnuStatistics_Click);
}

void frmAntsSimulator::mnuStatistics_Click() {
  if (frmStatistics_ == nullptr) {
    frmStatistics_ = new frmStatistics(statistics_, this);
    // The keys work while the charts have the focus too.
    frmStatistics_->addActions(mnuView_->actions());
    frmStatistics_->addAction(mnuFileNew_);
  }
  frmStatistics_->show();
  frmStatistics_->raise();
  frmStatistics_->activateWindow();
}

void frmAntsSimulator::SetRunSpeed(int ticksPerTimerTick) {
  for (std::size_t index = 0; index < mnuSpeed_.size(); ++index) {
    if (kRunSpeeds[index] != ticksPerTimerTick) continue;
    runSpeed_ = ticksPerTimerTick;
    mnuSpeed_[index]->setChecked(true);
  }
  ShowCaption();
}

void frmAntsSimulator::ShowCaption() {
  // The speed stays in sight while it is not the normal one.
  QString title = "Velloran Simulator";
  if (!documentCaption_.isEmpty()) title = documentCaption_ + " - " + title;
  setWindowTitle(runSpeed_ == 1 ? title : QString("%1 - speed x%2").arg(title).arg(runSpeed_));
}

void frmAntsSimulator::RunTimerTicks(const TickHooks& hooks) {
  if (stepRequested_) {
    RunSingleStep(world_, random_, hooks, &statistics_);
    return;
  }
  QElapsedTimer clock;
  clock.start();
  const ElapsedBudget budget(clock, tickCostMs_);
  const int ticks = RunTimerTick(world_, random_, hooks, runSpeed_, &budget, &statistics_);
  if (ticks > 0) tickCostMs_ = static_cast<double>(clock.nsecsElapsed()) / 1e6 / ticks;
}

void frmAntsSimulator::mnuStep_Click() {
  if (inTick_ || !world_.TimerEnabled || world_.Running) return;
  // Through the timer's handler, so the step is drawn and shown like any tick.
  stepRequested_ = true;
  Timer1_Timer();
  stepRequested_ = false;
}

bool frmAntsSimulator::TerrainWheel(QWheelEvent* event) {
  // A fine-grained wheel or touchpad sends parts of a notch; they add up.
  wheelRemainder_ += event->angleDelta().y();
  while (wheelRemainder_ >= kWheelNotch) {
    wheelRemainder_ -= kWheelNotch;
    if (cmdZoomIn_->isEnabled()) cmdZoomIn_Click();
  }
  while (wheelRemainder_ <= -kWheelNotch) {
    wheelRemainder_ += kWheelNotch;
    if (cmdZoomOut_->isEnabled()) cmdZoomOut_Click();
  }
  event->accept();
  return true;
}

}  // namespace ants
