/*
 * Writes the state of a World as text, so that two worlds can be compared as strings and a
 * difference read off by line and field name. WorldSnapshot goes through settings, counters,
 * scale, view, mouse, grid, nests with their ants, food and objects in a fixed order and appends
 * everything to one Writer. Lists are written to their full length, not to their counts, so spare
 * slots and leftovers show too.
 */
#include "world_snapshot.h"

#include <charconv>

namespace ants::testing {

namespace {

// Line starts a line and Field adds to the one last started, so Line has to come first. Each
// returns the writer for chaining: Line("nest 0").Field("X", 1.0) appends a newline and then nest
// 0 X=1.
class Writer {
 public:
  // Integers and flags arrive here converted to double, so a flag prints as 1 or 0. Negative zero
  // prints as -0 and so differs from 0.
  Writer& Field(const char* name, double value) {
    // The shortest text that reads back as the same double: two values print alike
    // only when they hold the same number.
    char digits[40];
    // The shortest form of a double needs at most 24 characters, so the buffer of 40 cannot run
    // out and the error code is not looked at. No terminator is written; written.ptr marks the
    // end.
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_.append(digits, written.ptr);
    return *this;
  }
  // The quotes make an empty text or a trailing blank visible, as in Name="".
  Writer& Field(const char* name, const std::string& value) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"" + value + '"';
    return *this;
  }
  // Puts the length before the characters, as in "16:0011010101010011"; an empty code reads "0:".
  Writer& Field(const char* name, const OdorCodeValue& code) {
    return Field(name, std::to_string(code.Length()) + ":" + code.Text());
  }
  Writer& Line(const std::string& what) {
    // The newline goes in front, so a snapshot begins with one and does not end with one.
    text_ += '\n';
    text_ += what;
    return *this;
  }
  // Moves the text out, so this is the last call on a writer.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Serves both the copies kept in cells and the world's own list; the caller's prefix tells them
// apart. PartCount and the real number of parts are both written, so a count that departs from its
// list is visible.
void WriteObject(Writer& out, const std::string& where, const WorldObject& object) {
  out.Line(where)
      .Field("Name", object.Name)
      .Field("CellX", object.CellX)
      .Field("CellY", object.CellY)
      .Field("PartCount", object.PartCount)
      .Field("Parts", static_cast<double>(object.Parts.size()));
  for (std::size_t p = 0; p < object.Parts.size(); ++p) {
    const ObjectPart& part = object.Parts[p];
    out.Line(where + " part " + std::to_string(p))
        .Field("Kind", part.Kind)
        .Field("Colour", part.Colour)
        .Field("Material", part.Material);
    // An outline has no count of its own in the text; the number of X and Y pairs on the part's
    // line shows it.
    for (const PartVertex& vertex : part.Outline) out.Field("X", vertex.X).Field("Y", vertex.Y);
  }
}

}  // namespace

std::string WorldSnapshot(const World& world) {
  Writer out;
  const GlobalSettings& s = world.Settings;
  out.Line("settings")
      .Field("AntsPerNest", s.AntsPerNest)
      .Field("AntSizeMM", s.AntSizeMM)
      .Field("AntColour", s.AntColour)
      .Field("AntRed", s.AntRed)
      .Field("AntGreen", s.AntGreen)
      .Field("AntBlue", s.AntBlue)
      .Field("LifeSpan", s.LifeSpan)
      .Field("FoodRate", s.FoodRate)
      .Field("FoodTraceStrength", s.FoodTraceStrength)
      .Field("NestTraceStrength", s.NestTraceStrength);
  // The counts stand apart from the lists further down, which are written by size. A change to a
  // count alone therefore alters this line and no other.
  out.Line("counters")
      .Field("FoodCount", world.FoodCount)
      .Field("ObjectCount", world.ObjectCount)
      .Field("NestCount", world.NestCount)
      .Field("Population", world.Population);
  out.Line("scale")
      .Field("GridX", world.GridX)
      .Field("GridY", world.GridY)
      .Field("CellSize", world.CellSize)
      .Field("RefZoomX", world.RefZoomX)
      .Field("RefZoomY", world.RefZoomY)
      .Field("SeedAmount", world.SeedAmount)
      .Field("QueenSize", world.QueenSize)
      .Field("WorkerLengthUnits", world.WorkerLengthUnits)
      .Field("AntArea", world.AntArea)
      .Field("FoodThreshold", world.FoodThreshold)
      .Field("MapScaleLeft", world.MapScaleLeft)
      .Field("MapScaleTop", world.MapScaleTop)
      .Field("MapScaleWidth", world.MapScaleWidth)
      .Field("MapScaleHeight", world.MapScaleHeight)
      .Field("MapOuterWidth", world.MapOuterWidth)
      .Field("MapOuterHeight", world.MapOuterHeight);
  out.Line("view")
      .Field("Running", world.Running)
      .Field("TimerEnabled", world.TimerEnabled)
      .Field("PopulationPauseNoticed", world.PopulationPauseNoticed)
      .Field("ZoomX", world.ZoomX)
      .Field("ZoomY", world.ZoomY)
      .Field("ShowOdor", world.ShowOdor)
      .Field("ShowAnts", world.ShowAnts)
      .Field("ViewCentreX", world.ViewCentreX)
      .Field("ViewCentreY", world.ViewCentreY);
  out.Line("mouse")
      .Field("Tool", static_cast<int>(world.Tool))
      .Field("ToolColour", world.ToolColour)
      .Field("CurCellX", world.CurCellX)
      .Field("CurCellY", world.CurCellY)
      .Field("MouseX", world.MouseX)
      .Field("MouseY", world.MouseY)
      .Field("MouseButton", world.MouseButton)
      .Field("MouseHeld", world.MouseHeld);

  out.Line("grid").Field("Width", world.Grid.Width()).Field("Height", world.Grid.Height());
  // Runs from 0 to Width + 1 to take in the border ring: an 8 x 8 grid gives 10 x 10 = 100 cells.
  // The Empty test keeps a world whose grid has no cells from being read at all.
  for (int column = 0; !world.Grid.Empty() && column <= world.Grid.Width() + 1; ++column) {
    for (int row = 0; row <= world.Grid.Height() + 1; ++row) {
      const TerrainCell& cell = world.Grid(column, row);
      // The world is const, so the grid is read through its const access, and taking a snapshot
      // does not ask for any cell to change.
      const std::vector<WorldObject>& objects = world.Grid.CellObjects(column, row);
      const std::string where = "cell " + std::to_string(column) + "," + std::to_string(row);
      out.Line(where)
          .Field("OdorCode", cell.OdorCode)
          .Field("Food", cell.Food)
          .Field("AntCount", cell.AntCount)
          .Field("Odor", cell.Odor)
          .Field("OdorColour", cell.OdorColour)
          .Field("ObjectCount", cell.ObjectCount)
          .Field("Objects", static_cast<double>(objects.size()));
      // Takes in entries beyond ObjectCount, so a cell without objects that keeps its one spare
      // slot still writes that slot.
      for (std::size_t o = 0; o < objects.size(); ++o) {
        WriteObject(out, where + " object " + std::to_string(o), objects[o]);
      }
    }
  }
  for (std::size_t n = 0; n < world.Nests.size(); ++n) {
    const Nest& nest = world.Nests[n];
    const std::string where = "nest " + std::to_string(n);
    out.Line(where)
        .Field("Name", nest.Name)
        .Field("OdorCode", nest.OdorCode)
        .Field("X", nest.X)
        .Field("Y", nest.Y)
        .Field("CellX", nest.CellX)
        .Field("CellY", nest.CellY)
        .Field("QueenSize", nest.QueenSize)
        .Field("AntCount", nest.AntCount)
        .Field("WorkerLength", nest.WorkerLength)
        .Field("AntArea", nest.AntArea)
        .Field("Bite", nest.Bite)
        .Field("Colour", nest.Colour)
        .Field("FoodStock", nest.FoodStock)
        .Field("LifeSpan", nest.LifeSpan)
        .Field("Ants", static_cast<double>(nest.Ants.size()));
    // Dead ants and the spare slot are written as well: a nest that counts 30 ants and keeps one
    // spare gives 31 ant lines. An ant's number is its slot, so two ants that trade places change
    // the text.
    for (std::size_t a = 0; a < nest.Ants.size(); ++a) {
      const Ant& ant = nest.Ants[a];
      out.Line(where + " ant " + std::to_string(a))
          .Field("TailX", ant.TailX)
          .Field("TailY", ant.TailY)
          .Field("HeadX", ant.HeadX)
          .Field("HeadY", ant.HeadY)
          .Field("CellX", ant.CellX)
          .Field("CellY", ant.CellY)
          .Field("Turn", ant.Turn)
          .Field("Size", ant.Size)
          .Field("Load", ant.Load)
          .Field("LifeFactor", ant.LifeFactor)
          .Field("Vitality", ant.Vitality)
          .Field("Colour", ant.Colour);
    }
  }
  // Source and cell each write their own amount, here and in the grid section, so a disagreement
  // between them is kept and not smoothed over.
  for (std::size_t f = 0; f < world.Foods.size(); ++f) {
    const FoodSource& source = world.Foods[f];
    out.Line("food " + std::to_string(f))
        .Field("CellX", source.CellX)
        .Field("CellY", source.CellY)
        .Field("Seeds", source.Seeds)
        .Field("Amount", source.Amount);
  }
  // The prefix "object 0" differs from the "cell 3,1 object 0" of a cell's copy, so the two
  // records of one brick stay distinct.
  for (std::size_t o = 0; o < world.Objects.size(); ++o) {
    WriteObject(out, "object " + std::to_string(o), world.Objects[o]);
  }
  return out.Take();
}

}  // namespace ants::testing
