#pragma once
// Acts on the next modal window a test's click opens. A modal window runs its own
// event loop, so the test's code after the click would only run once it is closed.

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace ants::testing {

// Waits (inside the modal loop) for a modal widget other than `outer` and runs
// `action` on it once; the action must close it. Times out after a few seconds.
class ModalCloser {
 public:
  explicit ModalCloser(std::function<void(QWidget*)> action, QWidget* outer = nullptr);
  bool Ran() const { return ran_; }

 private:
  void Poll();
  std::function<void(QWidget*)> action_;
  QWidget* outer_;
  bool ran_ = false;
  int polls_ = 0;
  QObject context_;  // pending polls die with the closer
};

// A closer for message boxes: records the box's text and presses its OK button.
class MessageBoxCloser {
 public:
  explicit MessageBoxCloser(QWidget* outer = nullptr);
  bool Shown() const { return closer_.Ran(); }
  const QString& Text() const { return text_; }

 private:
  QString text_;
  ModalCloser closer_;
};

}  // namespace ants::testing
