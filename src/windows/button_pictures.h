#pragma once
// The pictures of the tool-bar buttons, the tool buttons and the Play/Pause images,
// painted in code so that each one plainly shows its command.

#include <QIcon>

namespace ants {

enum class ButtonPicture {
  Start,       // a fresh terrain: a nest with a sparkle
  Play,        // image 1 of ImageList1
  Pause,       // image 2 of ImageList1
  ZoomIn,      // a magnifier with a plus
  ZoomOut,     // a magnifier with a minus
  Info,        // an "i" in a circle
  Odor,        // scent waves over a trail
  Ants,        // an ant
  NoTool,      // an arrow pointer
  FoodTool,    // a green food heap
  BrickTool,   // a white plaster brick
  RemoveAnts,  // an ant struck out in red
  NestTool,    // a dark nest mound
};

// The picture at the given size in device-independent pixels, sharp at the device
// pixel ratio given.
QIcon PaintButtonPicture(ButtonPicture picture, int sizePixels, double devicePixelRatio);

}  // namespace ants
