#pragma once
// The platform's picture box: a widget that shows a QtCanvas's image. The image is
// sized by the widget's device pixel ratio, so the views stay sharp on a 2x screen.

#include <QWidget>
#include <memory>

#include "platform/qt_canvas.h"
#include "windows/picture_box.h"

namespace ants {

class CanvasWidget final : public QWidget {
 public:
  CanvasWidget(double scaleUnitTwips, QWidget* parent);
  QtCanvas& Surface() { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Sizes the image for the widget's present size and pixel ratio.
  void FitImage();

  QtCanvas canvas_;
  double imagePixelRatio_ = 0.0;
};

// Creates the window's picture boxes as CanvasWidgets.
class CanvasWidgetFactory final : public PictureBoxFactory {
 public:
  std::unique_ptr<PictureBox> Create(QWidget* parent, double scaleUnitTwips) override;
};

}  // namespace ants
