#include "windows/run_control.h"

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>

#include "simulation/worker_pool.h"

namespace ants {

namespace {

// Asked before each undrawn tick (TimerTickBudgetSpent).
class ElapsedBudget final : public TickBudget {
 public:
  ElapsedBudget(const QElapsedTimer& clock, double tickCostMs)
      : clock_(clock), tickCostMs_(tickCostMs) {}
  bool Spent() const override {
    const double elapsedMs = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    return TimerTickBudgetSpent(elapsedMs, ticksDone_++, tickCostMs_);
  }

 private:
  const QElapsedTimer& clock_;
  double tickCostMs_;
  mutable int ticksDone_ = 0;  // each question not spent is followed by a tick
};

// This thread's processor time in milliseconds.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double ElapsedMilliseconds(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

bool TimerTickBudgetSpent(double elapsedMs, int ticksDone, double lastTickCostMs) {
  // This timer tick's own ticks tell first when the world has just grown dearer:
  // colonies meeting made ticks cost several times what they had the timer tick
  // before, and eight of them ran to 67 ms where the last time's average let them.
  const double sofarMs = ticksDone > 0 ? elapsedMs / ticksDone : 0.0;
  return elapsedMs + 2.0 * std::max(lastTickCostMs, sofarMs) > kTimerTickBudgetMs;
}

int TickThreadsForThisMachine() {
  return std::clamp(ProcessorsForThisProcess(), 1, 4);
}

RunControl::RunControl(World& world, RandomSource& random, TickDrawing* drawing, HoldActions* hold,
                       StepObserver* observer, RunControlView& view)
    : world_(world),
      random_(random),
      drawing_(drawing),
      hold_(hold),
      observer_(observer),
      view_(view) {
  timer_.setInterval(kTimerIntervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &RunControl::Tick);
}

void RunControl::Tick() {
  // A message box opened inside the tick runs a nested event loop; the timer is
  // stopped meanwhile, and this guard keeps any other path from re-entering.
  if (inTick_) return;
  inTick_ = true;
  QElapsedTimer clock;
  clock.start();
  // Counted in the run: the window's thread may wait here for the last drawing.
  view_.BeforeTick();
  // Back to the normal period after a short gap (below).
  if (timer_.isActive() && timer_.interval() != kTimerIntervalMs) {
    timer_.setInterval(kTimerIntervalMs);
  }
  TickHooks hooks{drawing_, hold_, &notice_};
  hooks.Threads = threads_;
  const double threadStartMs = ThreadMilliseconds();
  lastTimes_.Ticks = RunTimerTicks(hooks);
  lastTimes_.TicksThreadMs = ThreadMilliseconds() - threadStartMs;
  lastTimes_.TicksMs = ElapsedMilliseconds(clock);
  inTick_ = false;
  // Every tick on a world changes it, a paused one too: its food grows and its
  // traces fade.
  view_.TickShown(world_.TimerEnabled);
  lastTimes_.ShownMs = ElapsedMilliseconds(clock) - lastTimes_.TicksMs;
  ++lastTimes_.Run;
  // A tick that took the whole period leaves the timer due at once, and the next tick
  // could start before the input that came meanwhile is served. The short gap lets
  // the event loop take that input first, so it never waits more than one tick.
  if (timer_.isActive() && clock.elapsed() >= kTimerIntervalMs) timer_.start(kInputGapMs);
}

int RunControl::RunTimerTicks(const TickHooks& hooks) {
  if (stepRequested_) return RunSingleStep(world_, random_, hooks, observer_) ? 1 : 0;
  QElapsedTimer clock;
  clock.start();
  const ElapsedBudget budget(clock, tickCostMs_);
  const int ticks = RunTimerTick(world_, random_, hooks, speed_, &budget, observer_);
  if (ticks > 0) tickCostMs_ = ElapsedMilliseconds(clock) / ticks;
  return ticks;
}

void RunControl::Step() {
  if (inTick_ || !world_.TimerEnabled || world_.Running) return;
  // Through the timer's handler, so the step is drawn and shown like any tick.
  stepRequested_ = true;
  Tick();
  stepRequested_ = false;
}

void RunControl::SetThreads(int threads) {
  threads_ = std::clamp(threads, 1, kMostThreads);
}

bool RunControl::SetSpeed(int ticksPerTimerTick) {
  for (const int speed : kRunSpeeds) {
    if (speed != ticksPerTimerTick) continue;
    speed_ = speed;
    return true;
  }
  return false;
}

void RunControl::Start() {
  timer_.start();
}

void RunControl::Resume() {
  if (holds_ > 0) {
    runBeforeHold_ = true;
  } else if (!exiting_) {
    timer_.start();
  }
}

void RunControl::Hold(bool held) {
  if (held) {
    if (holds_++ == 0) {
      runBeforeHold_ = timer_.isActive();
      timer_.stop();
    }
    return;
  }
  if (holds_ == 0 || --holds_ > 0) return;
  if (runBeforeHold_ && !exiting_) timer_.start();
}

void RunControl::StopForGood() {
  exiting_ = true;
  timer_.stop();
}

void RunControl::PopulationNotice::PopulationLimitReached(World&) {
  // No tick may run while the window tells of it: a modal box's event loop would
  // enter the tick.
  control_.timer_.stop();
  control_.view_.PopulationLimitReached();
  if (!control_.exiting_) control_.timer_.start();
}

}  // namespace ants
