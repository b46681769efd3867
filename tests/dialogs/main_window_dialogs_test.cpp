#include "windows/main_window_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "modal_closer.h"
#include "null_picture_box.h"
#include "simulation/random_source.h"

namespace ants {
namespace {

using testing::ModalCloser;

// The main window with its dialogs, as the program starts it.
class MainWindowWithDialogs : public ::testing::Test {
 protected:
  MainWindowWithDialogs() {
    window.SetMessageBox([this](const QString& text) { messages.push_back(text.toStdString()); });
    window.show();
    QApplication::processEvents();
  }

  void Menu(const char* name) { window.findChild<QAction*>(name)->trigger(); }
  World& TheWorld() { return window.CurrentWorld(); }

  static void TypeOver(QWidget* dialog, const char* box, const char* keys) {
    auto* edit = dialog->findChild<QLineEdit*>(box);
    edit->selectAll();
    QTest::keyClicks(edit, keys);
  }

  testing::NullPictureBoxFactory pictures;
  SeededRandomSource random{11};
  frmAntsSimulator window{pictures, random};
  MainWindowDialogs dialogs{window};
  std::vector<std::string> messages;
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

TEST_F(MainWindowWithDialogs, AboutOpensFromTheHelpMenuAndOkClosesIt) {
  QString caption;
  ModalCloser closer([&caption](QWidget* about) {
    caption = about->windowTitle();
    QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  });
  Menu("mnuHelpAbout");
  ASSERT_TRUE(closer.Ran());
  EXPECT_EQ(caption, "About Velloran Simulator");
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace ants
