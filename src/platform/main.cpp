#include <QApplication>

#include "platform/application_icon.h"
#include "windows/frm_ants_simulator.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(ants::ApplicationIcon());
  ants::frmAntsSimulator window;
  window.show();
  return application.exec();
}
