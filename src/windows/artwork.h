#pragma once
// The program's pictures, painted in code: an ant, the program icon and the splash
// artwork. Each paints into the rectangle it is given, at any resolution.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace ants {

// The program's title, as the About caption and the message boxes show it.
inline constexpr const char* kProgramTitle = "Velloran Simulator";

// The sandy colour of the terrain, behind the icon and the splash.
inline const QColor kTerrainColour{185, 172, 145};

// One ant seen from above: head, thorax and abdomen along its axis, six legs and two
// antennae. `centre` is the thorax, `angle` the heading in degrees (0 is to the right),
// `length` head to tail in the painter's units.
void PaintAnt(QPainter& painter, QPointF centre, double angle, double length, QColor colour);

// The program icon: an ant beside a food heap on the terrain colour.
void PaintProgramIcon(QPainter& painter, const QRectF& area);

// The splash artwork: a nest, a scent trail to a food heap with ants along it, and
// the program's title.
void PaintSplashArtwork(QPainter& painter, const QRectF& area);

}  // namespace ants
