/*
 * Gives the window plain widgets paired with non-drawing canvases, and records each canvas so
 * tests can inspect it.
 */
#include "null_picture_box.h"

#include <QWidget>

namespace ants::testing {

namespace {

class NullPictureBox final : public PictureBox {
 public:
  explicit NullPictureBox(QWidget* parent) : widget_(new QWidget(parent)) {}
  QWidget* Widget() override { return widget_; }
  Canvas& Surface() override { return canvas_; }

 private:
  QWidget* widget_;
  NullCanvas canvas_;
};

}  // namespace

std::unique_ptr<PictureBox> NullPictureBoxFactory::Create(QWidget* parent,
                                                          double /*scaleUnitTwips*/) {
  auto box = std::make_unique<NullPictureBox>(parent);
  // The pointer refers into the box, so it is valid only while the window keeps that box.
  canvases_.push_back(&box->Surface());
  return box;
}

}  // namespace ants::testing
