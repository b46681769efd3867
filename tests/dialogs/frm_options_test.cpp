#include "windows/frm_options.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "modal_closer.h"
#include "simulation/random_source.h"
#include "simulation/world_creation.h"

namespace ants {
namespace {

using testing::MessageBoxCloser;
using testing::ModalCloser;

// A started program's world (no world created yet) and its Options dialog slot, with
// the defaults loaded as start-up loads them.
class OptionsDialog : public ::testing::Test {
 protected:
  OptionsDialog() {
    LoadStartupState(world);
    LoadDefaults(world, slot);
  }

  // Opens the dialog without a modal loop, so a test can type and click in turn.
  frmOptions& Open() {
    frmOptions& dialog = slot.Load();
    dialog.RememberSettingsForCancel(world.Settings);
    dialog.show();
    return dialog;
  }

  QLineEdit* Box(const char* name) { return slot.Load().findChild<QLineEdit*>(name); }
  QSlider* Slider(const char* name) { return slot.Load().findChild<QSlider*>(name); }
  QPushButton* Button(const char* name) { return slot.Load().findChild<QPushButton*>(name); }
  QColor Preview() {
    return slot.Load().findChild<QFrame*>("picAntColor")->palette().color(QPalette::Window);
  }

  // Types into a box as a person does: the whole old text selected, then key by key.
  static void TypeOver(QLineEdit* box, const char* keys) {
    box->selectAll();
    QTest::keyClicks(box, keys);
  }

  World world;
  OptionsDialogSlot slot{world, nullptr};
};

TEST_F(OptionsDialog, PopulationRuleRunsAtEveryKeyAndAtEveryPaste) {
  Open();
  QLineEdit* population = Box("txtNumAnts");
  population->setText("12");
  ASSERT_EQ(world.Settings.AntsPerNest, 12);

  QTest::keyClicks(population, "x");  // a letter typed after "12"
  EXPECT_EQ(population->text(), "30");
  EXPECT_EQ(world.Settings.AntsPerNest, 30);
  EXPECT_EQ(population->cursorPosition(), 2);

  population->setText("-12.5");  // pasted as a whole
  EXPECT_EQ(population->text(), "13");
  EXPECT_EQ(world.Settings.AntsPerNest, 13);

  TypeOver(population, "-");  // a leading minus alone is not a number yet
  EXPECT_EQ(population->text(), "30");
  EXPECT_EQ(world.Settings.AntsPerNest, 30);

  TypeOver(population, "47");
  EXPECT_EQ(population->text(), "47");
  EXPECT_EQ(population->cursorPosition(), 2);
  EXPECT_EQ(world.Settings.AntsPerNest, 47);

  // Above 32767 the text stays, but the 16-bit setting keeps its last valid value.
  QTest::keyClicks(population, "000");
  EXPECT_EQ(population->text(), "47000");
  EXPECT_EQ(world.Settings.AntsPerNest, 4700);
}

TEST_F(OptionsDialog, RedTypedToThreeHundredBecomes255AndThePreviewTurns) {
  Open();
  QLineEdit* red = Box("txtAntsRed");
  red->clear();
  EXPECT_EQ(world.Settings.AntColour, Rgb(150, 100, 70));
  EXPECT_EQ(Preview(), QColor(150, 100, 70));  // an empty box leaves the preview alone

  QTest::keyClicks(red, "300");
  EXPECT_EQ(red->text(), "255");
  EXPECT_EQ(red->cursorPosition(), 3);
  EXPECT_EQ(Preview(), QColor(255, 100, 70));
  EXPECT_EQ(world.Settings.AntColour, Rgb(255, 100, 70));
}

TEST_F(OptionsDialog, ClearingGreenGivesTheDefaultColourAndKeepsThePreview) {
  Open();
  Box("txtAntsRed")->setText("10");
  ASSERT_EQ(Preview(), QColor(10, 100, 70));
  Box("txtAntsGreen")->clear();
  EXPECT_EQ(world.Settings.AntColour, Rgb(150, 100, 70));
  EXPECT_EQ(Preview(), QColor(10, 100, 70));
}

TEST_F(OptionsDialog, WorkerLengthIsCutToHalfACellWithOneDecimal) {
  ASSERT_EQ(world.GridX, 30);
  Open();
  QLineEdit* length = Box("txtAntSize");
  TypeOver(length, "99");
  EXPECT_EQ(length->text(), "5.9");
  EXPECT_DOUBLE_EQ(world.Settings.AntSizeMM, 5.9);
  // 0 would give workers that are born dead: the last valid length stays.
  TypeOver(length, "0");
  EXPECT_EQ(length->text(), "0");
  EXPECT_DOUBLE_EQ(world.Settings.AntSizeMM, 5.9);
}

// The worker-length limit is half a cell of the grid the size boxes hold, which the
// next New makes, not of the world that exists.
TEST_F(OptionsDialog, WorkerLengthLimitFollowsTheGridInTheSizeBoxes) {
  // The state after a 2048 x 2048 world (its grid is not needed here).
  world.GridX = world.GridY = 2048;
  world.CellSize = CellSizeOfColumns(2048, world.MapScaleWidth);
  Open();
  TypeOver(Box("txtGridDimX"), "30");
  QLineEdit* length = Box("txtAntSize");
  TypeOver(length, "3");
  EXPECT_EQ(length->text(), "3");
  EXPECT_EQ(world.Settings.AntSizeMM, 3.0);
  // A wider grid cuts the length; taking it back gives the typed length back.
  TypeOver(Box("txtGridDimX"), "100");
  EXPECT_EQ(length->text(), "1.8");
  EXPECT_EQ(world.Settings.AntSizeMM, 1.8);
  TypeOver(Box("txtGridDimX"), "30");
  EXPECT_EQ(length->text(), "3");
  EXPECT_EQ(world.Settings.AntSizeMM, 3.0);

  MessageBoxCloser message(&slot.Load());
  QTest::mouseClick(Button("btnAcept"), Qt::LeftButton);
  EXPECT_FALSE(message.Shown()) << message.Text().toStdString();
  slot.Unload();
  SeededRandomSource random(4);
  ASSERT_TRUE(CreateWorld(world, slot.NewCommandInputs(), random).Created);
  EXPECT_EQ(world.GridX, 30);
  EXPECT_EQ(world.Nests[0].WorkerLength, 3.0 * kSizeUnitsPerMillimetre);
  EXPECT_EQ(world.WorkerLengthUnits, RoundToInt16(3.0 * kSizeUnitsPerMillimetre));
}

TEST_F(OptionsDialog, AGridTooWideForTheWorkersIsRefusedAtOkNamingTheWidestThatFits) {
  Open();
  // Nothing typed in the length box: it holds the default 3 mm.
  TypeOver(Box("txtGridDimX"), "4000");
  TypeOver(Box("txtGridDimY"), "1000");
  EXPECT_EQ(Box("txtAntSize")->text(), "3");
  MessageBoxCloser message(&slot.Load());
  QTest::mouseClick(Button("btnAcept"), Qt::LeftButton);
  ASSERT_TRUE(message.Shown());
  const std::string widest = std::to_string(WidestGridFor(3.0, world.MapScaleWidth, 10.0));
  EXPECT_TRUE(message.Text().contains(QString::fromStdString("at most " + widest + " cells")))
      << message.Text().toStdString();
  EXPECT_TRUE(slot.Load().isVisible());
  EXPECT_EQ(world.NextGridX, 0);
}

TEST_F(OptionsDialog, EditingGridXMakesTheGridSquareAndYCanFollowOnItsOwn) {
  Open();
  TypeOver(Box("txtGridDimX"), "45");
  EXPECT_EQ(Box("txtGridDimY")->text(), "45");
  TypeOver(Box("txtGridDimY"), "12");
  EXPECT_EQ(Box("txtGridDimX")->text(), "45");
}

TEST_F(OptionsDialog, OkStoresTheColourAndTheNestToolColourFollowsIt) {
  for (const Tool tool : {Tool::Nest, Tool::Food}) {
    world.Tool = tool;
    world.ToolColour = 0.0;
    Open();
    Box("txtAntsRed")->setText("10");
    Box("txtAntsGreen")->setText("20");
    Box("txtAntsBlue")->setText("30");
    Slider("sliFoodRate")->setValue(40);
    Slider("sliLifeSpan")->setValue(60);
    QTest::mouseClick(Button("btnAcept"), Qt::LeftButton);
    EXPECT_EQ(world.Settings.AntRed, 10);
    EXPECT_EQ(world.Settings.AntGreen, 20);
    EXPECT_EQ(world.Settings.AntBlue, 30);
    EXPECT_EQ(world.Settings.AntColour, Rgb(10, 20, 30));
    EXPECT_EQ(world.Settings.FoodRate, 40);
    EXPECT_EQ(world.Settings.LifeSpan, 60);
    EXPECT_EQ(world.ToolColour, tool == Tool::Nest ? Rgb(10, 20, 30) : 0.0)
        << "tool " << static_cast<int>(tool);
    slot.Unload();
  }
}

TEST_F(OptionsDialog, ScentSlidersApplyAtOnce) {
  Open();
  Slider("sliFoodTrace")->setValue(123);
  Slider("sliNestTrace")->setValue(45);
  EXPECT_EQ(world.Settings.FoodTraceStrength, 123);
  EXPECT_EQ(world.Settings.NestTraceStrength, 45);
}

TEST_F(OptionsDialog, CancelAndEscapeRestoreEverySettingTheDialogChanged) {
  const GlobalSettings opened = world.Settings;
  for (const bool escape : {false, true}) {
    ModalCloser closer([&](QWidget* modal) {
      auto* dialog = qobject_cast<frmOptions*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("txtNumAnts")->setText("7");
      dialog->findChild<QLineEdit*>("txtAntSize")->setText("1.5");
      dialog->findChild<QLineEdit*>("txtAntsRed")->setText("0");
      dialog->findChild<QLineEdit*>("txtAntsBlue")->setText("255");
      dialog->findChild<QSlider*>("sliFoodTrace")->setValue(9);
      dialog->findChild<QSlider*>("sliNestTrace")->setValue(8);
      // The rules preview while the dialog is open.
      EXPECT_EQ(world.Settings.AntsPerNest, 7);
      EXPECT_EQ(world.Settings.AntColour, Rgb(0, 100, 255));
      if (escape) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
      }
    });
    slot.Show();
    EXPECT_TRUE(closer.Ran());
    EXPECT_EQ(world.Settings, opened) << (escape ? "Escape" : "Cancel");
    const GlobalSettings& s = world.Settings;
    EXPECT_EQ(s.AntColour, Rgb(s.AntRed, s.AntGreen, s.AntBlue));
    EXPECT_FALSE(slot.IsLoaded());  // Cancel destroys the dialog
  }
}

// Enter confirms from whichever box has the focus, as the OK button does; a refused
// value keeps the dialog open with its message.
TEST_F(OptionsDialog, EnterConfirmsTheDialogLikeOk) {
  for (const char* box : {"txtGridDimX", "txtNumAnts", "txtAntsBlue"}) {
    SCOPED_TRACE(box);
    ModalCloser closer([box](QWidget* modal) {
      TypeOver(modal->findChild<QLineEdit*>("txtGridDimX"), "41");
      TypeOver(modal->findChild<QLineEdit*>("txtNumAnts"), "17");
      auto* focused = modal->findChild<QLineEdit*>(box);
      focused->setFocus();
      QTest::keyClick(focused, Qt::Key_Return);
    });
    slot.Show();
    ASSERT_TRUE(closer.Ran());
    EXPECT_EQ(world.NextGridX, 41);
    EXPECT_EQ(world.NextGridY, 41);
    EXPECT_EQ(world.Settings.AntsPerNest, 17);
    EXPECT_FALSE(slot.IsLoaded());
  }

  // The keypad's Enter too; a size out of range is refused and the dialog stays.
  frmOptions& dialog = Open();
  TypeOver(Box("txtGridDimX"), "0");
  MessageBoxCloser message(&dialog);
  QTest::keyClick(Box("txtGridDimX"), Qt::Key_Enter);
  ASSERT_TRUE(message.Shown());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(slot.IsLoaded());
  EXPECT_EQ(world.NextGridX, 41);
  // Escape still cancels.
  QTest::keyClick(Box("txtGridDimX"), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(OptionsDialog, TypedGridSizeReachesTheNextWorld) {
  ModalCloser closer([](QWidget* modal) {
    TypeOver(modal->findChild<QLineEdit*>("txtGridDimX"), "40");
    TypeOver(modal->findChild<QLineEdit*>("txtGridDimY"), "25");
    QTest::mouseClick(modal->findChild<QPushButton*>("btnAcept"), Qt::LeftButton);
  });
  slot.Show();
  ASSERT_TRUE(closer.Ran());
  EXPECT_FALSE(slot.IsLoaded());  // OK destroys the dialog

  // The New command reads the boxes of a dialog it creates hidden.
  SeededRandomSource random(7);
  const NewWorldInputs inputs = slot.NewCommandInputs();
  EXPECT_TRUE(slot.IsLoaded());
  EXPECT_FALSE(slot.Load().isVisible());
  ASSERT_TRUE(CreateWorld(world, inputs, random).Created);
  EXPECT_EQ(world.GridX, 40);
  EXPECT_EQ(world.GridY, 25);
  // The size stays for later worlds too, and the dialog shows it when opened again.
  slot.Unload();
  EXPECT_EQ(Box("txtGridDimX")->text(), "40");
  EXPECT_EQ(Box("txtGridDimY")->text(), "25");
}

TEST_F(OptionsDialog, RefusedValuesKeepTheDialogOpenAndStoreNothing) {
  const struct {
    const char* box;
    const char* text;
    const char* named;
  } cases[] = {
      {"txtNumAnts", "40000", "Starting Population"},
      {"txtAntSize", "0", "Workers Lenght"},
      {"txtAntsGreen", "", "Ants Color G"},
      {"txtGridDimX", "0", "Grid Dimentions X"},
      {"txtGridDimX", "12.5", "Grid Dimentions X"},
      {"txtGridDimY", "40000", "Grid Dimentions Y"},
      {"txtGridDimX", "3000", "at most 4194304 cells"},
      {"txtRandomSeed", "-1", "Random seed"},
  };
  for (const auto& c : cases) {
    world.Tool = Tool::Nest;
    world.ToolColour = 0.0;
    frmOptions& dialog = Open();
    Box("txtAntsRed")->setText("1");  // would be stored by an accepted OK
    Slider("sliFoodRate")->setValue(77);
    Box(c.box)->setText(c.text);
    const GlobalSettings previewed = world.Settings;
    MessageBoxCloser message(&dialog);
    QTest::mouseClick(Button("btnAcept"), Qt::LeftButton);
    ASSERT_TRUE(message.Shown()) << c.box << " " << c.text;
    EXPECT_TRUE(message.Text().contains(c.named)) << message.Text().toStdString();
    EXPECT_TRUE(slot.IsLoaded());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(world.Settings, previewed);
    EXPECT_NE(world.Settings.FoodRate, 77);
    EXPECT_EQ(world.NextGridX, 0);
    EXPECT_EQ(world.ToolColour, 0.0);
    EXPECT_EQ(world.RandomSeed, std::nullopt);
    slot.Unload();
  }
}

TEST_F(OptionsDialog, SimulationTimerKeepsTickingWhileTheDialogIsOpen) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  int ticksWhenClosed = 0;
  ModalCloser closer([&](QWidget* modal) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    ticksWhenClosed = ticks;
    qobject_cast<QDialog*>(modal)->reject();
  });
  slot.Show();
  EXPECT_GE(ticksWhenClosed, 3);
}

TEST_F(OptionsDialog, StartupDefaultsComeThroughTheDialogWhichLeavesDesignRanges) {
  world.Settings.AntColour = 0.0;
  world.Settings.AntsPerNest = 5;
  world.Settings.FoodTraceStrength = 3;
  LoadDefaults(world, slot);
  EXPECT_FALSE(slot.IsLoaded());
  const GlobalSettings& s = world.Settings;
  EXPECT_EQ(s.AntsPerNest, 30);
  EXPECT_EQ(s.AntSizeMM, 3.0);
  EXPECT_EQ(s.AntColour, Rgb(150, 100, 70));
  EXPECT_EQ(s.LifeSpan, 100);
  EXPECT_EQ(s.FoodRate, 2);
  EXPECT_EQ(s.FoodTraceStrength, 500);
  EXPECT_EQ(s.NestTraceStrength, 250);

  // The dialog a person opens shows the settings on sliders of the design ranges.
  Open();
  EXPECT_EQ(Box("txtNumAnts")->text(), "30");
  EXPECT_EQ(Box("txtAntSize")->text(), "3");
  EXPECT_EQ(Box("txtGridDimX")->text(), "30");
  EXPECT_EQ(Box("txtGridDimY")->text(), "30");
  EXPECT_EQ(Preview(), QColor(150, 100, 70));
  const struct {
    const char* name;
    int minimum, maximum, pageStep, tickInterval, value;
  } sliders[] = {{"sliLifeSpan", 1, 100, 5, 1, 100},
                 {"sliFoodRate", 0, 100, 20, 10, 2},
                 {"sliFoodTrace", 1, 500, 100, 50, 500},
                 {"sliNestTrace", 1, 500, 99, 50, 250}};
  for (const auto& design : sliders) {
    QSlider* slider = Slider(design.name);
    EXPECT_EQ(slider->minimum(), design.minimum) << design.name;
    EXPECT_EQ(slider->maximum(), design.maximum) << design.name;
    EXPECT_EQ(slider->pageStep(), design.pageStep) << design.name;
    EXPECT_EQ(slider->singleStep(), 1) << design.name;
    EXPECT_EQ(slider->tickInterval(), design.tickInterval) << design.name;
    EXPECT_EQ(slider->value(), design.value) << design.name;
  }
}

}  // namespace
}  // namespace ants
