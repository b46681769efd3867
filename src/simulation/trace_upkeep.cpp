#include "simulation/trace_upkeep.h"

#include <bit>
#include <cstdint>

#include "simulation/numbers.h"
#include "simulation/vector_state.h"
#include "simulation/world_queries.h"

namespace ants {

double OdorColourOf(double odor, double foodTraceStrength, double nestTraceStrength) {
  double red, green, blue;
  if (odor > 0.0) {
    red = odor * -69.0 / foodTraceStrength + 185.0;
    green = odor * -32.0 / foodTraceStrength + 200.0;
    blue = odor * -29.0 / foodTraceStrength + 145.0;
  } else {
    red = odor * -61.0 / -nestTraceStrength + 200.0;
    green = odor * -43.0 / -nestTraceStrength + 172.0;
    blue = odor * -42.0 / -nestTraceStrength + 145.0;
  }
  return Rgb(RoundToInt32(red), RoundToInt32(green), RoundToInt32(blue));
}

void CellPass(World& world, TickDrawing* drawing) {
  const double foodStrength = world.Settings.FoodTraceStrength;
  const double nestStrength = world.Settings.NestTraceStrength;
  const bool running = world.Running;
  int32_t traceCells = 0;
  // Only the marked cells: on every other cell the pass has nothing to do. Each
  // cell's work reads and writes that cell alone, and the marked cells come in the
  // order of the whole walk, so the drawing sees the same cells in the same order.
  world.Grid.VisitMarked([&](int column, int row, TerrainCell& cell) {
    if (cell.ObjectCount > 0 && CellHasObject(world, kPlasterBrick, column, row)) {
      cell.Odor = 0.0;
      cell.OdorCode = OdorCodeValue::NoColony();
    }
    if (cell.Odor != 0.0 || cell.AntCount != 0) {
      if (cell.Odor > foodStrength) cell.Odor = foodStrength;
      if (cell.Odor < -nestStrength) cell.Odor = -nestStrength;
      // A paused world's colours come out as they were: leaving them unwritten
      // leaves those cells' memory clean.
      const double colour = OdorColourOf(cell.Odor, foodStrength, nestStrength);
      if (std::bit_cast<uint64_t>(colour) != std::bit_cast<uint64_t>(cell.OdorColour)) {
        cell.OdorColour = colour;
      }
      if (drawing != nullptr) {
        drawing->DrawCell(world, column, row);
        ClearUpperVectorState();
      }
      // Fading moves by whole units, so a trace of 0.5 swings to -0.5 and back.
      if (running) {
        if (cell.Odor > 0.0) {
          cell.Odor -= 1.0;
        } else if (cell.Odor < 0.0) {
          cell.Odor += 1.0;
        }
      }
    }
    if (cell.Odor == 0.0) {
      if (!cell.OdorCode.IsNoColony()) cell.OdorCode = OdorCodeValue::NoColony();
    } else {
      ++traceCells;
    }
    return TerrainGrid::NeedsCellPass(cell);
  });
  world.TraceCells = traceCells;
}

}  // namespace ants
