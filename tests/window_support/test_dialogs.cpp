/*
 * Makes the test dialogs for a window and finds them again through it.
 */
#include "test_dialogs.h"

#include <memory>

namespace ants::testing {

WindowDialogsMaker TestDialogs::Maker() {
  return [](frmAntsSimulator&) -> std::unique_ptr<WindowDialogs> {
    return std::make_unique<TestDialogs>();
  };
}

TestDialogs& TestDialogs::Of(frmAntsSimulator& window) {
  // Throws std::bad_cast if the window has other dialogs.
  return dynamic_cast<TestDialogs&>(window.Dialogs());
}

}  // namespace ants::testing
