/*
 * Turns each drawing call into one CanvasCall appended to Calls, so the vector holds the drawing
 * in call order. Every operation starts from WithState, which copies the canvas's current colours,
 * fill, text position and font size, then adds its own arguments. Of and Texts filter that list
 * afterwards.
 */
#include "support/recording_canvas.h"

namespace ants::testing {

// The values are copied, so later state changes do not reach a recorded call; fields an operation
// does not set keep their CanvasCall defaults.
CanvasCall RecordingCanvas::WithState(CanvasOperation operation) const {
  CanvasCall call;
  call.Operation = operation;
  call.FillColour = FillColour();
  call.Fill = Fill();
  call.PenColour = PenColour();
  call.LineWidth = LineWidth();
  call.TextX = TextX();
  call.TextY = TextY();
  call.FontSize = FontSize();
  call.TextHalo = TextHalo();
  return call;
}

// Erases nothing from Calls: a clear is one more entry, and earlier ones stay.
void RecordingCanvas::Clear() {
  Calls.push_back(WithState(CanvasOperation::Clear));
}

void RecordingCanvas::Line(float x1, float y1, float x2, float y2, PackedColour colour) {
  CanvasCall call = WithState(CanvasOperation::Line);
  call.X1 = x1;
  call.Y1 = y1;
  call.X2 = x2;
  call.Y2 = y2;
  call.Colour = colour;
  Calls.push_back(call);
}

void RecordingCanvas::Box(float x1, float y1, float x2, float y2, PackedColour outline) {
  CanvasCall call = WithState(CanvasOperation::Box);
  call.X1 = x1;
  call.Y1 = y1;
  call.X2 = x2;
  call.Y2 = y2;
  call.Colour = outline;
  Calls.push_back(call);
}

void RecordingCanvas::Circle(float x, float y, float radius, PackedColour outline) {
  CanvasCall call = WithState(CanvasOperation::Circle);
  call.X1 = x;
  call.Y1 = y;
  call.X2 = radius;
  call.Colour = outline;
  Calls.push_back(call);
}

void RecordingCanvas::Print(std::string_view text) {
  CanvasCall call = WithState(CanvasOperation::Print);
  // The view may not outlive the call, so the record owns its text.
  call.Text = std::string(text);
  Calls.push_back(call);
}

std::vector<CanvasCall> RecordingCanvas::Of(CanvasOperation operation) const {
  std::vector<CanvasCall> found;
  for (const CanvasCall& call : Calls) {
    if (call.Operation == operation) found.push_back(call);
  }
  return found;
}

std::vector<std::string> RecordingCanvas::Texts() const {
  std::vector<std::string> texts;
  for (const CanvasCall& call : Calls) {
    if (call.Operation == CanvasOperation::Print) texts.push_back(call.Text);
  }
  return texts;
}

}  // namespace ants::testing
