#pragma once
// The velloran-run program's command line: the options parsed with Qt's parser, put
// into a run or a sweep, checked and carried out. Bad input is told in one clear
// sentence with exit code 2.

#include <QStringList>
#include <string>
#include <string_view>

namespace ants::experiments {

// Where the program's words go.
class Console {
 public:
  virtual ~Console() = default;
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
  // Whether the error stream is a terminal: the progress bar shows only there.
  virtual bool ErrIsTerminal() const = 0;
};

// Runs the program for `arguments` (the program's name first) and returns its exit
// code. Pictures need a QGuiApplication to exist.
int VelloranRun(const QStringList& arguments, Console& console);

}  // namespace ants::experiments
