#include "windows/frm_options.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

#include "simulation/numbers.h"
#include "simulation/world.h"
#include "windows/dialog_twips.h"

namespace ants {

namespace {

constexpr const char* kAutoSized = "autoSized";  // a label without a design size

QColor ColourOfPacked(double packed) {
  const long value = static_cast<long>(packed);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

std::string TextOf(const QLineEdit* box) {
  return box->text().toStdString();
}

// An assignment that leaves the text as it is emits no change, as in the toolkit
// the rules were written for; this is what ends a rule's re-entry into itself.
void SetBoxText(QLineEdit* box, const std::string& text) {
  const QString wanted = QString::fromStdString(text);
  if (box->text() != wanted) box->setText(wanted);
}

void PutCaretAtEnd(QLineEdit* box) {
  box->setCursorPosition(static_cast<int>(box->text().size()));
}

// Placed at its design rectangle; a zero width takes the label's own size.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width = 0, int height = 0) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (width > 0) {
    label->setGeometry(DialogRect(*parent, left, top, width, height));
  } else {
    label->setProperty(kAutoSized, true);  // sized again once the font is fitted
    label->adjustSize();
    label->move(DialogPixelsX(*parent, left), DialogPixelsY(*parent, top));
  }
  return label;
}

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

QLineEdit* AddTextBox(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(DialogRect(*parent, left, top, width, height));
  return box;
}

struct SliderDesign {
  const char* name;
  Qt::Orientation orientation;
  int minimum, maximum, pageStep, singleStep, tickInterval;
  int left, top, width, height;
};

// The pixels a line edit keeps around its text: the frame, the style's contents margins
// and the edit's own margin of two pixels either side.
int LineEditChromePixels(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins margins = box.textMargins();
  return box.width() - contents.width() + margins.left() + margins.right() + 2 * 2;
}

QSlider* AddSlider(QWidget* parent, const SliderDesign& design) {
  auto* slider = new QSlider(design.orientation, parent);
  slider->setObjectName(design.name);
  slider->setRange(design.minimum, design.maximum);
  slider->setPageStep(design.pageStep);
  slider->setSingleStep(design.singleStep);
  slider->setTickInterval(design.tickInterval);
  slider->setTickPosition(QSlider::TicksBelow);  // below, or right of a vertical one
  slider->setGeometry(DialogRect(*parent, design.left, design.top, design.width, design.height));
  return slider;
}

QFrame* AddRectangle(QWidget* parent, int left, int top, int width, int height) {
  auto* rectangle = new QFrame(parent);
  rectangle->setFrameShape(QFrame::Box);
  rectangle->setGeometry(DialogRect(*parent, left, top, width, height));
  return rectangle;
}

}  // namespace

frmOptions::frmOptions(World& world, QWidget* parent)
    : QDialog(parent), world_(world), cancelSettings_(world.Settings) {
  setObjectName("frmOptions");
  setWindowTitle("Options");
  CreateControls();
  FillOptions();
}

void frmOptions::CreateControls() {
  setFixedSize(DialogPixelsX(*this, 5190), DialogPixelsY(*this, 6765));

  AddLabel(this, "Label5", "Grid Dimentions    :", 150, 405, 1335, 255);
  AddLabel(this, "Label4", "X", 1710, 165, 135, 255);
  AddLabel(this, "Label3", "Y", 2310, 165, 135, 255);
  txtGridDimX_ = AddTextBox(this, "txtGridDimX", 1590, 405, 375, 285);
  txtGridDimY_ = AddTextBox(this, "txtGridDimY", 2190, 405, 375, 285);
  // Beside the grid size, which is also read at New: the seed of the next runs.
  AddLabel(this, "lblRandomSeed", "Random seed:", 2760, 435);
  txtRandomSeed_ = AddTextBox(this, "txtRandomSeed", 3915, 405, 960, 285);
  txtRandomSeed_->setToolTip(
      "Empty: every run differs (the clock). A whole number: New and OK start the same "
      "sequence of chances again, so the same actions give the same run.");

  auto* frame = new QGroupBox("Nest (options will apply to the nests created from now)", this);
  frame->setObjectName("Frame1");
  frame->setGeometry(DialogRect(*this, 180, 855, 4695, 2355));
  // The two group rectangles go first so that the controls lie on top of them.
  AddRectangle(frame, 135, 855, 1860, 1365);
  AddRectangle(frame, 3060, 855, 1500, 1365);
  AddLabel(frame, "Label1", "Starting Population:", 135, 390, 1455, 255);
  txtNumAnts_ = AddTextBox(frame, "txtNumAnts", 1575, 270, 495, 375);
  AddLabel(frame, "Label2", "Workers Lenght:", 2250, 390, 1215, 255);
  txtAntSize_ = AddTextBox(frame, "txtAntSize", 3510, 270, 495, 375);
  AddLabel(frame, "Label15", "mm", 4125, 390, 255, 255);
  // The two group captions stand on their rectangles' top edges and hide the line there.
  AddLabel(frame, "Label16", "Ants Color", 315, 765, 855, 255)->setAutoFillBackground(true);
  picAntColor_ = new QFrame(frame);
  picAntColor_->setObjectName("picAntColor");
  picAntColor_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picAntColor_->setAutoFillBackground(true);
  picAntColor_->setGeometry(DialogRect(*frame, 810, 1035, 500, 400));
  AddLabel(frame, "lblRed", "R", 405, 1485, 135, 165);
  AddLabel(frame, "Label17", "G", 990, 1485, 135, 165);
  AddLabel(frame, "Label18", "B", 1575, 1485, 135, 165);
  txtAntsRed_ = AddTextBox(frame, "txtAntsRed", 225, 1710, 495, 375);
  txtAntsGreen_ = AddTextBox(frame, "txtAntsGreen", 810, 1710, 495, 375);
  txtAntsBlue_ = AddTextBox(frame, "txtAntsBlue", 1395, 1710, 495, 375);
  AddLabel(frame, "Label19", "Life span", 3195, 765, 735, 240)->setAutoFillBackground(true);
  sliLifeSpan_ = AddSlider(frame, {"sliLifeSpan", Qt::Vertical, kLifeSpanRange.Minimum,
                                   kLifeSpanRange.Maximum, 5, 1, 1, 3195, 1035, 330, 1095});
  // "Ephemeral" (1) stands at the top, "Immortal" (100) at the bottom.
  sliLifeSpan_->setInvertedAppearance(true);
  sliLifeSpan_->setInvertedControls(true);
  AddLabel(frame, "Label21", "Ephemeral", 3510, 1035);
  AddLabel(frame, "Label20", "Immortal", 3510, 1890);

  AddLabel(this, "Label6", "Automatic Food Generation", 1395, 3465, 2250, 255);
  sliFoodRate_ = AddSlider(this, {"sliFoodRate", Qt::Horizontal, kFoodRateRange.Minimum,
                                  kFoodRateRange.Maximum, 20, 1, 10, 735, 3720, 3495, 495});
  AddLabel(this, "Label7", "None", 270, 3720);
  AddLabel(this, "Label8", "Abundant", 4230, 3735);

  SetTextColour(AddLabel(this, "Label11", "Food Scent", 2055, 4380, 1215, 255), QColor(0, 192, 0));
  sliFoodTrace_ = AddSlider(this, {"sliFoodTrace", Qt::Horizontal, kScentRange.Minimum,
                                   kScentRange.Maximum, 100, 1, 50, 735, 4620, 3495, 495});
  AddLabel(this, "Label10", "Weak", 135, 4620);
  AddLabel(this, "Label9", "Strong", 4230, 4620);

  SetTextColour(AddLabel(this, "Label14", "Nest Scent", 2055, 5325, 1215, 255),
                QColor(128, 64, 64));
  sliNestTrace_ = AddSlider(this, {"sliNestTrace", Qt::Horizontal, kScentRange.Minimum,
                                   kScentRange.Maximum, 99, 1, 50, 735, 5565, 3495, 495});
  AddLabel(this, "Label13", "Weak", 135, 5580);
  AddLabel(this, "Label12", "Strong", 4230, 5580);

  FitFont(frame);
  FitGridBoxes();

  btnAcept_ = new QPushButton("&OK", this);
  btnAcept_->setObjectName("btnAcept");
  btnAcept_->setGeometry(DialogRect(*this, 1710, 6255, 735, 375));
  btnCancel_ = new QPushButton("&Cancel", this);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setGeometry(DialogRect(*this, 2790, 6255, 735, 375));
  // OK is the default button: Enter in any box confirms the dialog, as the button
  // does. Escape cancels through the dialog's own reject().
  btnAcept_->setDefault(true);
  btnCancel_->setAutoDefault(false);
  connect(btnAcept_, &QPushButton::clicked, this, &frmOptions::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &frmOptions::reject);

  connect(txtNumAnts_, &QLineEdit::textChanged, this, &frmOptions::txtNumAnts_Change);
  connect(txtAntSize_, &QLineEdit::textChanged, this, &frmOptions::txtAntSize_Change);
  for (QLineEdit* box : {txtAntsRed_, txtAntsGreen_, txtAntsBlue_}) {
    connect(box, &QLineEdit::textChanged, this, [this, box] { txtAntsColour_Change(box); });
  }
  connect(txtGridDimX_, &QLineEdit::textChanged, this, &frmOptions::txtGridDimX_Change);

  // The scent strengths apply at once to the traces of the running world.
  connect(sliFoodTrace_, &QSlider::valueChanged, this, [this](int position) {
    if (!filling_) world_.Settings.FoodTraceStrength = RoundToInt16(position);
  });
  connect(sliNestTrace_, &QSlider::valueChanged, this, [this](int position) {
    if (!filling_) world_.Settings.NestTraceStrength = RoundToInt16(position);
  });
}

void frmOptions::FitFont(QGroupBox* frame) {
  // The labels placed with a design width, and the frame's caption inside its frame.
  std::vector<std::pair<QString, int>> texts;
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->property(kAutoSized).toBool()) continue;
    texts.emplace_back(label->text(), label->width());
  }
  texts.emplace_back(frame->title(), frame->width() - DialogPixelsX(*this, 300));
  setFont(FittingFont(font(), 8.0, 6.0, *this, texts));
  for (QLabel* label : findChildren<QLabel*>()) {
    if (label->property(kAutoSized).toBool()) label->adjustSize();
  }
}

void frmOptions::FitGridBoxes() {
  // A box keeps its design width where the longest side it takes fits, and grows where
  // it does not; what stands right of it in the row moves along, and the seed box gives
  // up that room so the row still ends where it did.
  const QString widest = QString::number(kGridSideMax);
  int shift = 0;
  const std::pair<QLineEdit*, const char*> boxes[] = {{txtGridDimX_, "Label4"},
                                                      {txtGridDimY_, "Label3"}};
  for (const auto& [box, captionName] : boxes) {
    auto* caption = findChild<QLabel*>(captionName);
    const int needed =
        QFontMetrics(box->font()).horizontalAdvance(widest) + LineEditChromePixels(*box);
    const int growth = std::max(0, needed - box->width());
    box->setGeometry(box->x() + shift, box->y(), box->width() + growth, box->height());
    caption->move(caption->x() + shift + growth / 2, caption->y());  // still centred above
    shift += growth;
  }
  auto* seedCaption = findChild<QLabel*>("lblRandomSeed");
  seedCaption->move(seedCaption->x() + shift, seedCaption->y());
  txtRandomSeed_->setGeometry(txtRandomSeed_->x() + shift, txtRandomSeed_->y(),
                              txtRandomSeed_->width() - shift, txtRandomSeed_->height());
}

void frmOptions::FillOptions() {
  const GlobalSettings& settings = world_.Settings;
  txtNumAnts_->setText(QString::fromStdString(NumberText(settings.AntsPerNest)));
  // A size accepted by OK waits here for the next New; until then the world's own.
  // The grid comes before the worker length, whose rule measures against it.
  const bool sizePending = world_.NextGridX != 0;
  filling_ = true;
  txtGridDimX_->setText(
      QString::fromStdString(NumberText(sizePending ? world_.NextGridX : world_.GridX)));
  if (sizePending) txtGridDimY_->setText(QString::fromStdString(NumberText(world_.NextGridY)));
  filling_ = false;
  txtAntSize_->setText(QString::fromStdString(NumberText(settings.AntSizeMM)));
  txtRandomSeed_->setText(QString::fromStdString(SeedBoxText(world_.RandomSeed)));

  // The third assignment finds all three boxes numeric: the preview and AntColour
  // follow the components.
  txtAntsRed_->setText(QString::fromStdString(NumberText(settings.AntRed)));
  txtAntsGreen_->setText(QString::fromStdString(NumberText(settings.AntGreen)));
  txtAntsBlue_->setText(QString::fromStdString(NumberText(settings.AntBlue)));

  filling_ = true;
  sliLifeSpan_->setValue(settings.LifeSpan);  // a slider clamps a position into its range
  sliFoodRate_->setValue(settings.FoodRate);
  sliFoodTrace_->setValue(settings.FoodTraceStrength);
  sliNestTrace_->setValue(settings.NestTraceStrength);
  filling_ = false;
}

NewWorldInputs frmOptions::NewCommandInputs() const {
  NewWorldInputs inputs;
  inputs.GridDimXText = TextOf(txtGridDimX_);
  inputs.GridDimYText = TextOf(txtGridDimY_);
  inputs.AntSizeText = TextOf(txtAntSize_);
  inputs.LifeSpanSlider = sliLifeSpan_->value();
  return inputs;
}

OptionsTexts frmOptions::Texts() const {
  return {TextOf(txtNumAnts_),
          TextOf(txtAntSize_),
          {TextOf(txtAntsRed_), TextOf(txtAntsGreen_), TextOf(txtAntsBlue_)},
          TextOf(txtGridDimX_),
          TextOf(txtGridDimY_),
          world_.MapScaleWidth,
          world_.RefZoomX,
          sliLifeSpan_->value()};
}

void frmOptions::txtNumAnts_Change() {
  SetBoxText(txtNumAnts_, NumAntsText(TextOf(txtNumAnts_)));
  PutCaretAtEnd(txtNumAnts_);
  // A population above 32767 does not fit: the setting keeps its last valid value.
  if (const auto antsPerNest = AntsPerNestOf(TextOf(txtNumAnts_))) {
    world_.Settings.AntsPerNest = *antsPerNest;
  }
}

void frmOptions::txtAntSize_Change() {
  if (!cuttingAntSize_) wantedAntSize_ = TextOf(txtAntSize_);
  ApplyWorkerLengthRule();
}

double frmOptions::CellSizeForWorkerLength() const {
  // The grid the size boxes hold is the one the next New makes; while they hold no
  // valid width, the one that New would make without them.
  const std::string width = TextOf(txtGridDimX_);
  if (IsGridSideText(width)) {
    return CellSizeOfColumns(static_cast<int>(NumericValue(width)), world_.MapScaleWidth);
  }
  const int columns = world_.NextGridX != 0 ? world_.NextGridX : world_.GridX;
  if (columns >= 1) return CellSizeOfColumns(columns, world_.MapScaleWidth);
  return world_.CellSize;
}

void frmOptions::ApplyWorkerLengthRule() {
  const AntSizeChange change =
      AntSizeRule(wantedAntSize_, CellSizeForWorkerLength(), world_.RefZoomX);
  cuttingAntSize_ = true;
  SetBoxText(txtAntSize_, change.Text);
  cuttingAntSize_ = false;
  if (change.AntSizeMM) world_.Settings.AntSizeMM = *change.AntSizeMM;
}

void frmOptions::txtAntsColour_Change(QLineEdit* box) {
  GlobalSettings& settings = world_.Settings;
  ColourTexts texts{TextOf(txtAntsRed_), TextOf(txtAntsGreen_), TextOf(txtAntsBlue_)};
  if (!AllNumeric(texts)) {
    settings.AntColour = GlobalSettings{}.AntColour;
    return;  // the preview keeps its last colour
  }
  SetBoxText(box, ComponentText(TextOf(box)));
  texts = {TextOf(txtAntsRed_), TextOf(txtAntsGreen_), TextOf(txtAntsBlue_)};
  const double colour = ColourOfTexts(texts);
  QPalette palette = picAntColor_->palette();
  palette.setColor(QPalette::Window, ColourOfPacked(colour));
  picAntColor_->setPalette(palette);
  settings.AntColour = colour;
}

void frmOptions::txtGridDimX_Change() {
  // Editing X makes the grid square; Y can be edited on its own afterwards.
  SetBoxText(txtGridDimY_, TextOf(txtGridDimX_));
  // Half a cell of the new width bounds the worker length.
  if (!filling_) ApplyWorkerLengthRule();
}

bool frmOptions::ApplyOptions() {
  const OptionsTexts texts = Texts();
  if (const auto refusal = OptionsRefusal(texts)) {
    QMessageBox::warning(this, "Options", QString::fromStdString(*refusal));
    return false;
  }
  const std::string seedText = TextOf(txtRandomSeed_);
  if (const auto refusal = SeedRefusal(seedText)) {
    QMessageBox::warning(this, "Options", QString::fromStdString(*refusal));
    return false;
  }
  GlobalSettings& settings = world_.Settings;
  settings.AntRed = RoundToInt16(NumericValue(texts.Colour.Red));
  settings.AntGreen = RoundToInt16(NumericValue(texts.Colour.Green));
  settings.AntBlue = RoundToInt16(NumericValue(texts.Colour.Blue));
  settings.AntColour = Rgb(settings.AntRed, settings.AntGreen, settings.AntBlue);
  settings.FoodRate = RoundToInt16(sliFoodRate_->value());
  settings.LifeSpan = RoundToInt16(sliLifeSpan_->value());
  if (world_.Tool == Tool::Nest) world_.ToolColour = settings.AntColour;
  // The dialog is destroyed on closing: the next New finds the size here.
  world_.NextGridX = RoundToInt16(NumericValue(texts.GridDimX));
  world_.NextGridY = RoundToInt16(NumericValue(texts.GridDimY));
  // The seed takes effect now, and again at every New.
  world_.RandomSeed = ParseSeedText(seedText).Seed;
  if (seedApplied_) seedApplied_();
  return true;
}

void frmOptions::accept() {
  if (ApplyOptions()) QDialog::accept();
}

void frmOptions::reject() {
  // Everything the boxes' rules and the scent sliders changed since the dialog opened.
  world_.Settings = cancelSettings_;
  QDialog::reject();
}

void frmOptions::done(int result) {
  QDialog::done(result);
  // OK and Cancel destroy the dialog; the settings keep what was stored.
  deleteLater();
}

frmOptions& OptionsDialogSlot::Load() {
  if (dialog_.isNull()) {
    dialog_ = new frmOptions(world_, parent_);
    dialog_->SetSeedApplied(seedApplied_);
  }
  return *dialog_;
}

void OptionsDialogSlot::Unload() {
  delete dialog_.data();
}

void OptionsDialogSlot::Show() {
  const GlobalSettings opened = world_.Settings;  // before the load step's rules run
  frmOptions& dialog = Load();
  dialog.RememberSettingsForCancel(opened);
  dialog.exec();
  // Closed by OK or Cancel: destroy it now rather than at the next pass of the event
  // loop, so that a New right after reads a fresh dialog.
  Unload();
}

void LoadDefaults(World& world, OptionsDialogSlot& options) {
  world.Settings = GlobalSettings{};
  options.Load();  // its load step derives AntColour from the colour boxes
  options.Unload();
}

}  // namespace ants
