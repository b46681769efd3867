#pragma once
// The main window's Options dialog and About window, hooked into the window: New
// reads the Options controls, Tools > Options and Help > About show the windows,
// start-up creates and destroys the Options dialog once, and Exit closes it.

#include "windows/frm_ants_simulator.h"
#include "windows/frm_options.h"

namespace ants {

class MainWindowDialogs {
 public:
  // Sets the window's hooks; build it before the window is first shown (its load
  // step sets the defaults through the Options dialog). Destroy the window first.
  explicit MainWindowDialogs(frmAntsSimulator& window);
  MainWindowDialogs(const MainWindowDialogs&) = delete;
  MainWindowDialogs& operator=(const MainWindowDialogs&) = delete;

  OptionsDialogSlot& Options() { return options_; }

 private:
  OptionsDialogSlot options_;
};

}  // namespace ants
