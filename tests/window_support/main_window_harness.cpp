/*
 * Builds a real simulator window for a test and drives it through Qt events or direct handler
 * calls. The constructor hands the window its picture factory, random source and dialogs,
 * redirects its messages into a list, and shows it.
 */
#include "main_window_harness.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace ants::testing {

MainWindowHarness::MainWindowHarness(uint64_t seed, const WindowDialogsMaker& dialogs)
    : random(seed) {
  window = std::make_unique<frmAntsSimulator>(pictures, random, dialogs);
  // Set before the window is shown, so messages raised while it opens are collected too. The
  // callback holds this, so the harness must stay at one address.
  window->SetMessageBox([this](const QString& text) { messages.push_back(text.toStdString()); });
  window->show();
  QApplication::processEvents();
}

MainWindowHarness::~MainWindowHarness() = default;

QWidget* MainWindowHarness::Control(const char* name) const {
  // The failure is recorded without stopping the test, so the caller still receives the null
  // pointer.
  auto* widget = window->findChild<QWidget*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

QToolButton* MainWindowHarness::Button(const char* name) const {
  auto* button = window->findChild<QToolButton*>(name);
  EXPECT_NE(button, nullptr) << name;
  return button;
}

QAction* MainWindowHarness::Action(const char* name) const {
  auto* action = window->findChild<QAction*>(name);
  EXPECT_NE(action, nullptr) << name;
  return action;
}

void MainWindowHarness::Key(int key, Qt::KeyboardModifiers modifiers) const {
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(window.get(), static_cast<Qt::Key>(key), modifiers);
}

void MainWindowHarness::Wheel(int eighthsOfDegree) const {
  QWidget* view = window->findChild<QWidget*>("picTerreno_0");
  const QPointF centre(view->width() / 2.0, view->height() / 2.0);
  QWheelEvent event(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, eighthsOfDegree),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
  QApplication::sendEvent(view, &event);
}

void MainWindowHarness::Ticks(int count) const {
  // Calling the handler directly makes the number of steps exact and independent of real time.
  for (int tick = 0; tick < count; ++tick) window->Timer1_Timer();
}

}  // namespace ants::testing
