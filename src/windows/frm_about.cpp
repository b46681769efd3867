/*
 * Builds a fixed-size dialog by placing child widgets at rectangles given in twips, without a
 * layout manager, and paints one line itself. The dialog's font is fitted first and its labels and
 * buttons inherit it; the two titles then get larger fonts of their own. The dialog owns its child
 * widgets, so they go when it does.
 */
#include "windows/frm_about.h"

#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "windows/artwork.h"
#include "windows/dialog_twips.h"

namespace ants {

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  return label;
}

void SetTitleStyle(QLabel* label, const QColor& colour) {
  QFont font = label->font();
  // Bold is set before fitting because it changes the text's width. The label must already have
  // its text and geometry, as both are measured here.
  font.setBold(true);
  label->setFont(FittingFont(font, 24.0, 12.0, *label, {{label->text(), label->width()}}));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle(QString("About ") + kProgramTitle);
  setFixedSize(DialogPixelsX(*this, 6090), DialogPixelsY(*this, 3555));
  const QString credit = "Written by the Velloran developers.";
  // 3165 twips is the width lblDescription gets below, so the two must change together; at 96 DPI
  // it is 211 pixels.
  setFont(FittingFont(font(), 8.0, 6.0, *this, {{credit, DialogPixelsX(*this, 3165)}}));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  auto* picIcon = AddLabel(this, "picIcon", {}, DialogRect(*this, 240, 600, 750, 750));
  // The pixmap is sized in device pixels but painted in the label's units: a label of 50 pixels at
  // a ratio of 2 gets 100 a side.
  QPixmap icon(picIcon->size() * devicePixelRatio());
  icon.setDevicePixelRatio(devicePixelRatio());
  {
    // The block ends the painter before the label is given the pixmap.
    QPainter painter(&icon);
    PaintProgramIcon(painter, QRectF(QPointF(0, 0), QSizeF(picIcon->size())));
  }
  picIcon->setPixmap(icon);

  SetTitleStyle(AddLabel(this, "lblTitle", "Velloran", DialogRect(*this, 1440, 360, 3045, 600)),
                QColor(0, 128, 0));
  SetTitleStyle(AddLabel(this, "lblTitle2", "SIMULATOR", DialogRect(*this, 1560, 960, 2925, 555)),
                QColor(0, 0, 255));
  AddLabel(this, "lblDescription", credit, DialogRect(*this, 1440, 1680, 3165, 330))
      ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* disclaimer = AddLabel(
      this, "lblDisclaimer",
      "This program is free. You may copy it and give it to anyone, as long as you do not sell "
      "it. It comes with no warranty of any kind.",
      DialogRect(*this, 255, 2505, 4095, 825));
  disclaimer->setWordWrap(true);
  disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  cmdOK_ = new QPushButton("OK", this);
  cmdOK_->setObjectName("cmdOK");
  cmdOK_->setGeometry(DialogRect(*this, 4560, 2505, 1260, 345));
  cmdOK_->setDefault(true);  // Enter presses it; Escape closes the dialog too
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  cmdSysInfo_ = new QPushButton("&System Info...", this);
  cmdSysInfo_->setObjectName("cmdSysInfo");
  // A dialog's push buttons are auto-default unless told otherwise; with that off, Enter still
  // presses OK while this button has the focus.
  cmdSysInfo_->setAutoDefault(false);
  cmdSysInfo_->setGeometry(DialogRect(*this, 4560, 2955, 1245, 345));
  connect(cmdSysInfo_, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::StartSysInfo() {
  QMessageBox::information(this, kProgramTitle, kSysInfoUnavailable, QMessageBox::Ok);
}

void frmAbout::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The grey rule between the titles and the notice.
  QPainter painter(this);
  painter.setPen(QColor(128, 128, 128));
  // The credit label ends at 2010 twips and the notice starts at 2505, so the rule at 2160 touches
  // neither.
  const int y = DialogPixelsY(*this, 2160);
  painter.drawLine(DialogPixelsX(*this, 90), y, DialogPixelsX(*this, 5654), y);
}

void ShowAbout(QWidget* parent) {
  frmAbout about(parent);
  // The result is ignored, since OK and Escape mean the same here.
  about.exec();
}

}  // namespace ants
