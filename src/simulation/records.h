#pragma once
// The world's plain records. Fields keep their widths: counters and cell numbers are
// 16-bit, positions and amounts 64-bit floats, colours packed RGB in 64-bit floats.
// Units: world coordinates are minimap scale units; sizes are size units
// (millimetres x 56.7); food amounts are areas in square size units.

#include <cstdint>
#include <string>
#include <vector>

#include "simulation/odor_code.h"

namespace ants {

// A point: world units in an outline, or a column and row as floats from CellOfPoint.
struct PartVertex {
  double X = 0.0;
  double Y = 0.0;
};

// One drawable part of a world object; a brick has one part of Kind 1.
struct ObjectPart {
  int16_t Kind = 0;
  double Colour = 0.0;
  std::vector<PartVertex> Outline;  // the corners, world units
  std::string Material;             // "CaSO4" for plaster
};

// A named object on one cell; "PLASTER_BRICK" is a wall for ants and food.
struct WorldObject {
  std::string Name;
  int16_t CellX = 0;
  int16_t CellY = 0;
  int16_t PartCount = 0;
  std::vector<ObjectPart> Parts;
};

// One square of the terrain, 32 bytes: two to a cache line, so the largest grid
// (2048 x 2048) takes 134 MB, and a cell and its neighbours in the column share
// lines for the ant step and the cell pass. A cell's column and row are its place in
// the grid (1..GridX, 1..GridY inside, 0 in the border ring), and its own copies of
// its objects, few and rarely read, sit beside the cells (TerrainGrid::CellObjects).
// A cell of all-zero bytes is an empty interior cell: the no-colony code is zeros.
struct TerrainCell {
  double Odor = 0.0;        // > 0 food trace, < 0 nest trace, 0 none
  double Food = 0.0;        // food lying here, equal to the amount of its source
  double OdorColour = 0.0;  // colour of the trace, set by the cell pass
  int16_t AntCount = 0;     // living ants whose current cell this is
  int16_t ObjectCount = 0;  // entries of the cell's own object list
  OdorCodeValue OdorCode;   // colony of the trace here; empty in the ring
};
static_assert(sizeof(TerrainCell) == 32, "two cells to a cache line");

// One ant: a segment from tail to head, |head - tail| = Size / RefZoomX.
struct Ant {
  double TailX = 0.0;
  double TailY = 0.0;
  double HeadX = 0.0;
  double HeadY = 0.0;
  int16_t CellX = 0;  // the head's cell for workers, the tail's for the queen
  int16_t CellY = 0;
  double Turn = 0.0;        // radians, drawn anew every step
  double Size = 0.0;        // size units
  double Load = 0.0;        // food carried
  double LifeFactor = 0.0;  // nest LifeSpan / 100
  double Vitality = 0.0;    // alive while > 0
  double Colour = 0.0;      // red (255) while attacked, else the nest's colour
};

// One colony. Ants[0] is the queen; Ants has AntCount + 1 slots, the last a spare.
struct Nest {
  std::string Name;  // "NEST_" and the index at founding
  OdorCodeValue OdorCode;
  double X = 0.0;  // world position of the centre of the nest cell
  double Y = 0.0;
  int16_t CellX = 0;
  int16_t CellY = 0;
  double QueenSize = 0.0;  // also the radius (size units) of the home circle
  int16_t AntCount = 0;
  double WorkerLength = 0.0;
  double AntArea = 0.0;
  double Bite = 0.0;  // pi (WorkerLength / 4)^2: pickup portion, birth cost
  std::vector<Ant> Ants;
  double Colour = 0.0;
  double FoodStock = 0.0;
  int16_t LifeSpan = 0;
};

// One heap of food on one cell.
struct FoodSource {
  int16_t CellX = 0;
  int16_t CellY = 0;
  int16_t Seeds = 0;  // how many more heaps it may sow
  double Amount = 0.0;
};

}  // namespace ants
