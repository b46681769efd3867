#include <QApplication>

#include "platform/application_icon.h"
#include "platform/canvas_widget.h"
#include "simulation/random_source.h"
#include "windows/frm_about.h"
#include "windows/frm_ants_simulator.h"
#include "windows/frm_options.h"
#include "windows/frm_splash.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(ants::ApplicationIcon());

  ants::ClockRandomSource random;
  ants::CanvasWidgetFactory pictures;
  ants::frmAntsSimulator window(pictures, random);

  // The Options dialog exists only while used; the window reaches it through these.
  ants::OptionsDialogSlot options(window.CurrentWorld(), &window);
  window.SetNewWorldInputs([&options] { return options.NewCommandInputs(); });
  window.SetOptionsOpener([&options] { options.Show(); });
  window.SetOptionsCloser([&options] { options.Unload(); });
  window.SetDefaultsDialog([&window, &options] { ants::LoadDefaults(window.CurrentWorld(), options); });
  window.SetAboutOpener([&window] { ants::ShowAbout(&window); });

  // The splash comes first and shows the main window, which loads it.
  ants::frmSplash splash([&window] { window.show(); });
  splash.show();
  return application.exec();
}
