/*
 * Paints vector pictures with QPainter, measured from the length or rectangle passed in, so they
 * scale without bitmaps. The ant and the food heap are shared building blocks: the icon places one
 * of each, and the splash adds sand, a nest mound, a trail and the title. The splash's trail is
 * one cubic curve used twice, as the drawn path and to find where each ant stands and which way it
 * faces.
 */
#include "windows/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace ants {

namespace {

const QColor kAntColour{150, 100, 70};  // the default ant colour of new nests
const QColor kFoodColour{60, 170, 60};

// A point along a cubic curve, and the heading of the curve there in degrees.
QPointF CurvePoint(const QPointF (&points)[4], double t) {
  // The four weights add up to 1: t = 0 gives points[0], t = 1 gives points[3], and t = 0.5 weighs
  // them 0.125, 0.375, 0.375 and 0.125.
  const double u = 1.0 - t;
  return points[0] * (u * u * u) + points[1] * (3 * u * u * t) + points[2] * (3 * u * t * t) +
         points[3] * (t * t * t);
}

// The heading is that of the chord between the points 0.01 before and after t. At an end the clamp
// leaves a one-sided chord, so t = 0 uses 0 and 0.01.
double CurveHeading(const QPointF (&points)[4], double t) {
  const QPointF ahead = CurvePoint(points, std::min(1.0, t + 0.01));
  const QPointF behind = CurvePoint(points, std::max(0.0, t - 0.01));
  return std::atan2(ahead.y() - behind.y(), ahead.x() - behind.x()) * 180.0 / 3.1415926;
}

// Changes the pen and brush without restoring them, so callers set their own before drawing more.
void PaintFoodHeap(QPainter& painter, QPointF centre, double radius) {
  QRadialGradient shine(centre - QPointF(radius / 3, radius / 3), radius * 1.2);
  shine.setColorAt(0.0, kFoodColour.lighter(150));
  shine.setColorAt(1.0, kFoodColour.darker(130));
  painter.setPen(QPen(kFoodColour.darker(160), radius / 10));
  painter.setBrush(shine);
  painter.drawEllipse(centre, radius, radius);
}

}  // namespace

void PaintAnt(QPainter& painter, QPointF centre, double angle, double length, QColor colour) {
  painter.save();
  // Moving first and rotating second turns the ant about its own thorax; the other order would
  // swing it around the painter's origin.
  painter.translate(centre);
  painter.rotate(angle);
  const double unit = length / 10.0;  // the ant is 10 units from tail to head
  painter.setPen(QPen(colour.darker(170), unit * 0.35, Qt::SolidLine, Qt::RoundCap));
  // Three legs on each side, from the thorax, bent backwards.
  for (int side : {-1, 1}) {
    for (int leg = -1; leg <= 1; ++leg) {
      // leg runs from -1 at the rear to 1 at the front. The front knee and foot lie at x = 1.9 and
      // 2.2 units, the rear ones at -1.3 and -3.0.
      const QPointF hip(leg * unit * 0.8, 0);
      const QPointF knee(leg * unit * 1.6 + unit * 0.3, side * unit * 2.0);
      const QPointF foot(leg * unit * 2.6 - unit * 0.4, side * unit * 3.2);
      painter.drawLine(hip, knee);
      painter.drawLine(knee, foot);
    }
    painter.drawLine(QPointF(unit * 3.6, 0), QPointF(unit * 5.0, side * unit * 1.6));
    painter.drawLine(QPointF(unit * 5.0, side * unit * 1.6),
                     QPointF(unit * 6.0, side * unit * 1.3));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour.darker(115));
  painter.drawEllipse(QPointF(-unit * 2.8, 0), unit * 2.4, unit * 1.7);  // abdomen
  painter.setBrush(colour);
  painter.drawEllipse(QPointF(0, 0), unit * 1.3, unit * 0.9);            // thorax
  painter.drawEllipse(QPointF(unit * 2.7, 0), unit * 1.2, unit * 1.05);  // head
  painter.restore();
}

void PaintProgramIcon(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(area, kTerrainColour);
  // Positions and sizes use the shorter side: in an area of 200 by 100 the ant stands at (42, 60)
  // and the right half stays plain terrain.
  const double side = std::min(area.width(), area.height());
  PaintFoodHeap(painter, area.topLeft() + QPointF(side * 0.72, side * 0.28), side * 0.17);
  PaintAnt(painter, area.topLeft() + QPointF(side * 0.42, side * 0.6), -40.0, side * 0.7,
           kAntColour);
  painter.restore();
}

void PaintSplashArtwork(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double w = area.width();
  const double h = area.height();
  const QPointF origin = area.topLeft();
  auto at = [&](double x, double y) { return origin + QPointF(x * w, y * h); };

  QLinearGradient ground(area.topLeft(), area.bottomLeft());
  ground.setColorAt(0.0, kTerrainColour.lighter(115));
  ground.setColorAt(1.0, kTerrainColour.darker(110));
  painter.fillRect(area, ground);

  // Grains of sand, placed by a fixed pattern so that every start looks the same.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTerrainColour.darker(125));
  for (int grain = 0; grain < 140; ++grain) {
    const double x = std::fmod(grain * 0.6180339, 1.0);
    // The two factors add up to almost exactly 1, so without the squared term y would be about 1 -
    // x and the grains would lie on one diagonal.
    const double y = std::fmod(grain * 0.3819660 + grain * grain * 0.0013, 1.0);
    painter.drawEllipse(at(x, y), w * 0.006, w * 0.006);
  }

  // The nest mound low on the left, the food heap high on the right.
  const QPointF nest = at(0.28, 0.8);
  QRadialGradient mound(nest, w * 0.2);
  mound.setColorAt(0.0, QColor(90, 60, 40));
  mound.setColorAt(0.35, QColor(120, 85, 55));
  // Alpha 0 lets the mound fade into the sand at its left and right ends.
  mound.setColorAt(1.0, QColor(150, 120, 85, 0));
  painter.setBrush(mound);
  painter.drawEllipse(nest, w * 0.2, w * 0.13);
  painter.setBrush(QColor(40, 25, 15));
  painter.drawEllipse(nest, w * 0.035, w * 0.025);
  const QPointF food = at(0.74, 0.36);
  PaintFoodHeap(painter, food, w * 0.08);

  // The scent trail between them, and ants walking it both ways.
  const QPointF trail[4] = {nest, at(0.05, 0.5), at(1.0, 0.72), food};
  QPainterPath path(trail[0]);
  path.cubicTo(trail[1], trail[2], trail[3]);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 160, 0, 70), w * 0.05, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(path);
  // t runs from 1/9 to 8/9, which keeps the ants off both ends of the trail. Even ants are turned
  // by 180 degrees, so four walk each way.
  for (int ant = 1; ant < 9; ++ant) {
    const double t = ant / 9.0;
    const bool homewards = ant % 2 == 0;
    const double heading = CurveHeading(trail, t) + (homewards ? 180.0 : 0.0);
    PaintAnt(painter, CurvePoint(trail, t), heading, w * 0.085, kAntColour);
  }

  // The title across the top.
  QFont title("Sans Serif");
  title.setBold(true);
  title.setPixelSize(static_cast<int>(h * 0.085));
  painter.setFont(title);
  painter.setPen(QColor(0, 128, 0));
  painter.drawText(QRectF(origin.x(), origin.y() + h * 0.04, w, h * 0.1), Qt::AlignCenter,
                   "Velloran");
  title.setPixelSize(static_cast<int>(h * 0.06));
  // The painter keeps its own copy of the font, so the new size counts only once it is set again.
  painter.setFont(title);
  painter.setPen(QColor(0, 0, 255));
  painter.drawText(QRectF(origin.x(), origin.y() + h * 0.13, w, h * 0.08), Qt::AlignCenter,
                   "SIMULATOR");
  painter.restore();
}

}  // namespace ants
