/*
 * Draws the recorded colony history as two charts and places, refreshes and exports them. While
 * the window is shown a timer calls Refresh, which compares the history's revision with the one
 * last drawn and, if it differs, rebuilds every line's points and then the axis ranges. Colony
 * lines are made the first time Refresh meets a colony and deleted once the history has forgotten
 * it. ExportCsv writes from the same history and not from the chart points. Showing and hiding the
 * window start and stop the timer, restore the window's place and save it.
 */
#include "windows/frm_statistics.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineSeries>
#include <QList>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "storage/replacing_file.h"
#include "views/statistics_csv.h"

namespace ants {

namespace {

constexpr int kRefreshIntervalMs = 250;

const QColor kTotalColour(0, 0, 0);
const QColor kTerrainFoodColour(0, 150, 0);  // the food tool's colour
const QColor kCarriedFoodColour(200, 120, 0);

// The lowest byte of `packed` is red, the next green, the third blue: 30920 is 200 + 120 * 256 and
// gives (200, 120, 0). The number must fit 32 unsigned bits for the cast to be defined.
QColor NestColour(double packed) {
  const auto value = static_cast<uint32_t>(packed);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// A round upper bound above `largest`, so the axis does not jitter with every sample.
double NiceCeiling(double largest) {
  // Written as a negation so that NaN as well as zero takes this way out, before log10 could meet
  // it. An empty chart thus gets the range 0 to 1.
  if (!(largest > 0.0)) return 1.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(largest)));
  // Takes the first step that reaches `largest`: 37 has magnitude 10, passes over 10, 20 and 25
  // and gives 50. A value that is itself a step is kept, so 250 gives 250.
  for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (largest <= step * magnitude) return step * magnitude;
  }
  // Reached only if rounding in log10 put the magnitude one power of ten too low.
  return 10.0 * magnitude;
}

// The chart has no owner yet; it gets one when the constructor hands it to a QChartView.
QChart* MakeChart(const QString& title) {
  auto* chart = new QChart();
  chart->setTitle(title);
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->setMargins(QMargins(4, 4, 4, 4));
  return chart;
}

}  // namespace

QString PopulationTitle(const ColonyStatistics& statistics) {
  const int dropped = statistics.DroppedLines();
  if (dropped == 0) return "Ants";
  // Shifting by 20 bits divides by 1,048,576 and rounds down, so 67,108,864 bytes read as 64 MB.
  const auto megabytes = static_cast<qulonglong>(statistics.MemoryLimitBytes() >> 20);
  return dropped == 1 ? QString(
                            "Ants (the oldest colony line was dropped to keep the history "
                            "within %1 MB)")
                            .arg(megabytes)
                      : QString(
                            "Ants (the %1 oldest colony lines were dropped to keep the "
                            "history within %2 MB)")
                            .arg(dropped)
                            .arg(megabytes);
}

frmStatistics::frmStatistics(const ColonyStatistics& statistics, QWidget* parent)
    : QWidget(parent, Qt::Window), statistics_(statistics) {
  setObjectName("frmStatistics");
  setWindowTitle("Statistics");

  populationChart_ = MakeChart("Ants");
  foodChart_ = MakeChart("Food");
  for (auto [chart, axes, amountTitle] :
       {std::tuple{populationChart_, &populationAxes_, "ants"},
        std::tuple{foodChart_, &foodAxes_, "square size units"}}) {
    axes->Ticks = new QValueAxis();
    axes->Ticks->setTitleText("running ticks");
    axes->Ticks->setLabelFormat("%d");
    axes->Amount = new QValueAxis();
    axes->Amount->setTitleText(amountTitle);
    axes->Amount->setLabelFormat("%g");
    // addAxis gives the axis to the chart, and it must come before AddSeries, because a series can
    // attach only to an axis its chart already holds.
    chart->addAxis(axes->Ticks, Qt::AlignBottom);
    chart->addAxis(axes->Amount, Qt::AlignLeft);
  }
  foodAxes_.Amount->setTitleText("on the terrain");
  smallFoodAxis_ = new QValueAxis();
  smallFoodAxis_->setTitleText("carried, in stock");
  smallFoodAxis_->setLabelFormat("%g");
  foodChart_->addAxis(smallFoodAxis_, Qt::AlignRight);

  // The total goes first and wider, so it shows round a single colony's line.
  totalPopulation_ = AddSeries(populationChart_, populationAxes_.Ticks, populationAxes_.Amount,
                               "All colonies", kTotalColour, 4.0);
  terrainFood_ = AddSeries(foodChart_, foodAxes_.Ticks, foodAxes_.Amount, "On the terrain",
                           kTerrainFoodColour, 2.0);
  carriedFood_ = AddSeries(foodChart_, foodAxes_.Ticks, smallFoodAxis_, "Being carried",
                           kCarriedFoodColour, 2.0);

  // Each view takes over its chart, and the views are children of this window, so charts, axes and
  // series are all destroyed with it and need no delete in the destructor.
  populationView_ = new QChartView(populationChart_, this);
  populationView_->setObjectName("chartPopulation");
  foodView_ = new QChartView(foodChart_, this);
  foodView_->setObjectName("chartFood");
  auto* layout = new QVBoxLayout(this);
  for (QChartView* view : {populationView_, foodView_}) {
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(400, 240);
    layout->addWidget(view);
  }
  exportButton_ = new QPushButton("&Export CSV...", this);
  exportButton_->setObjectName("cmdExportCsv");
  exportButton_->setToolTip(
      "Saves the ticks the charts hold as a table, in velloran-run's --stats columns");
  connect(exportButton_, &QPushButton::clicked, this, [this] { ExportCsv(); });
  layout->addWidget(exportButton_, 0, Qt::AlignRight);
  resize(720, 640);

  // Only set up here; showEvent starts the timer and hideEvent stops it.
  refreshTimer_.setInterval(kRefreshIntervalMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &frmStatistics::Refresh);
}

void frmStatistics::SetCsvChooser(std::function<QString()> chooser) {
  csvChooser_ = std::move(chooser);
}

// Returns an empty string when the file was written, otherwise the text ExportCsv shows as its
// warning.
std::string frmStatistics::ExportCsvTo(const std::string& path) const {
  return storage::WriteReplacingFile(path, StatisticsCsv(statistics_));
}

void frmStatistics::SetDialogHold(std::function<void(bool)> hold) {
  dialogHold_ = std::move(hold);
}

// The file dialog runs its own event loop, so timers go on firing while it is open, and the table
// is built only after a path is chosen. The hold has to span both, and its release comes after the
// warning too. Each way through reaches the release, cancel included.
bool frmStatistics::ExportCsv() {
  // The table is of the world as it stood when Export CSV was pressed.
  if (dialogHold_) dialogHold_(true);
  QString path;
  if (csvChooser_) {
    path = csvChooser_();
  } else {
    path = QFileDialog::getSaveFileName(this, "Export CSV", QDir::home().filePath("statistics.csv"),
                                        "CSV tables (*.csv)");
    // Adds the ending only where the name has none: "run" becomes "run.csv", while "run.txt"
    // stays. A path from the chooser is used as it comes.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += ".csv";
  }
  std::string failed;
  if (!path.isEmpty()) failed = ExportCsvTo(QDir::toNativeSeparators(path).toStdString());
  if (!failed.empty()) QMessageBox::warning(this, "Export CSV", QString::fromStdString(failed));
  if (dialogHold_) dialogHold_(false);
  // False stands for cancel as well as failure; only a failure has shown a message.
  return !path.isEmpty() && failed.empty();
}

frmStatistics::~frmStatistics() {
  // Closed with the program while shown: no hide event comes.
  if (isVisible()) SaveGeometry();
}

QLineSeries* frmStatistics::AddSeries(QChart* chart, QValueAxis* ticks, QValueAxis* amount,
                                      const QString& name, const QColor& colour, double width) {
  auto* series = new QLineSeries();
  series->setName(name);
  QPen pen(colour);
  pen.setWidthF(width);
  series->setPen(pen);
  // The series must belong to the chart before attachAxis can link it to the chart's axes. From
  // here on the chart owns it.
  chart->addSeries(series);
  series->attachAxis(ticks);
  series->attachAxis(amount);
  return series;
}

// Finds the lines of a colony by its number, or makes them, reading the nest's colour only then.
// The reference points into colonyLines_, so it holds only until the next call that adds a colony;
// Refresh is done with it before moving on.
frmStatistics::ColonyLines& frmStatistics::LinesOf(const ColonyHistory& colony) {
  for (ColonyLines& lines : colonyLines_) {
    if (lines.Number == colony.Number) return lines;
  }
  const QString name = QString("Colony %1").arg(colony.Number);
  const QColor colour = NestColour(colony.Colour);
  ColonyLines lines;
  lines.Number = colony.Number;
  lines.Population =
      AddSeries(populationChart_, populationAxes_.Ticks, populationAxes_.Amount, name, colour, 2.0);
  lines.FoodStock =
      AddSeries(foodChart_, foodAxes_.Ticks, smallFoodAxis_, name + " stock", colour, 2.0);
  // The stock lines are dashed, so they stand apart from the world's own lines.
  QPen pen = lines.FoodStock->pen();
  // pen() returns a copy, so the dashed style takes effect only through the setPen after it.
  pen.setStyle(Qt::DashLine);
  lines.FoodStock->setPen(pen);
  colonyLines_.push_back(lines);
  return colonyLines_.back();
}

void frmStatistics::DropLinesOfForgottenColonies() {
  const std::vector<ColonyHistory>& colonies = statistics_.Colonies();
  const auto forgotten = [&colonies](const ColonyLines& lines) {
    return std::none_of(colonies.begin(), colonies.end(), [&lines](const ColonyHistory& colony) {
      return colony.Number == lines.Number;
    });
  };
  for (ColonyLines& lines : colonyLines_) {
    if (!forgotten(lines)) continue;
    // removeSeries hands the series back to the caller, hence the deletes below. The entries
    // themselves are erased after the loop, because erasing inside it would upset the iteration;
    // the second test reads only Number, not the deleted series.
    populationChart_->removeSeries(lines.Population);
    foodChart_->removeSeries(lines.FoodStock);
    delete lines.Population;
    delete lines.FoodStock;
  }
  colonyLines_.erase(std::remove_if(colonyLines_.begin(), colonyLines_.end(), forgotten),
                     colonyLines_.end());
}

void frmStatistics::Refresh() {
  // shownRevision_ starts at UINT64_MAX, so the first call draws even if the history still stands
  // at revision 0.
  if (statistics_.Revision() == shownRevision_) return;
  shownRevision_ = statistics_.Revision();
  DropLinesOfForgottenColonies();
  populationChart_->setTitle(PopulationTitle(statistics_));

  const SampleRing<WorldSample>& samples = statistics_.WorldSamples();
  const std::size_t count = samples.Size();
  // Points are collected first and handed over with one replace per line, which costs one chart
  // update instead of one for every point.
  QList<QPointF> total, terrain, carried;
  total.reserve(static_cast<qsizetype>(count));
  terrain.reserve(static_cast<qsizetype>(count));
  carried.reserve(static_cast<qsizetype>(count));
  double mostAnts = 0.0;
  double mostFood = 0.0;
  double mostSmallFood = 0.0;
  for (std::size_t index = 0; index < count; ++index) {
    const WorldSample& sample = samples.At(index);
    const auto tick = static_cast<double>(sample.Tick);
    total.append({tick, static_cast<double>(sample.Population)});
    terrain.append({tick, sample.TerrainFood});
    carried.append({tick, sample.CarriedFood});
    mostAnts = std::max(mostAnts, static_cast<double>(sample.Population));
    mostFood = std::max(mostFood, sample.TerrainFood);
    mostSmallFood = std::max(mostSmallFood, sample.CarriedFood);
  }
  totalPopulation_->replace(total);
  terrainFood_->replace(terrain);
  carriedFood_->replace(carried);

  const int64_t oldest = count > 0 ? samples.At(0).Tick : 0;
  for (const ColonyHistory& colony : statistics_.Colonies()) {
    ColonyLines& lines = LinesOf(colony);
    // A dead colony's oldest samples may lie before the history kept for the world.
    const int64_t first = colony.FirstTick();
    // Samples lie one tick apart, so a difference in ticks is also a count of samples. With first
    // 100 and oldest 130 the first 30 are skipped, and index 30 is tick 130.
    const std::size_t skip = first < oldest ? static_cast<std::size_t>(oldest - first) : 0;
    QList<QPointF> population, stock;
    const std::size_t kept = colony.Samples.Size();
    // The min keeps the unsigned subtraction from wrapping when the whole colony lies before the
    // oldest tick: skip 30 with 20 kept reserves 0. The loop then adds nothing and both lines
    // become empty.
    population.reserve(static_cast<qsizetype>(kept - std::min(skip, kept)));
    stock.reserve(static_cast<qsizetype>(kept - std::min(skip, kept)));
    for (std::size_t index = skip; index < kept; ++index) {
      const ColonySample& sample = colony.Samples.At(index);
      const auto tick = static_cast<double>(first + static_cast<int64_t>(index));
      population.append({tick, sample.Population});
      stock.append({tick, sample.FoodStock});
      mostSmallFood = std::max(mostSmallFood, static_cast<double>(sample.FoodStock));
    }
    lines.Population->replace(population);
    lines.FoodStock->replace(stock);
  }

  // The axis spans at least 10 ticks, so it never has zero width: samples from tick 0 to 3 show as
  // 0 to 10, and so does an empty history.
  const int64_t newest = count > 0 ? samples.At(count - 1).Tick : 0;
  for (const Axes* axes : {&populationAxes_, &foodAxes_}) {
    axes->Ticks->setRange(static_cast<double>(oldest),
                          static_cast<double>(std::max(newest, oldest + 10)));
  }
  populationAxes_.Amount->setRange(0.0, NiceCeiling(mostAnts));
  foodAxes_.Amount->setRange(0.0, NiceCeiling(mostFood));
  smallFoodAxis_->setRange(0.0, NiceCeiling(mostSmallFood));
  // Round steps between the grid lines too (an axis of 250 ants would step by 62.5).
  for (QValueAxis* axis : {populationAxes_.Amount, foodAxes_.Amount, smallFoodAxis_}) {
    // Works from the range just set and may widen it, so it has to follow the setRange calls.
    axis->applyNiceNumbers();
  }
}

QRect PlaceBeside(const QRect& main, const QSize& wanted, const QSize& smallest,
                  const QRect& room) {
  constexpr int kGap = 8;
  // Never larger than the screen's room.
  int width = std::min(wanted.width(), room.width());
  const int height = std::min(wanted.height(), room.height());
  // QRect::right() is left + width - 1, so the true edge is worked out from the width, and 1 is
  // added to main.right() below. In a room 1920 wide starting at 0, a main window at 100 and 1000
  // wide has right() 1099, which leaves 1920 - 1108 = 812 on the right; a width of 720 fits, with
  // its left at 1108.
  const int roomRight = room.left() + room.width();
  // The widths free beside the main window, the gap kept.
  const int rightRoom = roomRight - (main.right() + 1 + kGap);
  const int leftRoom = main.left() - kGap - room.left();
  int left = 0;
  if (width <= rightRoom) {
    left = main.right() + 1 + kGap;
  } else if (width <= leftRoom) {
    left = main.left() - kGap - width;
  } else if (std::max(rightRoom, leftRoom) >= smallest.width()) {
    // Narrower, but beside it all the same on the side with more room.
    width = std::max(rightRoom, leftRoom);
    // The width now equals the free space, so on the left side the window starts at the room's own
    // edge. With 312 free on the right and 592 on the left, a wanted 720 becomes 592 if `smallest`
    // is no wider than that.
    left = rightRoom >= leftRoom ? main.right() + 1 + kGap : room.left();
  } else {
    // No side has room even for the smallest window: against the screen's edge on the
    // side with more of it, so the charts cover as little of the main window as they can.
    left = rightRoom >= leftRoom ? roomRight - width : room.left();
  }
  // Lines up with the main window's top where it can. The height was cut to the room's, so the
  // upper bound cannot fall below the lower one, as clamp requires.
  const int top = std::clamp(main.top(), room.top(), room.top() + room.height() - height);
  return {left, top, width, height};
}

namespace {

constexpr const char* kGeometryKey = "statistics/geometry";

// Whether the whole frame lies inside the available room of one screen.
bool InsideAScreen(const QRect& frame) {
  // Each screen is tested alone, so a frame straddling two of them counts as outside.
  for (const QScreen* display : QGuiApplication::screens()) {
    if (display->availableGeometry().contains(frame)) return true;
  }
  return false;
}

}  // namespace

void frmStatistics::PlaceBesideParent() {
  const QWidget* main = parentWidget();
  const QScreen* display = main != nullptr ? main->screen() : nullptr;
  if (display == nullptr) return;
  // The frame the window manager adds, where it is known already.
  const QMargins frame(
      geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
      frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  // Taken before restoreGeometry, which may change the size even when the restored place is then
  // turned down.
  const QSize outer = size().grownBy(frame);
  // Where the user left it last time, if that is still on a screen.
  const QSettings settings;
  if (restoreGeometry(settings.value(kGeometryKey).toByteArray()) &&
      InsideAScreen(QRect(pos(), size().grownBy(frame)))) {
    return;
  }
  const QRect placed = PlaceBeside(main->frameGeometry(), outer, minimumSizeHint().grownBy(frame),
                                   display->availableGeometry());
  // resize sets the size without the frame while move places the frame's corner, so the margins
  // come off the size only.
  resize(placed.size().shrunkBy(frame));
  move(placed.topLeft());
}

void frmStatistics::SaveGeometry() const {
  QSettings settings;
  settings.setValue(kGeometryKey, saveGeometry());
}

void frmStatistics::showEvent(QShowEvent* event) {
  // Placed once per window object; hiding and showing it again leaves it where the user moved it.
  if (!placed_) {
    placed_ = true;
    PlaceBesideParent();
  }
  QWidget::showEvent(event);
  // Draws at once, since the timer's first tick comes only after a full interval and changes made
  // while hidden were not drawn.
  Refresh();
  refreshTimer_.start();
}

void frmStatistics::hideEvent(QHideEvent* event) {
  SaveGeometry();
  QWidget::hideEvent(event);
  refreshTimer_.stop();
}

}  // namespace ants
