// Every text a window shows fits the room its widget gives it, measured with the widget's
// own font at the screen's DPI. The suite runs at 96 DPI and again at 144 (see
// CMakeLists.txt), where fonts and twips round differently.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <map>
#include <string>

#include "null_picture_box.h"
#include "simulation/random_source.h"
#include "simulation/world.h"
#include "simulation/world_creation.h"
#include "test_dialogs.h"
#include "windows/frm_about.h"
#include "windows/frm_ants_simulator.h"
#include "windows/frm_options.h"
#include "windows/frm_splash.h"
#include "windows/options_rules.h"

namespace ants {
namespace {

// The pixels a line edit leaves for its text: its contents less the margin Qt keeps
// between the frame and the text on either side.
int LineEditTextWidth(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins margins = box.textMargins();
  constexpr int kLineEditMargin = 2;  // QLineEdit's own horizontal margin
  return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
}

// Checks every label, button caption and group caption of `window`, and each line edit
// named in `widestTexts` with the widest text it accepts.
void ExpectTextsFit(const QWidget& window, const std::map<std::string, QString>& widestTexts) {
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;  // a picture
    SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    if (label->wordWrap()) {
      const QRect needed =
          metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text());
      EXPECT_LE(needed.height(), room.height());
    } else {
      const QSize needed = metrics.size(Qt::TextShowMnemonic, label->text());
      EXPECT_LE(needed.width(), room.width());
      EXPECT_LE(needed.height(), room.height());
    }
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (button->text().isEmpty()) continue;
    SCOPED_TRACE(button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"");
    const QFontMetrics metrics(button->font());
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const QSize needed = metrics.size(Qt::TextShowMnemonic, button->text());
    EXPECT_LE(needed.width() + margin, button->width());
    EXPECT_LE(needed.height(), button->height());
  }
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
    SCOPED_TRACE(group->objectName().toStdString());
    // The caption starts a little in from the frame's left and must end before its right.
    const int indent = QFontMetrics(group->font()).horizontalAdvance(QLatin1Char(' ')) * 2;
    EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + indent,
              group->width());
  }
  for (const auto& [name, text] : widestTexts) {
    SCOPED_TRACE(name + " \"" + text.toStdString() + "\"");
    const auto* box = window.findChild<QLineEdit*>(QString::fromStdString(name));
    ASSERT_NE(box, nullptr);
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(text), LineEditTextWidth(*box));
  }
}

TEST(TextsFit, MainWindowBeforeAndAfterTheFirstWorldAtTheLargestPopulation) {
  testing::NullPictureBoxFactory pictures;
  SeededRandomSource random{7};
  frmAntsSimulator window(pictures, random, testing::TestDialogs::Maker());
  window.show();
  QApplication::processEvents();
  ExpectTextsFit(window, {});

  window.mnuFileNew_Click();
  window.CurrentWorld().Population = 32767;
  window.Timer1_Timer();
  QApplication::processEvents();
  ASSERT_EQ(window.findChild<QLabel*>("lblPop")->text(), "32767");
  ExpectTextsFit(window, {});
}

TEST(TextsFit, OptionsDialogShowsTheWidestValueOfEachBox) {
  World world;
  LoadStartupState(world);
  OptionsDialogSlot slot{world, nullptr};
  LoadDefaults(world, slot);
  frmOptions& dialog = slot.Load();
  dialog.show();
  QApplication::processEvents();
  // The largest values each box takes; the widest digit of the font is not known, so
  // the eights stand for it where the range allows.
  ExpectTextsFit(dialog, {{"txtNumAnts", "32767"},
                          {"txtGridDimX", QString::number(kGridSideMax)},
                          {"txtGridDimY", QString::number(kGridSideMax)},
                          {"txtAntSize", "88.8"},
                          {"txtAntsRed", "255"},
                          {"txtAntsGreen", "255"},
                          {"txtAntsBlue", "255"}});
}

TEST(TextsFit, AboutAndSplash) {
  frmAbout about;
  about.show();
  QApplication::processEvents();
  ExpectTextsFit(about, {});

  frmSplash splash([] {});
  splash.show();
  QApplication::processEvents();
  ExpectTextsFit(splash, {});
}

}  // namespace
}  // namespace ants
