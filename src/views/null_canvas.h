#pragma once
// A canvas that keeps its state and draws nothing: for headless runs and the
// benchmark, where the passes' own cost is what is measured.

#include "views/canvas.h"

namespace ants {

class NullCanvas final : public Canvas {
 public:
  void Clear() override {}
  void Line(float, float, float, float, PackedColour) override {}
  void Box(float, float, float, float, PackedColour) override {}
  void Circle(float, float, float, PackedColour) override {}
  void Print(std::string_view) override {}
};

}  // namespace ants
