#include <QApplication>
#include <QCommandLineParser>

#include "platform/application_icon.h"
#include "platform/canvas_widget.h"
#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"
#include "windows/frm_splash.h"
#include "windows/main_window_dialogs.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Where the settings (the statistics window's place) are kept.
  QApplication::setOrganizationName(QStringLiteral("Velloran"));
  QApplication::setApplicationName(QStringLiteral("velloran-simulator"));
  QApplication::setApplicationVersion(QStringLiteral(ANTS_VERSION));

  // --help and --version print and end the program; the manual page is made from them.
  QCommandLineParser arguments;
  arguments.setApplicationDescription(
      QStringLiteral("A desktop simulator of ant colonies foraging for food: place nests, food and "
                     "bricks on a square terrain and watch the workers lay their trails."));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.process(application);

  application.setWindowIcon(ants::ApplicationIcon());
  // Lets a Wayland task bar match the windows to the installed menu entry and its icon;
  // on X11 the entry's StartupWMClass does the same.
  application.setDesktopFileName(QStringLiteral("org.velloran.Simulator"));

  // The clock, unless the Options dialog is given a seed.
  ants::RunRandomSource random;
  ants::CanvasWidgetFactory pictures;
  ants::frmAntsSimulator window(pictures, random);
  window.SetRandomSeeding([&random](std::optional<uint64_t> seed) { random.UseSeed(seed); });

  // The Options dialog exists only while used; the window reaches it and the About
  // window through the hooks this sets.
  ants::MainWindowDialogs dialogs(window);

  // The splash comes first and shows the main window, which loads it.
  ants::frmSplash splash([&window] { window.show(); });
  splash.show();
  return application.exec();
}
