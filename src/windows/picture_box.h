#pragma once
// A picture box used as a canvas: a widget that shows what a Canvas drew. The window
// places the widget and reads its mouse events; the platform supplies the widget and
// its canvas through the factory, so this folder never depends on the platform's
// drawing code.

#include <memory>

#include "views/canvas.h"

class QWidget;

namespace ants {

class PictureBox {
 public:
  virtual ~PictureBox() = default;
  // The widget, owned by the parent given at creation.
  virtual QWidget* Widget() = 0;
  // The canvas the drawing passes draw on. Its scale rectangle maps onto the whole
  // widget; the widget shows the drawing when it is next painted.
  virtual Canvas& Surface() = 0;
};

class PictureBoxFactory {
 public:
  virtual ~PictureBoxFactory() = default;
  // A picture box whose canvas unit is `scaleUnitTwips` twips of the screen: 0.99 for
  // the terrain view, 1 for the minimap. The window sets the scale rectangle.
  virtual std::unique_ptr<PictureBox> Create(QWidget* parent, double scaleUnitTwips) = 0;
};

}  // namespace ants
