// How long input waits at the largest world: the real main window, its real picture
// boxes and timer, a 2048 x 2048 grid with 32,767 ants running. Every 37 ms a probe
// event is posted to the event loop, as input arrives from the window system between
// ticks; the time until it is handled is its wait. Prints one JSON line.
//
//   velloran-input-latency [--seconds S] [--speed 1|2|4|8]
//
// Runs on whatever platform Qt is given (offscreen, or a real or virtual X server).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "json_line.h"
#include "platform/canvas_widget.h"
#include "simulation/nests.h"
#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"

namespace {

constexpr int kGrid = 2048;
constexpr int kPerSide = 16;
constexpr int kAnts = 32767;
constexpr int kProbeIntervalMs = 37;  // not a divisor of the 75 ms tick

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 17);

class Probe final : public QObject {
 public:
  explicit Probe(const QElapsedTimer& clock) : clock_(clock) {}
  void Post() {
    postedNs_.push_back(clock_.nsecsElapsed());
    QCoreApplication::postEvent(this, new QEvent(kProbeEvent));
  }
  bool event(QEvent* event) override {
    if (event->type() != kProbeEvent) return QObject::event(event);
    const qint64 now = clock_.nsecsElapsed();
    waitsMs_.push_back(static_cast<double>(now - postedNs_[waitsMs_.size()]) / 1e6);
    return true;
  }
  std::vector<double>& Waits() { return waitsMs_; }

 private:
  const QElapsedTimer& clock_;
  std::vector<qint64> postedNs_;
  std::vector<double> waitsMs_;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

int NumberArgument(const char* text, int fallback) {
  int value = fallback;
  const std::string_view view(text);
  std::from_chars(view.data(), view.data() + view.size(), value);
  return value;
}

// New makes the largest world; the window opens no dialog.
class LargestWorldDialogs final : public ants::WindowDialogs {
 public:
  ants::NewWorldInputs NewCommandInputs() override {
    ants::NewWorldInputs inputs;
    inputs.GridDimXText = inputs.GridDimYText = std::to_string(kGrid);
    return inputs;
  }
  void ShowOptions() override {}
  void ShowAbout() override {}
  void LoadOptionsOnce() override {}
  void CloseOptions() override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int seconds = 10;
  int speed = 1;
  for (int index = 1; index + 1 < argc; index += 2) {
    if (std::strcmp(argv[index], "--seconds") == 0) seconds = NumberArgument(argv[index + 1], 10);
    if (std::strcmp(argv[index], "--speed") == 0) speed = NumberArgument(argv[index + 1], 1);
  }

  ants::SeededRandomSource random(1);
  ants::CanvasWidgetFactory pictures;
  ants::frmAntsSimulator window(pictures, random, [](ants::frmAntsSimulator&) {
    return std::unique_ptr<ants::WindowDialogs>(std::make_unique<LargestWorldDialogs>());
  });
  window.SetMessageBox([](const QString&) {});
  window.show();
  QApplication::processEvents();

  // The first nest from New, then the rest founded as the nest tool founds them,
  // spread evenly, until the population is at the 16-bit limit.
  ants::World& world = window.CurrentWorld();
  const int nests = kPerSide * kPerSide;
  const int perNest = (kAnts + nests - 1) / nests;  // 128; New's own nest has one less
  world.Settings.AntsPerNest = static_cast<int16_t>(perNest - 1);
  window.mnuFileNew_Click();
  const double spacing = static_cast<double>(kGrid) / kPerSide;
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
  window.SetRunSpeed(speed);
  window.btnStop_Click();  // Play

  QElapsedTimer clock;
  clock.start();
  Probe probe(clock);
  QTimer probes;
  probes.setTimerType(Qt::PreciseTimer);
  probes.setInterval(kProbeIntervalMs);
  std::vector<double> tickCosts;
  QObject::connect(&probes, &QTimer::timeout, &probe, [&] {
    probe.Post();
    tickCosts.push_back(window.TickCostMs());
  });
  probes.start();
  QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
  const int16_t startAnts = world.Population;
  application.exec();

  std::vector<double>& waits = probe.Waits();
  ants::bench::JsonLine()
      .Whole("grid", kGrid)
      .Whole("ants_at_start", startAnts)
      .Whole("ants_at_end", world.Population)
      .Whole("speed", speed)
      .Whole("seconds", seconds)
      .Whole("probes", static_cast<int64_t>(waits.size()))
      .Fixed("wait_ms_median", Percentile(waits, 0.5), 1)
      .Fixed("wait_ms_p95", Percentile(waits, 0.95), 1)
      .Fixed("wait_ms_max", Percentile(waits, 1.0), 1)
      .Fixed("tick_ms_median", Percentile(tickCosts, 0.5), 1)
      .Print();
  return 0;
}
