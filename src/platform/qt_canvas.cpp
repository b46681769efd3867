#include "platform/qt_canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ANTS_BLEND_AVX2 1
#endif

// The small pixel helpers run several times for each of tens of thousands of shapes
// a tick; the compiler's own choice left them as calls.
#if defined(__GNUC__)
#define ANTS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ANTS_ALWAYS_INLINE inline
#endif

namespace ants {

namespace {

ANTS_ALWAYS_INLINE uint32_t PixelOf(PackedColour colour) {
  return 0xFF000000u | (static_cast<uint32_t>(RedOf(colour)) << 16) |
         (static_cast<uint32_t>(GreenOf(colour)) << 8) | static_cast<uint32_t>(BlueOf(colour));
}

QColor QColorOf(PackedColour colour) {
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Most spans are a pixel or a few: written one by one, without the set-up of the
// fill's vector loop.
ANTS_ALWAYS_INLINE void FillPixels(uint32_t* first, int64_t count, uint32_t pixel) {
  if (count <= 4) {
    for (int64_t index = 0; index < count; ++index) first[index] = pixel;
  } else {
    std::fill(first, first + count, pixel);
  }
}

}  // namespace

namespace {

// Source over, premultiplied: the background scaled by 255 - alpha, two channels at
// a time, with rounding, plus the ink. No ink (0) keeps the background and full ink
// replaces it, exactly, so the blend needs no test per pixel.
uint32_t BlendPixel(uint32_t ink, uint32_t back) {
  const uint32_t keep = 255 - (ink >> 24);
  uint32_t redBlue = (back & 0x00FF00FFu) * keep;
  redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
  uint32_t alphaGreen = ((back >> 8) & 0x00FF00FFu) * keep;
  alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
  return ink + (alphaGreen | redBlue);
}

#if defined(__SSE2__)
// BlendPixel on four pixels in 16-bit lanes: each product of a channel and
// 255 - alpha, with its rounding terms, stays below 65536, so the lanes give the
// same numbers as the 32-bit form.
ANTS_ALWAYS_INLINE __m128i BlendFour(__m128i source, __m128i back) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(0x80);
  // 255 - alpha in all four lanes of its pixel.
  __m128i alpha = _mm_srli_epi32(source, 24);
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  const __m128i keepLow = _mm_sub_epi16(full, _mm_shuffle_epi32(alpha, _MM_SHUFFLE(1, 1, 0, 0)));
  const __m128i keepHigh = _mm_sub_epi16(full, _mm_shuffle_epi32(alpha, _MM_SHUFFLE(3, 3, 2, 2)));
  __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(back, zero), keepLow);
  __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(back, zero), keepHigh);
  low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), half), 8);
  high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), half), 8);
  return _mm_add_epi32(source, _mm_packus_epi16(low, high));
}
#endif

// BlendPixel on `count` pixels of a row, four at a time with SSE2.
void BlendRow(const uint32_t* ink, uint32_t* target, std::size_t count) {
  std::size_t column = 0;
#if defined(__SSE2__)
  for (; column + 4 <= count; column += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + column));
    const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + column));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + column), BlendFour(source, back));
  }
#endif
  for (; column < count; ++column) target[column] = BlendPixel(ink[column], target[column]);
}

#if defined(ANTS_BLEND_AVX2)
// BlendRow on `rows` rows, eight pixels at a time, each 128-bit half as BlendFour
// has them, then four, then one by one. All the rows of a glyph stamp in one call:
// most stamps are a few pixels wide and ten or so high, and a call per row cost as
// much as the blending.
[[gnu::target("avx2")]] void BlendRowsAvx2(const uint32_t* ink, std::size_t inkStride,
                                           uint32_t* target, std::size_t targetStride,
                                           std::size_t rows, std::size_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i half = _mm256_set1_epi16(0x80);
  for (std::size_t row = 0; row < rows; ++row, ink += inkStride, target += targetStride) {
    std::size_t column = 0;
    for (; column + 8 <= count; column += 8) {
      const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ink + column));
      const __m256i back = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + column));
      __m256i alpha = _mm256_srli_epi32(source, 24);
      alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
      const __m256i keepLow =
          _mm256_sub_epi16(full, _mm256_shuffle_epi32(alpha, _MM_SHUFFLE(1, 1, 0, 0)));
      const __m256i keepHigh =
          _mm256_sub_epi16(full, _mm256_shuffle_epi32(alpha, _MM_SHUFFLE(3, 3, 2, 2)));
      __m256i low = _mm256_mullo_epi16(_mm256_unpacklo_epi8(back, zero), keepLow);
      __m256i high = _mm256_mullo_epi16(_mm256_unpackhi_epi8(back, zero), keepHigh);
      low = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_add_epi16(low, _mm256_srli_epi16(low, 8)), half), 8);
      high = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(high, 8)), half), 8);
      const __m256i kept = _mm256_packus_epi16(low, high);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + column),
                          _mm256_add_epi32(source, kept));
    }
    if (column + 4 <= count) {
      const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + column));
      const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + column));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + column), BlendFour(source, back));
      column += 4;
    }
    for (; column < count; ++column) target[column] = BlendPixel(ink[column], target[column]);
  }
}

// Whether every item in rows [0, rows) of `count` items from `line`, rows `stride`
// apart, is above `least`: eight at a time, the last eight of a row overlapping the
// ones before, a row shorter than eight masked.
[[gnu::target("avx2")]] bool AllAboveAvx2(const int32_t* line, std::size_t stride, std::size_t rows,
                                          std::size_t count, int32_t least) {
  const __m256i bound = _mm256_set1_epi32(least);
  if (count < 8) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count)), lanes);
    for (std::size_t row = 0; row < rows; ++row, line += stride) {
      const __m256i items = _mm256_maskload_epi32(line, mask);
      const __m256i notAbove = _mm256_andnot_si256(_mm256_cmpgt_epi32(items, bound), mask);
      if (!_mm256_testz_si256(notAbove, notAbove)) return false;
    }
    return true;
  }
  for (std::size_t row = 0; row < rows; ++row, line += stride) {
    __m256i above = _mm256_set1_epi32(-1);
    std::size_t column = 0;
    for (; column + 8 <= count; column += 8) {
      const __m256i items = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + column));
      above = _mm256_and_si256(above, _mm256_cmpgt_epi32(items, bound));
    }
    if (column < count) {
      const __m256i items = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + count - 8));
      above = _mm256_and_si256(above, _mm256_cmpgt_epi32(items, bound));
    }
    if (_mm256_movemask_epi8(above) != -1) return false;
  }
  return true;
}

// Chosen once per process: the processor either has AVX2 or not.
const bool kProcessorHasAvx2 = __builtin_cpu_supports("avx2");
#endif
std::atomic<bool> baselineBlendForced{false};

}  // namespace

void QtCanvas::ForceBaselineBlend(bool force) {
  baselineBlendForced.store(force, std::memory_order_relaxed);
}

QtCanvas::QtCanvas(double unitTwips)
    : unitTwips_(unitTwips), pixelsPerUnit_(unitTwips * 96.0 / kTwipsPerInch) {}

QtCanvas::~QtCanvas() {
  FinishPainting();
}

void QtCanvas::Resize(QSize logicalSize, double devicePixelRatio, double logicalDpi) {
  FinishPainting();
  bands_.clear();  // they write into the pixels about to go
  logicalSize_ = logicalSize;
  devicePixelRatio_ = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
  logicalDpi_ = logicalDpi > 0.0 ? logicalDpi : 96.0;
  pixelsPerUnit_ = unitTwips_ * logicalDpi_ / kTwipsPerInch * devicePixelRatio_;
  const int width =
      std::max(1, static_cast<int>(std::ceil(logicalSize.width() * devicePixelRatio_)));
  const int height =
      std::max(1, static_cast<int>(std::ceil(logicalSize.height() * devicePixelRatio_)));
  image_ = QImage(width, height, QImage::Format_RGB32);
  image_.setDevicePixelRatio(devicePixelRatio_);
  image_.fill(QColorOf(BackColour()));
  pixels_ = reinterpret_cast<uint32_t*>(image_.bits());
  stride_ = image_.bytesPerLine() / 4;
  width_ = width;
  height_ = height;
  firstRow_ = 0;
  endRow_ = height;
  gridConverted_ = false;  // the lone-pixel cells depend on the image's size
  fontPoints_ = -1.0f;     // the pixel size of the font depends on the DPI
}

int QtCanvas::SplitIntoBands(int wanted) {
  // 1/ratio and ratio multiply back to exactly 1 only for powers of two.
  const double ratio = devicePixelRatio_;
  const bool exactTransform = ratio == 1.0 || ratio == 2.0 || ratio == 4.0;
  if (band_ || pixels_ == nullptr || !exactTransform) {
    bands_.clear();
    return 1;
  }
  // One band of all the rows too: a band can give away its lower rows while it is
  // drawn (SplitOffLowerRows), the picture itself cannot.
  const int count = std::clamp(wanted, 1, height_);
  coverItems_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  cover_ = coverItems_.data();
  if (static_cast<int>(bands_.size()) != count) {
    bands_.clear();
    for (int index = 0; index < count; ++index) {
      bands_.push_back(std::make_unique<QtCanvas>(unitTwips_));
    }
  }
  for (int index = 0; index < count; ++index) {
    QtCanvas& band = *bands_[static_cast<std::size_t>(index)];
    // Its rows again, which a split of the last drawing may have shrunk.
    band.AttachAsBand(*this, int64_t{height_} * index / count,
                      int64_t{height_} * (index + 1) / count);
    band.generic_ = generic_;
    band.shortcuts_ = shortcuts_;
  }
  return count;
}

Canvas& QtCanvas::Band(int index) {
  if (bands_.empty()) return *this;
  return *bands_[static_cast<std::size_t>(
      std::clamp(index, 0, static_cast<int>(bands_.size()) - 1))];
}

Canvas* QtCanvas::SplitOffLowerRows() {
  if (!band_ || endRow_ - firstRow_ < 2) return nullptr;
  // The painter's clip holds the rows given away; the next one clips to the rest.
  FinishPainting();
  const int64_t middle = firstRow_ + (endRow_ - firstRow_) / 2;
  if (lowerRows_ == nullptr) lowerRows_ = std::make_unique<QtCanvas>(unitTwips_);
  lowerRows_->AttachAsBand(*this, middle, endRow_);
  lowerRows_->generic_ = generic_;
  lowerRows_->shortcuts_ = shortcuts_;
  lowerRows_->CopyStateFrom(*this);
  lowerRows_->covering_ = covering_;
  lowerRows_->coverItem_ = coverItem_;
  endRow_ = middle;
  gridConverted_ = false;
  return lowerRows_.get();
}

void QtCanvas::AttachAsBand(const QtCanvas& whole, int64_t firstRow, int64_t endRow) {
  FinishPainting();  // on the image about to be replaced
  band_ = true;
  logicalDpi_ = whole.logicalDpi_;
  devicePixelRatio_ = whole.devicePixelRatio_;
  pixelsPerUnit_ = whole.pixelsPerUnit_;
  logicalSize_ = whole.logicalSize_;
  pixels_ = whole.pixels_;
  stride_ = whole.stride_;
  width_ = whole.width_;
  height_ = whole.height_;
  firstRow_ = firstRow;
  endRow_ = endRow;
  gridConverted_ = false;
  cover_ = whole.cover_;
  covering_ = false;
  // An image object of the band's own over the whole picture's pixels, for its
  // QPainter; the clip keeps that painter to the band's rows.
  image_ = QImage(reinterpret_cast<uchar*>(pixels_), width_, height_,
                  static_cast<qsizetype>(stride_ * 4), QImage::Format_RGB32);
  image_.setDevicePixelRatio(devicePixelRatio_);
  fontPoints_ = -1.0f;
}

void QtCanvas::FitScaleToImage() {
  const double unitsPerLogicalPixel = kTwipsPerInch / logicalDpi_ / unitTwips_;
  SetScaleSize(static_cast<float>(logicalSize_.width() * unitsPerLogicalPixel),
               static_cast<float>(logicalSize_.height() * unitsPerLogicalPixel));
}

const QImage& QtCanvas::Image() {
  FinishPainting();
  return image_;
}

ANTS_ALWAYS_INLINE int64_t QtCanvas::LinePixels() const {
  // At a device pixel ratio of 1 the width itself, without a rounding call.
  if (devicePixelRatio_ == 1.0) return std::max(1, LineWidth());
  return std::max<int64_t>(1, std::lround(LineWidth() * devicePixelRatio_));
}

ANTS_ALWAYS_INLINE double QtCanvas::PixelX(float x) const {
  return (static_cast<double>(x) - Scale().Left) * pixelsPerUnit_;
}
ANTS_ALWAYS_INLINE double QtCanvas::PixelY(float y) const {
  return (static_cast<double>(y) - Scale().Top) * pixelsPerUnit_;
}

ANTS_ALWAYS_INLINE void QtCanvas::Span(int64_t row, int64_t left, int64_t right, uint32_t pixel) {
  if (row < firstRow_ || row >= endRow_) return;
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, width_ - 1);
  if (left > right) return;
  FillPixels(pixels_ + row * stride_ + left, right - left + 1, pixel);
}

void QtCanvas::FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel) {
  top = std::max<int64_t>(top, firstRow_);
  bottom = std::min<int64_t>(bottom, endRow_ - 1);
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, width_ - 1);
  if (left > right || top > bottom) return;
  uint32_t* line = pixels_ + top * stride_ + left;
  for (int64_t row = top; row <= bottom; ++row, line += stride_) {
    FillPixels(line, right - left + 1, pixel);
  }
}

void QtCanvas::Clear() {
  if (pixels_ == nullptr) return;
  FillRect(0, 0, width_ - 1, height_ - 1, PixelOf(BackColour()));
}

void QtCanvas::Line(float x1, float y1, float x2, float y2, PackedColour colour) {
  if (pixels_ == nullptr) return;
  const double startX = PixelX(x1);
  const double startY = PixelY(y1);
  const double endX = PixelX(x2);
  const double endY = PixelY(y2);
  if (!std::isfinite(startX + startY + endX + endY)) return;
  const int64_t width = LinePixels();
  const int64_t before = (width - 1) / 2;
  const int64_t left = FloorToPixel(std::min(startX, endX));
  const int64_t right = FloorToPixel(std::max(startX, endX));
  const int64_t top = FloorToPixel(std::min(startY, endY));
  const int64_t bottom = FloorToPixel(std::max(startY, endY));
  // The ants' crosses on the minimap are level and upright: straight to the pixels.
  if (top == bottom) {
    FillRect(left, top - before, right, top - before + width - 1, PixelOf(colour));
    return;
  }
  if (left == right) {
    FillRect(left - before, top, left - before + width - 1, bottom, PixelOf(colour));
    return;
  }
  QPainter& painter = Painter();
  painter.setPen(QPen(QColorOf(colour), static_cast<double>(width)));
  painter.drawLine(QPointF(startX, startY), QPointF(endX, endY));
}

// The pixels between two corners, each floored: a box's, outline included. False
// where a corner is not finite.
ANTS_ALWAYS_INLINE bool QtCanvas::BoxPixels(float x1, float y1, float x2, float y2,
                                            PixelRect& box) const {
  const double startX = PixelX(x1);
  const double startY = PixelY(y1);
  const double endX = PixelX(x2);
  const double endY = PixelY(y2);
  if (!std::isfinite(startX + startY + endX + endY)) return false;
  box = {FloorToPixel(std::min(startX, endX)), FloorToPixel(std::min(startY, endY)),
         FloorToPixel(std::max(startX, endX)), FloorToPixel(std::max(startY, endY))};
  return true;
}

void QtCanvas::Box(float x1, float y1, float x2, float y2, PackedColour outline) {
  if (pixels_ == nullptr) return;
  PixelRect box;
  if (!BoxPixels(x1, y1, x2, y2, box)) return;
  const int64_t left = box.Left;
  const int64_t right = box.Right;
  const int64_t top = box.Top;
  const int64_t bottom = box.Bottom;
  if (right < 0 || bottom < 0 || left >= width_ || top >= height_) return;
  const int64_t width = LinePixels();
  if (shortcuts_ && (right - left < 2 * width || bottom - top < 2 * width)) {
    // No inside: the outline's four sides cover the whole box. The minimap's cells
    // and the terrain view's cells on a large grid are all such boxes.
    if (left == right && top == bottom) {
      // On the image, tested above; in the band, tested here.
      if (top >= firstRow_ && top < endRow_) pixels_[top * stride_ + left] = PixelOf(outline);
    } else {
      FillRect(left, top, right, bottom, PixelOf(outline));
    }
    return;
  }
  if (Fill() == FillStyle::Solid) {
    FillRect(left + width, top + width, right - width, bottom - width, PixelOf(FillColour()));
  }
  // The outline lies inside the box, so neighbouring cells share their edge pixels.
  const uint32_t pixel = PixelOf(outline);
  FillRect(left, top, right, std::min(bottom, top + width - 1), pixel);
  FillRect(left, std::max(top, bottom - width + 1), right, bottom, pixel);
  FillRect(left, top, std::min(right, left + width - 1), bottom, pixel);
  FillRect(std::max(left, right - width + 1), top, right, bottom, pixel);
}

bool QtCanvas::StartCover() {
  covering_ = false;
  if (!band_ || cover_ == nullptr || pixels_ == nullptr || generic_) return false;
  std::fill(cover_ + firstRow_ * width_, cover_ + endRow_ * width_, 0);
  covering_ = true;
  coverItem_ = -1;
  return true;
}

void QtCanvas::CoverAhead(int32_t item, float x1, float y1, float x2, float y2) {
  if (!covering_) return;
  // The pixels Box sets, as it finds them: all of the box when its fill is solid or
  // its outline leaves no inside.
  PixelRect box;
  if (!BoxPixels(x1, y1, x2, y2, box)) return;
  const int64_t width = LinePixels();
  const bool noInside = box.Right - box.Left < 2 * width || box.Bottom - box.Top < 2 * width;
  if (!noInside && Fill() != FillStyle::Solid) return;
  const int64_t firstColumn = std::max<int64_t>(box.Left, 0);
  const int64_t lastColumn = std::min<int64_t>(box.Right, width_ - 1);
  const int64_t firstRow = std::max<int64_t>(box.Top, firstRow_);
  const int64_t lastRow = std::min<int64_t>(box.Bottom, endRow_ - 1);
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    int32_t* line = cover_ + row * width_;
    for (int64_t column = firstColumn; column <= lastColumn; ++column) line[column] = item + 1;
  }
}

float QtCanvas::NumberReachAcross() {
  UpdateFont();
  return static_cast<float>(static_cast<double>(numberReach_) / pixelsPerUnit_);
}

// QPainter's text keeps positions in 1/64 pixel (truncated), and rounds the baseline
// to a row.
ANTS_ALWAYS_INLINE int64_t QtCanvas::LabelStart(double left) {
  return static_cast<int64_t>(left * 64.0);
}
ANTS_ALWAYS_INLINE int64_t QtCanvas::LabelBaseline(double top) const {
  return (static_cast<int64_t>((top + fontAscent_) * 64.0) + 32) >> 6;
}

bool QtCanvas::NumberCovered(const GlyphCache::NumberLabel& label, double left, double top) {
  const GlyphCache::LabelInk& ink = glyphs_.InkOf(label, PenColour(), font_, fontAscent_);
  if (!ink.Any) return true;  // nothing to draw
  // As StampLabel places the glyphs.
  const int64_t start = LabelStart(left) >> 6;
  const int64_t baseline = LabelBaseline(top);
  const int64_t firstColumn = std::max<int64_t>(start + ink.Left, 0);
  const int64_t lastColumn = std::min<int64_t>(start + ink.Right, width_ - 1);
  const int64_t firstRow = std::max<int64_t>(baseline + ink.Top, firstRow_);
  const int64_t lastRow = std::min<int64_t>(baseline + ink.Bottom, endRow_ - 1);
  if (firstColumn > lastColumn || firstRow > lastRow) return true;
  // Boxes of items after this one: stored as item plus one.
  const int32_t later = coverItem_ + 1;
#if defined(ANTS_BLEND_AVX2)
  if (kProcessorHasAvx2 && !baselineBlendForced.load(std::memory_order_relaxed)) {
    return AllAboveAvx2(cover_ + firstRow * width_ + firstColumn, static_cast<std::size_t>(width_),
                        static_cast<std::size_t>(lastRow - firstRow + 1),
                        static_cast<std::size_t>(lastColumn - firstColumn + 1), later);
  }
#endif
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const int32_t* line = cover_ + row * width_;
    int32_t least = INT32_MAX;
    for (int64_t column = firstColumn; column <= lastColumn; ++column) {
      least = std::min(least, line[column]);
    }
    if (least <= later) return false;
  }
  return true;
}

void QtCanvas::SetGridLines(const float* columnLines, int columnCount, const float* rowLines,
                            int rowCount) {
  Canvas::SetGridLines(columnLines, columnCount, rowLines, rowCount);
  gridColumnLines_ = columnLines;
  gridRowLines_ = rowLines;
  gridColumnPixels_.resize(static_cast<std::size_t>(std::max(columnCount, 0)));
  gridRowPixels_.resize(static_cast<std::size_t>(std::max(rowCount, 0)));
  gridConverted_ = false;
}

void QtCanvas::InsideSpans(const std::vector<int64_t>& lines, int64_t low, int64_t end,
                           int64_t step, std::vector<GridSpan>& spans) {
  spans.assign(lines.size(), GridSpan{});
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const int64_t one = lines[k - 1];
    const int64_t other = lines[k];
    if (one == kNoGridPixel || other == kNoGridPixel) continue;
    const int64_t first = std::min(one, other);
    const int64_t last = std::max(one, other);
    if (first >= low && last < end) spans[k] = {first * step, last - first};
  }
}

void QtCanvas::ConvertGridLines() {
  // Box converts each corner with PixelX or PixelY and floors it; a line that is
  // not finite makes every box on it nothing.
  for (std::size_t k = 0; k < gridColumnPixels_.size(); ++k) {
    const double pixel = PixelX(gridColumnLines_[k]);
    gridColumnPixels_[k] = std::isfinite(pixel) ? FloorToPixel(pixel) : kNoGridPixel;
  }
  for (std::size_t k = 0; k < gridRowPixels_.size(); ++k) {
    const double pixel = PixelY(gridRowLines_[k]);
    gridRowPixels_[k] = std::isfinite(pixel) ? FloorToPixel(pixel) : kNoGridPixel;
  }
  InsideSpans(gridColumnPixels_, 0, width_, 1, gridInsideColumns_);
  InsideSpans(gridRowPixels_, firstRow_, endRow_, stride_, gridInsideRows_);
  gridConverted_ = true;
  gridLeft_ = Scale().Left;
  gridTop_ = Scale().Top;
  gridPixelsPerUnit_ = pixelsPerUnit_;
}

bool QtCanvas::GridCell(int column, int row, PackedColour colour) {
  if (column < 1 || row < 1 || static_cast<std::size_t>(column) >= gridColumnPixels_.size() ||
      static_cast<std::size_t>(row) >= gridRowPixels_.size()) {
    return false;
  }
  SetFillColour(colour);
  SetFillStyle(FillStyle::Solid);
  if (pixels_ == nullptr) return true;
  if (!gridConverted_ || gridLeft_ != Scale().Left || gridTop_ != Scale().Top ||
      gridPixelsPerUnit_ != pixelsPerUnit_) {
    ConvertGridLines();
  }
  const int64_t first = gridColumnPixels_[static_cast<std::size_t>(column) - 1];
  const int64_t second = gridColumnPixels_[static_cast<std::size_t>(column)];
  const int64_t upper = gridRowPixels_[static_cast<std::size_t>(row) - 1];
  const int64_t lower = gridRowPixels_[static_cast<std::size_t>(row)];
  if (first == kNoGridPixel || second == kNoGridPixel || upper == kNoGridPixel ||
      lower == kNoGridPixel) {
    return true;
  }
  // The floor of the smaller corner is the smaller floor.
  const int64_t left = std::min(first, second);
  const int64_t right = std::max(first, second);
  const int64_t top = std::min(upper, lower);
  const int64_t bottom = std::max(upper, lower);
  if (right < 0 || bottom < 0 || left >= width_ || top >= height_) return true;
  // Outline and inside are of one colour: with or without an inside, with or
  // without the shortcuts, Box covers the rectangle with it.
  const uint32_t pixel = PixelOf(colour);
  if (left == right && top == bottom) {
    if (top >= firstRow_ && top < endRow_) pixels_[top * stride_ + left] = pixel;
  } else {
    FillRect(left, top, right, bottom, pixel);
  }
  return true;
}

void QtCanvas::GridCells(const GridCellColour* cells, std::size_t count) {
  if (count == 0) return;
  if (pixels_ == nullptr || !GridCell(cells[0].Column, cells[0].Row, cells[0].Colour)) {
    Canvas::GridCells(cells, count);
    return;
  }
  // The first cell has converted the lines for this scale; the others are drawn as
  // GridCell would draw them, a cell inside the picture straight away: most are a
  // lone pixel, and a cell across a pixel's edge two or four.
  const std::size_t columns = gridInsideColumns_.size();
  const std::size_t rows = gridInsideRows_.size();
  const GridSpan* insideColumns = gridInsideColumns_.data();
  const GridSpan* insideRows = gridInsideRows_.data();
  uint32_t* const pixels = pixels_;
  const int64_t stride = stride_;
  PackedColour last = cells[0].Colour;
  for (std::size_t k = 1; k < count; ++k) {
    const GridCellColour& cell = cells[k];
    const auto column = static_cast<std::size_t>(cell.Column);
    const auto row = static_cast<std::size_t>(cell.Row);
    // A column or row below 1 wraps round to a large size_t, outside the tables.
    if (column < columns && row < rows && insideColumns[column].Start >= 0 &&
        insideRows[row].Start >= 0) {
      const GridSpan across = insideColumns[column];
      const GridSpan down = insideRows[row];
      const uint32_t pixel = PixelOf(cell.Colour);
      uint32_t* line = pixels + down.Start + across.Start;
      if ((across.Extra | down.Extra) == 0) {
        *line = pixel;
      } else {
        for (int64_t y = 0; y <= down.Extra; ++y, line += stride) {
          FillPixels(line, across.Extra + 1, pixel);
        }
      }
      last = cell.Colour;
    } else if (GridCell(cell.Column, cell.Row, cell.Colour)) {
      last = cell.Colour;
    }
  }
  SetFillColour(last);
  SetFillStyle(FillStyle::Solid);
}

bool QtCanvas::BeginGridLanes(int lanes) {
  if (pixels_ == nullptr || lanes < 1) return false;
  if (!gridConverted_ || gridLeft_ != Scale().Left || gridTop_ != Scale().Top ||
      gridPixelsPerUnit_ != pixelsPerUnit_) {
    ConvertGridLines();
  }
  const auto pixels = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
  if (gridLanes_.size() < static_cast<std::size_t>(lanes)) {
    gridLanes_.resize(static_cast<std::size_t>(lanes));
  }
  for (std::vector<uint64_t>& lane : gridLanes_) {
    if (lane.size() != pixels) lane.assign(pixels, 0);
  }
  openLanes_ = lanes;
  return true;
}

// The pixels GridCell would set, each stamped with the run in the lane's own plane.
void QtCanvas::LaneGridCells(int lane, int run, const GridCellColour* cells, std::size_t count) {
  assert(lane >= 0 && lane < openLanes_);
  uint64_t* const plane = gridLanes_[static_cast<std::size_t>(lane)].data();
  const uint64_t runStamp = (static_cast<uint64_t>(run) + 1) << 32;
  const GridSpan* const insideColumns = gridInsideColumns_.data();
  const GridSpan* const insideRows = gridInsideRows_.data();
  const int64_t stride = stride_;
  for (std::size_t k = 0; k < count; ++k) {
    const int column = cells[k].Column;
    const int row = cells[k].Row;
    assert(column >= 1 && row >= 1 && static_cast<std::size_t>(column) < gridColumnPixels_.size() &&
           static_cast<std::size_t>(row) < gridRowPixels_.size());
    const uint64_t stamped = runStamp | PixelOf(cells[k].Colour);
    // Most cells of a large grid lie inside the picture, a lone pixel or two or four,
    // whose places the tables hold.
    const GridSpan across = insideColumns[column];
    const GridSpan down = insideRows[row];
    if (across.Start >= 0 && down.Start >= 0) {
      uint64_t* line = plane + down.Start + across.Start;
      if ((across.Extra | down.Extra) == 0) {
        *line = stamped;
        continue;
      }
      for (int64_t y = 0; y <= down.Extra; ++y, line += stride) {
        for (int64_t x = 0; x <= across.Extra; ++x) line[x] = stamped;
      }
      continue;
    }
    LaneCellAtEdge(plane, column, row, stamped);
  }
}

// A cell not wholly inside the picture: GridCell's rectangle, clipped as FillRect
// clips it.
void QtCanvas::LaneCellAtEdge(uint64_t* plane, int column, int row, uint64_t stamped) const {
  const int64_t first = gridColumnPixels_[static_cast<std::size_t>(column) - 1];
  const int64_t second = gridColumnPixels_[static_cast<std::size_t>(column)];
  const int64_t upper = gridRowPixels_[static_cast<std::size_t>(row) - 1];
  const int64_t lower = gridRowPixels_[static_cast<std::size_t>(row)];
  if (first == kNoGridPixel || second == kNoGridPixel || upper == kNoGridPixel ||
      lower == kNoGridPixel) {
    return;
  }
  const int64_t left = std::max<int64_t>(std::min(first, second), 0);
  const int64_t right = std::min<int64_t>(std::max(first, second), width_ - 1);
  const int64_t top = std::max<int64_t>(std::min(upper, lower), firstRow_);
  const int64_t bottom = std::min<int64_t>(std::max(upper, lower), endRow_ - 1);
  if (left > right || top > bottom) return;
  for (int64_t y = top; y <= bottom; ++y) {
    uint64_t* line = plane + y * stride_;
    for (int64_t x = left; x <= right; ++x) line[x] = stamped;
  }
}

// A pixel's last writer is the lane entry of the latest run: a run is one lane's,
// and within it the lane kept the last cell's value.
void QtCanvas::EndGridLanes() {
  const auto lanes = static_cast<std::size_t>(openLanes_);
  openLanes_ = 0;
  if (pixels_ == nullptr) return;
  for (int64_t y = 0; y < height_; ++y) {
    uint32_t* line = pixels_ + y * stride_;
    const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
    for (int64_t x = 0; x < width_; ++x) {
      uint64_t latest = 0;
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        uint64_t& entry = gridLanes_[lane][start + static_cast<std::size_t>(x)];
        latest = std::max(latest, entry);
        entry = 0;
      }
      if (latest != 0) line[x] = static_cast<uint32_t>(latest);
    }
  }
}

void QtCanvas::Circle(float x, float y, float radius, PackedColour outline) {
  if (pixels_ == nullptr) return;
  const double centreX = PixelX(x);
  const double centreY = PixelY(y);
  const double outer = std::fabs(static_cast<double>(radius)) * pixelsPerUnit_;
  if (!std::isfinite(centreX + centreY + outer)) return;
  // Entirely off the image: nothing to do (a huge disc may still cover it).
  if (centreX + outer < 0.0 || centreY + outer < 0.0 || centreX - outer >= width_ ||
      centreY - outer >= height_) {
    return;
  }
  if (generic_) {
    GenericCircle(centreX, centreY, outer, outline);
    return;
  }
  SpanDisc(centreX, centreY, outer, outline);
}

void QtCanvas::SpanDisc(double centreX, double centreY, double outer, PackedColour outline) {
  const uint32_t outlinePixel = PixelOf(outline);
  if (outer < 0.5) {
    // Smaller than a pixel, possibly covering no pixel centre: one pixel.
    Span(FloorToPixel(centreY), FloorToPixel(centreX), FloorToPixel(centreX), outlinePixel);
    return;
  }
  const double lineWidth = static_cast<double>(LinePixels());
  const double inner = outer - lineWidth;
  const bool filled = Fill() == FillStyle::Solid;
  const uint32_t fillPixel = PixelOf(FillColour());

  // Rows whose pixel centres lie within the disc, clipped to the image.
  const int64_t firstRow = std::max<int64_t>(firstRow_, CeilToPixel(centreY - outer - 0.5));
  const int64_t lastRow = std::min<int64_t>(endRow_ - 1, FloorToPixel(centreY + outer - 0.5));
  for (int64_t row = firstRow; row <= lastRow; ++row) {
    const double dy = static_cast<double>(row) + 0.5 - centreY;
    const double outerHalf = std::sqrt(std::max(0.0, outer * outer - dy * dy));
    const int64_t left = CeilToPixel(centreX - outerHalf - 0.5);
    const int64_t right = FloorToPixel(centreX + outerHalf - 0.5);
    if (left > right) continue;
    if (inner <= 0.0 || std::fabs(dy) >= inner) {
      Span(row, left, right, outlinePixel);
      continue;
    }
    const double innerHalf = std::sqrt(inner * inner - dy * dy);
    const int64_t innerLeft = CeilToPixel(centreX - innerHalf - 0.5);
    const int64_t innerRight = FloorToPixel(centreX + innerHalf - 0.5);
    Span(row, left, innerLeft - 1, outlinePixel);
    Span(row, innerRight + 1, right, outlinePixel);
    if (filled) Span(row, innerLeft, innerRight, fillPixel);
  }
}

void QtCanvas::CrossInCircle(float left, float right, float top, float bottom, float x, float y,
                             float radius, PackedColour colour) {
  if (pixels_ == nullptr) return;
  const double centreX = PixelX(x);
  const double centreY = PixelY(y);
  const double startX = PixelX(left);
  const double endX = PixelX(right);
  const double startY = PixelY(top);
  const double endY = PixelY(bottom);
  const double outer = std::fabs(static_cast<double>(radius)) * pixelsPerUnit_;
  if (!shortcuts_ || generic_ ||
      !std::isfinite(centreX + centreY + startX + endX + startY + endY + outer)) {
    Canvas::CrossInCircle(left, right, top, bottom, x, y, radius, colour);
    return;
  }
  // The two lines as Line draws level and upright ones, then the disc as Circle.
  const uint32_t pixel = PixelOf(colour);
  const int64_t width = LinePixels();
  const int64_t before = (width - 1) / 2;
  const int64_t row = FloorToPixel(centreY);
  FillRect(FloorToPixel(std::min(startX, endX)), row - before, FloorToPixel(std::max(startX, endX)),
           row - before + width - 1, pixel);
  const int64_t column = FloorToPixel(centreX);
  const int64_t first = FloorToPixel(std::min(startY, endY));
  const int64_t last = FloorToPixel(std::max(startY, endY));
  if (first == last) {
    FillRect(column, first - before, column, first - before + width - 1, pixel);
  } else {
    FillRect(column - before, first, column - before + width - 1, last, pixel);
  }
  if (centreX + outer < 0.0 || centreY + outer < 0.0 || centreX - outer >= width_ ||
      centreY - outer >= height_) {
    return;
  }
  SpanDisc(centreX, centreY, outer, colour);
}

void QtCanvas::Print(std::string_view text) {
  if (pixels_ == nullptr || text.empty()) return;
  const double left = PixelX(TextX());
  const double top = PixelY(TextY());
  if (!std::isfinite(left + top) || left >= width_ || top >= height_ || left < -kPixelLimit ||
      top < -kPixelLimit) {
    return;
  }
  UpdateFont();
  if (!TextInkCouldReachRows(top)) {
    return;  // no ink could reach this canvas's rows
  }
  if (TextHalo() == kNoHalo) {
    PrintAt(text, left, top);
    return;
  }
  // The ring: the text in the halo's colour one logical pixel off in each of the
  // eight directions, round the place the text itself moves in to.
  const double ring = devicePixelRatio_;
  const PackedColour pen = PenColour();
  SetPenColour(TextHalo());
  for (int dy = 0; dy <= 2; ++dy) {
    for (int dx = 0; dx <= 2; ++dx) {
      if (dx != 1 || dy != 1) PrintAt(text, left + dx * ring, top + dy * ring);
    }
  }
  SetPenColour(pen);
  PrintAt(text, left + ring, top + ring);
}

void QtCanvas::PrintAt(std::string_view text, double left, double top) {
  if (generic_ || text.size() > kMaxCachedLabelLength || left < 0.0 || top < 0.0) {
    GenericPrint(text, left, top);
    return;
  }
  const LabelLayout& layout = glyphs_.LayoutOf(text, font_);
  if (!layout.Usable) {
    GenericPrint(text, left, top);
    return;
  }
  StampLabel(text, layout, left, top);
}

// Print's path for the cell labels' numbers, the same checks in the same order, with
// the text and its layout found by the number.
void QtCanvas::PrintNumber(int64_t value) {
  if (pixels_ == nullptr) return;
  const double left = PixelX(TextX());
  const double top = PixelY(TextY());
  if (generic_ || TextHalo() != kNoHalo || value < 0 || value >= GlyphCache::kNumberLabels ||
      !(left >= 0.0 && left < width_ && top >= 0.0 && top < height_)) {
    Canvas::PrintNumber(value);
    return;
  }
  UpdateFont();
  if (!TextInkCouldReachRows(top)) {
    return;  // no ink could reach this canvas's rows
  }
  const GlyphCache::NumberLabel& label = glyphs_.NumberLabelOf(static_cast<int>(value), font_);
  if (!label.Layout->Usable) {
    GenericPrint(label.View(), left, top);
    return;
  }
  if (covering_ && NumberCovered(label, left, top)) return;
  StampLabel(label.View(), *label.Layout, left, top);
}

void QtCanvas::StampLabel(std::string_view text, const LabelLayout& layout, double left,
                          double top) {
  // A glyph lands on the whole pixel of its position and is drawn for the quarter
  // pixel within it.
  const int64_t start = LabelStart(left);
  const int64_t baseline = LabelBaseline(top);
  const PackedColour colour = PenColour();
  for (int index = 0; index < layout.Count; ++index) {
    if (text[index] == ' ') continue;
    const int64_t position = start + layout.Offsets[index];
    const auto quarter = static_cast<uint8_t>((position & 63) >> 4);
    const GlyphStamp& stamp = glyphs_.StampOf(text[index], quarter, colour, font_, fontAscent_);
    BlendStamp(stamp, (position >> 6) + stamp.Left, baseline + stamp.Top);
  }
}

bool QtCanvas::TextCouldShow() {
  if (pixels_ == nullptr) return false;
  const double top = PixelY(TextY());
  if (std::isnan(top)) return false;
  UpdateFont();
  return TextInkCouldReachRows(top);
}

// For a text whose top lies at row `top` (not a NaN), with the font up to date.
bool QtCanvas::TextInkCouldReachRows(double top) const {
  return top + static_cast<double>(inkBelow_) >= static_cast<double>(firstRow_) &&
         top - static_cast<double>(inkAbove_) < static_cast<double>(endRow_);
}

bool QtCanvas::RowsCouldShow(float top, float bottom) {
  if (pixels_ == nullptr) return false;
  const double first = PixelY(std::min(top, bottom));
  const double last = PixelY(std::max(top, bottom));
  if (std::isnan(first + last)) return true;  // left to the operations
  UpdateFont();
  const auto reach = static_cast<double>(LinePixels());
  return last + static_cast<double>(inkBelow_) + reach >= static_cast<double>(firstRow_) &&
         first - static_cast<double>(inkAbove_) - reach < static_cast<double>(endRow_);
}

void QtCanvas::UpdateFont() {
  if (FontSize() == fontPoints_) return;
  fontPoints_ = FontSize();
  const double pixels = fontPoints_ * logicalDpi_ / 72.0 * devicePixelRatio_;
  font_.setPixelSize(std::clamp(static_cast<int>(std::lround(pixels)), 1, 1000));
  const QFontMetrics metrics(font_);
  fontAscent_ = metrics.ascent();
  // A stamp's ink lies within a margin of the font's pixel size and 2 round the
  // glyph's ascent and descent (GlyphCache), its baseline a row off the text top at
  // most; the halo moves text two logical pixels. QPainter's own text is given
  // another pixel size of room.
  const int64_t room = 2 * int64_t{font_.pixelSize()} + 4;
  inkAbove_ = room;
  inkBelow_ = room + metrics.ascent() + metrics.descent() + 2 * CeilToPixel(devicePixelRatio_);
  numberReach_ = metrics.horizontalAdvance(QStringLiteral(" 4095 ")) + room;
}

void QtCanvas::GenericPrint(std::string_view text, double left, double top) {
  QPainter& painter = Painter();
  painter.setFont(font_);
  painter.setPen(QColorOf(PenColour()));
  text_.resize(static_cast<qsizetype>(text.size()));
  for (std::size_t index = 0; index < text.size(); ++index) {
    text_[static_cast<qsizetype>(index)] = QChar(static_cast<unsigned char>(text[index]));
  }
  // The text position is the top-left of the text.
  painter.drawText(QPointF(left, top + fontAscent_), text_);
}

void QtCanvas::GenericCircle(double centreX, double centreY, double outer, PackedColour outline) {
  QPainter& painter = Painter();
  const double lineWidth = static_cast<double>(LinePixels());
  // The pen is centred on the path, so the path runs half a pen inside the rim.
  const double radius = std::max(0.0, outer - lineWidth / 2.0);
  painter.setPen(QPen(QColorOf(outline), lineWidth));
  if (Fill() == FillStyle::Solid) {
    painter.setBrush(QColorOf(FillColour()));
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawEllipse(QPointF(centreX, centreY), radius, radius);
}

void QtCanvas::BlendStamp(const GlyphStamp& stamp, int64_t originX, int64_t originY) {
  if (!shortcuts_) {
    BlendStampPixelByPixel(stamp, originX, originY);
    return;
  }
  const int64_t firstRow = std::max<int64_t>(0, firstRow_ - originY);
  const int64_t lastRow = std::min<int64_t>(stamp.Height, endRow_ - originY);
  const int64_t firstColumn = std::max<int64_t>(0, -originX);
  const int64_t lastColumn = std::min<int64_t>(stamp.Stride, width_ - originX);
  if (firstColumn >= lastColumn) return;
  const auto count = static_cast<std::size_t>(lastColumn - firstColumn);
#if defined(ANTS_BLEND_AVX2)
  if (kProcessorHasAvx2 && !baselineBlendForced.load(std::memory_order_relaxed)) {
    if (firstRow < lastRow) {
      BlendRowsAvx2(stamp.Pixels.data() + firstRow * stamp.Stride + firstColumn,
                    static_cast<std::size_t>(stamp.Stride),
                    pixels_ + (originY + firstRow) * stride_ + originX + firstColumn,
                    static_cast<std::size_t>(stride_), static_cast<std::size_t>(lastRow - firstRow),
                    count);
    }
    return;
  }
#endif
  for (int64_t row = firstRow; row < lastRow; ++row) {
    const uint32_t* source = stamp.Pixels.data() + row * stamp.Stride + firstColumn;
    BlendRow(source, pixels_ + (originY + row) * stride_ + originX + firstColumn, count);
  }
}

void QtCanvas::BlendStampPixelByPixel(const GlyphStamp& stamp, int64_t originX, int64_t originY) {
  const int64_t firstRow = std::max<int64_t>(0, firstRow_ - originY);
  const int64_t lastRow = std::min<int64_t>(stamp.Height, endRow_ - originY);
  const int64_t firstColumn = std::max<int64_t>(0, -originX);
  const int64_t lastColumn = std::min<int64_t>(stamp.Width, width_ - originX);
  for (int64_t row = firstRow; row < lastRow; ++row) {
    const uint32_t* source = stamp.Pixels.data() + row * stamp.Stride;
    uint32_t* target = pixels_ + (originY + row) * stride_ + originX;
    for (int64_t column = firstColumn; column < lastColumn; ++column) {
      const uint32_t ink = source[column];
      const uint32_t alpha = ink >> 24;
      if (alpha == 0) continue;
      if (alpha == 255) {
        target[column] = ink;
        continue;
      }
      // Source over, premultiplied: the background scaled by 255 - alpha, two
      // channels at a time, with rounding.
      const uint32_t back = target[column];
      const uint32_t keep = 255 - alpha;
      uint32_t redBlue = (back & 0x00FF00FFu) * keep;
      redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
      uint32_t alphaGreen = ((back >> 8) & 0x00FF00FFu) * keep;
      alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
      const uint32_t result = ink + (alphaGreen | redBlue);
      target[column] = result;
    }
  }
}

QPainter& QtCanvas::Painter() {
  if (!painter_.isActive()) {
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    // Draw in device pixels, as the spans do.
    painter_.resetTransform();
    painter_.scale(1.0 / devicePixelRatio_, 1.0 / devicePixelRatio_);
    // In device pixels, under that transform.
    if (band_)
      painter_.setClipRect(
          QRect(0, static_cast<int>(firstRow_), width_, static_cast<int>(endRow_ - firstRow_)));
  }
  return painter_;
}

void QtCanvas::FinishPainting() {
  if (painter_.isActive()) painter_.end();
}

}  // namespace ants
