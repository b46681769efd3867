#pragma once
// Dialogs for the window tests: they open nothing, count what the window asked of
// them, and give New the design values of the Options controls unless a test sets
// other inputs.

#include <functional>

#include "windows/frm_ants_simulator.h"
#include "windows/window_dialogs.h"

namespace ants::testing {

class TestDialogs final : public WindowDialogs {
 public:
  static WindowDialogsMaker Maker();
  // The test dialogs of a window made with Maker().
  static TestDialogs& Of(frmAntsSimulator& window);

  NewWorldInputs NewCommandInputs() override { return Inputs ? Inputs() : NewWorldInputs{}; }
  void ShowOptions() override { ++OptionsShown; }
  void ShowAbout() override { ++AboutShown; }
  void LoadOptionsOnce() override { ++OptionsLoads; }
  void CloseOptions() override { ++OptionsClosings; }

  std::function<NewWorldInputs()> Inputs;
  int OptionsShown = 0;
  int AboutShown = 0;
  int OptionsLoads = 0;
  int OptionsClosings = 0;
};

}  // namespace ants::testing
