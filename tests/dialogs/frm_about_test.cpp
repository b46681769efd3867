/*
 * Clicks the About window's buttons as a person would, with the window shown outside a modal loop
 * so the test keeps control.
 */
#include "windows/frm_about.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "modal_closer.h"

namespace ants {
namespace {

TEST(About, CaptionNamesTheProgram) {
  frmAbout about;
  EXPECT_EQ(about.windowTitle(), "About Velloran Simulator");
}

TEST(About, SystemInfoSaysItIsUnavailableAndTheWindowStaysOpen) {
  frmAbout about;
  about.show();
  // Made before the click, which returns only after the message box closes; passing the About
  // window keeps the closer off it.
  testing::MessageBoxCloser message(&about);
  QTest::mouseClick(about.findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
  ASSERT_TRUE(message.Shown());
  EXPECT_EQ(message.Text(), "System Information Is Unavailable At This Time");
  EXPECT_TRUE(about.isVisible());

  QTest::mouseClick(about.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace ants
