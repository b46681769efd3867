#pragma once
// A drawing surface with a user scale: the terrain view and the minimap each draw
// through one. Coordinates and lengths are 32-bit floats in the canvas's own units;
// the scale rectangle says which part of that plane is shown.
//
// The drawing state (colours, fill style, line width, text position, font size)
// lives here and persists from call to call and from tick to tick: the drawing
// passes rely on what the previous pass left. Setting state is cheap and inline;
// only the five operations reach the implementation.
//
// Who clips: the implementation. The passes skip shapes whose test points lie off
// the view, but whatever reaches an operation may lie partly or wholly outside the
// scale rectangle, at any distance, and must be drawn clipped without harm.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "simulation/numbers.h"
#include "views/label_texts.h"

namespace ants {

// Packed RGB colour R + 256 G + 65536 B, as handed to the drawing.
using PackedColour = int32_t;

// The packed colour of a colour kept in a record's 64-bit float. The records keep
// whole numbers, which round to themselves: only other values take the rounding
// call.
inline PackedColour ColourOf(double recordColour) {
  if (recordColour >= 0.0 && recordColour <= 16777215.0) {
    const auto whole = static_cast<PackedColour>(recordColour);
    if (static_cast<double>(whole) == recordColour) return whole;
  }
  return RoundToInt32(recordColour);
}

inline constexpr PackedColour PackColour(int red, int green, int blue) {
  return red + 256 * green + 65536 * blue;
}
inline constexpr int RedOf(PackedColour colour) {
  return colour & 0xFF;
}
inline constexpr int GreenOf(PackedColour colour) {
  return (colour >> 8) & 0xFF;
}
inline constexpr int BlueOf(PackedColour colour) {
  return (colour >> 16) & 0xFF;
}

enum class FillStyle { Solid, Transparent };

// No halo round printed text.
inline constexpr PackedColour kNoHalo = -1;

// The visible area in canvas units.
struct ScaleRect {
  float Left = 0.0f;
  float Top = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The visible area. Its origin moves with scrolling; its size follows the
  // view's size in the canvas's fixed unit.
  const ScaleRect& Scale() const { return state_.Scale; }
  void SetScale(const ScaleRect& scale) { state_.Scale = scale; }
  void SetScaleLeft(float left) { state_.Scale.Left = left; }
  void SetScaleTop(float top) { state_.Scale.Top = top; }
  void SetScaleSize(float width, float height) {
    state_.Scale.Width = width;
    state_.Scale.Height = height;
  }

  // Used by Clear.
  PackedColour BackColour() const { return state_.BackColour; }
  void SetBackColour(PackedColour colour) { state_.BackColour = colour; }

  // Used by Print.
  PackedColour PenColour() const { return state_.PenColour; }
  void SetPenColour(PackedColour colour) { state_.PenColour = colour; }

  // Fill the inside of boxes and circles when the fill style is solid.
  PackedColour FillColour() const { return state_.FillColour; }
  void SetFillColour(PackedColour colour) { state_.FillColour = colour; }
  FillStyle Fill() const { return state_.Fill; }
  void SetFillStyle(FillStyle style) { state_.Fill = style; }

  // Outline and line width in device-independent pixels, 1 unless set.
  int LineWidth() const { return state_.LineWidth; }
  void SetLineWidth(int pixels) { state_.LineWidth = pixels; }

  // Where the next Print puts the top-left of its text, canvas units.
  float TextX() const { return state_.TextX; }
  float TextY() const { return state_.TextY; }
  void SetTextPosition(float x, float y) {
    state_.TextX = x;
    state_.TextY = y;
  }

  // A ring of this colour round every printed glyph, one pixel wide, so the text
  // reads over any shape; the text then moves in by that pixel so the ring stays
  // inside the text's box. kNoHalo for plain text.
  PackedColour TextHalo() const { return state_.TextHalo; }
  void SetTextHalo(PackedColour colour) { state_.TextHalo = colour; }
  // Points.
  float FontSize() const { return state_.FontSize; }
  void SetFontSize(float points) { state_.FontSize = points; }

  // When on, the tick's drawing goes to an off-screen image that the view shows
  // once the tick returns to the event loop.
  bool PersistentImage() const { return state_.PersistentImage; }
  void SetPersistentImage(bool on) { state_.PersistentImage = on; }

  // Fills the whole canvas with the background colour. State is kept.
  virtual void Clear() = 0;
  // A line of the current line width in `colour`.
  virtual void Line(float x1, float y1, float x2, float y2, PackedColour colour) = 0;
  // A box between two opposite corners, outlined in `outline` and filled by the
  // fill style and fill colour.
  virtual void Box(float x1, float y1, float x2, float y2, PackedColour outline) = 0;
  // A circle whose radius is measured in horizontal units, outlined in `outline`
  // and filled by the fill style and fill colour.
  virtual void Circle(float x, float y, float radius, PackedColour outline) = 0;
  // Text at the text position in the pen colour and font size. The text position
  // stays where it was.
  virtual void Print(std::string_view text) = 0;
  // Print of NumericPrintText's text of `value`, left unformatted where none of it
  // could show. The cell labels of a large world are hundreds of thousands a tick:
  // a canvas may print them without their text.
  virtual void PrintNumber(int64_t value) {
    if (!TextCouldShow()) return;
    LabelBuffer buffer;
    Print(NumericPrintText(value, buffer));
  }

  // A level line from (left, y) to (right, y) and an upright one from (x, top) to
  // (x, bottom), then a circle of `radius` round (x, y), all in `colour`: the mark
  // of an ant on the minimap, tens of thousands a tick. The same as the three calls;
  // a canvas may draw it in one go.
  virtual void CrossInCircle(float left, float right, float top, float bottom, float x, float y,
                             float radius, PackedColour colour) {
    Line(left, y, right, y, colour);
    Line(x, top, x, bottom, colour);
    Circle(x, y, radius, colour);
  }

  // The cells of a grid whose lines lie at columnLines[k] across and rowLines[k]
  // down, k from 0 to the counts less one; the caller keeps the arrays until it sets
  // others. GridCell(column, row, colour) then draws the cell between lines
  // column - 1 and column, row - 1 and row exactly as SetFillColour(colour),
  // SetFillStyle(Solid) and Box(...) in `colour` would: hundreds of thousands a
  // tick on the minimap, which a canvas may draw from the lines converted once.
  // Returns false, drawing nothing, for a cell outside the lines.
  virtual void SetGridLines(const float* columnLines, int columnCount, const float* rowLines,
                            int rowCount) {
    gridColumns_ = columnLines;
    gridColumnCount_ = columnCount;
    gridRows_ = rowLines;
    gridRowCount_ = rowCount;
  }
  virtual bool GridCell(int column, int row, PackedColour colour) {
    if (column < 1 || row < 1 || column >= gridColumnCount_ || row >= gridRowCount_) return false;
    SetFillColour(colour);
    SetFillStyle(FillStyle::Solid);
    Box(gridColumns_[column - 1], gridRows_[row - 1], gridColumns_[column], gridRows_[row], colour);
    return true;
  }

  // A run of GridCell calls, in order: cell k is (Cells[k].Column, Cells[k].Row) in
  // Cells[k].Colour. Every cell must lie inside the lines (GridCell would return
  // true). The cell pass hands a large world's minimap hundreds of thousands of
  // cells a tick, most of them a lone pixel: a canvas may draw them in one loop.
  struct GridCellColour {
    int32_t Column = 0;
    int32_t Row = 0;
    PackedColour Colour = 0;
  };
  virtual void GridCells(const GridCellColour* cells, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k)
      GridCell(cells[k].Column, cells[k].Row, cells[k].Colour);
  }
  // The count of lines across and down that GridCell takes cells between.
  int GridColumnCount() const { return gridColumnCount_; }
  int GridRowCount() const { return gridRowCount_; }

  // The same cells drawn from several threads at once, where the canvas can
  // (BeginGridLanes returns true; the default cannot). Thread `lane`, 0 to lanes - 1,
  // draws its cells with LaneGridCells in runs numbered in the order the cells would
  // be drawn one by one, each lane taking its runs in increasing order and the
  // cells of a run in order; no other drawing goes on meanwhile. EndGridLanes then
  // leaves the picture as GridCell for every cell, run after run, would have. The
  // cells must lie within the lines, and the state is left alone: the caller sets
  // the fill colour and style the last GridCell would have left.
  virtual bool BeginGridLanes(int /*lanes*/) { return false; }
  // Cells of run `run` in order; a run may come in several calls.
  virtual void LaneGridCells(int /*lane*/, int /*run*/, const GridCellColour* /*cells*/,
                             std::size_t /*count*/) {}
  virtual void EndGridLanes() {}

  // Whether a Print at the text position could set a pixel: false only where none
  // of its text could show, so that the caller may leave the text unformatted.
  virtual bool TextCouldShow() { return true; }
  // Whether a box, or a line of the line width, between heights `top` and `bottom`,
  // or a text whose position lies between them, could set a pixel; false only where
  // none could.
  virtual bool RowsCouldShow(float /*top*/, float /*bottom*/) { return true; }

  // Threads drawing one picture together, each into a band of it. SplitIntoBands
  // asks for up to `wanted` bands and says how many there are (with one, Band(0)
  // is the canvas itself where it cannot be split, else a band of all its rows).
  // Band(index) is a canvas that sets only its own rows of this canvas's picture,
  // each exactly as this canvas would set it, so that the bands drawn with the same
  // calls in the same order give this canvas's picture. Each band is drawn by one
  // thread, which calls FinishDrawing on it when done. The bands live until the next
  // split or a change of the picture's size; their state is their own
  // (CopyStateFrom sets it).
  virtual int SplitIntoBands(int /*wanted*/) { return 1; }
  virtual Canvas& Band(int /*index*/) { return *this; }
  // A band whose drawing falls behind, split while it is drawn: this band keeps
  // its upper rows, and the canvas returned, in this band's state, sets the lower
  // ones, so that the two drawn on from here with the same calls in the same order
  // give the picture this band would have. Null where that cannot be (the default:
  // a whole picture, or a band of one row). The canvas returned lives until the
  // next split into bands, which also gives the band its rows back.
  virtual Canvas* SplitOffLowerRows() { return nullptr; }
  // Ends any drawing left open, on the thread that drew, so that another thread may
  // read the picture.
  virtual void FinishDrawing() {}

  // Texts that later boxes paint over. A caller that knows its boxes before it
  // draws them, as the terrain view's cells are known, may tell the canvas, which
  // may then leave out a PrintNumber whose every pixel a later box sets: it could
  // not show. On a large world's view the cells are smaller than a pixel and most
  // of their labels lie under the cells drawn after them.
  // Between StartCover (true when the canvas takes part; the default does not) and
  // EndCover the calls come in items numbered from 0 up in drawing order:
  // CoverItem(k) says that the calls that follow are item k's, and CoverAhead(k,
  // corners) that item k will call Box with those corners, with the fill style, line
  // width and scale the canvas has at the note. Items may be noted in any number
  // ahead; each noted box must be drawn, in its item, on this canvas or on the
  // lower rows it splits off, which go on with its items.
  virtual bool StartCover() { return false; }
  virtual void CoverAhead(int32_t /*item*/, float /*x1*/, float /*y1*/, float /*x2*/,
                          float /*y2*/) {}
  virtual void CoverItem(int32_t /*item*/) {}
  virtual void EndCover() {}
  // How far right of the text position, in canvas units, the ink of a number of
  // PrintNumber's may reach: boxes further on cannot cover it.
  virtual float NumberReachAcross() { return 0.0f; }

  // What a canvas's drawing state holds.
  struct DrawingState {
    ScaleRect Scale;
    PackedColour BackColour = PackColour(185, 172, 145);
    PackedColour PenColour = 0;
    PackedColour FillColour = 0;
    FillStyle Fill = FillStyle::Transparent;
    int LineWidth = 1;
    float TextX = 0.0f;
    float TextY = 0.0f;
    float FontSize = 8.0f;
    PackedColour TextHalo = kNoHalo;
    bool PersistentImage = false;
  };
  const DrawingState& State() const { return state_; }
  // The drawing state of `other`: scale, colours, fill, line width, text position,
  // halo, font size and the persistent-image flag.
  void CopyStateFrom(const Canvas& other) { state_ = other.state_; }
  // After a picture drawn on other threads ended past its tick: what was set on
  // this canvas meanwhile, where `meanwhile` differs from `before` (the state at the
  // tick's start), stays; it came after the tick (a scroll, a zoom).
  void KeepStateSetMeanwhile(const DrawingState& before, const DrawingState& meanwhile);

 private:
  DrawingState state_;
  const float* gridColumns_ = nullptr;
  int gridColumnCount_ = 0;
  const float* gridRows_ = nullptr;
  int gridRowCount_ = 0;
};

inline void Canvas::KeepStateSetMeanwhile(const DrawingState& before,
                                          const DrawingState& meanwhile) {
  auto keep = [](auto& mine, const auto& was, const auto& set) {
    // Exact comparison: a value the window set differs from the one it replaced.
    if (!(set == was)) mine = set;
  };
  keep(state_.Scale.Left, before.Scale.Left, meanwhile.Scale.Left);
  keep(state_.Scale.Top, before.Scale.Top, meanwhile.Scale.Top);
  keep(state_.Scale.Width, before.Scale.Width, meanwhile.Scale.Width);
  keep(state_.Scale.Height, before.Scale.Height, meanwhile.Scale.Height);
  keep(state_.BackColour, before.BackColour, meanwhile.BackColour);
  keep(state_.PenColour, before.PenColour, meanwhile.PenColour);
  keep(state_.FillColour, before.FillColour, meanwhile.FillColour);
  keep(state_.Fill, before.Fill, meanwhile.Fill);
  keep(state_.LineWidth, before.LineWidth, meanwhile.LineWidth);
  keep(state_.TextX, before.TextX, meanwhile.TextX);
  keep(state_.TextY, before.TextY, meanwhile.TextY);
  keep(state_.FontSize, before.FontSize, meanwhile.FontSize);
  keep(state_.TextHalo, before.TextHalo, meanwhile.TextHalo);
  keep(state_.PersistentImage, before.PersistentImage, meanwhile.PersistentImage);
}

// Does the point lie strictly inside the canvas's scale rectangle? The point is
// first rounded to 32-bit floats; a point on the edge is not visible.
inline bool IsVisible(double x, double y, const Canvas& canvas) {
  const float pointX = static_cast<float>(x);
  const float pointY = static_cast<float>(y);
  const ScaleRect& scale = canvas.Scale();
  return pointX > scale.Left && pointX < scale.Left + scale.Width && pointY > scale.Top &&
         pointY < scale.Top + scale.Height;
}

}  // namespace ants
