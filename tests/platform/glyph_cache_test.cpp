// The labels' store: what it keeps, and that it stays within its limits however many
// labels and colours a long run meets.

#include "platform/glyph_cache.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <string>
#include <vector>

namespace ants {
namespace {

QFont PixelFont(int pixels) {
  QFont font;
  font.setPixelSize(pixels);
  return font;
}

TEST(GlyphCache, KeepsEachStampAndLayoutOnceUntilItsLimit) {
  GlyphCache cache;
  const QFont font = PixelFont(12);
  const int ascent = QFontMetrics(font).ascent();
  const GlyphStamp& first = cache.StampOf('7', 0, PackColour(0, 0, 0), font, ascent);
  EXPECT_GT(first.Width, 0);
  EXPECT_GE(first.Stride, first.Width);
  EXPECT_EQ(first.Pixels.size(), static_cast<std::size_t>(first.Stride) * first.Height);
  // The same key again is the same stamp; a blank draws nothing.
  EXPECT_EQ(&cache.StampOf('7', 0, PackColour(0, 0, 0), font, ascent), &first);
  EXPECT_TRUE(cache.StampOf(' ', 0, PackColour(0, 0, 0), font, ascent).Pixels.empty());
  EXPECT_EQ(cache.StampCount(), 2u);

  const LabelLayout& layout = cache.LayoutOf("123", font);
  EXPECT_EQ(cache.LayoutOf("123", font).Count, layout.Count);
  EXPECT_EQ(cache.LayoutCount(), 1u);
  cache.LayoutOf("123", PixelFont(20));  // another size, another layout
  EXPECT_EQ(cache.LayoutCount(), 2u);

  const std::vector<uint32_t> sevenPixels = first.Pixels;
  const LabelLayout kept = layout;

  // A number's label is its printed text and that text's layout.
  const GlyphCache::NumberLabel& number = cache.NumberLabelOf(123, font);
  EXPECT_EQ(number.View(), " 123 ");
  EXPECT_EQ(number.Layout, &cache.LayoutOf(" 123 ", font));

  // Every colour is a stamp of its own: past the limit the store starts afresh.
  for (int colour = 0; colour <= static_cast<int>(kGlyphStampLimit); ++colour) {
    const int width = cache.StampOf('1', 0, static_cast<PackedColour>(colour), font, ascent).Width;
    ASSERT_LE(cache.StampCount(), kGlyphStampLimit);
    // The one before, whether the store kept it or just started afresh.
    if (colour > 0) {
      ASSERT_EQ(cache.StampOf('1', 0, static_cast<PackedColour>(colour - 1), font, ascent).Width,
                width);
    }
  }
  for (int label = 0; label <= static_cast<int>(kLabelLayoutLimit); ++label) {
    cache.LayoutOf(std::to_string(label), font);
    ASSERT_LE(cache.LayoutCount(), kLabelLayoutLimit);
    if (label > 0) {
      const std::string before = std::to_string(label - 1);
      ASSERT_EQ(cache.LayoutOf(before, font).Count, static_cast<int>(before.size()));
    }
  }
  // What was found before the stores started afresh is made again, not remembered.
  EXPECT_EQ(cache.StampOf('7', 0, PackColour(0, 0, 0), font, ascent).Pixels, sevenPixels);
  const LabelLayout& again = cache.LayoutOf("123", font);
  EXPECT_EQ(again.Count, kept.Count);
  EXPECT_EQ(again.Offsets[2], kept.Offsets[2]);
  // The number labels went with the layouts they pointed to.
  const GlyphCache::NumberLabel& numberAgain = cache.NumberLabelOf(123, font);
  EXPECT_EQ(numberAgain.Layout, &cache.LayoutOf(" 123 ", font));
  EXPECT_EQ(numberAgain.Layout->Count, 5);
}

}  // namespace
}  // namespace ants
