#pragma once

#include <QMainWindow>

namespace ants {

// The main window.
class frmAntsSimulator : public QMainWindow {
  Q_OBJECT

 public:
  explicit frmAntsSimulator(QWidget* parent = nullptr);
};

}  // namespace ants
