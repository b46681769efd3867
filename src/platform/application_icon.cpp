#include "platform/application_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace ants {

QIcon ApplicationIcon() {
  // Drawn here with QSvgRenderer rather than left to Qt's SVG icon plugin: the executable
  // then links the SVG library itself, so the Debian package's library dependencies,
  // read from the executable, include it.
  QSvgRenderer renderer(QStringLiteral(":/icons/org.velloran.Simulator.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  for (const int pixels : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace ants
