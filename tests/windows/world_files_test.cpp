/*
 * Drives a real main window and its file commands against a temporary folder, and checks that a
 * saved world comes back with its view and its random draws. The fixture plays the user: dialog
 * answers come from a member that tests set, and messages are collected in a list, so no test
 * waits for a click. A test triggers a menu item or calls the file object, then compares copies of
 * the world with a helper that returns an empty string when they match. Ticks are run by calling
 * the timer's handler directly, so their number is exact while no event loop turns.
 */
#include "windows/world_files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "editing/bricks.h"
#include "null_picture_box.h"
#include "simulation/nests.h"
#include "simulation/tick.h"
#include "support/world_state_compare.h"
#include "test_dialogs.h"
#include "windows/frm_statistics.h"

namespace ants {
namespace {

class WorldFilesTest : public ::testing::Test {
 protected:
  // Order matters: the file object is built on the window, the random source and the settings, so
  // these exist first. The fixed seed makes a run repeatable.
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    settings = std::make_unique<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    random.UseSeed(5);
    window = std::make_unique<frmAntsSimulator>(pictures, random, testing::TestDialogs::Maker());
    window->SetMessageBox([this](const QString& text) { messages.push_back(text.toStdString()); });
    files = std::make_unique<WorldFiles>(*window, random, *settings);
    // Records which dialog was asked for, runs the test's hook as if the dialog were open, and
    // only then reads the answer, so a hook could still change it.
    files->SetFileChooser([this](WorldFiles::FileDialog dialog, const QString&) {
      dialogs.push_back(dialog);
      if (duringDialog) duringDialog();
      return chosen;
    });
    window->show();
    QApplication::processEvents();
  }
  // Both objects hold callbacks into members declared after them, which would be destroyed before
  // them. Resetting here ends the callbacks' use while those members still exist. The file object
  // goes first because it works on the window.
  void TearDown() override {
    files.reset();
    window.reset();
  }

  // A world of bricks and three nests, run for a while.
  void BuildMaze() {
    window->mnuFileNew_Click();
    World& world = window->CurrentWorld();
    // The mouse is the window's, and New puts it where it was before the tools moved it.
    const int16_t mouseColumn = world.CurCellX;
    const int16_t mouseRow = world.CurCellY;
    for (int column = 5; column < 25; ++column) {
      world.CurCellX = static_cast<int16_t>(column);
      world.CurCellY = 10;
      // ASSERT in a helper leaves only the helper, not the test that called it; the failure is
      // still recorded.
      ASSERT_TRUE(AddBrick(world));
    }
    for (const auto& [column, row] : {std::pair{6, 20}, std::pair{24, 22}}) {
      world.CurCellX = static_cast<int16_t>(column);
      world.CurCellY = static_cast<int16_t>(row);
      ASSERT_EQ(AddNest(world, random), NestFounding::Founded);
    }
    world.CurCellX = mouseColumn;
    world.CurCellY = mouseRow;
    // The button toggles, so this starts the world only because New leaves it paused.
    window->btnStop_Click();  // Play
    RunTicks(40);
  }
  // Calls the handler instead of waiting for the clock. The window's own timer needs an event loop
  // to fire, so a test that processes no events gets exactly this many ticks.
  void RunTicks(int ticks) {
    for (int tick = 0; tick < ticks; ++tick) window->Timer1_Timer();
  }
  QString Path(const char* name) const { return folder.filePath(name); }
  std::string Caption() const { return window->windowTitle().toStdString(); }
  QAction* Item(const char* name) const {
    auto* item = window->findChild<QAction*>(name);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_NE(item, nullptr) << name;
    return item;
  }

  // Declared first so that it is destroyed last: the settings may still write their file into this
  // folder when they go.
  QTemporaryDir folder;
  std::unique_ptr<QSettings> settings;
  testing::NullPictureBoxFactory pictures;
  // The window draws from this very object, so tests can read its state to see how far the
  // simulation has used it.
  RunRandomSource random;
  std::unique_ptr<frmAntsSimulator> window;
  std::unique_ptr<WorldFiles> files;
  std::vector<std::string> messages;
  std::vector<WorldFiles::FileDialog> dialogs;
  // The answer the next file dialog gives. An empty string stands for Cancel.
  QString chosen;
  std::function<void()> duringDialog;
};

TEST_F(WorldFilesTest, SaveAsNewAndOpenRecentGiveBackTheWorldAndItRunsOnAsBefore) {
  BuildMaze();
  EXPECT_EQ(Caption(), "Untitled* - Velloran Simulator");

  // The view as a user leaves it: zoomed in, scrolled to a corner, traces shown.
  window->cmdZoomIn_Click();
  window->cmdZoomIn_Click();
  auto* horizontal = window->findChild<QScrollBar*>("HScroll1");
  auto* vertical = window->findChild<QScrollBar*>("VScroll1");
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  // Both bars are set a little away from their ends, so a view that fell back to an end after
  // reopening would not pass for the saved one.
  horizontal->setValue(horizontal->minimum() + 150);
  vertical->setValue(vertical->maximum() - 90);
  window->btnOdor_Click();
  const ScaleRect view = pictures.Canvases().at(0)->Scale();
  const std::pair scrolled{horizontal->value(), vertical->value()};

  chosen = Path("maze.vworld");
  Item("mnuFileSaveAs")->trigger();
  ASSERT_EQ(dialogs, std::vector{WorldFiles::FileDialog::Save});
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(Caption(), "maze.vworld - Velloran Simulator");
  // A full copy, since the window's world is about to be replaced. The random state is kept beside
  // it because the same world with other draws would run on differently.
  const World saved = window->CurrentWorld();
  const uint64_t savedState = random.State();

  window->mnuFileNew_Click();
  EXPECT_EQ(Caption(), "Untitled - Velloran Simulator");
  // Guards the checks below: if New had left the old world in place, they would pass without
  // anything being opened.
  EXPECT_FALSE(testing::FirstDifference(saved, window->CurrentWorld()).empty());
  RunTicks(5);  // the new world moves on, and the source with it
  ASSERT_NE(random.State(), savedState);

  // Entries count from 1 with the newest first, so this is the file just saved.
  Item("mnuFileRecent_1")->trigger();
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(testing::FirstDifference(saved, window->CurrentWorld()), "");
  EXPECT_EQ(Caption(), "maze.vworld - Velloran Simulator");
  // The view shows what it showed when the world was saved.
  const ScaleRect reopened = pictures.Canvases().at(0)->Scale();
  EXPECT_EQ(reopened.Left, view.Left);
  EXPECT_EQ(reopened.Top, view.Top);
  EXPECT_EQ(reopened.Width, view.Width);
  EXPECT_EQ(reopened.Height, view.Height);
  EXPECT_EQ(std::pair(horizontal->value(), vertical->value()), scrolled);
  EXPECT_EQ(window->findChild<QToolButton*>("btnOdor")->toolTip(), "Hide Odor Traces");
  EXPECT_EQ(window->findChild<QToolButton*>("btnStop")->toolTip(), "Pause");
  EXPECT_TRUE(window->TimerRunning());
  EXPECT_TRUE(random.Seeded());
  EXPECT_EQ(random.State(), savedState);

  // Forty more ticks in the window equal forty ticks of the world that was saved.
  World expected = saved;
  // The seed 0 has no effect, as the saved state replaces it before the first draw.
  SeededRandomSource draws(0);
  draws.SetState(savedState);
  for (int tick = 0; tick < 40; ++tick) Tick(expected, draws, {});
  RunTicks(40);
  // Comparing after further ticks also catches a loss that shows only in how the world develops,
  // such as a wrong random state.
  EXPECT_EQ(testing::FirstDifference(expected, window->CurrentWorld()), "");
  EXPECT_EQ(Caption(), "maze.vworld* - Velloran Simulator");
}

TEST_F(WorldFilesTest, TheCaptionMarksChangesUntilTheyAreSaved) {
  // Before the first New the caption carries no file name, not even Untitled.
  EXPECT_EQ(Caption(), "Velloran Simulator");
  EXPECT_FALSE(Item("mnuFileSave")->isEnabled());  // nothing to save yet
  window->mnuFileNew_Click();
  EXPECT_TRUE(Item("mnuFileSave")->isEnabled());
  EXPECT_EQ(Caption(), "Untitled - Velloran Simulator");
  // A paused world changes too: its food grows and its traces fade.
  RunTicks(1);
  EXPECT_EQ(Caption(), "Untitled* - Velloran Simulator");

  window->btnStop_Click();
  RunTicks(1);
  // Save without a file asks for one; after that it asks no more.
  chosen = Path("run.vworld");
  Item("mnuFileSave")->trigger();
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(Caption(), "run.vworld - Velloran Simulator");
  RunTicks(1);
  EXPECT_EQ(Caption(), "run.vworld* - Velloran Simulator");
  Item("mnuFileSave")->trigger();
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(Caption(), "run.vworld - Velloran Simulator");
  EXPECT_FALSE(files->Modified());
  // Speed belongs to the window's run and not to the file: it is added to the caption, but no
  // asterisk appears.
  window->SetRunSpeed(2);
  EXPECT_EQ(Caption(), "run.vworld - Velloran Simulator - speed x2");

  // The keys work from the statistics window too.
  window->mnuStatistics_Click();
  frmStatistics* statistics = window->StatisticsWindow();
  ASSERT_NE(statistics, nullptr);
  // Shortcuts go by the active window, so the test makes sure that the statistics window has
  // become it before sending keys.
  QApplication::setActiveWindow(statistics);
  ASSERT_EQ(QApplication::activeWindow(), statistics);
  chosen = Path("from-statistics.vworld");
  // The world already has a file, so the second dialog shows that these keys mean Save As and not
  // Save.
  QTest::keyClick(statistics, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(files->FilePath(), Path("from-statistics.vworld"));
}

TEST_F(WorldFilesTest, ADialogHoldsARunningWorldAndItRunsOnAfterwards) {
  BuildMaze();
  chosen = Path("held.vworld");
  struct Case {
    const char* item;
    bool running;
    QString answer;
  };
  // The rows depend on their order. The first saves the running world and the last opens that
  // file; no tick runs in between, so the opened world must equal the one it replaces. The two
  // rows with an empty answer are cancelled dialogs.
  for (const Case& row :
       {Case{"mnuFileSaveAs", true, Path("held.vworld")}, Case{"mnuFileSaveAs", false, QString()},
        Case{"mnuFileOpen", true, QString()}, Case{"mnuFileOpen", true, Path("held.vworld")}}) {
    SCOPED_TRACE(std::string(row.item) + (row.answer.isEmpty() ? " cancelled" : " chosen"));
    // Pressed only when the state differs from the row's, because the button toggles.
    if (window->CurrentWorld().Running != row.running) window->btnStop_Click();
    chosen = row.answer;
    // Starts as true so that the check below also fails if the dialog was never asked for.
    bool timerDuringDialog = true;
    duringDialog = [&] {
      timerDuringDialog = window->TimerRunning();
      // A tick the dialog's event loop would run changes nothing while it is open.
      QApplication::processEvents();
    };
    const World before = window->CurrentWorld();
    Item(row.item)->trigger();
    EXPECT_FALSE(timerDuringDialog);
    // The timer is apart from the world's Running flag: in the second row the world is paused, yet
    // the timer must start again.
    EXPECT_TRUE(window->TimerRunning());
    EXPECT_EQ(window->CurrentWorld().Running, row.running);
    // Saving changes nothing; opening what was just saved gives it back.
    EXPECT_EQ(testing::FirstDifference(before, window->CurrentWorld()), "");
  }
  EXPECT_TRUE(messages.empty());

  // The statistics window's Export CSV holds it too: the table is of the moment the
  // button was pressed.
  if (!window->CurrentWorld().Running) window->btnStop_Click();
  window->mnuStatistics_Click();
  bool timerDuringDialog = true;
  window->StatisticsWindow()->SetCsvChooser([&] {
    timerDuringDialog = window->TimerRunning();
    QApplication::processEvents();
    return Path("held.csv");
  });
  const World before = window->CurrentWorld();
  EXPECT_TRUE(window->StatisticsWindow()->ExportCsv());
  EXPECT_FALSE(timerDuringDialog);
  EXPECT_TRUE(window->TimerRunning());
  EXPECT_TRUE(window->CurrentWorld().Running);
  EXPECT_EQ(testing::FirstDifference(before, window->CurrentWorld()), "");
}

TEST_F(WorldFilesTest, ARefusedFileOrAFailedSaveChangesNothingAndSaysWhy) {
  BuildMaze();
  chosen = Path("kept.vworld");
  ASSERT_TRUE(files->SaveAs());
  // Leaves unsaved changes, so the caption kept for comparison has its asterisk and a refused
  // command must not clear it.
  RunTicks(2);
  const World before = window->CurrentWorld();
  const std::string caption = Caption();

  QFile notAWorld(Path("notes.vworld"));
  ASSERT_TRUE(notAWorld.open(QIODevice::WriteOnly));
  notAWorld.write("shopping list: sugar, bread\n");
  notAWorld.close();
  struct Case {
    const char* name;
    // Stored and not called here, so that each command runs after the world and caption were
    // copied and the messages cleared.
    std::function<bool()> command;
    std::string path;  // named in the message
  };
  const std::vector<Case> cases = {
      {"not a world", [&] { return files->OpenFile(Path("notes.vworld")); }, "notes.vworld"},
      {"no such file", [&] { return files->OpenFile(Path("gone.vworld")); }, "gone.vworld"},
      {"a folder", [&] { return files->OpenFile(folder.path()); }, folder.path().toStdString()},
      {"save into a missing folder", [&] { return files->SaveFile(Path("missing/world.vworld")); },
       "missing/world.vworld"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    messages.clear();
    EXPECT_FALSE(row.command());
    // ASSERT, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(row.path), std::string::npos) << messages[0];
    EXPECT_EQ(testing::FirstDifference(before, window->CurrentWorld()), "");
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(files->FilePath(), Path("kept.vworld"));
    EXPECT_TRUE(window->TimerRunning());
  }
}

TEST_F(WorldFilesTest, OpenRecentKeepsTheEightNewestOnceEachAndDropsOnesThatAreGone) {
  window->mnuFileNew_Click();
  for (int index = 1; index <= 10; ++index) {
    ASSERT_TRUE(files->SaveFile(Path(("world" + std::to_string(index) + ".vworld").c_str())));
  }
  // After ten saves the list holds worlds 10 down to 3, as 1 and 2 fell off the end. Saving 5
  // again moves it to the front and pushes nothing out: 5, 10, 9, 8, 7, 6, 4, 3.
  ASSERT_TRUE(files->SaveFile(Path("world5.vworld")));  // again: to the top, not twice
  QStringList expected = {Path("world5.vworld"), Path("world10.vworld"), Path("world9.vworld"),
                          Path("world8.vworld"), Path("world7.vworld"),  Path("world6.vworld"),
                          Path("world4.vworld"), Path("world3.vworld")};
  EXPECT_EQ(files->RecentFiles(), expected);
  // The menu lists them in that order, and a second program reads the same list.
  EXPECT_TRUE(Item("mnuFileRecent_8")->text().endsWith("world3.vworld"));
  EXPECT_EQ(window->findChild<QAction*>("mnuFileRecent_9"), nullptr);
  EXPECT_EQ(QSettings(folder.filePath("settings.ini"), QSettings::IniFormat)
                .value("RecentWorldFiles")
                .toStringList(),
            expected);

  ASSERT_TRUE(QFile::remove(Path("world9.vworld")));
  // The third entry is world9, whose file was just removed. Choosing it gives one message and
  // takes it off the list, while the others keep their order.
  Item("mnuFileRecent_3")->trigger();
  EXPECT_EQ(messages.size(), 1u);
  expected.removeAll(Path("world9.vworld"));
  EXPECT_EQ(files->RecentFiles(), expected);

  Item("mnuFileRecentClear")->trigger();
  EXPECT_TRUE(files->RecentFiles().isEmpty());
  EXPECT_FALSE(window->findChild<QMenu*>("mnuFileRecent")->isEnabled());
}

TEST_F(WorldFilesTest, AFileDroppedOnTheWindowOpens) {
  BuildMaze();
  ASSERT_TRUE(files->SaveFile(Path("dropped.vworld")));
  const World saved = window->CurrentWorld();
  // Puts another world in the window, so the comparison after the drop can only succeed if the
  // file was opened.
  window->mnuFileNew_Click();

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("dropped.vworld"))});
  const QPoint middle = window->rect().center();
  QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Lets work that the window put off to its event loop finish before the world is compared.
  QApplication::processEvents();
  EXPECT_EQ(testing::FirstDifference(saved, window->CurrentWorld()), "");
  EXPECT_EQ(Caption(), "dropped.vworld - Velloran Simulator");

  // Text that is no file is not taken.
  QMimeData text;
  text.setText("hello");
  QDragEnterEvent refused(middle, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Cleared beforehand so that an accepted event could only be the window's doing.
  refused.setAccepted(false);
  QApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(WorldFilesTest, AFileAskedForInsideATickOpensOnceTheTickIsOver) {
  BuildMaze();
  ASSERT_TRUE(files->SaveFile(Path("later.vworld")));
  const World saved = window->CurrentWorld();

  // A world that reaches the population limit in its next tick: its message box runs
  // an event loop inside the tick, where a dropped file could arrive.
  window->mnuFileNew_Click();
  World& crowded = window->CurrentWorld();
  // The nest's size is the gap between the present population and the limit, so one more nest
  // brings the total exactly to kPopulationPause. The gap has to fit in 16 bits.
  crowded.Settings.AntsPerNest = static_cast<int16_t>(kPopulationPause - crowded.Population);
  const int16_t mouseColumn = crowded.CurCellX;
  const int16_t mouseRow = crowded.CurCellY;
  crowded.CurCellX = 3;
  crowded.CurCellY = 3;
  ASSERT_EQ(AddNest(crowded, random), NestFounding::Founded);
  crowded.CurCellX = mouseColumn;
  crowded.CurCellY = mouseRow;
  window->btnStop_Click();  // Play
  bool openedInTheBox = true;
  // Replaces the fixture's message box. It runs inside the tick, asks for the file there, and
  // notes whether the path has already changed; the request must wait, since the tick is still
  // working on the current world.
  window->SetMessageBox([&](const QString& text) {
    messages.push_back(text.toStdString());
    files->OpenFile(Path("later.vworld"));
    openedInTheBox = files->FilePath() == Path("later.vworld");
  });
  window->Timer1_Timer();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(openedInTheBox);
  // The file holds a running world, so a paused one here also shows that the crowded world is
  // still in place after the tick has returned.
  EXPECT_FALSE(window->CurrentWorld().Running) << "the limit's pause";

  World reopened;
  // Copies the world at the moment it is replaced. The opened world is running and the wait below
  // turns the event loop, so by the end of it the window's world may have ticked on and no longer
  // match.
  QObject::connect(window.get(), &frmAntsSimulator::WorldReplaced,
                   [&] { reopened = window->CurrentWorld(); });
  QTest::qWait(300);
  EXPECT_EQ(files->FilePath(), Path("later.vworld"));
  EXPECT_EQ(testing::FirstDifference(saved, reopened), "");
}

}  // namespace
}  // namespace ants
