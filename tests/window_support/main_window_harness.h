#pragma once
// The main window as the window tests start it: offscreen, shown, with picture boxes
// that draw nothing, test dialogs, a seeded simulation source, and its messages
// collected instead of shown. Fixtures derive from it.

#include <QAction>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "null_picture_box.h"
#include "simulation/random_source.h"
#include "test_dialogs.h"
#include "windows/frm_ants_simulator.h"

namespace ants::testing {

class MainWindowHarness {
 public:
  // The window's dialogs come from `dialogs`: test dialogs unless a test needs the
  // program's own.
  explicit MainWindowHarness(uint64_t seed = 7,
                             const WindowDialogsMaker& dialogs = TestDialogs::Maker());
  virtual ~MainWindowHarness();
  MainWindowHarness(const MainWindowHarness&) = delete;
  MainWindowHarness& operator=(const MainWindowHarness&) = delete;

  World& TheWorld() const { return window->CurrentWorld(); }
  // The test dialogs, when the window has them.
  TestDialogs& Dialogs() const { return TestDialogs::Of(*window); }
  // The window's children by name; a missing one fails the test.
  QWidget* Control(const char* name) const;
  QToolButton* Button(const char* name) const;
  QAction* Action(const char* name) const;
  // A key press to the active window, as the keyboard gives it.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
  // The wheel over the middle of the terrain view, in eighths of a degree.
  void Wheel(int eighthsOfDegree) const;
  // Runs of the timer's handler.
  void Ticks(int count) const;

  NullPictureBoxFactory pictures;
  SeededRandomSource random;
  std::unique_ptr<frmAntsSimulator> window;
  std::vector<std::string> messages;
};

}  // namespace ants::testing
