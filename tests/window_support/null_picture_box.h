#pragma once
// Picture boxes for the window tests: plain widgets over canvases that keep their
// state and draw nothing, so the window runs without the platform's drawing.

#include <memory>
#include <vector>

#include "views/null_canvas.h"
#include "windows/picture_box.h"

namespace ants::testing {

class NullPictureBoxFactory final : public PictureBoxFactory {
 public:
  std::unique_ptr<PictureBox> Create(QWidget* parent, double scaleUnitTwips) override;
  // The canvases in the order the window asked for them: the terrain view first,
  // then the minimap.
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

 private:
  std::vector<Canvas*> canvases_;
};

}  // namespace ants::testing
