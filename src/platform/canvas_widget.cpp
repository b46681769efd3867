#include "platform/canvas_widget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace ants {

namespace {

// The widget belongs to its Qt parent; this only hands it and its canvas out.
class CanvasPictureBox final : public PictureBox {
 public:
  explicit CanvasPictureBox(CanvasWidget* widget) : widget_(widget) {}
  QWidget* Widget() override { return widget_; }
  Canvas& Surface() override { return widget_->Surface(); }

 private:
  CanvasWidget* widget_;
};

}  // namespace

CanvasWidget::CanvasWidget(double scaleUnitTwips, QWidget* parent)
    : QWidget(parent), canvas_(scaleUnitTwips) {
  // The image covers the whole widget; nothing behind it needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::FitImage() {
  imagePixelRatio_ = devicePixelRatioF();
  canvas_.Resize(size(), imagePixelRatio_, logicalDpiX());
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitImage();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another pixel ratio: the next tick draws at the new one.
  if (imagePixelRatio_ != devicePixelRatioF()) FitImage();
  QPainter painter(this);
  const QImage& image = canvas_.Image();
  if (image.isNull()) {
    painter.fillRect(event->rect(),
                     QColor(RedOf(canvas_.BackColour()), GreenOf(canvas_.BackColour()),
                            BlueOf(canvas_.BackColour())));
    return;
  }
  painter.drawImage(QPointF(0.0, 0.0), image);
}

std::unique_ptr<PictureBox> CanvasWidgetFactory::Create(QWidget* parent, double scaleUnitTwips) {
  return std::make_unique<CanvasPictureBox>(new CanvasWidget(scaleUnitTwips, parent));
}

}  // namespace ants
