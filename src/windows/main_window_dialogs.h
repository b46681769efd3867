#pragma once
// The main window's Options dialog and About window: New reads the Options
// controls, Tools > Options and Help > About show the windows, start-up creates and
// destroys the Options dialog once, and Exit closes it.

#include <memory>

#include "windows/frm_ants_simulator.h"
#include "windows/frm_options.h"
#include "windows/window_dialogs.h"

namespace ants {

class MainWindowDialogs final : public WindowDialogs {
 public:
  explicit MainWindowDialogs(frmAntsSimulator& window);
  MainWindowDialogs(const MainWindowDialogs&) = delete;
  MainWindowDialogs& operator=(const MainWindowDialogs&) = delete;

  // The maker the program gives the window.
  static WindowDialogsMaker Maker();

  NewWorldInputs NewCommandInputs() override { return options_.NewCommandInputs(); }
  void ShowOptions() override { options_.Show(); }
  void ShowAbout() override;
  void LoadOptionsOnce() override;
  void CloseOptions() override { options_.Unload(); }

  OptionsDialogSlot& Options() { return options_; }

 private:
  frmAntsSimulator& window_;
  OptionsDialogSlot options_;
};

}  // namespace ants
