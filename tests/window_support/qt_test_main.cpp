// GoogleTest's main inside a QApplication, so the window tests run on the offscreen
// platform (also when the tests are listed at build time, with no display).

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Settings go to a test location, never to the user's own, and to a folder of this
  // process alone: ctest runs the cases of one program side by side, and a case that
  // closes the statistics window would otherwise move the place another case has just
  // remembered.
  QStandardPaths::setTestModeEnabled(true);
  QApplication::setOrganizationName(QStringLiteral("VelloranTests"));
  const QTemporaryDir settingsFolder;
  if (settingsFolder.isValid()) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
