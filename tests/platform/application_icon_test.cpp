#include "platform/application_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace ants {
namespace {

// Share of the pixels whose colour is nearly that of the ant's body (dark brown).
double DarkShare(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      if (colour.alpha() > 200 && colour.red() < 80 && colour.green() < 60 && colour.blue() < 50) {
        ++dark;
      }
    }
  }
  return static_cast<double>(dark) / (image.width() * image.height());
}

// Title bars ask for small sizes, task bars and switchers for large ones; every size must
// come out drawn from the SVG: a transparent corner outside the rounded tile, an opaque
// middle, and the dark ant taking a visible part of the picture.
TEST(ApplicationIconTest, DrawsTheSvgAtEverySizeAskedFor) {
  const QIcon icon = ApplicationIcon();
  ASSERT_FALSE(icon.isNull()) << "the icon resource is missing or unreadable";
  for (const int pixels : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(pixels);
    const QImage image = icon.pixmap(pixels, pixels).toImage();
    ASSERT_EQ(image.size(), QSize(pixels, pixels));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(pixels / 2, pixels / 2).alpha(), 255);
    EXPECT_GT(DarkShare(image), 0.01);
  }
}

}  // namespace
}  // namespace ants
