/*
 * Sets a world's zoom, scale, sown amount, settings and view centre to their start values, leaving
 * its lists and grid alone.
 */
#include "simulation/world.h"

namespace ants {

void LoadStartupState(World& world) {
  world.RefZoomX = 10.0;
  world.RefZoomY = 10.0;
  world.ZoomX = 10.0;
  world.ZoomY = world.RefZoomY;
  // CellSize divides by GridX, so a width of 0 becomes 30 first.
  if (world.GridX == 0) world.GridX = 30;
  // The same single-precision quotient as a new world's.
  world.CellSize = static_cast<double>(world.MapScaleWidth / static_cast<float>(world.GridX));
  const double quarter = world.CellSize / 4.0;
  world.SeedAmount = kPi * (quarter * quarter) * world.RefZoomX;
  world.Settings = GlobalSettings{};
  world.ViewCentreX = (world.MapScaleLeft + world.MapScaleWidth) / 2.0f;
  world.ViewCentreY = (world.MapScaleTop + world.MapScaleHeight) / 2.0f;
}

}  // namespace ants
