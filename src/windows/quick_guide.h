#pragma once
// Help > Quick Guide: one page that shows a new user what each button does and how a
// world starts, with the buttons' own pictures beside their texts.

#include <QDialog>

class QTextBrowser;

namespace ants {

class QuickGuide final : public QDialog {
  Q_OBJECT

 public:
  explicit QuickGuide(QWidget* parent = nullptr);

  QTextBrowser* Page() const { return page_; }

 private:
  QTextBrowser* page_ = nullptr;
};

// The names of the pictures the page shows ("picture:start" and so on), each one
// painted by the program and given to the page's document.
QStringList QuickGuidePictureNames();

}  // namespace ants
