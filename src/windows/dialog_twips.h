#pragma once
// Design lengths of the dialogs are in twips (1/1440 inch); they become pixels at the
// widget's logical DPI, so the dialogs keep their size in inches on any screen. The
// design's texts were measured in a narrow system font: with a wider one, the font is
// made smaller until every text fits its design width.

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cmath>
#include <utility>
#include <vector>

namespace ants {

inline int DialogPixelsX(const QWidget& widget, int twips) {
  return static_cast<int>(std::lround(twips * widget.logicalDpiX() / 1440.0));
}

inline int DialogPixelsY(const QWidget& widget, int twips) {
  return static_cast<int>(std::lround(twips * widget.logicalDpiY() / 1440.0));
}

// A design rectangle (Left, Top, Width, Height in twips) in the widget's pixels.
inline QRect DialogRect(const QWidget& widget, int left, int top, int width, int height) {
  return {DialogPixelsX(widget, left), DialogPixelsY(widget, top), DialogPixelsX(widget, width),
          DialogPixelsY(widget, height)};
}

// `font` at the largest point size, from `largest` down by half points to `smallest`,
// at which each text is no wider than its width (pixels of `device`).
inline QFont FittingFont(QFont font, double largest, double smallest, const QWidget& device,
                         const std::vector<std::pair<QString, int>>& texts) {
  for (double size = largest; size > smallest; size -= 0.5) {
    font.setPointSizeF(size);
    const QFontMetricsF metrics(font, &device);
    bool fits = true;
    for (const auto& [text, width] : texts) fits = fits && metrics.horizontalAdvance(text) <= width;
    if (fits) return font;
  }
  font.setPointSizeF(smallest);
  return font;
}

}  // namespace ants
