/*
 * Polls on a timer until a modal window other than the excluded one is active, then hands it to
 * the action once. The message box closer builds on this with an action that reads the text and
 * presses OK.
 */
#include "modal_closer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace ants::testing {

namespace {
constexpr int kPollMilliseconds = 10;
constexpr int kMostPolls = 500;
}  // namespace

ModalCloser::ModalCloser(std::function<void(QWidget*)> action, QWidget* outer)
    : action_(std::move(action)), outer_(outer) {
  QTimer::singleShot(kPollMilliseconds, &context_, [this] { Poll(); });
}

void ModalCloser::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != outer_) {
    ran_ = true;
    action_(modal);
    return;
  }
  // After 500 polls 10 ms apart, about 5 seconds, polling ends and ran_ stays false.
  if (++polls_ < kMostPolls) QTimer::singleShot(kPollMilliseconds, &context_, [this] { Poll(); });
}

MessageBoxCloser::MessageBoxCloser(QWidget* outer)
    : closer_(
          [this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
              modal->close();
              return;
            }
            text_ = box->text();
            box->button(QMessageBox::Ok)->click();
          },
          outer) {}

}  // namespace ants::testing
