// The desktop program's exports: File > Export Picture... for the terrain view and
// the whole world, and the statistics window's Export CSV..., which must give the
// table the headless runner gives for the same run.

#include "platform/picture_export.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "null_picture_box.h"
#include "platform/velloran_run_cli.h"
#include "test_dialogs.h"
#include "windows/frm_statistics.h"

namespace ants {
namespace {

// The binary mode keeps line endings as they were written, so two files compare byte for byte. A
// file that cannot be opened reads as an empty string.
std::string Bytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard output is dropped, while error text is kept so that a failing run can show its reason
// in the assertion on its exit code.
class SilentConsole final : public experiments::Console {
 public:
  void Out(std::string_view) override {}
  void Err(std::string_view text) override { err.append(text); }
  bool ErrIsTerminal() const override { return false; }
  std::string err;
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // The seed is set before the window is made and must equal the runner's --seed in the table
    // test, or the two runs part.
    random.UseSeed(5);
    window = std::make_unique<frmAntsSimulator>(pictures, random, testing::TestDialogs::Maker());
    // Messages land in a list instead of a box, so a test runs on without a click and can count
    // them.
    window->SetMessageBox([this](const QString& text) { messages.push_back(text.toStdString()); });
    pictureExport = std::make_unique<PictureExport>(*window);
    window->show();
    // Handles the events that showing the window has queued, so the widgets are laid out before a
    // test reads their sizes.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The export was built on the window, so it goes first.
    pictureExport.reset();
    window.reset();
  }
  void RunTicks(int ticks) {
    // Calls the timer's handler directly, so the number of ticks is exact and does not hang on the
    // clock.
    for (int tick = 0; tick < ticks; ++tick) window->Timer1_Timer();
  }
  QString Path(const char* name) const { return folder.filePath(name); }

  QTemporaryDir folder;
  testing::NullPictureBoxFactory pictures;
  RunRandomSource random;
  std::unique_ptr<frmAntsSimulator> window;
  std::unique_ptr<PictureExport> pictureExport;
  std::vector<std::string> messages;
};

TEST_F(ExportTest, PictureOfTheViewOrOfTheWholeWorldWhileTheWorldStandsStill) {
  window->mnuFileNew_Click();
  window->btnStop_Click();  // Play
  RunTicks(20);
  const World& world = window->CurrentWorld();
  ASSERT_TRUE(world.Running);

  // The command sits in the File menu before Exit, and the world does not run on
  // while its dialogs are open.
  const QList<QAction*> items = window->FileMenu()->actions();
  const auto at = [&](QAction* item) { return items.indexOf(item); };
  EXPECT_LT(at(pictureExport->Command()), at(window->FileExitItem()));
  // Starts as true, so the check below passes only if the chooser was really called and saw the
  // timer stopped.
  bool timerDuringDialog = true;
  pictureExport->SetChooser([&]() -> std::optional<PictureExport::Request> {
    timerDuringDialog = window->TimerRunning();
    return PictureExport::Request{PictureExport::Extent::WholeWorld, Path("world.png")};
  });
  ASSERT_TRUE(pictureExport->Export());
  EXPECT_FALSE(timerDuringDialog);
  EXPECT_TRUE(window->TimerRunning());
  EXPECT_TRUE(world.Running);
  QImage whole;
  ASSERT_TRUE(whole.load(Path("world.png")));
  EXPECT_EQ(whole.size(),
            QSize(PictureExport::kWholeWorldPixels, PictureExport::kWholeWorldPixels));

  pictureExport->SetChooser([&]() -> std::optional<PictureExport::Request> {
    return PictureExport::Request{PictureExport::Extent::TerrainView, Path("view.png")};
  });
  ASSERT_TRUE(pictureExport->Export());
  QImage view;
  ASSERT_TRUE(view.load(Path("view.png")));
  const QWidget* terrain = window->findChild<QWidget*>("picTerreno_0");
  ASSERT_NE(terrain, nullptr);
  // The widget's size is in logical pixels and the picture's in device pixels: at a ratio of 2, a
  // view of 400 x 300 gives a picture of 800 x 600.
  EXPECT_EQ(view.size(), terrain->size() * terrain->devicePixelRatioF());

  // A file that cannot be written is told, and nothing is left.
  pictureExport->SetChooser([&]() -> std::optional<PictureExport::Request> {
    // The fresh temporary folder has no "none" folder in it, so the write must fail.
    return PictureExport::Request{PictureExport::Extent::WholeWorld, Path("none/world.png")};
  });
  EXPECT_FALSE(pictureExport->Export());
  // Exactly one message also shows that the two exports that succeeded said nothing.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("none/world.png"), std::string::npos) << messages[0];

  // An empty request is a cancelled dialog: the export returns false but adds no message, so the
  // count stays at 1.
  pictureExport->SetChooser([] { return std::optional<PictureExport::Request>(); });
  EXPECT_FALSE(pictureExport->Export());
  EXPECT_EQ(messages.size(), 1u);
}

// Only a final .png counts, in either case. Another extension is kept and .png added after it, and
// the dot in a folder's name such as v1.2 is not taken for one.
TEST(PngFileName, APictureIsNamedAsThePngItIs) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"/home/ant/world", "/home/ant/world.png"},
      {"/home/ant/world.png", "/home/ant/world.png"},
      {"/home/ant/World.PNG", "/home/ant/World.PNG"},
      {"/home/ant/map.jpg", "/home/ant/map.jpg.png"},
      {"/home/ant/v1.2/world", "/home/ant/v1.2/world.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(PngFileName(c.chosen).toStdString(), c.written);
}

// The window's run and a headless run of the same grid and seed sample the same
// world: their tables must agree to the byte.
TEST_F(ExportTest, StatisticsWindowExportsTheRunnersTable) {
  window->mnuFileNew_Click();
  window->btnStop_Click();  // Play
  RunTicks(60);
  frmStatistics statistics(window->Statistics());
  statistics.SetCsvChooser([this] { return Path("window.csv"); });
  ASSERT_TRUE(statistics.ExportCsv());

  SilentConsole console;
  // These arguments repeat the window's run: seed 5 from SetUp and the 60 ticks above. Change one
  // side and the other must follow.
  const QStringList arguments = {"velloran-run", "--grid", "30x30",   "--seed",          "5",
                                 "--ticks",      "60",     "--stats", Path("runner.csv")};
  ASSERT_EQ(experiments::VelloranRun(arguments, console), 0) << console.err;
  const std::string table = Bytes(Path("window.csv"));
  // Checking the header first proves the table is not empty, so the comparison below cannot pass
  // on two unreadable files. The single nest gives one ants and one food_stock column.
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "tick,population,ants_1,food_on_terrain,food_carried,food_stock_1,food_sources,"
            "trace_cells");
  EXPECT_EQ(table, Bytes(Path("runner.csv")));

  statistics.SetCsvChooser([] { return QString(); });
  EXPECT_FALSE(statistics.ExportCsv());
  // Unlike ExportCsv, this returns text, which is not empty when the file cannot be written.
  EXPECT_NE(statistics.ExportCsvTo(Path("none/s.csv").toStdString()), "");
}

}  // namespace
}  // namespace ants
