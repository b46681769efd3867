#pragma once
// What the main window asks of its dialogs: the Options dialog, which exists only
// while it is used, and the About window. The window cannot run without them; the
// program passes MainWindowDialogs, tests pass dialogs of their own.

#include <functional>
#include <memory>

#include "simulation/world_creation.h"

namespace ants {

class frmAntsSimulator;

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // What the New command reads from the Options dialog's controls.
  virtual NewWorldInputs NewCommandInputs() = 0;
  // Tools > Options...: shows the dialog modally. The timer keeps ticking.
  virtual void ShowOptions() = 0;
  // Help > About...: shows the About window modally.
  virtual void ShowAbout() = 0;
  // Start-up, once the default settings are written: creates the Options dialog
  // hidden, so its load step derives AntColour from its colour boxes, and destroys it
  // again.
  virtual void LoadOptionsOnce() = 0;
  // The first step of Exit: closes the Options dialog if it is open.
  virtual void CloseOptions() = 0;
};

// Makes the window's dialogs; called once, from the window's constructor, when its
// world exists.
using WindowDialogsMaker = std::function<std::unique_ptr<WindowDialogs>(frmAntsSimulator&)>;

}  // namespace ants
