/*
 * Turns short labels into stored glyph offsets and ready-drawn pixels, so that a canvas can blend
 * text without laying it out or drawing it again. A label's layout gives each glyph's offset; the
 * position that results picks one of four quarter-pixel stamps per character, colour and size.
 * Look-ups go from small arrays of recent entries to a bounded map, and a miss in the map makes Qt
 * do the work. The arrays hold bare pointers into the maps, so clearing a map must empty its
 * arrays in the same step. References handed out earlier end with that clearing.
 */
#include "platform/glyph_cache.h"

#include <QColor>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "views/label_texts.h"

namespace ants {

// The quarter fills the low two bits. In one colour and size, characters whose codes differ modulo
// 64 get different slots of the 256, so the digits, space and minus never push each other out.
std::size_t GlyphCache::KeyHash::operator()(const GlyphKey& key) const {
  return ((static_cast<std::size_t>(key.Colour) * 131u + key.PixelSize) * 131u +
          static_cast<unsigned char>(key.Character)) *
             4u +
         key.Quarter;
}

std::size_t GlyphCache::KeyHash::operator()(const LabelKey& key) const {
  std::size_t hash = key.PixelSize;
  for (int index = 0; index < key.Length; ++index) {
    hash = hash * 131u + static_cast<unsigned char>(key.Text[index]);
  }
  return hash;
}

namespace {

// The index of a number's character among GlyphCache's number stamps, or -1.
int NumberCharacterIndex(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character == ' ') return 10;
  if (character == '-') return 11;
  return -1;
}

}  // namespace

GlyphCache::LabelKey GlyphCache::KeyOf(std::string_view text, int16_t pixelSize) {
  // The unused tail of Text must stay zero, because key equality compares the whole array and not
  // just Length characters.
  LabelKey key;
  std::copy(text.begin(), text.end(), key.Text);
  key.Length = static_cast<uint8_t>(text.size());
  key.PixelSize = pixelSize;
  return key;
}

const LabelLayout& GlyphCache::LayoutOf(std::string_view text, const QFont& font) {
  const auto pixelSize = static_cast<int16_t>(font.pixelSize());
  if (text.size() > sizeof(uint64_t)) return FindLayout(KeyOf(text, pixelSize), font);
  // Byte by byte: a call to memcpy for a few bytes cost more than the look-up.
  uint64_t packed = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    // The first character goes into the lowest byte: "12" packs to 0x3231.
    packed |= uint64_t{static_cast<unsigned char>(text[index])} << (8 * index);
  }
  // Size and length are mixed in above the text and may overlap its upper bytes. That only costs a
  // shared slot, since the entry's text, size and length are each compared before it is used.
  const uint64_t mixed =
      (packed ^ (uint64_t{static_cast<uint16_t>(pixelSize)} << 48 | uint64_t{text.size()} << 40)) *
      0x9E3779B97F4A7C15u;
  ShortLayout& recent = shortLayouts_[mixed >> (64 - kShortLayoutBits)];
  if (recent.Layout != nullptr && recent.Text == packed && recent.PixelSize == pixelSize &&
      recent.Length == text.size()) {
    return *recent.Layout;
  }
  const LabelLayout& layout = FindLayout(KeyOf(text, pixelSize), font);
  // Found or made after any fresh start, so the entry stays good until the next.
  shortLayouts_[mixed >> (64 - kShortLayoutBits)] = {packed, pixelSize,
                                                     static_cast<uint8_t>(text.size()), &layout};
  return layout;
}

// The value indexes the table unchecked, so it must lie in 0 to kNumberLabels - 1; PrintNumber
// tests this first. The size is not part of the index, so a new font size drops all the labels.
const GlyphCache::NumberLabel& GlyphCache::NumberLabelOf(int value, const QFont& font) {
  if (font.pixelSize() != numberLabelsPixelSize_) {
    numberLabels_.assign(kNumberLabels, NumberLabel{});
    numberLabelsPixelSize_ = font.pixelSize();
  }
  NumberLabel& label = numberLabels_[static_cast<std::size_t>(value)];
  if (label.Layout != nullptr) return label;
  LabelBuffer buffer;
  const std::string_view text = NumericPrintText(value, buffer);
  // LayoutOf may start the layouts afresh, which empties the labels but keeps their
  // room, so `label` stays where it is.
  const LabelLayout& layout = LayoutOf(text, font);
  // Filled in only after LayoutOf, since a fresh start inside it would blank whatever had been
  // written here.
  std::copy(text.begin(), text.end(), label.Text);
  label.Length = static_cast<uint8_t>(text.size());
  label.Layout = &layout;
  return label;
}

// Joins the ink bounds over every start within a pixel, so the result may be larger than the ink
// of one placement but never smaller. The layout must be usable: an unusable one can have a count
// of 0, which would read as a label without ink. One colour is kept per label, and another colour
// replaces it.
const GlyphCache::LabelInk& GlyphCache::FindInk(NumberLabel& label, PackedColour colour,
                                                const QFont& font, int ascent) {
  LabelInk ink;
  ink.Colour = colour;
  ink.Known = true;
  const LabelLayout& layout = *label.Layout;
  // A glyph at offset o from a start f/64 into its pixel lands on whole pixel
  // (f + o) >> 6 with the stamp of quarter ((f + o) & 63) >> 4, as StampLabel
  // places it: every f from 0 to 63.
  for (int index = 0; index < layout.Count; ++index) {
    if (label.Text[index] == ' ') continue;
    for (int64_t within = 0; within < 64; ++within) {
      // With an offset of 70, a start at 0 gives pixel 1 and quarter 0; a start at 60 gives 130,
      // which is pixel 2 and quarter 0.
      const int64_t position = within + layout.Offsets[index];
      const auto quarter = static_cast<uint8_t>((position & 63) >> 4);
      const GlyphStamp& stamp = StampOf(label.Text[index], quarter, colour, font, ascent);
      if (stamp.Width == 0 || stamp.Height == 0) continue;
      const int left = static_cast<int>(position >> 6) + stamp.Left;
      const int right = left + stamp.Width - 1;
      const int top = stamp.Top;
      const int bottom = stamp.Top + stamp.Height - 1;
      // The first stamp sets the bounds outright; taking the minimum with the initial zeros would
      // stretch them to the origin.
      if (!ink.Any) {
        ink.Any = true;
        ink.Left = left;
        ink.Right = right;
        ink.Top = top;
        ink.Bottom = bottom;
        continue;
      }
      ink.Left = std::min(ink.Left, left);
      ink.Right = std::max(ink.Right, right);
      ink.Top = std::min(ink.Top, top);
      ink.Bottom = std::max(ink.Bottom, bottom);
    }
  }
  label.Ink = ink;
  return label.Ink;
}

const LabelLayout& GlyphCache::FindLayout(const LabelKey& key, const QFont& font) {
  LayoutSlot& slot = layoutSlots_[KeyHash{}(key) % kLayoutSlots];
  if (slot.Layout != nullptr && slot.Key == key) return *slot.Layout;
  const auto found = layouts_.find(key);
  if (found != layouts_.end()) {
    slot = {key, &found->second};
    return found->second;
  }
  // Checked before the insertion, so the store never exceeds its limit. `slot` refers to an array
  // element and can still be filled afterwards.
  if (layouts_.size() >= kLabelLayoutLimit) {
    layouts_.clear();
    layoutSlots_.fill({});
    ForgetShortLayouts();
  }

  QString string;
  for (int index = 0; index < key.Length; ++index) {
    string.append(QChar(static_cast<unsigned char>(key.Text[index])));
  }
  QTextLayout textLayout(string, font);
  textLayout.beginLayout();
  textLayout.createLine();
  textLayout.endLayout();
  const QList<QGlyphRun> runs = textLayout.glyphRuns();
  LabelLayout layout;
  // Several runs, or a glyph count other than the character count, leave the layout unusable. It
  // is stored all the same, so the text is not laid out again just to be refused.
  if (runs.size() == 1 && runs.front().positions().size() == key.Length) {
    const QList<QPointF> positions = runs.front().positions();
    layout.Usable = true;
    layout.Count = key.Length;
    for (int index = 0; index < key.Length; ++index) {
      const double offset = positions[index].x() * 64.0;
      // 7.25 pixels becomes 464 exactly; 7.3 would be 467.2, which is off the grid and makes the
      // layout unusable.
      layout.Offsets[index] = static_cast<int32_t>(std::lround(offset));
      // Positions off the 1/64 grid, or glyphs out of order, are not this layout.
      if (std::fabs(offset - std::round(offset)) > 1e-6) layout.Usable = false;
    }
    for (int index = 1; index < key.Length; ++index) {
      if (layout.Offsets[index] < layout.Offsets[index - 1]) layout.Usable = false;
    }
  }
  const LabelLayout& kept = layouts_.emplace(key, layout).first->second;
  slot = {key, &kept};
  return kept;
}

const GlyphStamp& GlyphCache::StampOf(char character, uint8_t quarter, PackedColour colour,
                                      const QFont& font, int ascent) {
  GlyphKey key;
  key.Character = character;
  key.Quarter = quarter;
  key.PixelSize = static_cast<int16_t>(font.pixelSize());
  key.Colour = colour;
  const int index = NumberCharacterIndex(character);
  // Characters outside the number set have no place in the near tables and go straight to the
  // store.
  if (index < 0 || quarter > 3) return FindStamp(key, font, ascent);
  NumberStamps* table = nullptr;
  for (NumberStamps& each : numberStamps_) {
    if (each.PixelSize == key.PixelSize && each.Colour == colour) table = &each;
  }
  if (table == nullptr) {
    // Tables are taken in turn, whatever their last use: a fifth pair of colour and size replaces
    // the oldest table.
    table = &numberStamps_[nextNumberStamps_];
    nextNumberStamps_ = (nextNumberStamps_ + 1) % numberStamps_.size();
    *table = {};
    table->Colour = colour;
    table->PixelSize = key.PixelSize;
  }
  // Four quarters per character: '7' at quarter 2 is entry 30, and '-' at quarter 3 is entry 47,
  // the last.
  const GlyphStamp*& recent = table->Stamps[static_cast<std::size_t>(index * 4 + quarter)];
  if (recent != nullptr) return *recent;
  const GlyphStamp& stamp = FindStamp(key, font, ascent);
  // After FindStamp, which may have started the store afresh and emptied the tables.
  if (table->PixelSize == key.PixelSize && table->Colour == colour) {
    // An emptied table has size -1 and fails the test above, so the pointer is not filed under a
    // blank colour and size.
    table->Stamps[static_cast<std::size_t>(index * 4 + quarter)] = &stamp;
  }
  return stamp;
}

// The ascent is not part of the key, so calls with the same pixel size must pass the same ascent,
// or a stamp placed for another would be returned.
const GlyphStamp& GlyphCache::FindStamp(const GlyphKey& key, const QFont& font, int ascent) {
  StampSlot& slot = stampSlots_[KeyHash{}(key) % kStampSlots];
  if (slot.Stamp != nullptr && slot.Key == key) return *slot.Stamp;
  const auto found = stamps_.find(key);
  if (found != stamps_.end()) {
    slot = {key, &found->second};
    return found->second;
  }
  if (stamps_.size() >= kGlyphStampLimit) {
    stamps_.clear();
    stampSlots_.fill({});
    ForgetNumberStamps();
  }

  // Drawn alone on a transparent image at the key's quarter pixel, with a margin of
  // one font size all round, then cropped to its ink.
  const QString string(QChar(static_cast<unsigned char>(key.Character)));
  const QFontMetrics metrics(font);
  // QtCanvas::UpdateFont derives its reach above and below a text from this margin; widening it
  // here alone could let rows be skipped that still hold ink.
  const int margin = font.pixelSize() + 2;
  QImage image(metrics.horizontalAdvance(string) + 2 * margin,
               metrics.ascent() + metrics.descent() + 2 * margin,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter ends with this inner block, before the scan below reads the pixels.
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(RedOf(key.Colour), GreenOf(key.Colour), BlueOf(key.Colour)));
    painter.drawText(QPointF(margin + key.Quarter / 4.0, margin + ascent), string);
  }
  // The bounds start inside out, so the first inked pixel sets all four, and a lastRow still at -1
  // means no ink.
  int firstRow = image.height(), lastRow = -1, firstColumn = image.width(), lastColumn = -1;
  for (int row = 0; row < image.height(); ++row) {
    const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(row));
    for (int column = 0; column < image.width(); ++column) {
      if ((line[column] >> 24) == 0) continue;
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
    }
  }
  GlyphStamp stamp;
  if (lastRow >= 0) {
    stamp.Left = firstColumn - margin;
    // Relative to the baseline, so ink above it is negative: with margin 22, ascent 16 and first
    // ink in row 26, Top is -12.
    stamp.Top = firstRow - (margin + ascent);
    stamp.Width = lastColumn - firstColumn + 1;
    stamp.Height = lastRow - firstRow + 1;
    // A width of 5 gives a stride of 8. The padding stays 0, which BlendStamp relies on when it
    // blends up to the stride and not the width.
    stamp.Stride = (stamp.Width + 3) / 4 * 4;
    stamp.Pixels.assign(static_cast<std::size_t>(stamp.Stride) * stamp.Height, 0u);
    for (int row = 0; row < stamp.Height; ++row) {
      const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(firstRow + row));
      std::copy(line + firstColumn, line + lastColumn + 1,
                stamp.Pixels.begin() + static_cast<std::ptrdiff_t>(row) * stamp.Stride);
    }
    // No ink is nothing at all, so that blending it leaves the background as it is.
    for (uint32_t& pixel : stamp.Pixels) {
      if ((pixel >> 24) == 0) pixel = 0;
    }
  }
  // A stamp without ink is kept as well, with width and height 0, so such a character is drawn
  // only once per key while the store lasts.
  const GlyphStamp& kept = stamps_.emplace(key, std::move(stamp)).first->second;
  slot = {key, &kept};
  return kept;
}

}  // namespace ants
