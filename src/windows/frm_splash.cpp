#include "windows/frm_splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <utility>

#include "windows/artwork.h"
#include "windows/dialog_twips.h"

namespace ants {

namespace {
constexpr int kTickMilliseconds = 20;
constexpr float kLastWaitingTick = 50.0f;  // the hand-over comes at the tick after this
}  // namespace

frmSplash::frmSplash(std::function<void()> showMainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      showMainWindow_(std::move(showMainWindow)) {
  setObjectName("frmSplash");
  setWindowTitle(kProgramTitle);
  setFocusPolicy(Qt::StrongFocus);
  setFixedSize(DialogPixelsX(*this, 4140), DialogPixelsY(*this, 5655));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect placed = rect();
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }
  // Load: the count starts at 0 and the timer runs.
  SplashTicks_ = 0.0f;
  Timer1_.setTimerType(Qt::PreciseTimer);
  Timer1_.setInterval(kTickMilliseconds);
  connect(&Timer1_, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
  Timer1_.start();
}

void frmSplash::Timer1_Timer() {
  SplashTicks_ += 1.0f;
  if (SplashTicks_ > kLastWaitingTick) HandOver();
}

void frmSplash::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintSplashArtwork(painter, rect());
}

void frmSplash::mouseReleaseEvent(QMouseEvent* /*event*/) {
  HandOver();
}

void frmSplash::keyPressEvent(QKeyEvent* /*event*/) {
  HandOver();
}

void frmSplash::HandOver() {
  // A click and a tick can both arrive before the close is seen: hand over once.
  if (handedOver_) return;
  handedOver_ = true;
  Timer1_.stop();
  if (showMainWindow_) showMainWindow_();
  close();
}

}  // namespace ants
