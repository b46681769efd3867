/*
 * Redraws a whole world through the passes of a TickDrawing; with an empty grid it returns before
 * the views are cleared, so they keep what they showed.
 */
#include "views/world_redraw.h"

namespace ants {

void RedrawWorld(TickDrawing& drawing, const World& world) {
  if (world.Grid.Empty()) return;
  drawing.ClearViews(world);
  // Cells are numbered from 1, nests and ants from 0.
  for (int column = 1; column <= world.Grid.Width(); ++column) {
    for (int row = 1; row <= world.Grid.Height(); ++row) {
      const TerrainCell& cell = world.Grid(column, row);
      if (cell.Odor != 0.0 || cell.AntCount != 0) drawing.DrawCell(world, column, row);
    }
  }
  drawing.DrawBricks(world);
  drawing.DrawNests(world);
  drawing.DrawFood(world);
  for (int k = 0; k < world.NestCount; ++k) {
    for (int i = 0; i < world.Nests[k].AntCount; ++i) drawing.DrawAnt(world, k, i);
  }
  drawing.DrawFrames(world);
  drawing.DrawStatus(world);
}

}  // namespace ants
