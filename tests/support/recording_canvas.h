#pragma once
// A canvas that records every operation with the drawing state it met, so tests
// can check what was drawn where, in which colours and fill.

#include <string>
#include <vector>

#include "views/canvas.h"

namespace ants::testing {

enum class CanvasOperation { Clear, Line, Box, Circle, Print };

struct CanvasCall {
  CanvasOperation Operation = CanvasOperation::Clear;
  // Line and Box: the two points; Circle: centre in X1, Y1 and the radius in X2.
  float X1 = 0.0f;
  float Y1 = 0.0f;
  float X2 = 0.0f;
  float Y2 = 0.0f;
  PackedColour Colour = 0;  // outline or line colour
  std::string Text;         // Print
  // The state when the call was made.
  PackedColour FillColour = 0;
  FillStyle Fill = FillStyle::Solid;
  PackedColour PenColour = 0;
  int LineWidth = 1;
  float TextX = 0.0f;
  float TextY = 0.0f;
  float FontSize = 0.0f;
  PackedColour TextHalo = kNoHalo;
};

class RecordingCanvas final : public Canvas {
 public:
  std::vector<CanvasCall> Calls;

  void Clear() override;
  void Line(float x1, float y1, float x2, float y2, PackedColour colour) override;
  void Box(float x1, float y1, float x2, float y2, PackedColour outline) override;
  void Circle(float x, float y, float radius, PackedColour outline) override;
  void Print(std::string_view text) override;

  // The recorded calls of one operation, in order.
  std::vector<CanvasCall> Of(CanvasOperation operation) const;
  // The printed texts, in order.
  std::vector<std::string> Texts() const;

 private:
  CanvasCall WithState(CanvasOperation operation) const;
};

}  // namespace ants::testing
