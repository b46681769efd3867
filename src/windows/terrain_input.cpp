/*
 * Watches the mouse and wheel events of chosen widgets through an event filter and turns them into
 * actions on the world and the view. Positions are first converted from widget pixels to the
 * canvas's scale. Terrain events then go to the mouse tools, minimap events to the viewport, and
 * wheel notches to the view object. Events that are handled stop here; the rest go on to the
 * widget. A widget takes part only after it has been given to one of the two Watch methods.
 */
#include "windows/terrain_input.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "editing/mouse_tools.h"
#include "simulation/nests.h"

namespace ants {

// Buttons add up, so left and right together give 3. Moves pass the set of buttons held; presses
// and releases pass only the button that changed.
int ButtonNumber(Qt::MouseButtons buttons) {
  int number = 0;
  if (buttons & Qt::LeftButton) number += 1;
  if (buttons & Qt::RightButton) number += 2;
  if (buttons & Qt::MiddleButton) number += 4;
  return number;
}

// Scales each axis by itself: in a widget 200 pixels wide showing a scale width of 2000 from 0, x
// = 50 becomes 500. The minimum of 1 avoids dividing by zero while a widget has no size. A
// position outside the widget gives a point outside the scale rectangle.
QPointF ScalePoint(const Canvas& canvas, const QWidget* widget, QPointF position) {
  const ScaleRect& scale = canvas.Scale();
  const double width = std::max(1, widget->width());
  const double height = std::max(1, widget->height());
  return {scale.Left + position.x() * scale.Width / width,
          scale.Top + position.y() * scale.Height / height};
}

// World, random source, viewport, canvases and view are held by reference and must outlive this
// object.
TerrainInput::TerrainInput(World& world, RandomSource& random, Viewport& viewport,
                           const Canvas& terrain, const Canvas& minimap, TerrainInputView& view,
                           QObject* parent)
    : QObject(parent),
      world_(world),
      random_(random),
      viewport_(viewport),
      terrain_(terrain),
      minimap_(minimap),
      view_(view) {}

// The stored pointer is only compared with the sender of an event; the widget is not owned.
void TerrainInput::WatchTerrain(QWidget* widget) {
  terrainWidgets_.push_back(widget);
  widget->installEventFilter(this);
}

void TerrainInput::WatchMinimap(QWidget* widget) {
  minimapWidgets_.push_back(widget);
  widget->installEventFilter(this);
}

bool TerrainInput::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget != nullptr) {
    const auto watching = [widget](const std::vector<const QWidget*>& widgets) {
      return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
    };
    if (watching(terrainWidgets_)) {
      if (TerrainEvent(event, widget)) return true;
    } else if (watching(minimapWidgets_)) {
      if (MinimapEvent(event, widget)) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool TerrainInput::TerrainEvent(QEvent* event, const QWidget* widget) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Wheel) return TerrainWheel(static_cast<QWheelEvent*>(event));
  // The second press of a quick double click comes as a double-click event: it is a
  // press like the first, or a brick would not toggle back and a hold would not hold.
  const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // Everything else, such as painting, is left to the widget. The cast below depends on this test,
  // since only these types carry a QMouseEvent.
  if (!pressed && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF point = ScalePoint(terrain_, widget, mouse->position());
  if (type == QEvent::MouseMove) {
    MoveOverTerrain(world_, ButtonNumber(mouse->buttons()), point.x(), point.y());
  } else if (pressed) {
    const int button = ButtonNumber(mouse->button());
    const ToolPress press = PressOnTerrain(world_, random_, button, point.x(), point.y());
    // Told after the press has taken effect, and only when a tool is chosen and the world's timer
    // flag is set.
    if (world_.Tool != Tool::None && world_.TimerEnabled) view_.ToolPressed();
    if (press.NestRefused()) {
      // The box takes the release; the press ends here so no hold action stays on.
      ReleaseOnTerrain(world_, button, point.x(), point.y());
      view_.ShowMessage(QString::fromStdString(NestFoundingMessage(press.Nest)));
    }
  } else {
    ReleaseOnTerrain(world_, ButtonNumber(mouse->button()), point.x(), point.y());
  }
  return true;
}

bool TerrainInput::TerrainWheel(QWheelEvent* event) {
  // A fine-grained wheel or touchpad sends parts of a notch; they add up.
  wheelRemainder_ += event->angleDelta().y();
  // A loop, because one event may carry several notches. After both loops less than one notch is
  // left in either direction, and it is kept for the next event; turning the wheel back first
  // cancels it.
  while (wheelRemainder_ >= kWheelNotch) {
    wheelRemainder_ -= kWheelNotch;
    view_.WheelNotch(+1);
  }
  while (wheelRemainder_ <= -kWheelNotch) {
    wheelRemainder_ += kWheelNotch;
    view_.WheelNotch(-1);
  }
  event->accept();
  return true;
}

bool TerrainInput::MinimapEvent(QEvent* event, const QWidget* widget) {
  const QEvent::Type type = event->type();
  // A double click is not among these types, so it passes on to the widget, unlike on the terrain.
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonPress) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPointF point = ScalePoint(minimap_, widget, mouse->position());
  // A move with no button held is passed on too, with the number 0, and the view is told of it
  // just as for a drag.
  if (type == QEvent::MouseMove) {
    viewport_.DragOnMinimap(ButtonNumber(mouse->buttons()), point.x(), point.y());
  } else if (type == QEvent::MouseButtonRelease) {
    viewport_.ReleaseOnMinimap(ButtonNumber(mouse->button()), point.x(), point.y());
  }
  // A press on the minimap does nothing by itself.
  view_.MinimapUsed();
  return true;
}

}  // namespace ants
