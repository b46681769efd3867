#pragma once
// The whole world as a picture: the minimap's drawing passes into an image whose
// longer side has the asked number of pixels, the grid filling it edge to edge.
// Used by the headless runner's pictures and by the window's picture export.

#include <QImage>
#include <string>

#include "platform/experiment_run.h"
#include "platform/qt_canvas.h"
#include "simulation/world.h"
#include "views/drawing_passes.h"
#include "views/null_canvas.h"
#include "views/viewport.h"

namespace ants {

class WholeWorldPicture final : public experiments::PictureMaker {
 public:
  explicit WholeWorldPicture(int longerSide);

  // The world drawn as it stands; valid until the next call.
  const QImage& Draw(const World& world);
  // Draws and writes a PNG file (temporary name, then renamed).
  std::string Write(const World& world, const std::string& path) override;

 private:
  int longerSide_;
  QtCanvas map_{kMinimapUnitTwips};
  // The terrain view's passes draw nowhere; its scale lies far off the world, so
  // the minimap shows no frame of a visible area.
  NullCanvas nowhere_;
  World viewWorld_;
  Viewport viewport_{viewWorld_, nowhere_};
  TerrainPainter painter_{nowhere_, map_, viewport_};
};

// A picture's PNG bytes written to `path` through a temporary name. Empty text on
// success.
std::string WritePng(const QImage& image, const std::string& path);

}  // namespace ants
