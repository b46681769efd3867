// velloran-run: the simulator without a window (see --help).

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/experiment_run.h"
#include "platform/velloran_run_cli.h"

namespace {

class StandardConsole final : public ants::experiments::Console {
 public:
  void Out(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void Err(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  bool ErrIsTerminal() const override { return ::isatty(STDERR_FILENO) == 1; }
};

// Ctrl+C, or a batch system's time limit: the runs stop at their next tick and take
// their temporary files with them. A second signal ends the program at once.
extern "C" void StopAtNextTick(int /*signal*/) {
  ants::experiments::RequestStop();
}

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = StopAtNextTick;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

QtMessageHandler previousHandler = nullptr;

void DropRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
    return;
  }
  const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures are drawn with Qt's painting, which needs a GUI application but never a
  // display: the offscreen platform, whatever the environment says.
  bool pictures = false;
  for (int i = 1; i < argc; ++i) pictures = pictures || std::strncmp(argv[i], "--png", 5) == 0;
  std::unique_ptr<QCoreApplication> application;
  if (pictures) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Cluster nodes and batch jobs seldom have a session's runtime folder; Qt's note
    // that it falls back to another would open every job's log for nothing.
    previousHandler = qInstallMessageHandler(DropRuntimeFolderNote);
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("velloran-run"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ANTS_VERSION));
  StandardConsole console;
  StopOnSignals();
  return ants::experiments::VelloranRun(QCoreApplication::arguments(), console);
}
