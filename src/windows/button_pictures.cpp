/*
 * Turns a picture's enum value into a QIcon: a transparent pixmap is made at the device's
 * resolution, the painter is scaled so that the grid fills it, and a switch draws the shapes.
 * Coordinates are therefore in grid units whatever the button's size. The drawing helpers leave
 * the pen and brush changed, which works because each icon gets a fresh painter. Later shapes
 * cover earlier ones, so the order of calls within a picture matters.
 */
#include "windows/button_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace ants {

namespace {

// Every picture is drawn on a 20 x 20 grid and scaled to the button.
constexpr double kGrid = 20.0;

void DrawAnt(QPainter& painter, QColor colour) {
  painter.setPen(QPen(colour.darker(150), 1.0));
  painter.setBrush(colour);
  // Legs first, so the body covers their roots.
  for (int side : {-1, 1}) {
    for (double y : {8.0, 10.5, 13.0}) {
      // The middle leg drops by 1 and the outer ones spread away from it: legs rooted at y = 8,
      // 10.5 and 13 end at 7, 11.5 and 16.
      painter.drawLine(QPointF(10.0, y), QPointF(10.0 + side * 6.5, y + (y - 10.5) * 0.8 + 1.0));
    }
  }
  painter.drawEllipse(QPointF(10.0, 4.5), 2.2, 2.2);       // head
  painter.drawEllipse(QPointF(10.0, 9.5), 1.8, 2.6);       // thorax
  painter.drawEllipse(QPointF(10.0, 15.0), 3.0, 3.6);      // abdomen
  painter.drawLine(QPointF(9.0, 2.8), QPointF(7.0, 0.8));  // antennae
  painter.drawLine(QPointF(11.0, 2.8), QPointF(13.0, 0.8));
}

void DrawMagnifier(QPainter& painter, bool plus) {
  painter.setPen(QPen(QColor(40, 40, 40), 2.0));
  painter.setBrush(QColor(220, 235, 255));
  painter.drawEllipse(QPointF(8.0, 8.0), 5.5, 5.5);
  painter.setPen(QPen(QColor(40, 40, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
  // The lens rim crosses the diagonal at about 8 + 5.5 * 0.707 = 11.9, so the handle begins right
  // at the rim.
  painter.drawLine(QPointF(12.2, 12.2), QPointF(17.5, 17.5));
  painter.setPen(QPen(QColor(0, 0, 160), 1.8));
  painter.drawLine(QPointF(5.0, 8.0), QPointF(11.0, 8.0));
  // The level bar above serves both signs; only the plus adds the upright.
  if (plus) painter.drawLine(QPointF(8.0, 5.0), QPointF(8.0, 11.0));
}

void DrawPicture(QPainter& painter, ButtonPicture picture) {
  // With no default case, a compiler that warns about unhandled enum values can point out a
  // picture missing here. Such a picture would give a fully transparent icon.
  switch (picture) {
    case ButtonPicture::Start: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(185, 172, 145));
      painter.drawRect(QRectF(1.0, 5.0, 18.0, 14.0));
      painter.setBrush(QColor(50, 50, 50));
      painter.drawEllipse(QPointF(10.0, 12.0), 3.5, 3.5);
      // The pen was off so that the ground and the hole have no outline; the sparkle is made of
      // lines and needs one again.
      painter.setPen(QPen(QColor(0, 140, 0), 1.8));
      painter.drawLine(QPointF(15.5, 0.5), QPointF(15.5, 6.5));
      painter.drawLine(QPointF(12.5, 3.5), QPointF(18.5, 3.5));
      break;
    }
    case ButtonPicture::Play: {
      painter.setPen(QPen(QColor(0, 90, 0), 1.0));
      painter.setBrush(QColor(0, 170, 0));
      painter.drawPolygon(QPolygonF({QPointF(5.0, 3.0), QPointF(17.0, 10.0), QPointF(5.0, 17.0)}));
      break;
    }
    case ButtonPicture::Pause: {
      painter.setPen(QPen(QColor(0, 0, 90), 1.0));
      painter.setBrush(QColor(40, 60, 200));
      // The bars span x = 4.5 to 8.5 and 11.5 to 15.5, even about the grid's middle at 10.
      painter.drawRect(QRectF(4.5, 3.5, 4.0, 13.0));
      painter.drawRect(QRectF(11.5, 3.5, 4.0, 13.0));
      break;
    }
    case ButtonPicture::ZoomIn:
      DrawMagnifier(painter, true);
      break;
    case ButtonPicture::ZoomOut:
      DrawMagnifier(painter, false);
      break;
    case ButtonPicture::Info: {
      painter.setPen(QPen(QColor(0, 0, 140), 1.2));
      painter.setBrush(QColor(230, 230, 255));
      painter.drawEllipse(QPointF(10.0, 10.0), 8.5, 8.5);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0, 0, 140));
      // The letter is a dot and a bar rather than text, so it does not depend on a font.
      painter.drawEllipse(QPointF(10.0, 5.5), 1.5, 1.5);
      painter.drawRect(QRectF(8.8, 8.5, 2.4, 7.5));
      break;
    }
    case ButtonPicture::Odor: {
      // Qt fills even an open path as if it were closed, so a brush would turn the waves into
      // solid shapes.
      painter.setBrush(Qt::NoBrush);
      const QColor colours[] = {QColor(116, 168, 116), QColor(139, 129, 103),
                                QColor(116, 168, 116)};
      for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        // The waves lie at y = 5, 10 and 15. Each joins two curves at x = 14, a wide swing up and
        // down and then a small rise.
        const double y = 5.0 + wave * 5.0;
        path.moveTo(2.0, y);
        path.cubicTo(6.0, y - 3.5, 10.0, y + 3.5, 14.0, y);
        path.cubicTo(16.0, y - 2.0, 17.0, y - 1.0, 18.5, y);
        painter.setPen(QPen(colours[wave], 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(path);
      }
      break;
    }
    case ButtonPicture::Ants:
      DrawAnt(painter, QColor(150, 100, 70));
      break;
    case ButtonPicture::NoTool: {
      painter.setPen(QPen(Qt::black, 1.0));
      painter.setBrush(Qt::white);
      painter.drawPolygon(
          QPolygonF({QPointF(5.0, 2.0), QPointF(5.0, 16.0), QPointF(8.5, 12.5), QPointF(11.0, 18.0),
                     QPointF(13.0, 17.0), QPointF(10.5, 11.5), QPointF(15.0, 11.5)}));
      break;
    }
    case ButtonPicture::FoodTool: {
      painter.setPen(QPen(Qt::black, 1.0));
      painter.setBrush(QColor(16, 152, 16));
      painter.drawEllipse(QPointF(10.0, 12.0), 7.0, 5.5);
      painter.setBrush(QColor(40, 190, 40));
      painter.drawEllipse(QPointF(8.0, 10.5), 2.5, 2.0);
      painter.drawEllipse(QPointF(12.5, 12.5), 2.5, 2.0);
      break;
    }
    case ButtonPicture::BrickTool: {
      painter.setPen(QPen(QColor(100, 100, 150), 1.0));
      painter.setBrush(QColor(235, 235, 235));
      painter.drawRect(QRectF(1.5, 4.5, 17.0, 11.0));
      painter.drawLine(QPointF(1.5, 10.0), QPointF(18.5, 10.0));
      // The joints are staggered: the upper course is split at x = 10, the lower one at 6 and 14.
      painter.drawLine(QPointF(10.0, 4.5), QPointF(10.0, 10.0));
      painter.drawLine(QPointF(6.0, 10.0), QPointF(6.0, 15.5));
      painter.drawLine(QPointF(14.0, 10.0), QPointF(14.0, 15.5));
      break;
    }
    case ButtonPicture::RemoveAnts: {
      DrawAnt(painter, QColor(150, 100, 70));
      // The cross is drawn after the ant so that it lies on top.
      painter.setPen(QPen(QColor(220, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(3.0, 3.0), QPointF(17.0, 17.0));
      painter.drawLine(QPointF(17.0, 3.0), QPointF(3.0, 17.0));
      break;
    }
    case ButtonPicture::NestTool: {
      painter.setPen(QPen(QColor(30, 30, 30), 1.0));
      painter.setBrush(QColor(185, 172, 145));
      painter.drawEllipse(QPointF(10.0, 12.0), 8.5, 6.0);
      painter.setBrush(QColor(50, 50, 50));
      painter.drawEllipse(QPointF(10.0, 11.5), 3.5, 3.0);
      break;
    }
  }
}

}  // namespace

QIcon PaintButtonPicture(ButtonPicture picture, int sizePixels, double devicePixelRatio) {
  // Rounded to the nearest pixel: 23 at a ratio of 1.25 is 28.75 and gives 29. The size must be
  // positive, as a pixmap of size 0 is null and cannot be painted on.
  const int devicePixels = static_cast<int>(sizePixels * devicePixelRatio + 0.5);
  QPixmap pixmap(devicePixels, devicePixels);
  // From here the painter works in device-independent pixels, which is why the scale below is
  // taken from sizePixels. Taking it from devicePixels would apply the ratio twice.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's contents are undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = sizePixels / kGrid;
  painter.scale(scale, scale);
  DrawPicture(painter, picture);
  // Drawing ends before the icon takes its copy of the pixmap.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace ants
