#include "windows/main_window_dialogs.h"

#include "windows/frm_about.h"

namespace ants {

MainWindowDialogs::MainWindowDialogs(frmAntsSimulator& window)
    : window_(window), options_(window.CurrentWorld(), &window) {
  // OK restarts the seeded sequence (or goes back to the clock) at once.
  options_.SetSeedApplied([&window] { window.ApplyRandomSeed(); });
}

WindowDialogsMaker MainWindowDialogs::Maker() {
  return [](frmAntsSimulator& window) -> std::unique_ptr<WindowDialogs> {
    return std::make_unique<MainWindowDialogs>(window);
  };
}

void MainWindowDialogs::ShowAbout() {
  ants::ShowAbout(&window_);
}

void MainWindowDialogs::LoadOptionsOnce() {
  options_.Load();
  options_.Unload();
}

}  // namespace ants
