#pragma once
// View > Statistics...: a window beside the main window with two live charts drawn
// from the ColonyStatistics history. The upper chart shows the ants of each colony,
// in its nest's colour, and of the whole world; the lower one the food in each
// nest's stock (dashed), on the terrain and being carried. While shown it redraws four times
// a second when the history has changed; hidden it costs nothing.

#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "views/colony_statistics.h"

class QChart;
class QPushButton;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace ants {

// Where a window of size `wanted` (outer) goes beside the main window's frame `main`:
// right of it if it fits inside `room` (the screen's available area), else left of
// it, else narrower on the side with more space if that still leaves it `smallest`
// wide, else against the edge of `room` on that side, over the main window. It never
// leaves `room`, and is made smaller where it is larger than `room`.
QRect PlaceBeside(const QRect& main, const QSize& wanted, const QSize& smallest, const QRect& room);

// The population chart's title; it says when colony lines were dropped to keep the
// history within its memory bound.
QString PopulationTitle(const ColonyStatistics& statistics);

class frmStatistics final : public QWidget {
  Q_OBJECT

 public:
  // `statistics` must outlive the window.
  frmStatistics(const ColonyStatistics& statistics, QWidget* parent = nullptr);
  ~frmStatistics() override;

  // Brings the charts up to date with the history, if it changed since last time.
  void Refresh();

  // The Export CSV... button: every sample the history holds, in the columns of the
  // headless runner's statistics file. Asks for the file with the Qt dialog unless a
  // chooser is set (tests); an empty path cancels. Whether a file was written; a
  // failure is shown in a message.
  bool ExportCsv();
  std::string ExportCsvTo(const std::string& path) const;
  void SetCsvChooser(std::function<QString()> chooser);
  // Called with true before the export's dialog opens and with false once it and its
  // message are gone: the main window holds its running world meanwhile.
  void SetDialogHold(std::function<void(bool)> hold);

  QChart* PopulationChart() const { return populationChart_; }
  QChart* FoodChart() const { return foodChart_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct ColonyLines {
    int Number = 0;
    QLineSeries* Population = nullptr;
    QLineSeries* FoodStock = nullptr;
  };
  struct Axes {
    QValueAxis* Ticks = nullptr;
    QValueAxis* Amount = nullptr;
  };

  QLineSeries* AddSeries(QChart* chart, QValueAxis* ticks, QValueAxis* amount, const QString& name,
                         const QColor& colour, double width);
  // Where the user left it last time, if that is on a screen, else beside the main
  // window; the geometry is remembered in the settings when the window is hidden.
  void PlaceBesideParent();
  void SaveGeometry() const;
  ColonyLines& LinesOf(const ColonyHistory& colony);
  void DropLinesOfForgottenColonies();

  const ColonyStatistics& statistics_;
  uint64_t shownRevision_ = UINT64_MAX;
  QTimer refreshTimer_;
  QChart* populationChart_ = nullptr;
  QChart* foodChart_ = nullptr;
  QChartView* populationView_ = nullptr;
  QChartView* foodView_ = nullptr;
  Axes populationAxes_;
  Axes foodAxes_;
  // The stocks and the loads are far smaller than the food on the terrain: they have
  // an axis of their own, on the right.
  QValueAxis* smallFoodAxis_ = nullptr;
  bool placed_ = false;
  QLineSeries* totalPopulation_ = nullptr;
  QLineSeries* terrainFood_ = nullptr;
  QLineSeries* carriedFood_ = nullptr;
  std::vector<ColonyLines> colonyLines_;
  QPushButton* exportButton_ = nullptr;
  std::function<QString()> csvChooser_;
  std::function<void(bool)> dialogHold_;
};

}  // namespace ants
