#include "windows/main_window_dialogs.h"

#include "windows/frm_about.h"

namespace ants {

MainWindowDialogs::MainWindowDialogs(frmAntsSimulator& window)
    : options_(window.CurrentWorld(), &window) {
  window.SetNewWorldInputs([this] { return options_.NewCommandInputs(); });
  window.SetOptionsOpener([this] { options_.Show(); });
  window.SetAboutOpener([&window] { ShowAbout(&window); });
  // Start-up creates the dialog hidden and destroys it again; its load step derives
  // AntColour from the colour boxes.
  window.SetDefaultsDialog([this, &window] { LoadDefaults(window.CurrentWorld(), options_); });
  window.SetOptionsCloser([this] { options_.Unload(); });
  // OK restarts the seeded sequence (or goes back to the clock) at once.
  options_.SetSeedApplied([&window] { window.ApplyRandomSeed(); });
}

}  // namespace ants
