#pragma once
// What QtCanvas keeps of its labels between ticks: where QPainter's text layout puts
// the glyphs of each short label, and each glyph as QPainter draws it, per colour and
// quarter-pixel position. A large world prints thousands of cell numbers per tick;
// laying out and drawing every one anew cost more than all the shapes together.
//
// Both stores are bounded: the labels are numbers up to the trace strengths and the
// ant counts, but a long run can still meet many, and a store past its limit starts
// afresh.

#include <QFont>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/canvas.h"

namespace ants {

// The longest label that is laid out once and kept; longer ones are drawn by
// QPainter each time.
inline constexpr std::size_t kMaxCachedLabelLength = 16;
// The label layouts and the glyph stamps kept before the store starts afresh.
inline constexpr std::size_t kLabelLayoutLimit = 8192;
inline constexpr std::size_t kGlyphStampLimit = 4096;
// " 4095 " and shorter.
inline constexpr std::size_t kNumberLabelLength = 6;

// One glyph as QPainter draws it at one of the four quarter-pixel positions it tells
// apart: premultiplied pixels of its ink, placed relative to the whole pixel of the
// glyph's position and to the baseline.
struct GlyphStamp {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // Pixels from one row to the next: the width rounded up to four, the rest no ink,
  // so that rows blend four pixels at a time to their end.
  int Stride = 0;
  std::vector<uint32_t> Pixels;  // premultiplied ARGB, Stride x Height
};

// Where the glyphs of a label lie from its start, in 1/64 pixel, as QPainter's text
// layout puts them; Usable is false when a character is not one glyph of its own.
struct LabelLayout {
  bool Usable = false;
  int Count = 0;
  int32_t Offsets[kMaxCachedLabelLength] = {};
};

class GlyphCache {
 public:
  // The layout of `text` (at most kMaxCachedLabelLength characters) in `font`. The
  // fonts differ only in their pixel size, which is part of the key.
  const LabelLayout& LayoutOf(std::string_view text, const QFont& font);
  // A character drawn in `font` (whose ascent is `ascent` pixels) and `colour` at
  // quarter pixel `quarter` (0..3).
  const GlyphStamp& StampOf(char character, uint8_t quarter, PackedColour colour, const QFont& font,
                            int ascent);

  // Where a label's ink may lie in one colour, in pixels, from the whole pixel its
  // text starts in and from its baseline, wherever within that pixel it starts;
  // bounds included.
  struct LabelInk {
    PackedColour Colour = 0;
    bool Known = false;  // for Colour
    bool Any = false;    // no pixel at all when false
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
  };
  // The whole numbers 0 to kNumberLabels - 1 as Print prints them (NumericPrintText's
  // text) and their layout in `font`, found by the number. Good until the next call.
  struct NumberLabel {
    const LabelLayout* Layout = nullptr;
    uint8_t Length = 0;
    char Text[kNumberLabelLength] = {};
    LabelInk Ink;
    std::string_view View() const { return {Text, Length}; }
  };
  static constexpr int kNumberLabels = 4096;
  const NumberLabel& NumberLabelOf(int value, const QFont& font);
  // The ink in `colour` of a label NumberLabelOf has just given for `font`, its
  // layout usable; the stamps as StampOf has them.
  const LabelInk& InkOf(const NumberLabel& label, PackedColour colour, const QFont& font,
                        int ascent) {
    if (label.Ink.Known && label.Ink.Colour == colour) return label.Ink;
    return FindInk(numberLabels_[static_cast<std::size_t>(&label - numberLabels_.data())], colour,
                   font, ascent);
  }

  std::size_t LayoutCount() const { return layouts_.size(); }
  std::size_t StampCount() const { return stamps_.size(); }

 private:
  struct GlyphKey {
    char Character = 0;
    uint8_t Quarter = 0;
    int16_t PixelSize = 0;
    PackedColour Colour = 0;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
  };
  struct LabelKey {
    char Text[kMaxCachedLabelLength] = {};
    uint8_t Length = 0;
    int16_t PixelSize = 0;
    friend bool operator==(const LabelKey&, const LabelKey&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const GlyphKey& key) const;
    std::size_t operator()(const LabelKey& key) const;
  };

  std::unordered_map<LabelKey, LabelLayout, KeyHash> layouts_;
  std::unordered_map<GlyphKey, GlyphStamp, KeyHash> stamps_;

  // In front of each store, the entry last found for each of a fixed number of hash
  // slots: a label or glyph met again, as most are within a tick, costs one
  // comparison. The stores' entries stay where they are until a store starts afresh,
  // which empties its slots.
  struct LayoutSlot {
    LabelKey Key;
    const LabelLayout* Layout = nullptr;
  };
  struct StampSlot {
    GlyphKey Key;
    const GlyphStamp* Stamp = nullptr;
  };
  static constexpr std::size_t kLayoutSlots = 512;
  static constexpr std::size_t kStampSlots = 256;
  std::array<LayoutSlot, kLayoutSlots> layoutSlots_{};
  std::array<StampSlot, kStampSlots> stampSlots_{};

  // Nearer still, for the numbers that are nearly all the labels: a label of up to
  // eight characters found by its characters packed into one word, and the stamps
  // of a number's characters for the last few colours and sizes, found by index.
  // Some half a million labels a tick on the largest grid made the look-ups of
  // their keys (a hash each, and a call to memcpy for each label's few bytes) a
  // fifth of the terrain view's drawing.
  struct ShortLayout {
    uint64_t Text = 0;
    int16_t PixelSize = -1;
    uint8_t Length = 0;
    const LabelLayout* Layout = nullptr;
  };
  static constexpr int kShortLayoutBits = 10;
  std::array<ShortLayout, std::size_t{1} << kShortLayoutBits> shortLayouts_{};
  // ' ', '-' and the ten digits, each at four quarters.
  static constexpr int kNumberCharacters = 12;
  struct NumberStamps {
    PackedColour Colour = 0;
    int16_t PixelSize = -1;  // none yet
    std::array<const GlyphStamp*, kNumberCharacters * 4> Stamps{};
  };
  std::array<NumberStamps, 4> numberStamps_{};
  std::size_t nextNumberStamps_ = 0;  // the table taken for the next new colour or size

  // The labels of the numbers for one pixel size, emptied with the layouts they
  // point to.
  std::vector<NumberLabel> numberLabels_;
  int numberLabelsPixelSize_ = -1;

  static LabelKey KeyOf(std::string_view text, int16_t pixelSize);
  const LabelLayout& FindLayout(const LabelKey& key, const QFont& font);
  const GlyphStamp& FindStamp(const GlyphKey& key, const QFont& font, int ascent);
  const LabelInk& FindInk(NumberLabel& label, PackedColour colour, const QFont& font, int ascent);
  // Forgets the near entries, before a store starts afresh.
  void ForgetShortLayouts() {
    shortLayouts_.fill({});
    std::fill(numberLabels_.begin(), numberLabels_.end(), NumberLabel{});
  }
  void ForgetNumberStamps() { numberStamps_.fill({}); }
};

}  // namespace ants
