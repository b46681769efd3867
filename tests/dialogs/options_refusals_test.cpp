// The Options dialog's OK refuses a value that cannot be stored: the message names
// the box and what it takes, and the world and its settings stay as they were.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "modal_closer.h"
#include "simulation/random_source.h"
#include "simulation/world_creation.h"
#include "support/world_state_compare.h"
#include "windows/frm_options.h"

namespace ants {
namespace {

TEST(OptionsRefusals, NameTheBoxAndWhatItTakesAndStoreNothing) {
  // Each row puts one text in one box and names two parts the message must contain. Setting X also
  // sets Y, so 3000 asks for 3000 x 3000 = 9000000 cells, above the 4194304 allowed, though each
  // side is within 32766.
  const struct {
    const char* box;
    const char* text;
    const char* wrong;
    const char* allowed;
  } refusals[] = {
      {"txtNumAnts", "40000", "Starting Population", "whole number of ants from 0 to 32767"},
      {"txtAntSize", "0", "Workers Lenght", "at least 0.011 mm"},
      {"txtAntSize", "-2", "Workers Lenght", "at least 0.011 mm"},
      {"txtAntSize", "0.01", "Workers Lenght", "born dead"},
      {"txtAntsRed", "", "Ants Color R", "from 0 to 255"},
      {"txtAntsBlue", "x", "Ants Color B", "from 0 to 255"},
      {"txtGridDimX", "0", "Grid Dimentions X", "whole number of cells from 1 to 32766"},
      {"txtGridDimX", "7.5", "Grid Dimentions X", "whole number of cells from 1 to 32766"},
      {"txtGridDimY", "32767", "Grid Dimentions Y", "whole number of cells from 1 to 32766"},
      {"txtGridDimX", "3000", "Grid Dimentions X by Y", "at most 4194304 cells"},
  };
  World world;
  LoadStartupState(world);
  OptionsDialogSlot slot{world, nullptr};
  LoadDefaults(world, slot);
  SeededRandomSource random(3);
  // A created world gives the later comparison real nests and ants to check. NewCommandInputs
  // leaves the dialog loaded and hidden, so it is unloaded before the loop.
  ASSERT_TRUE(CreateWorld(world, slot.NewCommandInputs(), random).Created);
  slot.Unload();
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.box) + " \"" + refusal.text + "\"");
    frmOptions& dialog = slot.Load();
    dialog.RememberSettingsForCancel(world.Settings);
    // Shown without the slot's modal loop, so the test can fill the box and click in turn.
    dialog.show();
    dialog.findChild<QLineEdit*>(refusal.box)->setText(refusal.text);
    // Copied after the text is set and before OK, so a difference found below can come only from
    // the click.
    const World typed = world;  // what the boxes' own rules stored while typing
    testing::MessageBoxCloser message(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnAcept"), Qt::LeftButton);
    ASSERT_TRUE(message.Shown());
    EXPECT_TRUE(message.Text().contains(refusal.wrong)) << message.Text().toStdString();
    EXPECT_TRUE(message.Text().contains(refusal.allowed)) << message.Text().toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(testing::FirstDifference(world, typed), "");
    // Drops the refused text with its dialog, so the next row starts with newly filled boxes.
    slot.Unload();
  }
}

}  // namespace
}  // namespace ants
