// How long input waits at the largest world: the real main window, its real picture
// boxes and timer, a 2048 x 2048 grid with 32,767 ants running. A thread of its own
// sends a probe at a fixed period, as the window system delivers input whatever the
// window is doing, a tick included; a probe's wait is the time from its sending until
// the event loop starts handling it. The period (37 ms unless told) is no divisor of
// the 75 ms timer, so the probes fall on every moment of a tick. Prints one JSON line:
// the waits, where the window's thread spent its time, and how long after a run of the
// timer began the window showed its pictures (picture_ms_*): the drawing threads may
// end them after the run, while the window's thread serves input.
//
//   velloran-input-latency [--seconds S] [--speed 1|2|4|8] [--period MS]
//                          [--input posted|key|click] [--tick-threads N] [--draw-threads N]
//                          [--odor] [--grid N] [--warm-up S]
//
// --warm-up: seconds the world runs before the probes begin, 1 unless told. With
// the traces shown a tick costs more and more for the first minute, as the trails
// spread from the nests (on two processors from 20 ms a tick to 65); a minute's
// warm-up measures the world as a user who has let it run meets it.
// --grid: the grid's side, 2048 unless told (the same 256 nests and 32,767 ants
// spread over it; 180 gives the benchmark's crowded 32767 world).
//
// posted (the default): the thread posts an event to the event loop; any platform,
// offscreen too. key, click: on a real or virtual X server, the thread presses F12, or
// the left button over the "Population:" label (and releases it, untimed), through the
// server's XTEST extension on a connection of its own, so the event comes from the X
// server as a user's would; the window takes the focus first (xdotool, once). The
// waits are counted from just before the request is made (wait_ms_*) and from when it
// has been flushed to the server (sent_wait_ms_*). The probe events are taken before
// any widget sees them. The thread counts are the window's own unless given. --odor
// shows the traces, as the odour button does; a new world hides them.
//
// The probes once had xdotool press the key: a process started for every probe, on the
// processors the tool is pinned to, which a user's keyboard does not cost.
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "json_line.h"
#include "platform/canvas_widget.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int gridSide = 2048;  // --grid
constexpr int kPerSide = 16;
constexpr int kAnts = 32767;

int warmUpMs = 1000;  // --warm-up

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 17);

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

// The terrain view's size in logical pixels, "W x H": the window manager may size
// the window otherwise than the window asks.
std::string ViewSize(const QWidget& window) {
  const auto* view = window.findChild<const QWidget*>("picTerreno_0");
  if (view == nullptr) return "-";
  return std::to_string(view->width()) + " x " + std::to_string(view->height());
}

int NumberArgument(const char* text, int fallback) {
  int value = fallback;
  const std::string_view view(text);
  std::from_chars(view.data(), view.data() + view.size(), value);
  return value;
}

// Runs a program to its end; false when it could not start or failed.
bool RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

enum class ProbeInput { Posted, Key, Click };

// A connection of the probe thread's own to the X server, which presses keys and
// buttons as the user's devices do, through the XTEST extension.
class FakeInput {
 public:
  FakeInput() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    root_ = xcb_setup_roots_iterator(setup).data->root;
    xcb_test_get_version_reply_t* version =
        xcb_test_get_version_reply(connection_, xcb_test_get_version(connection_, 2, 2), nullptr);
    if (version == nullptr) return;
    std::free(version);
    f12_ = KeycodeOf(setup, 0xFFC9);  // XK_F12
    usable_ = f12_ != 0;
  }
  ~FakeInput() { xcb_disconnect(connection_); }
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  bool Usable() const { return usable_; }
  bool MoveTo(int x, int y) {
    return Send(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  bool PressF12() { return Send(XCB_KEY_PRESS, f12_); }
  bool ReleaseF12() { return Send(XCB_KEY_RELEASE, f12_); }
  bool PressButton() { return Send(XCB_BUTTON_PRESS, 1); }
  bool ReleaseButton() { return Send(XCB_BUTTON_RELEASE, 1); }

 private:
  bool Send(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, x, y, 0);
    return xcb_flush(connection_) > 0 && xcb_connection_has_error(connection_) == 0;
  }
  // The first keycode whose first keysym is `keysym`, or 0.
  xcb_keycode_t KeycodeOf(const xcb_setup_t* setup, xcb_keysym_t keysym) {
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, static_cast<xcb_keycode_t>(first),
                                 static_cast<uint8_t>(count)),
        nullptr);
    if (mapping == nullptr) return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && found == 0 && perKeycode > 0; ++code) {
      if (keysyms[code * perKeycode] == keysym) found = static_cast<xcb_keycode_t>(first + code);
    }
    std::free(mapping);
    return found;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_keycode_t f12_ = 0;
  bool usable_ = false;
};

// Every probe's times. The sending thread adds and completes sendings; the window's
// thread marks them handled, in the order they were sent.
class Probes {
 public:
  // Returns the probe's number for Ended.
  std::size_t Sent(Clock::time_point before) {
    const std::lock_guard lock(mutex_);
    probes_.push_back({before, before, {}, false});
    return probes_.size() - 1;
  }
  void Ended(std::size_t probe, Clock::time_point after) {
    const std::lock_guard lock(mutex_);
    probes_[probe].After = after;
  }
  void Handled(Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (nextHandled_ == probes_.size()) return;  // not ours
    probes_[nextHandled_].HandledAt = now;
    probes_[nextHandled_].Handled = true;
    ++nextHandled_;
  }
  int64_t SentCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int64_t>(probes_.size());
  }
  // From the start of each sending, and from its end (none when handled before
  // the sending ended), to its handling.
  std::vector<double> Waits(bool fromEnd) const {
    const std::lock_guard lock(mutex_);
    std::vector<double> waits;
    for (const Probe& probe : probes_) {
      if (!probe.Handled) continue;
      const Clock::time_point from = fromEnd ? probe.After : probe.Before;
      waits.push_back(std::max(0.0, Milliseconds(probe.HandledAt - from)));
    }
    return waits;
  }

 private:
  struct Probe {
    Clock::time_point Before;
    Clock::time_point After;
    Clock::time_point HandledAt;
    bool Handled = false;
  };
  mutable std::mutex mutex_;
  std::vector<Probe> probes_;
  std::size_t nextHandled_ = 0;
};

// Receives the posted probes.
class ProbeTarget final : public QObject {
 public:
  explicit ProbeTarget(Probes& probes) : probes_(probes) {}
  bool event(QEvent* event) override {
    if (event->type() != kProbeEvent) return QObject::event(event);
    probes_.Handled(Clock::now());
    return true;
  }

 private:
  Probes& probes_;
};

// Times every event the window's thread handles from its event loop (not the events
// sent inside another), by kind, and takes the X probes before any widget does.
class TimedApplication final : public QApplication {
 public:
  TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  void Watch(Probes* probes, ProbeInput input) {
    probes_ = probes;
    input_ = input;
  }
  // After every event: a callback for the timer events, where the ticks run.
  void AfterTimerEvent(std::function<void()> after) { afterTimer_ = std::move(after); }

  bool notify(QObject* receiver, QEvent* event) override {
    if (IsXProbe(event)) {
      if (event->type() != QEvent::KeyRelease && event->type() != QEvent::MouseButtonRelease) {
        probes_->Handled(Clock::now());
      }
      return true;
    }
    if (depth_ > 0) return QApplication::notify(receiver, event);
    ++depth_;
    const Clock::time_point start = Clock::now();
    const QEvent::Type type = event->type();
    const bool handled = QApplication::notify(receiver, event);
    const double ms = Milliseconds(Clock::now() - start);
    --depth_;
    if (type == QEvent::Timer) {
      timerMs_ += ms;
      if (afterTimer_) afterTimer_();
    } else if (type == QEvent::UpdateRequest || type == QEvent::Paint) {
      paintMs_ += ms;
    } else {
      otherMs_ += ms;
    }
    return handled;
  }

  void ResetTimes() { timerMs_ = paintMs_ = otherMs_ = 0.0; }
  double TimerMs() const { return timerMs_; }
  double PaintMs() const { return paintMs_; }
  double OtherMs() const { return otherMs_; }

 private:
  bool IsXProbe(const QEvent* event) const {
    if (probes_ == nullptr) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return input_ == ProbeInput::Key &&
               static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F12 && event->spontaneous();
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        return input_ == ProbeInput::Click && event->spontaneous();
      default:
        return false;
    }
  }

  Probes* probes_ = nullptr;
  ProbeInput input_ = ProbeInput::Posted;
  std::function<void()> afterTimer_;
  int depth_ = 0;
  double timerMs_ = 0.0;
  double paintMs_ = 0.0;
  double otherMs_ = 0.0;
};

// New makes the largest world; the window opens no dialog.
class LargestWorldDialogs final : public ants::WindowDialogs {
 public:
  ants::NewWorldInputs NewCommandInputs() override {
    ants::NewWorldInputs inputs;
    inputs.GridDimXText = inputs.GridDimYText = std::to_string(gridSide);
    return inputs;
  }
  void ShowOptions() override {}
  void ShowAbout() override {}
  void LoadOptionsOnce() override {}
  void CloseOptions() override {}
};

void BuildLargestWorld(ants::frmAntsSimulator& window, ants::RandomSource& random) {
  // The first nest from New, then the rest founded as the nest tool founds them,
  // spread evenly, until the population is at the 16-bit limit.
  ants::World& world = window.CurrentWorld();
  const int nests = kPerSide * kPerSide;
  const int perNest = (kAnts + nests - 1) / nests;  // 128; New's own nest has one less
  world.Settings.AntsPerNest = static_cast<int16_t>(perNest - 1);
  window.mnuFileNew_Click();
  const double spacing = static_cast<double>(gridSide) / kPerSide;
  for (int j = 0; j < kPerSide && world.Population < kAnts; ++j) {
    for (int i = 0; i < kPerSide && world.Population < kAnts; ++i) {
      if (i == kPerSide / 2 && j == kPerSide / 2) continue;  // near New's own nest
      world.Settings.AntsPerNest =
          static_cast<int16_t>(std::min(perNest, kAnts - world.Population));
      world.CurCellX = static_cast<int16_t>(spacing * (i + 0.5) + 1);
      world.CurCellY = static_cast<int16_t>(spacing * (j + 0.5) + 1);
      ants::AddNest(world, random);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  TimedApplication application(argc, argv);
  int seconds = 10;
  int speed = 1;
  int periodMs = 37;
  int tickThreads = 0;  // 0: as the window chooses
  int drawThreads = 0;
  bool odor = false;
  ProbeInput input = ProbeInput::Posted;
  std::string inputName = "posted";
  for (int index = 1; index < argc; ++index) {
    const std::string_view option(argv[index]);
    if (option == "--odor") {
      odor = true;
      continue;
    }
    if (index + 1 == argc) break;
    const char* value = argv[++index];
    if (option == "--seconds") seconds = NumberArgument(value, 10);
    if (option == "--speed") speed = NumberArgument(value, 1);
    if (option == "--tick-threads") tickThreads = NumberArgument(value, 0);
    if (option == "--draw-threads") drawThreads = NumberArgument(value, 0);
    if (option == "--grid") gridSide = std::clamp(NumberArgument(value, 2048), 16, 2048);
    if (option == "--warm-up") warmUpMs = 1000 * std::max(1, NumberArgument(value, 1));
    if (option == "--period") periodMs = std::max(1, NumberArgument(value, 37));
    if (option == "--input") {
      inputName = value;
      if (inputName == "key") input = ProbeInput::Key;
      if (inputName == "click") input = ProbeInput::Click;
      if (input == ProbeInput::Posted) inputName = "posted";
    }
  }

  ants::SeededRandomSource random(1);
  ants::CanvasWidgetFactory pictures;
  ants::frmAntsSimulator window(pictures, random, [](ants::frmAntsSimulator&) {
    return std::unique_ptr<ants::WindowDialogs>(std::make_unique<LargestWorldDialogs>());
  });
  window.SetMessageBox([](const QString&) {});
  window.show();
  window.raise();
  window.activateWindow();
  QApplication::processEvents();
  BuildLargestWorld(window, random);
  window.SetRunSpeed(speed);
  if (tickThreads > 0 || drawThreads > 0) {
    window.SetTickThreads(tickThreads > 0 ? tickThreads : window.TickThreads(),
                          drawThreads > 0 ? drawThreads : window.DrawingThreads());
  }
  window.btnStop_Click();  // Play
  if (odor) window.btnOdor_Click();

  const std::string windowId = std::to_string(window.winId());

  // Set when the probes begin (below).
  std::atomic<bool> ready{false};
  Clock::time_point started;
  // Where the timer's runs spent their time.
  std::vector<double> runMs, ticksMs, threadMs, waitedMs, shownMs;
  int64_t lastRun = window.LastTimerTickTimes().Run;
  int64_t ticksRun = 0;
  // When the runs of the timer began and when the window showed pictures: a run's
  // pictures may be shown after it, once the drawing threads have ended them while
  // the window served input.
  std::vector<Clock::time_point> runStarts, picturesShown;
  QObject::connect(&window, &ants::frmAntsSimulator::PicturesShown, [&] {
    if (ready) picturesShown.push_back(Clock::now());
  });
  application.AfterTimerEvent([&] {
    const ants::TimerTickTimes& times = window.LastTimerTickTimes();
    if (times.Run == lastRun || !ready) return;
    lastRun = times.Run;
    ticksRun += times.Ticks;
    ticksMs.push_back(times.TicksMs);
    threadMs.push_back(times.TicksThreadMs);
    waitedMs.push_back(times.TicksMs - times.TicksThreadMs);
    shownMs.push_back(times.ShownMs);
    runMs.push_back(times.TicksMs + times.ShownMs);
    runStarts.push_back(Clock::now() -
                        std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double, std::milli>(runMs.back())));
  });

  Probes probes;
  ProbeTarget target(probes);
  if (input != ProbeInput::Posted) application.Watch(&probes, input);
  std::atomic<bool> stop{false};
  std::atomic<bool> sendFailed{false};
  // The probes begin once the window has been placed and framed and the first ticks,
  // which differ from the rest, are over. The clicks go to the middle of the
  // "Population:" label, where a click does nothing, in screen coordinates.
  std::atomic<int> clickX{0}, clickY{0};
  QTimer::singleShot(warmUpMs, &application, [&] {
    if (const auto* label = window.findChild<QLabel*>("Label1")) {
      const QPoint centre = label->mapToGlobal(label->rect().center());
      clickX = centre.x();
      clickY = centre.y();
    }
    application.ResetTimes();
    started = Clock::now();
    ready = true;
    ready.notify_one();
  });
  std::thread sender([&] {
    ready.wait(false);
    std::unique_ptr<FakeInput> fake;
    if (input != ProbeInput::Posted) {
      fake = std::make_unique<FakeInput>();
      if (!fake->Usable()) sendFailed = true;
      if (!sendFailed && !RunProgram({"xdotool", "windowactivate", "--sync", windowId})) {
        sendFailed = true;
      }
      if (!sendFailed && input == ProbeInput::Click && !fake->MoveTo(clickX, clickY)) {
        sendFailed = true;
      }
    }
    const Clock::time_point start = Clock::now();
    for (int64_t probe = 1; !stop && !sendFailed; ++probe) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(periodMs * probe));
      if (stop) break;
      // Counted as sent before it is: its event may be handled before the sending ends.
      const std::size_t sending = probes.Sent(Clock::now());
      if (input == ProbeInput::Posted) {
        QCoreApplication::postEvent(&target, new QEvent(kProbeEvent));
      } else if (input == ProbeInput::Key) {
        sendFailed = !fake->PressF12();
      } else {
        sendFailed = !fake->PressButton();
      }
      probes.Ended(sending, Clock::now());
      // The release is no probe: the next press needs it.
      if (input == ProbeInput::Key && !sendFailed) sendFailed = !fake->ReleaseF12();
      if (input == ProbeInput::Click && !sendFailed) sendFailed = !fake->ReleaseButton();
    }
  });
  QTimer::singleShot(warmUpMs + seconds * 1000, &application, [&] {
    stop = true;
    QCoreApplication::quit();
  });
  const int16_t startAnts = window.CurrentWorld().Population;
  application.exec();
  const double wallMs = Milliseconds(Clock::now() - started);
  sender.join();

  // Each picture belongs to the last run that began before it was shown.
  std::vector<double> pictureMs;
  for (const Clock::time_point shown : picturesShown) {
    const auto run = std::upper_bound(runStarts.begin(), runStarts.end(), shown);
    if (run != runStarts.begin()) pictureMs.push_back(Milliseconds(shown - *(run - 1)));
  }
  const std::vector<double> waits = probes.Waits(false);
  const std::vector<double> sentWaits = probes.Waits(true);
  ants::bench::JsonLine()
      .Whole("grid", gridSide)
      .Whole("ants_at_start", startAnts)
      .Whole("ants_at_end", window.CurrentWorld().Population)
      .Whole("speed", speed)
      .Whole("warm_up_seconds", warmUpMs / 1000)
      .Whole("seconds", seconds)
      .Text("input", inputName)
      .Whole("period_ms", periodMs)
      .Whole("tick_threads", window.TickThreads())
      .Whole("draw_threads", window.DrawingThreads())
      .Text("odor", odor ? "shown" : "hidden")
      .Text("view", ViewSize(window))
      .Whole("probes_sent", probes.SentCount())
      .Whole("probes_handled", static_cast<int64_t>(waits.size()))
      .Text("send_failed", sendFailed ? "true" : "false")
      .Fixed("wait_ms_median", Percentile(waits, 0.5), 1)
      .Fixed("wait_ms_p95", Percentile(waits, 0.95), 1)
      .Fixed("wait_ms_max", Percentile(waits, 1.0), 1)
      .Fixed("sent_wait_ms_median", Percentile(sentWaits, 0.5), 1)
      .Fixed("sent_wait_ms_max", Percentile(sentWaits, 1.0), 1)
      .Whole("timer_runs", static_cast<int64_t>(runMs.size()))
      .Whole("ticks", ticksRun)
      .Fixed("run_ms_median", Percentile(runMs, 0.5), 1)
      .Fixed("run_ms_p95", Percentile(runMs, 0.95), 1)
      .Fixed("run_ms_max", Percentile(runMs, 1.0), 1)
      .Fixed("ticks_ms_median", Percentile(ticksMs, 0.5), 1)
      .Fixed("ticks_thread_ms_median", Percentile(threadMs, 0.5), 1)
      .Fixed("ticks_thread_ms_max", Percentile(threadMs, 1.0), 1)
      .Fixed("ticks_waited_ms_median", Percentile(waitedMs, 0.5), 1)
      .Fixed("shown_ms_median", Percentile(shownMs, 0.5), 2)
      .Fixed("picture_ms_median", Percentile(pictureMs, 0.5), 1)
      .Fixed("picture_ms_max", Percentile(pictureMs, 1.0), 1)
      .Fixed("gui_timer_share", application.TimerMs() / wallMs, 3)
      .Fixed("gui_paint_share", application.PaintMs() / wallMs, 3)
      .Fixed("gui_other_share", application.OtherMs() / wallMs, 3)
      .Print();
  return 0;
}
