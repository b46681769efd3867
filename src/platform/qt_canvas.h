#pragma once
// The canvas of a picture box, drawn into a QImage at the widget's device-pixel size.
// The widget shows Image() in its paintEvent (at the image's device pixel ratio).
//
// Canvas units map to pixels through a fixed scale unit in twips, converted at the
// screen's logical DPI: the terrain view's unit is 0.99 twip, the minimap's 1 twip.
// A unit therefore covers unitTwips * dpi / 1440 logical pixels (0.066 at 96 DPI for
// the terrain view) times the device pixel ratio.
//
// Boxes, discs and axis-aligned lines are written straight into the image as pixel
// spans, clipped to it, with no allocation: per tick there are tens of thousands of
// them, and QPainter's generic shapes cost too much per call. A disc smaller than a
// pixel is drawn as that pixel in its outline colour. Slanted lines go through a
// QPainter that stays open until the drawing is finished (FinishDrawing). Labels are
// laid out by QPainter's text layout once per text and size, and their glyphs blended
// from stamps that QPainter drew once per glyph, colour and quarter-pixel position
// (the positions its text rendering tells apart); GlyphCache keeps both.
//
// SetGenericPainting(true) draws discs and text through QPainter on every call
// instead: the reference the fast paths are compared with.
//
// Several threads may draw one picture at once in horizontal bands of rows
// (SplitIntoBands): each band is a QtCanvas of its own over the same pixels, with its
// own glyph store and its own QPainter on an image object of its own, and every
// write, span, stamp row and QPainter clip stops at its rows. A pixel therefore sees
// the same operations in the same order as on one canvas. Bands are made only at
// device pixel ratios 1, 2 and 4, where QPainter's transform stays exact and its
// clip falls on whole device pixels; at any other ratio the picture is drawn whole.
//
// Within the span drawing, the commonest shapes take shortcuts that set the same
// pixels: a minimap ant's mark (two lines and a disc) is drawn in one call, a box
// too narrow for an inside as one span rectangle, and a glyph stamp is blended
// without a test per pixel, all its rows in one call. SetShortcuts(false) takes the
// long way, for the tests that compare the two.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/glyph_cache.h"
#include "views/canvas.h"

namespace ants {

inline constexpr double kTerrainUnitTwips = 0.99;
inline constexpr double kMinimapUnitTwips = 1.0;
inline constexpr double kTwipsPerInch = 1440.0;

// Pixel coordinates far off the image are held here before conversion to integers,
// so that any float the passes hand over converts without overflow.
inline constexpr double kPixelLimit = 1.0e12;

// Floor and ceiling of a pixel coordinate as integers, held within 1e12 pixels of
// the origin; NaN, no pixel at all, gives 0. Without the library calls the baseline
// x86-64 instruction set needs for std::floor and std::ceil: tens of thousands of
// shapes a tick take several each. Within the limit the conversion truncates exactly.
inline int64_t FloorToPixel(double value) {
  if (std::isnan(value)) return 0;  // no pixel; the conversion of NaN is undefined
  const double clamped = std::clamp(value, -kPixelLimit, kPixelLimit);
  const auto truncated = static_cast<int64_t>(clamped);
  return static_cast<double>(truncated) > clamped ? truncated - 1 : truncated;
}
inline int64_t CeilToPixel(double value) {
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, -kPixelLimit, kPixelLimit);
  const auto truncated = static_cast<int64_t>(clamped);
  return static_cast<double>(truncated) < clamped ? truncated + 1 : truncated;
}

class QtCanvas final : public Canvas {
 public:
  explicit QtCanvas(double unitTwips);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  // Sizes the image for a widget of `logicalSize` logical pixels. The contents are
  // lost (the next tick redraws everything); the drawing state is kept.
  void Resize(QSize logicalSize, double devicePixelRatio, double logicalDpi);
  // Makes the scale size the image's size in canvas units (the terrain view's
  // scale follows its widget). The minimap keeps its design scale instead.
  void FitScaleToImage();

  // Device pixels per canvas unit.
  double PixelsPerUnit() const { return pixelsPerUnit_; }
  // The drawn image, with any pending text finished. Valid until the next Resize.
  const QImage& Image();

  void Clear() override;
  void Line(float x1, float y1, float x2, float y2, PackedColour colour) override;
  void Box(float x1, float y1, float x2, float y2, PackedColour outline) override;
  void Circle(float x, float y, float radius, PackedColour outline) override;
  void Print(std::string_view text) override;
  void PrintNumber(int64_t value) override;
  void CrossInCircle(float left, float right, float top, float bottom, float x, float y,
                     float radius, PackedColour colour) override;
  bool TextCouldShow() override;
  void SetGridLines(const float* columnLines, int columnCount, const float* rowLines,
                    int rowCount) override;
  bool GridCell(int column, int row, PackedColour colour) override;
  void GridCells(const GridCellColour* cells, std::size_t count) override;
  bool BeginGridLanes(int lanes) override;
  void LaneGridCells(int lane, int run, const GridCellColour* cells, std::size_t count) override;
  void EndGridLanes() override;
  bool RowsCouldShow(float top, float bottom) override;

  int SplitIntoBands(int wanted) override;
  Canvas& Band(int index) override;
  Canvas* SplitOffLowerRows() override;
  void FinishDrawing() override { FinishPainting(); }
  bool StartCover() override;
  void CoverAhead(int32_t item, float x1, float y1, float x2, float y2) override;
  void CoverItem(int32_t item) override { coverItem_ = item; }
  void EndCover() override { covering_ = false; }
  float NumberReachAcross() override;

  // Discs and text through QPainter's generic shapes and text layout (the
  // reference), or the fast paths (the default).
  void SetGenericPainting(bool generic) { generic_ = generic; }
  bool GenericPainting() const { return generic_; }
  // The shortcuts of the span drawing (the default), or the general code for every
  // shape.
  void SetShortcuts(bool on) { shortcuts_ = on; }
  // Blends glyph stamps, and asks whether later boxes cover a label, as a processor
  // without AVX2 does, for every canvas, so that tests on any processor can compare
  // the two; set only while no canvas draws.
  static void ForceBaselineBlend(bool force);

 private:
  void GenericCircle(double centreX, double centreY, double outer, PackedColour outline);
  // A disc of `outer` device pixels round a device pixel position, as spans.
  void SpanDisc(double centreX, double centreY, double outer, PackedColour outline);
  // The text with its top-left at a device pixel position, in the pen colour.
  void PrintAt(std::string_view text, double left, double top);
  void StampLabel(std::string_view text, const LabelLayout& layout, double left, double top);
  bool TextInkCouldReachRows(double top) const;
  // Whether boxes of later items set every pixel this canvas's rows have of a
  // number's label with its top-left at a device pixel position.
  bool NumberCovered(const GlyphCache::NumberLabel& label, double left, double top);
  // Where a label with its top-left at a device pixel position starts, in 1/64
  // pixel, and the row of its baseline.
  static int64_t LabelStart(double left);
  int64_t LabelBaseline(double top) const;
  void GenericPrint(std::string_view text, double left, double top);
  void BlendStamp(const GlyphStamp& stamp, int64_t originX, int64_t originY);
  void BlendStampPixelByPixel(const GlyphStamp& stamp, int64_t originX, int64_t originY);
  void UpdateFont();
  // The grid's lines as Box would floor them to pixels.
  void LaneCellAtEdge(uint64_t* plane, int column, int row, uint64_t stamped) const;
  void ConvertGridLines();
  // Makes this canvas band [firstRow, endRow) of `whole`'s picture.
  void AttachAsBand(const QtCanvas& whole, int64_t firstRow, int64_t endRow);

  // Pixels [Left, Right] x [Top, Bottom].
  struct PixelRect {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0;
    int64_t Bottom = 0;
  };
  bool BoxPixels(float x1, float y1, float x2, float y2, PixelRect& box) const;
  // The line width in device pixels, at least 1.
  int64_t LinePixels() const;
  double PixelX(float x) const;
  double PixelY(float y) const;
  // Writes pixels [left, right] of row `row`, clipped; no-op off the image.
  void Span(int64_t row, int64_t left, int64_t right, uint32_t pixel);
  // Fills the pixel rectangle [left, right] x [top, bottom], clipped.
  void FillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel);
  QPainter& Painter();
  void FinishPainting();

  double unitTwips_;
  double logicalDpi_ = 96.0;
  double devicePixelRatio_ = 1.0;
  double pixelsPerUnit_;
  QImage image_;
  uint32_t* pixels_ = nullptr;  // image_'s first row; rows are stride_ pixels apart
  int64_t stride_ = 0;
  int width_ = 0;  // device pixels
  int height_ = 0;
  // The rows this canvas writes, [firstRow_, endRow_): all of them, or its band's.
  int64_t firstRow_ = 0;
  int64_t endRow_ = 0;
  bool band_ = false;
  std::vector<std::unique_ptr<QtCanvas>> bands_;
  // A band's lower rows, once it gave them away (SplitOffLowerRows).
  std::unique_ptr<QtCanvas> lowerRows_;
  // The grid's lines floored to device pixels, kNoGridPixel where not finite, for
  // the scale origin and pixel size they were converted at.
  static constexpr int64_t kNoGridPixel = INT64_MIN;
  const float* gridColumnLines_ = nullptr;
  const float* gridRowLines_ = nullptr;
  std::vector<int64_t> gridColumnPixels_;
  std::vector<int64_t> gridRowPixels_;
  // Per cell column, the first pixel column of a cell wholly inside the image and
  // the columns after it; per cell row, the offset in pixels_ of the first row of a
  // cell wholly inside this canvas's rows and the rows after it. Start -1 for the
  // others, which GridCell draws.
  struct GridSpan {
    int64_t Start = -1;
    int64_t Extra = 0;
  };
  std::vector<GridSpan> gridInsideColumns_;
  std::vector<GridSpan> gridInsideRows_;
  // The span of each pair of neighbouring lines wholly inside [low, end), its start
  // times `step`.
  static void InsideSpans(const std::vector<int64_t>& lines, int64_t low, int64_t end, int64_t step,
                          std::vector<GridSpan>& spans);
  bool gridConverted_ = false;
  float gridLeft_ = 0.0f;
  float gridTop_ = 0.0f;
  double gridPixelsPerUnit_ = 0.0;
  // Per lane of grid cells drawn on threads, per pixel of the picture (rows of
  // stride_, as the image's): the run that last wrote the pixel, plus one, above the pixel's value;
  // 0 where the lane wrote none. All zero between lanes' drawings.
  std::vector<std::vector<uint64_t>> gridLanes_;
  int openLanes_ = 0;
  // Per pixel of the picture, rows of width_ pixels: the last item plus one whose
  // box was noted over it (CoverAhead) in this tick's drawing; 0 for none. Made by
  // the whole picture for its bands, each of which clears and writes only its rows.
  std::vector<int32_t> coverItems_;
  int32_t* cover_ = nullptr;  // the whole picture's coverItems_
  bool covering_ = false;     // between StartCover and EndCover
  int32_t coverItem_ = -1;    // the item being drawn
  QSize logicalSize_;
  QPainter painter_;  // open from the first text or slanted line to Image()
  QFont font_;
  float fontPoints_ = -1.0f;  // the size font_ was last set to
  int fontAscent_ = 0;        // device pixels
  // Rows above the text position and below it that no ink of a label reaches.
  int64_t inkAbove_ = 0;
  int64_t inkBelow_ = 0;
  // Device pixels right of the text position past which no number's ink reaches.
  int64_t numberReach_ = 0;
  QString text_;  // reused so that printing does not allocate anew
  bool generic_ = false;
  bool shortcuts_ = true;
  GlyphCache glyphs_;
};

}  // namespace ants
