#include "windows/frm_ants_simulator.h"

namespace ants {

frmAntsSimulator::frmAntsSimulator(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Velloran Simulator");
  resize(631, 503);
}

}  // namespace ants
