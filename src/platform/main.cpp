#include <QApplication>
#include <QCommandLineParser>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/application_icon.h"
#include "platform/canvas_widget.h"
#include "platform/picture_export.h"
#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"
#include "windows/frm_splash.h"
#include "windows/main_window_dialogs.h"
#include "windows/world_files.h"

namespace {

void NameTheProgram() {
  // Where the settings (the statistics window's place, the recent files) are kept.
  QCoreApplication::setOrganizationName(QStringLiteral("Velloran"));
  QCoreApplication::setApplicationName(QStringLiteral("velloran-simulator"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ANTS_VERSION));
}

void DescribeTheCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("A desktop simulator of ant colonies foraging for food: place nests, food and "
                     "bricks on a square terrain and watch the workers lay their trails. A world "
                     "is saved to a .vworld file and goes on where it was left when opened."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A world file (.vworld) to open at start-up."),
                               QStringLiteral("[FILE]"));
}

bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
      if (std::strcmp(argv[index], option) == 0) return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without a display, as on a machine that builds the
  // manual page; they end the program inside process().
  if (AsksForHelpOrVersion(argc, argv)) {
    QCoreApplication core(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    DescribeTheCommandLine(parser);
    parser.process(core);
  }

  QApplication application(argc, argv);
  NameTheProgram();
  application.setWindowIcon(ants::ApplicationIcon());
  // Lets a Wayland task bar match the windows to the installed menu entry and its icon;
  // on X11 the entry's StartupWMClass does the same.
  application.setDesktopFileName(QStringLiteral("org.velloran.Simulator"));

  // Qt's own options (-platform, -style) are taken out of the arguments by now; an
  // unknown option or a second file ends the program here with a message and exit
  // code 2, as velloran-run's bad input does.
  QCommandLineParser parser;
  DescribeTheCommandLine(parser);
  const bool parsed = parser.parse(QCoreApplication::arguments());
  const QStringList files = parser.positionalArguments();
  if (!parsed || files.size() > 1) {
    const QString why =
        parsed ? QStringLiteral("only one world file can be opened at a time") : parser.errorText();
    const QByteArray text = QCoreApplication::applicationName().toLocal8Bit() + ": " +
                            why.toLocal8Bit() + "\n" + parser.helpText().toLocal8Bit();
    std::fputs(text.constData(), stderr);
    return 2;
  }
  const QString startFile = files.isEmpty() ? QString() : files.front();

  // The clock, unless the Options dialog is given a seed.
  ants::RunRandomSource random;
  ants::CanvasWidgetFactory pictures;
  // The Options dialog exists only while used; the window owns the slot that makes
  // it, and the About window.
  ants::frmAntsSimulator window(pictures, random, ants::MainWindowDialogs::Maker());
  window.SetRandomSeeding([&random](std::optional<uint64_t> seed) { random.UseSeed(seed); });

  QSettings settings;
  ants::WorldFiles worldFiles(window, random, settings);
  ants::PictureExport pictureExport(window);

  // The splash comes first and shows the main window, which loads it; a file given
  // on the command line opens once the splash has gone. A refused one leaves the
  // program as it starts without one.
  ants::frmSplash splash([&window, &worldFiles, startFile] {
    window.show();
    if (!startFile.isEmpty()) {
      QTimer::singleShot(0, &worldFiles,
                         [&worldFiles, startFile] { worldFiles.OpenFile(startFile); });
    }
  });
  splash.show();
  return application.exec();
}
