#include "platform/world_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "storage/replacing_file.h"
#include "views/world_redraw.h"

namespace ants {

WholeWorldPicture::WholeWorldPicture(int longerSide) : longerSide_(std::max(1, longerSide)) {
  nowhere_.SetScale({-1.0e7f, -1.0e7f, 1.0f, 1.0f});
}

const QImage& WholeWorldPicture::Draw(const World& world) {
  const double width = world.GridX * world.CellSize;
  const double height = world.GridY * world.CellSize;
  const double longer = std::max(width, height);
  const double pixelsPerUnit = longerSide_ / longer;
  const int pixelsX = std::max(1, static_cast<int>(std::lround(width * pixelsPerUnit)));
  const int pixelsY = std::max(1, static_cast<int>(std::lround(height * pixelsPerUnit)));
  // One unit of the minimap is one twip: the DPI that makes the grid fill the image.
  map_.Resize(QSize(pixelsX, pixelsY), 1.0, pixelsPerUnit * kTwipsPerInch / kMinimapUnitTwips);
  map_.SetScale({world.MapScaleLeft, world.MapScaleTop, static_cast<float>(width),
                 static_cast<float>(height)});
  // Between ticks of the window the minimap's fill is solid; a fresh canvas is not.
  map_.SetFillStyle(FillStyle::Solid);
  RedrawWorld(painter_, world);
  return map_.Image();
}

std::string WholeWorldPicture::Write(const World& world, const std::string& path) {
  return WritePng(Draw(world), path);
}

std::string WritePng(const QImage& image, const std::string& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return "Cannot write \"" + path + "\": the PNG encoder failed";
  return storage::WriteReplacingFile(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace ants
