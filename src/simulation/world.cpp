#include "simulation/world.h"

namespace ants {

void LoadStartupState(World& world) {
  world.RefZoomX = 10.0;
  world.RefZoomY = 10.0;
  world.ZoomX = 10.0;
  world.ZoomY = world.RefZoomY;
  if (world.GridX == 0) world.GridX = 30;
  world.CellSize = static_cast<double>(world.MapScaleWidth) / world.GridX;
  const double quarter = world.CellSize / 4.0;
  world.SeedAmount = quarter * quarter * kPi * world.RefZoomX;
  world.Settings = GlobalSettings{};
  world.ViewCentreX = (world.MapScaleLeft + world.MapScaleWidth) / 2.0f;
  world.ViewCentreY = (world.MapScaleTop + world.MapScaleHeight) / 2.0f;
}

}  // namespace ants
