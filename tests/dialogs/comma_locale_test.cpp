// A user whose language writes decimals with a comma (de, fr, es, it, nl, pt, ru,
// pl...) gets Qt's locale in the C library at start-up. The Options boxes, the New
// command and the zoom note still read and write numbers with a point.
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "modal_closer.h"
#include "simulation/numbers.h"
#include "simulation/random_source.h"
#include "simulation/world_creation.h"
#include "views/label_texts.h"
#include "windows/frm_options.h"
#include "windows/options_rules.h"

namespace ants {
namespace {

using testing::CommaLocale;
using testing::MessageBoxCloser;

class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!locale_.Active()) GTEST_SKIP() << "no comma locale: " << locale_.Why();
  }
  CommaLocale locale_;
};

TEST_F(CommaLocaleTest, NumberTextsKeepThePoint) {
  const struct {
    const char* text;
    bool numeric;
    double value;
  } cases[] = {{"2.5", true, 2.5}, {" 0.5 ", true, 0.5}, {"1e-3", true, 0.001},
               {"2,5", false, 0},  {"1e400", false, 0},  {"1e-400", true, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsNumeric(c.text), c.numeric) << c.text;
    EXPECT_EQ(NumericValue(c.text), c.value) << c.text;
  }
  EXPECT_EQ(NumberText(0.25), "0.25");
  EXPECT_EQ(NumberText(-1234.5), "-1234.5");
  EXPECT_EQ(OneDecimalText(5.8789), "5.9");
  LabelBuffer buffer;
  EXPECT_EQ(ZoomNoteText(1.5, buffer), "ZOOM: 1.5X");
}

TEST_F(CommaLocaleTest, OptionsRulesReadAndWriteAPoint) {
  const double cellSize = 2000.0 / 30.0;
  const struct {
    const char* typed;
    const char* shown;
    std::optional<double> stored;
  } cases[] = {{"2.5", "2.5", 2.5}, {"99", "5.9", 5.9}, {"0.5", "0.5", 0.5}};
  for (const auto& c : cases) {
    const AntSizeChange change = AntSizeRule(c.typed, cellSize, 10.0);
    EXPECT_EQ(change.Text, c.shown) << c.typed;
    EXPECT_EQ(change.AntSizeMM, c.stored) << c.typed;
  }
  EXPECT_EQ(NumAntsText("3.7"), "3");
  EXPECT_EQ(ComponentText("12.7"), "12");
  const OptionsTexts accepted{"30", "0.5", {"150", "100", "70"}, "30", "30"};
  EXPECT_EQ(OptionsRefusal(accepted), std::nullopt);
}

TEST_F(CommaLocaleTest, TypedLengthsReachTheSettingsAndTheNextWorld) {
  World world;
  LoadStartupState(world);
  OptionsDialogSlot slot{world, nullptr};
  LoadDefaults(world, slot);
  frmOptions& dialog = slot.Load();
  dialog.RememberSettingsForCancel(world.Settings);
  dialog.show();
  QLineEdit* length = dialog.findChild<QLineEdit*>("txtAntSize");
  const auto typeOver = [&](const char* keys) {
    length->selectAll();
    QTest::keyClicks(length, keys);
  };
  typeOver("2.5");
  EXPECT_EQ(world.Settings.AntSizeMM, 2.5);
  typeOver("99");
  EXPECT_EQ(length->text(), "5.9");
  EXPECT_EQ(world.Settings.AntSizeMM, 5.9);
  typeOver("0.5");
  EXPECT_EQ(world.Settings.AntSizeMM, 0.5);
  {
    MessageBoxCloser message(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnAcept"), Qt::LeftButton);
    EXPECT_FALSE(message.Shown()) << message.Text().toStdString();
  }
  EXPECT_FALSE(dialog.isVisible());  // OK accepted
  slot.Unload();

  // The New command reads the worker length from the boxes of a fresh dialog, which
  // shows the setting as text.
  SeededRandomSource random(3);
  ASSERT_TRUE(CreateWorld(world, slot.NewCommandInputs(), random).Created);
  EXPECT_EQ(world.WorkerLengthUnits, RoundToInt16(0.5 * kSizeUnitsPerMillimetre));
  ASSERT_GE(world.NestCount, 1);
  EXPECT_EQ(world.Nests[0].WorkerLength, 0.5 * kSizeUnitsPerMillimetre);
}

}  // namespace
}  // namespace ants
