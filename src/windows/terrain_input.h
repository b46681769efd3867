#pragma once
// The mouse on the terrain view and the minimap: Qt's events translated into the
// canvases' scale units and handed to the tools and the viewport. It watches the
// widgets it is given as an event filter and knows nothing else of the window, so
// tests send it events on plain widgets.

#include <QObject>
#include <QPointF>
#include <QString>
#include <vector>

#include "simulation/random_source.h"
#include "simulation/world.h"
#include "views/canvas.h"
#include "views/viewport.h"

class QWheelEvent;
class QWidget;

namespace ants {

// One notch of a common mouse wheel, in eighths of a degree.
inline constexpr int kWheelNotch = 120;

// Mouse buttons as the program numbers them: 1 left, 2 right, 4 middle, summed.
int ButtonNumber(Qt::MouseButtons buttons);

// A widget point in the scale units of a canvas that spans the widget. A widget of
// no width or height counts as one pixel wide or high.
QPointF ScalePoint(const Canvas& canvas, const QWidget* widget, QPointF position);

// What the terrain input asks of the window.
class TerrainInputView {
 public:
  virtual ~TerrainInputView() = default;
  // A press with a tool chosen on a world: the world may have changed.
  virtual void ToolPressed() = 0;
  // A message box (OK only), e.g. a nest the counter limits refused.
  virtual void ShowMessage(const QString& text) = 0;
  // One whole notch of the wheel over the terrain view: zoom in (+1) or out (-1), as
  // the zoom buttons would while they are enabled.
  virtual void WheelNotch(int direction) = 0;
  // The minimap had the mouse: the scroll bars follow the viewport.
  virtual void MinimapUsed() = 0;
};

class TerrainInput final : public QObject {
 public:
  // `terrain` and `minimap` are the canvases whose scales the widgets span.
  TerrainInput(World& world, RandomSource& random, Viewport& viewport, const Canvas& terrain,
               const Canvas& minimap, TerrainInputView& view, QObject* parent = nullptr);

  // Watches a widget that spans the terrain canvas (the view and its overlay) or the
  // minimap canvas.
  void WatchTerrain(QWidget* widget);
  void WatchMinimap(QWidget* widget);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool TerrainEvent(QEvent* event, const QWidget* widget);
  bool MinimapEvent(QEvent* event, const QWidget* widget);
  bool TerrainWheel(QWheelEvent* event);

  World& world_;
  RandomSource& random_;
  Viewport& viewport_;
  const Canvas& terrain_;
  const Canvas& minimap_;
  TerrainInputView& view_;
  std::vector<const QWidget*> terrainWidgets_;
  std::vector<const QWidget*> minimapWidgets_;
  int wheelRemainder_ = 0;  // eighths of a degree not yet turned into a zoom step
};

}  // namespace ants
