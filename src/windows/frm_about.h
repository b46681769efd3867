#pragma once
// The About window: the program's title, a credit and a free-distribution notice.
// Modal; OK (or Escape) closes it.

#include <QDialog>

class QPushButton;

namespace ants {

inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // This platform has no system-information tool to start: the button says so and
  // the window stays open.
  void StartSysInfo();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdSysInfo_ = nullptr;
};

// Help > About...: shows the window modally, centred on `parent`; it is destroyed when
// it closes.
void ShowAbout(QWidget* parent);

}  // namespace ants
