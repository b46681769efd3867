// Pictures of the splash, the Options dialog and the About window, as a person sees
// them, for reviewing their looks: dialog_screens DIRECTORY writes dialogs-splash.png,
// dialogs-options.png and dialogs-about.png there. Not a test; run it under a real (or virtual) X
// server.
#include <QApplication>
#include <QDir>
#include <QTest>

#include "simulation/world.h"
#include "windows/frm_about.h"
#include "windows/frm_options.h"
#include "windows/frm_splash.h"

namespace {

bool Save(QWidget& window, const QDir& directory, const char* name) {
  window.show();
  QTest::qWait(300);  // let the window system map and paint it
  return window.grab().save(directory.filePath(name));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) return 2;
  const QDir directory(QString::fromLocal8Bit(argv[1]));
  bool saved = true;

  ants::frmSplash splash([] {});
  saved = Save(splash, directory, "dialogs-splash.png") && saved;
  splash.close();

  ants::World world;
  ants::LoadStartupState(world);
  ants::OptionsDialogSlot options(world, nullptr);
  ants::LoadDefaults(world, options);
  saved = Save(options.Load(), directory, "dialogs-options.png") && saved;
  options.Unload();

  ants::frmAbout about;
  saved = Save(about, directory, "dialogs-about.png") && saved;
  return saved ? 0 : 1;
}
