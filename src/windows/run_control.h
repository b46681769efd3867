#pragma once
// What drives the simulation in the window: the 75 ms timer, the run speed, single
// steps, the budget of a fast timer tick, and the population notice. It runs the
// core's ticks and tells its view what to show; it knows no widget, so tests drive
// it without a window.

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "simulation/random_source.h"
#include "simulation/run_speed.h"
#include "simulation/tick_hooks.h"
#include "simulation/world.h"

namespace ants {

inline constexpr int kTimerIntervalMs = 75;

// A fast timer tick takes no undrawn tick that would carry it past this much of the
// timer's interval, the drawn tick included, so the rest is left for the user's input.
// Input that comes as a run begins waits for all of it, and should wait no more than
// 50 ms: a budget of 50 ms let runs reach 50.7 ms, as a tick may cost a little more
// than the one before it, so the budget keeps 5 ms back. (40 ms kept more back, but
// left x8 at the largest world one tick a run where 45 lets it take two.)
inline constexpr double kTimerTickBudgetMs = 45.0;

// After a tick that took the whole interval, the gap before the next one, in which
// the event loop serves the input that came meanwhile.
inline constexpr int kInputGapMs = 1;

// What the run control asks of the window.
class RunControlView {
 public:
  virtual ~RunControlView() = default;
  // Before every run of the timer's handler: the last tick's pictures, if their
  // drawing is still going on, are shown first.
  virtual void BeforeTick() {}
  // After every run of the timer's handler: show what the tick drew. `changed` when
  // the world changed: after every tick on a world, paused or not.
  virtual void TickShown(bool changed) = 0;
  // The population arrived at its limit. The timer is stopped meanwhile, so a modal
  // box shown here runs no tick; it starts again afterwards unless the program exits.
  virtual void PopulationLimitReached() = 0;
};

// Where the last run of the timer's handler spent its time, in milliseconds.
struct TimerTickTimes {
  // Counts the runs of the handler, so a reader can tell a new run from the last.
  int64_t Run = 0;
  int Ticks = 0;
  // The ticks, simulation and drawing, in wall time; of it, this thread's processor
  // time. The rest it waited: for the drawing threads, or for a processor on a busy
  // machine.
  double TicksMs = 0.0;
  double TicksThreadMs = 0.0;
  // Telling the window what was drawn, in wall time.
  double ShownMs = 0.0;
};

// The tick's threads for this machine: the processors this process may run on, at
// most four. The drawing's threads share them: with the traces hidden they have
// little to draw, and with the traces shown the tick's own parts are short beside
// the drawing, so keeping processors back for the drawing only slowed the tick.
int TickThreadsForThisMachine();

// Whether a fast timer tick that has run `ticksDone` ticks in `elapsedMs` should stop
// before its next undrawn tick: when that tick and the drawn one after it, each
// costing what a tick cost on average last time or so far in this timer tick,
// whichever is more, would end past kTimerTickBudgetMs.
bool TimerTickBudgetSpent(double elapsedMs, int ticksDone, double lastTickCostMs);

class RunControl final : public QObject {
 public:
  // `drawing` and `hold` are the tick's hooks and `observer` sees every running tick;
  // all may be null. Everything given must outlive the run control.
  RunControl(World& world, RandomSource& random, TickDrawing* drawing, HoldActions* hold,
             StepObserver* observer, RunControlView& view);

  // One run of the timer's handler: up to Speed() ticks, the last one drawn, or a
  // single step when one was asked for. Never runs inside itself.
  void Tick();
  // A single tick while paused, drawn and shown like any other. Nothing while running,
  // inside a tick or before the first world.
  void Step();

  // The ticks per timer tick: one of kRunSpeeds; other values are refused (false).
  bool SetSpeed(int ticksPerTimerTick);
  int Speed() const { return speed_; }
  // Threads the ticks may use, the caller's included (TickHooks::Threads): 1 to
  // kMostThreads, other counts clamped. The worlds are the same at every count.
  void SetThreads(int threads);
  int Threads() const { return threads_; }
  // What one tick cost on average in the last timer tick, in milliseconds.
  double TickCostMs() const { return tickCostMs_; }
  const TimerTickTimes& LastTimes() const { return lastTimes_; }

  // The timer. Start runs it at once; Resume does, unless it is held (it then starts
  // when the last hold ends) or the program exits.
  void Start();
  void Resume();
  bool TimerRunning() const { return timer_.isActive(); }
  // Inside the timer's handler, as in the population notice's message box.
  bool InTick() const { return inTick_; }
  // Holds nest: the timer stops at the first hold and starts again at the last
  // release if it ran before.
  void Hold(bool held);
  // Exit: the timer stops and never starts again.
  void StopForGood();

 private:
  class PopulationNotice final : public TickNotices {
   public:
    explicit PopulationNotice(RunControl& control) : control_(control) {}
    void PopulationLimitReached(World&) override;

   private:
    RunControl& control_;
  };

  // Returns how many ticks ran.
  int RunTimerTicks(const TickHooks& hooks);

  World& world_;
  RandomSource& random_;
  TickDrawing* drawing_;
  HoldActions* hold_;
  StepObserver* observer_;
  RunControlView& view_;
  PopulationNotice notice_{*this};
  QTimer timer_;
  int speed_ = 1;
  int threads_ = 1;
  bool inTick_ = false;
  bool stepRequested_ = false;  // the next run of the handler is a single step
  double tickCostMs_ = 0.0;
  TimerTickTimes lastTimes_;
  bool exiting_ = false;
  int holds_ = 0;
  bool runBeforeHold_ = false;
};

}  // namespace ants
