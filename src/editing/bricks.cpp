/*
 * Lays and removes plaster bricks while keeping the world's object list and the cell's own list in
 * step. Adding builds one brick, appends it to the world's list and copies that entry into the
 * cell. Removing starts from an index in the world's list, finds the cell's entry by name, then
 * drops both. The ObjectCount fields, not the vector sizes, say how many entries are live, and
 * refusals return before either list changes.
 */
#include "editing/bricks.h"

#include <algorithm>

#include "simulation/numbers.h"
#include "simulation/world_queries.h"

namespace ants {

namespace {

WorldObject PlasterBrick(const World& world, int16_t column, int16_t row) {
  WorldObject brick;
  brick.Name = std::string(kPlasterBrick);
  brick.CellX = column;
  brick.CellY = row;
  brick.PartCount = 1;
  brick.Parts.assign(2, ObjectPart{});
  ObjectPart& part = brick.Parts[0];
  part.Kind = 1;
  part.Colour = Rgb(235, 235, 235);
  part.Material = "CaSO4";
  part.Outline.assign(5, PartVertex{});
  // Corners in world units, clockwise from top-left; the fifth slot is the spare.
  const double side = world.CellSize;
  // Cells count from 1, so cell 3 with a side of 10 spans 20 to 30.
  const double left = static_cast<int16_t>(column - 1) * side;
  const double top = static_cast<int16_t>(row - 1) * side;
  const double right = column * side;
  const double bottom = row * side;
  part.Outline[0] = {left, top};
  part.Outline[1] = {left, bottom};
  part.Outline[2] = {right, bottom};
  part.Outline[3] = {right, top};
  return brick;
}

// Drops entry `index` of a list with `count` entries by moving the last entry into
// it; the list keeps a zero-filled slot after its new last entry.
void RemoveListEntry(std::vector<WorldObject>& objects, int16_t& count, int index) {
  // With 4 entries, removing index 1 puts entry 3 there and leaves a count of 3, so order is not
  // kept and indices held by callers may go stale.
  objects[index] = objects[count - 1];
  count = static_cast<int16_t>(count - 1);
  // Shrinking first destroys the old last entry; growing again then makes a fresh, empty spare
  // slot instead of keeping the moved brick's data.
  objects.resize(static_cast<std::size_t>(count));
  objects.resize(static_cast<std::size_t>(count) + 1);
}

}  // namespace

bool AddBrick(World& world) {
  if (world.ObjectCount >= kCounterMax) return false;
  const int16_t column = world.CurCellX;
  const int16_t row = world.CurCellY;
  if (!world.Grid.IsInterior(column, row)) return false;
  TerrainCell& cell = world.Grid(column, row);

  world.ObjectCount = static_cast<int16_t>(world.ObjectCount + 1);
  world.Objects.resize(static_cast<std::size_t>(world.ObjectCount) + 1);
  world.Objects[world.ObjectCount - 1] = PlasterBrick(world, column, row);

  std::vector<WorldObject>& own = world.Grid.CellObjectsToChange(column, row);
  cell.ObjectCount = static_cast<int16_t>(cell.ObjectCount + 1);
  own.resize(static_cast<std::size_t>(cell.ObjectCount) + 1);
  own[cell.ObjectCount - 1] = world.Objects[world.ObjectCount - 1];
  return true;
}

bool RemoveBrickAt(World& world, int index) {
  if (index < 0 || index >= world.ObjectCount || index >= static_cast<int>(world.Objects.size())) {
    return false;
  }
  const PartVertex mouseCell = CellOfPoint(world, world.MouseX, world.MouseY);
  const WorldObject& object = world.Objects[index];
  if (object.CellX != mouseCell.X || object.CellY != mouseCell.Y) return false;

  if (world.Grid.InArray(object.CellX, object.CellY)) {
    TerrainCell& cell = world.Grid(object.CellX, object.CellY);
    std::vector<WorldObject>& own = world.Grid.CellObjectsToChange(object.CellX, object.CellY);
    const int count = std::min<int>(cell.ObjectCount, static_cast<int>(own.size()));
    for (int entry = 0; entry < count; ++entry) {
      if (own[entry].Name == kPlasterBrick) {
        // RemoveListEntry finds the last entry through this count, so it must first be cut to what
        // the vector really holds.
        cell.ObjectCount = static_cast<int16_t>(count);
        RemoveListEntry(own, cell.ObjectCount, entry);
        break;
      }
    }
  }
  // The world's list holds only bricks, so the entry goes whatever its name.
  RemoveListEntry(world.Objects, world.ObjectCount, index);
  return true;
}

bool RemoveBrickUnderMouse(World& world) {
  // Returning at the first success matters, since a removal reorders the list being walked.
  for (int index = 0; index < world.ObjectCount; ++index) {
    if (RemoveBrickAt(world, index)) return true;
  }
  return false;
}

}  // namespace ants
