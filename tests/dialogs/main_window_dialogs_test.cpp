#include "windows/main_window_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "main_window_harness.h"
#include "modal_closer.h"
#include "null_picture_box.h"
#include "simulation/random_source.h"
#include "support/world_state_compare.h"

namespace ants {
namespace {

using testing::ModalCloser;

// The main window with its dialogs, as the program starts it.
class MainWindowWithDialogs : public ::testing::Test, public testing::MainWindowHarness {
 protected:
  MainWindowWithDialogs() : MainWindowHarness(11, MainWindowDialogs::Maker()) {}

  void Menu(const char* name) { Action(name)->trigger(); }

  static void TypeOver(QWidget* dialog, const char* box, const char* keys) {
    auto* edit = dialog->findChild<QLineEdit*>(box);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }

  MainWindowDialogs& dialogs{static_cast<MainWindowDialogs&>(window->Dialogs())};
};

TEST_F(MainWindowWithDialogs, StartUpLoadsTheDefaultsThroughTheDialogAndDestroysIt) {
  EXPECT_FALSE(dialogs.Options().IsLoaded());
  EXPECT_EQ(TheWorld().Settings, GlobalSettings{});
}

TEST_F(MainWindowWithDialogs, PopulationAndWorkerLengthFromOptionsShapeTheNextWorld) {
  ModalCloser closer([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Options");
    TypeOver(dialog, "txtNumAnts", "5");
    TypeOver(dialog, "txtAntSize", "2");
    TypeOver(dialog, "txtGridDimX", "40");
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnAcept"), Qt::LeftButton);
  });
  Menu("mnuOptions");
  ASSERT_TRUE(closer.Ran());
  EXPECT_FALSE(dialogs.Options().IsLoaded());

  Menu("mnuFileNew");
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(TheWorld().NestCount, 1);
  EXPECT_EQ(TheWorld().Nests[0].AntCount, 5);
  EXPECT_EQ(TheWorld().Population, 5);
  EXPECT_DOUBLE_EQ(TheWorld().Nests[0].WorkerLength, 2 * kSizeUnitsPerMillimetre);
  EXPECT_EQ(TheWorld().GridX, 40);
  EXPECT_EQ(TheWorld().GridY, 40);

  // New left the dialog it read loaded and hidden; Exit closes it with the window.
  EXPECT_TRUE(dialogs.Options().IsLoaded());
  Menu("mnuFileExit");
  EXPECT_FALSE(dialogs.Options().IsLoaded());
}

// The program's own source: the clock until the Options dialog gets a seed.
class SeededDesktop : public ::testing::Test {
 protected:
  SeededDesktop() {
    window.SetMessageBox([this](const QString& text) { messages.push_back(text.toStdString()); });
    window.SetRandomSeeding([this](std::optional<uint64_t> seed) { random.UseSeed(seed); });
    window.show();
    QApplication::processEvents();
  }

  void Menu(const char* name) { window.findChild<QAction*>(name)->trigger(); }

  void OptionsWithSeed(const char* seed) {
    ModalCloser closer([seed](QWidget* dialog) {
      auto* box = dialog->findChild<QLineEdit*>("txtRandomSeed");
      box->selectAll();
      box->del();
      QTest::keyClicks(box, seed);
      QTest::mouseClick(dialog->findChild<QPushButton*>("btnAcept"), Qt::LeftButton);
    });
    Menu("mnuOptions");
    ASSERT_TRUE(closer.Ran());
  }

  // A new world, played for some ticks; its whole state at the start and at the end.
  std::vector<World> NewRun() {
    Menu("mnuFileNew");
    std::vector<World> states{window.CurrentWorld()};
    window.btnStop_Click();
    for (int tick = 0; tick < 30; ++tick) window.Timer1_Timer();
    states.push_back(window.CurrentWorld());
    return states;
  }
  // Where two runs first differ, at the start or at the end; empty when they agree.
  static std::string RunDifference(const std::vector<World>& a, const std::vector<World>& b) {
    for (std::size_t state = 0; state < a.size(); ++state) {
      const std::string difference = testing::FirstDifference(a[state], b[state]);
      if (!difference.empty()) return difference;
    }
    return "";
  }

  testing::NullPictureBoxFactory pictures;
  RunRandomSource random;
  frmAntsSimulator window{pictures, random, MainWindowDialogs::Maker()};
  MainWindowDialogs& dialogs{static_cast<MainWindowDialogs&>(window.Dialogs())};
  std::vector<std::string> messages;
};

TEST_F(SeededDesktop, ASeedMakesEveryNewWorldAndItsTicksRepeat) {
  EXPECT_FALSE(random.Seeded());
  OptionsWithSeed("2026");
  // OK starts the sequence at once.
  EXPECT_EQ(random.Seed(), 2026u);
  EXPECT_EQ(random.State(), 2026u);
  const std::vector<World> first = NewRun();
  EXPECT_EQ(RunDifference(NewRun(), first), "");

  // Another seed, another world; the box shows the seed when opened again.
  OptionsWithSeed("7");
  EXPECT_NE(RunDifference(NewRun(), first), "");
  std::string shown;
  ModalCloser closer([&shown](QWidget* dialog) {
    shown = dialog->findChild<QLineEdit*>("txtRandomSeed")->text().toStdString();
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
  });
  Menu("mnuOptions");
  EXPECT_EQ(shown, "7");

  // An emptied box goes back to the clock: two worlds no longer agree.
  OptionsWithSeed("");
  EXPECT_FALSE(random.Seeded());
  EXPECT_NE(RunDifference(NewRun(), NewRun()), "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowWithDialogs, AboutOpensFromTheHelpMenuAndOkClosesIt) {
  QString caption;
  ModalCloser closer([&caption](QWidget* about) {
    caption = about->windowTitle();
    QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  });
  Menu("mnuHelpAbout");
  ASSERT_TRUE(closer.Ran());
  EXPECT_EQ(caption, "About Velloran Simulator");
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace ants
