#include <QApplication>

#include "windows/frm_ants_simulator.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  ants::frmAntsSimulator window;
  window.show();
  return application.exec();
}
