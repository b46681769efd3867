#pragma once
// The splash window: the program's first window. After its 51st tick of 20 ms
// (about a second), or at a click or a key, it shows the main window and closes.

#include <QTimer>
#include <QWidget>
#include <functional>

namespace ants {

class frmSplash : public QWidget {
  Q_OBJECT

 public:
  // `showMainWindow` loads and shows the main window; the splash runs it once.
  explicit frmSplash(std::function<void()> showMainWindow, QWidget* parent = nullptr);

  float SplashTicks() const { return SplashTicks_; }
  bool HandedOver() const { return handedOver_; }
  bool TimerRunning() const { return Timer1_.isActive(); }

 public slots:
  void Timer1_Timer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Shows the main window, then closes the splash, which stops its timer.
  void HandOver();

  std::function<void()> showMainWindow_;
  QTimer Timer1_;
  float SplashTicks_ = 0.0f;
  bool handedOver_ = false;
};

}  // namespace ants
