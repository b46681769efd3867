#include "windows/frm_splash.h"

#include <gtest/gtest.h>

#include <QTest>

namespace ants {
namespace {

// Counts the hand-overs and whether the splash was still up when the main window
// was shown (it closes only after showing it).
struct MainWindowProbe {
  int shown = 0;
  bool splashVisibleAtShow = false;
};

std::function<void()> ShowMainWindow(MainWindowProbe& probe, const frmSplash*& splash) {
  return [&probe, &splash] {
    ++probe.shown;
    probe.splashVisibleAtShow = splash != nullptr && splash->isVisible();
  };
}

TEST(Splash, HandsOverAtItsFiftyFirstTick) {
  MainWindowProbe probe;
  const frmSplash* observed = nullptr;
  frmSplash splash(ShowMainWindow(probe, observed));
  observed = &splash;
  splash.show();
  for (int tick = 1; tick <= 50; ++tick) splash.Timer1_Timer();
  EXPECT_EQ(probe.shown, 0);
  EXPECT_TRUE(splash.isVisible());
  splash.Timer1_Timer();
  EXPECT_EQ(probe.shown, 1);
  EXPECT_TRUE(probe.splashVisibleAtShow);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.TimerRunning());
}

TEST(Splash, ItsOwnTimerHandsOverAfterAboutOneSecond) {
  MainWindowProbe probe;
  const frmSplash* observed = nullptr;
  frmSplash splash(ShowMainWindow(probe, observed));
  observed = &splash;
  splash.show();
  EXPECT_TRUE(splash.TimerRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return splash.HandedOver(); }, 10000));
  EXPECT_EQ(splash.SplashTicks(), 51.0f);
  QTest::qWait(100);  // no tick runs after the hand-over
  EXPECT_EQ(splash.SplashTicks(), 51.0f);
  EXPECT_EQ(probe.shown, 1);
}

TEST(Splash, AClickOrAKeyBeforeTheFirstTickHandsOverAtOnce) {
  for (const bool click : {true, false}) {
    MainWindowProbe probe;
    const frmSplash* observed = nullptr;
    frmSplash splash(ShowMainWindow(probe, observed));
    observed = &splash;
    splash.show();
    if (click) {
      QTest::mouseClick(&splash, Qt::LeftButton);
    } else {
      QTest::keyClick(&splash, Qt::Key_Space);
    }
    EXPECT_EQ(splash.SplashTicks(), 0.0f);
    EXPECT_EQ(probe.shown, 1);
    EXPECT_TRUE(probe.splashVisibleAtShow);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.TimerRunning());
    splash.Timer1_Timer();  // a late tick or click must not show a second main window
    QTest::mouseClick(&splash, Qt::LeftButton);
    EXPECT_EQ(probe.shown, 1);
  }
}

}  // namespace
}  // namespace ants
