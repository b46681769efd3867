// The world file's bytes: a fixed header, then the world's data compressed with
// zstd. The data is little-endian with fixed widths; the grid is stored column by
// column of fields (all odour codes, then all food amounts, ...), which keeps long
// runs of equal bytes together for the compressor.

#include <zstd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "simulation/world_invariants.h"
#include "simulation/world_queries.h"
#include "storage/crc32.h"
#include "storage/world_file.h"

namespace ants::storage {

namespace {

// Raw and Column copy numbers with memcpy and never swap bytes. On a big-endian machine the same
// code would write files that no other machine could read, so the build stops there instead.
static_assert(std::endian::native == std::endian::little,
              "the world file's numbers are copied as little-endian bytes");

// "\x89VWORLD\n": the high byte and the line end catch a file mangled as text.
constexpr uint8_t kMagic[8] = {0x89, 'V', 'W', 'O', 'R', 'L', 'D', '\n'};
// The layout is magic 0 to 7, version at 8, flags at 12, data size at 16, compressed size at 24,
// checksum of the compressed bytes at 32 and checksum of the header's first 36 bytes at 36.
// EncodeWorld and DecodeWorld both use these offsets as plain numbers.
constexpr std::size_t kHeaderSize = 40;
// Beyond any world the grid bounds allow (about 150 MB for 2048 x 2048 cells), so a
// damaged size field cannot make the reader allocate without limit.
constexpr uint64_t kMaxDataSize = uint64_t{1} << 30;
// Fast enough for a 2048 x 2048 world well within a second on one core, and the
// larger levels gain little on these columns.
constexpr int kCompressionLevel = 1;

// A refusal while reading; its text is the fault.
struct Fault {
  std::string text;
};

// Leaves the whole decoding at once, from however deep. DecodeWorldData catches the Fault and
// returns its text, so the reading functions must run beneath it. Code after a failed test's
// Refuse may rely on the test having held.
[[noreturn]] void Refuse(std::string text) {
  throw Fault{std::move(text)};
}

std::string CellText(int column, int row) {
  return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// ---- Writing ---------------------------------------------------------------------

class Writer {
 public:
  // Sets aside capacity only. The buffer starts empty and still grows if the estimate was too low.
  explicit Writer(std::size_t reserve) { bytes_.reserve(reserve); }

  // Appends the value's bytes at the end. memcpy is used because the position is seldom aligned
  // for the type, and the assertion keeps out structs, whose padding would end up in the file.
  template <typename Value>
  void Raw(Value value) {
    static_assert(std::is_arithmetic_v<Value>);
    const std::size_t at = bytes_.size();
    bytes_.resize(at + sizeof(Value));
    std::memcpy(bytes_.data() + at, &value, sizeof(Value));
  }

  // The shared field walk hands every field here, with a name the reader uses.
  void Field(const int16_t& value, const char*) { Raw(value); }
  void Field(const double& value, const char*) { Raw(value); }
  void Field(const float& value, const char*) { Raw(value); }
  // Written as an explicit 0 or 1, the two bytes the reader accepts.
  void Field(const bool& value, const char*) { Raw(static_cast<uint8_t>(value ? 1 : 0)); }
  // A 32-bit length and then the bare characters, with no terminator. An empty text takes four
  // bytes.
  void Field(const std::string& text, const char*) {
    Count(text.size());
    const std::size_t at = bytes_.size();
    bytes_.resize(at + text.size());
    std::memcpy(bytes_.data() + at, text.data(), text.size());
  }
  // Three bytes: the length, then the 16 bits that hold the characters.
  void Field(const OdorCodeValue& code, const char*) {
    Raw(static_cast<uint8_t>(code.Length()));
    Raw(code.Bits());
  }
  void Field(const Tool& tool, const char*) { Raw(static_cast<int16_t>(tool)); }
  // The eight value bytes are written even when there is no value, as zeros. The field thus has
  // the same width either way, and the reader refuses an absent value that is not 0.
  void Field(const std::optional<uint64_t>& value, const char*) {
    Raw(static_cast<uint8_t>(value ? 1 : 0));
    Raw(value.value_or(0));
  }
  // Lengths are stored in 32 bits, so a list must have fewer than 2^32 elements.
  void Count(std::size_t count) { Raw(static_cast<uint32_t>(count)); }

  // One field of every cell, in array order; `get` reads it from a cell.
  template <typename Value, typename Get>
  void Column(const TerrainGrid& grid, Get get) {
    // The buffer grows once for the whole column and is then filled through a pointer, which
    // spares a resize for each cell. The order is column by column with the rows inside, ring
    // included, and Reader::Column walks the same way.
    const std::size_t cells = CellTotal(grid);
    std::size_t at = bytes_.size();
    bytes_.resize(at + cells * sizeof(Value));
    uint8_t* out = bytes_.data() + at;
    for (int column = 0; column <= grid.Width() + 1; ++column) {
      for (int row = 0; row <= grid.Height() + 1; ++row) {
        const Value value = get(grid(column, row));
        std::memcpy(out, &value, sizeof(Value));
        out += sizeof(Value);
      }
    }
  }

  // Counts the ring as well: a 30 x 30 grid has 32 x 32 = 1024 cells in its array. The reader uses
  // the same function, so both sides agree on a column's length.
  static std::size_t CellTotal(const TerrainGrid& grid) {
    return static_cast<std::size_t>(grid.Width() + 2) * static_cast<std::size_t>(grid.Height() + 2);
  }

  // Gives out the buffer itself and not a copy, so that EncodeWorldData can move it away at the
  // end.
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// ---- Reading ---------------------------------------------------------------------

class Reader {
 public:
  // Keeps a pointer to the caller's bytes without copying them, so they must outlive the reader.
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The bytes are known to be there before they are copied, and the position moves on only
  // afterwards. memcpy again, as the data has no alignment.
  template <typename Value>
  Value Raw() {
    Need(sizeof(Value));
    Value value;
    std::memcpy(&value, data_ + at_, sizeof(Value));
    at_ += sizeof(Value);
    return value;
  }

  void Field(int16_t& value, const char*) { value = Raw<int16_t>(); }
  // NaN and the infinities are refused here by name, so the checks that run later can compare and
  // divide without meeting them.
  void Field(double& value, const char* name) {
    value = Raw<double>();
    if (!std::isfinite(value)) Refuse(std::string(name) + " is not a finite number");
  }
  void Field(float& value, const char* name) {
    value = Raw<float>();
    if (!std::isfinite(value)) Refuse(std::string(name) + " is not a finite number");
  }
  // Read as a byte first, because copying anything but 0 or 1 straight into a bool would be
  // undefined behaviour.
  void Field(bool& value, const char* name) {
    const uint8_t byte = Raw<uint8_t>();
    if (byte > 1) Refuse(std::string(name) + " holds " + std::to_string(byte) + ", not 0 or 1");
    value = byte == 1;
  }
  // Count with one byte per element has already made sure that all the characters are there, so
  // they are taken without another test.
  void Field(std::string& text, const char* name) {
    const std::size_t length = Count(1, name);
    text.assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
  }
  // The number is tested before the cast. None and Nest are the ends of the accepted range, so a
  // Tool value outside them would be written but not read back.
  void Field(Tool& tool, const char* name) {
    const int16_t number = Raw<int16_t>();
    if (number < static_cast<int16_t>(Tool::None) || number > static_cast<int16_t>(Tool::Nest)) {
      Refuse(std::string(name) + " " + std::to_string(number) + " is no tool");
    }
    tool = static_cast<Tool>(number);
  }
  // The value's eight bytes are consumed in both cases to stay in step with the writer. When the
  // value is absent, `value` is left as it was.
  void Field(std::optional<uint64_t>& value, const char* name) {
    bool present = false;
    Field(present, name);
    const uint64_t number = Raw<uint64_t>();
    if (present) {
      value = number;
    } else if (number != 0) {
      Refuse(std::string(name) + " is absent but holds a value");
    }
  }
  void Field(OdorCodeValue& code, const char* name) {
    const uint8_t length = Raw<uint8_t>();
    const uint16_t bits = Raw<uint16_t>();
    code = Code(length, bits, name);
  }

  // Static, so that ReadGrid can use it for a length and bits that come from two different
  // columns. With a length of 3, bits 101 pass, while 1010 leaves a 1 after the shift and is
  // refused. A full code uses all 16 bits and needs no such test.
  static OdorCodeValue Code(uint8_t length, uint16_t bits, const std::string& name) {
    if (length > OdorCodeValue::kLength) {
      Refuse(name + " has an odour code of " + std::to_string(length) + " characters");
    }
    if (length < OdorCodeValue::kLength && (bits >> length) != 0) {
      Refuse(name + " has odour code characters beyond its length");
    }
    return OdorCodeValue::FromBits(bits, length);
  }

  // A list length, checked against what is left: each element takes at least
  // `smallest` bytes, so a damaged length is refused before anything is allocated.
  std::size_t Count(std::size_t smallest, const std::string& what) {
    // The product is formed in 64 bits, so a count near 2^32 cannot wrap round to something small.
    // A list said to hold 1000 ants needs 84000 bytes, and with fewer left it is refused before
    // the caller resizes anything.
    const uint32_t count = Raw<uint32_t>();
    if (static_cast<uint64_t>(count) * smallest > size_ - at_) {
      Refuse("the length of " + what + " (" + std::to_string(count) +
             ") runs past the end of the data");
    }
    return count;
  }

  // One field of every cell, in array order; `set` stores it into a cell.
  template <typename Value, typename Set>
  void Column(TerrainGrid& grid, const char* what, Set set) {
    // The whole column is checked at once, which lets the loop below read without a test for each
    // cell.
    const std::size_t cells = Writer::CellTotal(grid);
    if (cells * sizeof(Value) > size_ - at_) {
      Refuse("the grid's " + std::string(what) + " run past the end of the data");
    }
    const uint8_t* in = data_ + at_;
    for (int column = 0; column <= grid.Width() + 1; ++column) {
      for (int row = 0; row <= grid.Height() + 1; ++row) {
        Value value;
        std::memcpy(&value, in, sizeof(Value));
        in += sizeof(Value);
        set(grid(column, row), value, column, row);
      }
    }
    // Moved on only after the loop, by the same amount that was checked above it.
    at_ += cells * sizeof(Value);
  }

  std::size_t Left() const { return size_ - at_; }

 private:
  // Compares with what is left rather than adding to the position, since a sum could overflow.
  void Need(std::size_t bytes) const {
    if (bytes > size_ - at_) Refuse("the world's data ends too early");
  }

  const uint8_t* data_;
  std::size_t size_;
  // Never passes size_, because each step forward is checked first. The subtraction size_ - at_
  // therefore cannot wrap below 0.
  std::size_t at_ = 0;
};

// ---- The fields, in file order, shared by the writer and the reader ---------------

template <typename Archive, typename WorldRef>
void SettingsAndScalars(Archive& a, WorldRef& w) {
  // One walk serves both directions: the writer comes with a const world and the reader with one
  // to fill, and `auto&` follows either. The order of the calls is the file's layout, and each
  // member's declared type picks the Field overload and so the width. Moving a line or changing a
  // member's type changes the format.
  auto& s = w.Settings;
  a.Field(s.AntsPerNest, "AntsPerNest");
  a.Field(s.AntSizeMM, "AntSizeMM");
  a.Field(s.AntColour, "AntColour");
  a.Field(s.AntRed, "AntRed");
  a.Field(s.AntGreen, "AntGreen");
  a.Field(s.AntBlue, "AntBlue");
  a.Field(s.LifeSpan, "LifeSpan");
  a.Field(s.FoodRate, "FoodRate");
  a.Field(s.FoodTraceStrength, "FoodTraceStrength");
  a.Field(s.NestTraceStrength, "NestTraceStrength");

  // These counters are stored beside the lengths of the lists they describe. They are not
  // corrected on reading; the soundness check afterwards refuses a file in which the two disagree.
  a.Field(w.FoodCount, "FoodCount");
  a.Field(w.ObjectCount, "ObjectCount");
  a.Field(w.NestCount, "NestCount");
  a.Field(w.Population, "Population");
  // GridX and GridY come before the grid's own block, so ReadGrid can compare its width and height
  // with them.
  a.Field(w.GridX, "GridX");
  a.Field(w.GridY, "GridY");
  a.Field(w.NextGridX, "NextGridX");
  a.Field(w.NextGridY, "NextGridY");
  a.Field(w.RandomSeed, "RandomSeed");
  a.Field(w.CellSize, "CellSize");
  a.Field(w.RefZoomX, "RefZoomX");
  a.Field(w.RefZoomY, "RefZoomY");
  a.Field(w.SeedAmount, "SeedAmount");
  a.Field(w.QueenSize, "QueenSize");
  a.Field(w.WorkerLengthUnits, "WorkerLengthUnits");
  a.Field(w.AntArea, "AntArea");
  a.Field(w.FoodThreshold, "FoodThreshold");
  a.Field(w.MapScaleLeft, "MapScaleLeft");
  a.Field(w.MapScaleTop, "MapScaleTop");
  a.Field(w.MapScaleWidth, "MapScaleWidth");
  a.Field(w.MapScaleHeight, "MapScaleHeight");
  a.Field(w.MapOuterWidth, "MapOuterWidth");
  a.Field(w.MapOuterHeight, "MapOuterHeight");

  a.Field(w.Running, "Running");
  a.Field(w.TimerEnabled, "TimerEnabled");
  a.Field(w.PopulationPauseNoticed, "PopulationPauseNoticed");
  a.Field(w.ZoomX, "ZoomX");
  a.Field(w.ZoomY, "ZoomY");
  a.Field(w.ShowOdor, "ShowOdor");
  a.Field(w.ShowAnts, "ShowAnts");
  a.Field(w.ViewCentreX, "ViewCentreX");
  a.Field(w.ViewCentreY, "ViewCentreY");

  a.Field(w.Tool, "Tool");
  a.Field(w.ToolColour, "ToolColour");
  a.Field(w.CurCellX, "CurCellX");
  a.Field(w.CurCellY, "CurCellY");
  a.Field(w.MouseX, "MouseX");
  a.Field(w.MouseY, "MouseY");
  a.Field(w.MouseButton, "MouseButton");
  a.Field(w.MouseHeld, "MouseHeld");
}

template <typename Archive, typename AntRef>
void AntFields(Archive& a, AntRef& ant) {
  a.Field(ant.TailX, "an ant's TailX");
  a.Field(ant.TailY, "an ant's TailY");
  a.Field(ant.HeadX, "an ant's HeadX");
  a.Field(ant.HeadY, "an ant's HeadY");
  a.Field(ant.CellX, "an ant's CellX");
  a.Field(ant.CellY, "an ant's CellY");
  a.Field(ant.Turn, "an ant's Turn");
  a.Field(ant.Size, "an ant's Size");
  a.Field(ant.Load, "an ant's Load");
  a.Field(ant.LifeFactor, "an ant's LifeFactor");
  a.Field(ant.Vitality, "an ant's Vitality");
  a.Field(ant.Colour, "an ant's Colour");
}
// Ten doubles and two 16-bit cell numbers make 84 bytes. An ant has no part of varying length, so
// this is its exact size.
constexpr std::size_t kAntBytes = 10 * 8 + 2 * 2;

template <typename Archive, typename NestRef>
void NestFields(Archive& a, NestRef& nest) {
  a.Field(nest.Name, "a nest's name");
  a.Field(nest.OdorCode, "a nest");
  a.Field(nest.X, "a nest's X");
  a.Field(nest.Y, "a nest's Y");
  a.Field(nest.CellX, "a nest's CellX");
  a.Field(nest.CellY, "a nest's CellY");
  a.Field(nest.QueenSize, "a nest's QueenSize");
  a.Field(nest.AntCount, "a nest's AntCount");
  a.Field(nest.WorkerLength, "a nest's WorkerLength");
  a.Field(nest.AntArea, "a nest's AntArea");
  a.Field(nest.Bite, "a nest's Bite");
  a.Field(nest.Colour, "a nest's Colour");
  a.Field(nest.FoodStock, "a nest's FoodStock");
  a.Field(nest.LifeSpan, "a nest's LifeSpan");
}
constexpr std::size_t kNestBytes = 4 + 3 + 9 * 8 + 4 * 2 + 4;

template <typename Archive, typename FoodRef>
void FoodFields(Archive& a, FoodRef& food) {
  a.Field(food.CellX, "a food source's CellX");
  a.Field(food.CellY, "a food source's CellY");
  a.Field(food.Seeds, "a food source's Seeds");
  a.Field(food.Amount, "a food source's Amount");
}
// Three 16-bit numbers and one double make 14 bytes, the exact size of a source.
constexpr std::size_t kFoodBytes = 3 * 2 + 8;

template <typename Archive, typename ObjectRef>
void ObjectHead(Archive& a, ObjectRef& object) {
  a.Field(object.Name, "an object's name");
  a.Field(object.CellX, "an object's CellX");
  a.Field(object.CellY, "an object's CellY");
  a.Field(object.PartCount, "an object's PartCount");
}
// The least an object takes is 14 bytes: the length of an empty name, three 16-bit numbers and the
// length of an empty part list.
constexpr std::size_t kObjectBytes = 4 + 3 * 2 + 4;

template <typename Archive, typename PartRef>
void PartHead(Archive& a, PartRef& part) {
  a.Field(part.Kind, "an object part's Kind");
  a.Field(part.Colour, "an object part's Colour");
  a.Field(part.Material, "an object part's material");
}
// The least a part takes is 18 bytes: Kind, Colour, the length of an empty material and the length
// of an empty outline.
constexpr std::size_t kPartBytes = 2 + 8 + 4 + 4;

// ---- Encoding --------------------------------------------------------------------

void WriteObjects(Writer& out, const std::vector<WorldObject>& objects) {
  // The length written is that of the list itself, not an ObjectCount, so the spare slot goes into
  // the file too and comes back on reading.
  out.Count(objects.size());
  for (const WorldObject& object : objects) {
    ObjectHead(out, object);
    out.Count(object.Parts.size());
    for (const ObjectPart& part : object.Parts) {
      PartHead(out, part);
      out.Count(part.Outline.size());
      for (const PartVertex& vertex : part.Outline) {
        out.Field(vertex.X, "");
        out.Field(vertex.Y, "");
      }
    }
  }
}

void WriteGrid(Writer& out, const TerrainGrid& grid) {
  // The marker lets a program save before its first world exists. After a 0 the next bytes are
  // already those of the nest list.
  out.Raw(static_cast<uint8_t>(grid.Empty() ? 0 : 1));
  if (grid.Empty()) return;
  out.Raw(static_cast<int32_t>(grid.Width()));
  out.Raw(static_cast<int32_t>(grid.Height()));
  // A cell's own column and row follow from its place in the array and are not
  // stored.
  out.Column<uint8_t>(
      grid, [](const TerrainCell& c) { return static_cast<uint8_t>(c.OdorCode.Length()); });
  // The code's length and its bits are two separate columns, so the reader has to hold the lengths
  // until the bits arrive.
  out.Column<uint16_t>(grid, [](const TerrainCell& c) { return c.OdorCode.Bits(); });
  out.Column<double>(grid, [](const TerrainCell& c) { return c.Food; });
  out.Column<int16_t>(grid, [](const TerrainCell& c) { return c.AntCount; });
  out.Column<double>(grid, [](const TerrainCell& c) { return c.Odor; });
  out.Column<double>(grid, [](const TerrainCell& c) { return c.OdorColour; });
  out.Column<int16_t>(grid, [](const TerrainCell& c) { return c.ObjectCount; });

  // Few cells keep object lists: those that do, by their index in the array.
  uint32_t withObjects = 0;
  // The number of lists must stand before the lists, so a first walk only counts them and a second
  // writes them.
  grid.VisitObjectLists([&](int, int, const std::vector<WorldObject>&) { ++withObjects; });
  out.Raw(withObjects);
  const auto stride = static_cast<uint32_t>(grid.Height() + 2);
  grid.VisitObjectLists([&](int column, int row, const std::vector<WorldObject>& objects) {
    // The cell's index in the array: with a height of 20 the stride is 22, and cell (3, 4) becomes
    // 3 * 22 + 4 = 70. The reader accepts only rising numbers, so this depends on the visit going
    // in array order.
    out.Raw(static_cast<uint32_t>(column) * stride + static_cast<uint32_t>(row));
    WriteObjects(out, objects);
  });
}

// The header is a plain byte buffer, so its numbers go in and out by memcpy. The assertion at the
// top is what makes the result little-endian.
void PutLittle32(uint8_t* at, uint32_t value) {
  std::memcpy(at, &value, 4);
}
void PutLittle64(uint8_t* at, uint64_t value) {
  std::memcpy(at, &value, 8);
}
uint32_t GetLittle32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}
uint64_t GetLittle64(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, 8);
  return value;
}

// ---- Decoding --------------------------------------------------------------------

void ReadObjects(Reader& in, std::vector<WorldObject>& objects, const TerrainGrid& grid,
                 const std::string& what) {
  // `what` names the list in the messages, such as "cell (3, 4)". Resizing is allowed only because
  // Count has compared the length with the bytes left.
  objects.resize(in.Count(kObjectBytes, what));
  for (WorldObject& object : objects) {
    ObjectHead(in, object);
    // Tests only that the cell can be looked up. Whether a counted object stands in the interior,
    // and in the right cell, is left to the soundness check at the end.
    if (!grid.InArray(object.CellX, object.CellY)) {
      Refuse("an object of " + what + " stands on cell " + CellText(object.CellX, object.CellY) +
             ", outside the grid's array");
    }
    object.Parts.resize(in.Count(kPartBytes, "an object's parts"));
    for (ObjectPart& part : object.Parts) {
      PartHead(in, part);
      // Each corner is two doubles, so 16 bytes.
      part.Outline.resize(in.Count(16, "an object part's outline"));
      for (PartVertex& vertex : part.Outline) {
        in.Field(vertex.X, "an outline's X");
        in.Field(vertex.Y, "an outline's Y");
      }
    }
  }
}

void ReadGrid(Reader& in, World& world) {
  const uint8_t present = in.Raw<uint8_t>();
  if (present > 1) Refuse("the grid marker holds " + std::to_string(present) + ", not 0 or 1");
  // Without a grid the world keeps the empty one it was created with.
  if (present == 0) return;
  const int32_t width = in.Raw<int32_t>();
  const int32_t height = in.Raw<int32_t>();
  // The limits are tested before the sizes are used for any arithmetic or allocation. The product
  // is taken in 64 bits.
  if (width < kGridSideMin || width > kGridSideMax || height < kGridSideMin ||
      height > kGridSideMax ||
      static_cast<long long>(width) * static_cast<long long>(height) > kGridCellsMax) {
    Refuse("the grid of " + std::to_string(width) + " x " + std::to_string(height) +
           " cells is beyond the limits (" + std::to_string(kGridSideMin) + " to " +
           std::to_string(kGridSideMax) + " cells a side, at most " +
           std::to_string(kGridCellsMax) + " cells)");
  }
  if (width != world.GridX || height != world.GridY) {
    Refuse("the grid has " + std::to_string(width) + " x " + std::to_string(height) +
           " cells but the world's size is " + std::to_string(world.GridX) + " x " +
           std::to_string(world.GridY));
  }
  // Seven columns of at least one byte each must follow before the grid is built.
  const std::size_t cells =
      static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2);
  // A cell takes 1 + 2 + 8 + 2 + 8 + 8 + 2 = 31 bytes over the seven columns. A 30 x 30 grid has
  // 1024 cells in its array and so needs 31744 bytes here.
  if (cells * 31 > in.Left()) Refuse("the grid's cells run past the end of the data");

  TerrainGrid grid(width, height);
  // Holds the lengths from the first column until the second brings the bits. `slot` counts cells
  // in the order Column visits them, and it must go back to 0 between the two.
  std::vector<uint8_t> lengths(cells);
  std::size_t slot = 0;
  in.Column<uint8_t>(grid, "odour codes",
                     [&](TerrainCell&, uint8_t length, int, int) { lengths[slot++] = length; });
  slot = 0;
  in.Column<uint16_t>(grid, "odour codes", [&](TerrainCell& cell, uint16_t bits, int c, int r) {
    const uint8_t length = lengths[slot++];
    if (length == cell.OdorCode.Length() && bits == 0) return;  // the usual untouched cell
    cell.OdorCode = Reader::Code(length, bits, "cell " + CellText(c, r));
  });
  const auto finite = [](double value, const char* field, int column, int row) {
    if (!std::isfinite(value)) {
      Refuse("the " + std::string(field) + " of cell " + CellText(column, row) +
             " is not a finite number");
    }
  };
  in.Column<double>(grid, "food", [&](TerrainCell& cell, double value, int c, int r) {
    finite(value, "food", c, r);
    cell.Food = value;
  });
  // The ant counts are taken as they are, and so are the object counts below. Negative or wrong
  // ones are found when the soundness check compares them with the lists.
  in.Column<int16_t>(grid, "ant counts",
                     [](TerrainCell& cell, int16_t value, int, int) { cell.AntCount = value; });
  in.Column<double>(grid, "odours", [&](TerrainCell& cell, double value, int c, int r) {
    finite(value, "odour", c, r);
    cell.Odor = value;
  });
  in.Column<double>(grid, "odour colours", [&](TerrainCell& cell, double value, int c, int r) {
    finite(value, "odour colour", c, r);
    cell.OdorColour = value;
  });
  in.Column<int16_t>(grid, "object counts",
                     [](TerrainCell& cell, int16_t value, int, int) { cell.ObjectCount = value; });

  // An entry has at least its cell number and the length of its list, four bytes each.
  const std::size_t withObjects = in.Count(8, "the cells with objects");
  long long previous = -1;
  for (std::size_t entry = 0; entry < withObjects; ++entry) {
    const uint32_t index = in.Raw<uint32_t>();
    // Strictly rising numbers mean that no cell can appear twice. `previous` starts at -1 so that
    // cell 0 is accepted, and the comparison is signed for that reason.
    if (index >= cells || static_cast<long long>(index) <= previous) {
      Refuse("a cell's object list names cell number " + std::to_string(index) +
             ", outside the array or out of order");
    }
    previous = index;
    // Undoes the writer's index: with a stride of 22, cell number 70 gives column 70 / 22 = 3 and
    // row 70 % 22 = 4.
    const int column = static_cast<int>(index / static_cast<uint32_t>(height + 2));
    const int row = static_cast<int>(index % static_cast<uint32_t>(height + 2));
    std::vector<WorldObject>& objects = grid.CellObjectsToChange(column, row);
    ReadObjects(in, objects, grid, "cell " + CellText(column, row));
    if (objects.empty()) Refuse("cell " + CellText(column, row) + " lists no objects");
  }
  // Which cells the cell pass visits is no part of the file.
  grid.RemarkFromCells();
  // Handed over once every column and list has been read. The nests, foods and objects that follow
  // test their cells against this grid, so it has to be in place before them.
  world.Grid = std::move(grid);
}

void ReadNests(Reader& in, World& world) {
  world.Nests.resize(in.Count(kNestBytes, "the nest list"));
  for (std::size_t n = 0; n < world.Nests.size(); ++n) {
    Nest& nest = world.Nests[n];
    NestFields(in, nest);
    const std::string name = "nest " + std::to_string(n);
    if (!world.Grid.InArray(nest.CellX, nest.CellY)) {
      Refuse(name + " stands on cell " + CellText(nest.CellX, nest.CellY) +
             ", outside the grid's array");
    }
    // The stored length includes the spare slot after the counted ants, so the spare is read and
    // tested like the others.
    nest.Ants.resize(in.Count(kAntBytes, "the ants of " + name));
    for (std::size_t i = 0; i < nest.Ants.size(); ++i) {
      Ant& ant = nest.Ants[i];
      AntFields(in, ant);
      if (!world.Grid.InArray(ant.CellX, ant.CellY)) {
        Refuse("ant " + std::to_string(i) + " of " + name + " is in cell " +
               CellText(ant.CellX, ant.CellY) + ", outside the grid's array");
      }
    }
  }
}

void ReadFoods(Reader& in, World& world) {
  world.Foods.resize(in.Count(kFoodBytes, "the food list"));
  for (std::size_t f = 0; f < world.Foods.size(); ++f) {
    FoodSource& food = world.Foods[f];
    FoodFields(in, food);
    // As with nests and ants, this only makes sure the cell exists in the array, so that the
    // soundness check can look it up.
    if (!world.Grid.InArray(food.CellX, food.CellY)) {
      Refuse("food source " + std::to_string(f) + " lies on cell " +
             CellText(food.CellX, food.CellY) + ", outside the grid's array");
    }
  }
}

// Values the tick or the views divide by, or select by, that no world can hold.
void CheckRanges(const World& world) {
  const auto positive = [](double value, const char* name) {
    if (!(value > 0.0)) Refuse(std::string(name) + " is " + NumberText(value) + ", not above 0");
  };
  positive(world.CellSize, "CellSize");
  positive(world.RefZoomX, "RefZoomX");
  positive(world.RefZoomY, "RefZoomY");
  positive(world.ZoomX, "ZoomX");
  positive(world.ZoomY, "ZoomY");
  if (world.ShowOdor < 0 || world.ShowOdor > 1 || world.ShowAnts < 0 || world.ShowAnts > 1) {
    Refuse("the drawing toggles hold " + std::to_string(world.ShowOdor) + " and " +
           std::to_string(world.ShowAnts) + ", not 0 or 1");
  }
  // The settings within the ranges the Options dialog lets a user choose: the tick
  // lays scents as strong as the strengths, and a nest founded later takes the rest.
  const auto setting = [](int value, int lowest, int highest, const char* name) {
    if (value < lowest || value > highest) {
      Refuse(std::string("the ") + name + " setting " + std::to_string(value) + " is outside " +
             std::to_string(lowest) + " to " + std::to_string(highest));
    }
  };
  const GlobalSettings& settings = world.Settings;
  // Both ends are allowed: a life span of 1 or 100 is accepted, 0 or 101 is refused.
  setting(settings.LifeSpan, 1, 100, "life span");
  setting(settings.FoodRate, 0, 100, "food rate");
  setting(settings.FoodTraceStrength, 1, 500, "food scent");
  setting(settings.NestTraceStrength, 1, 500, "nest scent");
  setting(settings.AntsPerNest, 0, 32767, "starting population");
  setting(settings.AntRed, 0, 255, "red");
  setting(settings.AntGreen, 0, 255, "green");
  setting(settings.AntBlue, 0, 255, "blue");
  if (!(settings.AntSizeMM > 0.0)) {
    Refuse("the worker length setting is " + NumberText(settings.AntSizeMM) + ", not above 0");
  }
  // 0 x 0 means that no size is set for the next world. A single 0, as in 30 x 0, is refused.
  const bool noNextSize = world.NextGridX == 0 && world.NextGridY == 0;
  if (!noNextSize && (world.NextGridX < kGridSideMin || world.NextGridY < kGridSideMin ||
                      static_cast<long>(world.NextGridX) * world.NextGridY > kGridCellsMax)) {
    Refuse("the grid size for the next world, " + std::to_string(world.NextGridX) + " x " +
           std::to_string(world.NextGridY) + ", is beyond the limits");
  }
  // The reference zoom is fixed at start-up, and a world's cell size follows from its
  // width; the ants' lengths and the food a cell holds are measured by them.
  if (world.RefZoomX != 10.0 || world.RefZoomY != 10.0) {
    Refuse("the reference zoom is " + NumberText(world.RefZoomX) + " x " +
           NumberText(world.RefZoomY) + ", not 10 x 10");
  }
  positive(world.MapScaleWidth, "MapScaleWidth");
  positive(world.MapScaleHeight, "MapScaleHeight");
  // The division is done in float and only then widened, and the comparison is exact. For a width
  // of 100 and 30 cells the float quotient differs from the double one in its later digits, so
  // this has to stay the same calculation that sets CellSize.
  if (!world.Grid.Empty() && world.GridX > 0 &&
      world.CellSize !=
          static_cast<double>(world.MapScaleWidth / static_cast<float>(world.GridX))) {
    Refuse("the cell size " + NumberText(world.CellSize) + " does not fit a world " +
           std::to_string(world.GridX) + " cells wide");
  }
  // A nest stands in the middle of its cell, and its queen turns about that point:
  // a nest anywhere else would walk her off her cell.
  for (std::size_t n = 0; n < world.Nests.size(); ++n) {
    const Nest& nest = world.Nests[n];
    // Also exact, using CellCentre itself: cell 3 with a CellSize of 5 has its centre at 2 * 5 +
    // 2.5 = 12.5. It relies on CellSize having been checked above.
    if (nest.X != CellCentre(world, nest.CellX) || nest.Y != CellCentre(world, nest.CellY)) {
      Refuse("nest " + std::to_string(n) + " stands on cell " + CellText(nest.CellX, nest.CellY) +
             " but its centre (" + NumberText(nest.X) + ", " + NumberText(nest.Y) +
             ") is not that cell's");
    }
  }
  // Only a world with a grid has a current cell that can be tested.
  if (!world.Grid.Empty() && !world.Grid.InArray(world.CurCellX, world.CurCellY)) {
    Refuse("the current cell " + CellText(world.CurCellX, world.CurCellY) +
           " is outside the grid's array");
  }
}

// Mirrors EncodeWorldData block by block. The scalars come first because ReadGrid compares its
// size with them, and the grid comes before the lists because they test their cells against it. A
// Fault thrown on the way leaves `document` partly filled, so the caller passes one it can drop.
void DecodeData(const uint8_t* data, std::size_t size, WorldDocument& document) {
  Reader in(data, size);
  World& world = document.world;
  SettingsAndScalars(in, world);
  ReadGrid(in, world);
  ReadNests(in, world);
  ReadFoods(in, world);
  ReadObjects(in, world.Objects, world.Grid, "the world's object list");
  CheckRanges(world);

  const uint8_t hasRandom = in.Raw<uint8_t>();
  if (hasRandom > 1) Refuse("the random block marker is neither 0 nor 1");
  if (hasRandom == 1) {
    RandomState random;
    in.Field(random.Seeded, "the random block's seeded flag");
    random.Seed = in.Raw<uint64_t>();
    random.State = in.Raw<uint64_t>();
    document.random = random;
  }
  // Bytes left over mean that writer and reader did not agree on the layout somewhere, even if
  // each single value looked plausible.
  if (in.Left() != 0) {
    Refuse(std::to_string(in.Left()) + " bytes follow the end of the world's data");
  }
}

}  // namespace

// Gives the uncompressed data without a header, in exactly the order DecodeData reads it. `random`
// is optional; without it the block is a single 0 byte.
std::vector<uint8_t> EncodeWorldData(const World& world, const std::optional<RandomState>& random) {
  const std::size_t cells = world.Grid.Empty() ? 0 : Writer::CellTotal(world.Grid);
  // The columns take 31 bytes a cell, and the rest is room for scalars and lists. A low estimate
  // costs a reallocation, not correctness.
  Writer out(512 + cells * 37);
  SettingsAndScalars(out, world);
  WriteGrid(out, world.Grid);
  out.Count(world.Nests.size());
  for (const Nest& nest : world.Nests) {
    NestFields(out, nest);
    out.Count(nest.Ants.size());
    for (const Ant& ant : nest.Ants) AntFields(out, ant);
  }
  out.Count(world.Foods.size());
  for (const FoodSource& food : world.Foods) FoodFields(out, food);
  WriteObjects(out, world.Objects);
  out.Raw(static_cast<uint8_t>(random ? 1 : 0));
  if (random) {
    out.Field(random->Seeded, "");
    out.Raw(random->Seed);
    out.Raw(random->State);
  }
  // Bytes returns a reference, so without the move the whole buffer would be copied. The writer is
  // not used again.
  return std::move(out.Bytes());
}

// Puts the header in front of the compressed data. An empty result means that the compression
// failed, so callers have to test for it before they write the file.
std::vector<uint8_t> EncodeWorld(const World& world, const std::optional<RandomState>& random) {
  const std::vector<uint8_t> data = EncodeWorldData(world, random);

  // The space for the header is left free at the front and the compressor writes behind it. The
  // vector is cut to the true size once that is known.
  std::vector<uint8_t> file(kHeaderSize + ZSTD_compressBound(data.size()));
  const std::size_t packed = ZSTD_compress(file.data() + kHeaderSize, file.size() - kHeaderSize,
                                           data.data(), data.size(), kCompressionLevel);
  // The bound above is always enough; a failure here is a fault of the library.
  if (ZSTD_isError(packed)) return {};
  file.resize(kHeaderSize + packed);

  uint8_t* header = file.data();
  std::memcpy(header, kMagic, sizeof kMagic);
  PutLittle32(header + 8, kWorldFormatVersion);
  PutLittle32(header + 12, 0);  // flags, none defined
  PutLittle64(header + 16, data.size());
  PutLittle64(header + 24, packed);
  // Covers the compressed bytes, so damage is noticed before anything is unpacked.
  PutLittle32(header + 32, Crc32(file.data() + kHeaderSize, packed));
  // Goes in last, because it covers the 36 bytes before it, the data's checksum among them.
  PutLittle32(header + 36, Crc32(header, 36));
  return file;
}

// Returns an empty text on success, otherwise a reason worded to follow the file's name. Each test
// relies on those before it: the length makes the header readable, the header's checksum makes its
// sizes worth using, and the sizes bound what is summed and unpacked.
std::string DecodeWorld(const uint8_t* data, std::size_t size, WorldDocument& document) {
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return "it is not a world file";
  }
  if (size < kHeaderSize) {
    return "it is truncated: " + std::to_string(size) + " bytes, shorter than the " +
           std::to_string(kHeaderSize) + "-byte header";
  }
  const uint32_t version = GetLittle32(data + 8);
  // Tested before the header's checksum, so a file from a newer format is named as such even if
  // that format arranges the rest of the header differently.
  if (version > kWorldFormatVersion) {
    return "it was written in format " + std::to_string(version) +
           " by a newer version of the program; this one reads formats up to " +
           std::to_string(kWorldFormatVersion);
  }
  if (Crc32(data, 36) != GetLittle32(data + 36)) {
    return "the header's checksum does not match: the file is damaged";
  }
  if (version == 0) return "it names format 0, which does not exist";
  if (GetLittle32(data + 12) != 0) return "it uses format flags this program does not know";
  const uint64_t dataSize = GetLittle64(data + 16);
  const uint64_t packedSize = GetLittle64(data + 24);
  // The size is at least 40 by now, so the subtraction cannot wrap. A file of 1000 bytes that
  // announces 1200 compressed ones has only 960 after the header and is reported as "1000 bytes of
  // 1240".
  if (packedSize > size - kHeaderSize) {
    return "it is truncated: " + std::to_string(size) + " bytes of " +
           std::to_string(kHeaderSize + packedSize);
  }
  if (packedSize < size - kHeaderSize) {
    return std::to_string(size - kHeaderSize - packedSize) + " unexpected bytes follow its end";
  }
  if (Crc32(data + kHeaderSize, packedSize) != GetLittle32(data + 32)) {
    return "the checksum does not match: the file is damaged";
  }
  // Stands before the buffer for the unpacked data is allocated, which this number sizes.
  if (dataSize > kMaxDataSize) {
    return "its data would take " + std::to_string(dataSize) + " bytes, more than any world";
  }
  // zstd reports an unknown size or a broken frame as values near 2^64. Those can never equal a
  // dataSize that has passed the limit above, so they need no test of their own.
  const unsigned long long framed = ZSTD_getFrameContentSize(data + kHeaderSize, packedSize);
  if (framed != dataSize) return "its compressed data does not have the size the header gives";

  std::vector<uint8_t> bytes(dataSize);
  const std::size_t unpacked =
      ZSTD_decompress(bytes.data(), bytes.size(), data + kHeaderSize, packedSize);
  // The library's error is tested together with the length, as a frame that unpacks to fewer bytes
  // would leave zeros at the end of the buffer.
  if (ZSTD_isError(unpacked) || unpacked != dataSize) {
    return "its compressed data cannot be read: the file is damaged";
  }

  return DecodeWorldData(bytes.data(), bytes.size(), document);
}

std::string DecodeWorldData(const uint8_t* data, std::size_t size, WorldDocument& document) {
  // Everything is read into a fresh document. The caller's one is replaced only at the very end,
  // so a refused file leaves the open world as it was.
  WorldDocument opened;
  try {
    DecodeData(data, size, opened);
  } catch (const Fault& fault) {
    return fault.text;
  }
  InvariantOptions options;
  // A world may be saved between two ticks, when a source can differ from its cell or be empty.
  // The stricter rules that hold right after a tick would refuse such a file.
  options.When = CheckPoint::BetweenTicks;
  // One breach is enough for a message, so the result has at most two lines: the first breach and
  // the count of the others.
  options.MaxReports = 1;
  const std::vector<std::string> breaches = WorldInvariantBreaches(opened.world, options);
  if (!breaches.empty()) {
    // The first breach, and the count of the others ("... and 3 more breaches").
    std::string text = "the world it holds is not sound: " + breaches.front();
    // Cutting four characters removes the "... " at the start, so the text ends in "(and 3 more
    // breaches)".
    if (breaches.size() > 1) text += " (" + breaches.back().substr(4) + ")";
    return text;
  }
  // Reached only when the data was read to its last byte and the world passed the soundness check.
  document = std::move(opened);
  return {};
}

}  // namespace ants::storage
