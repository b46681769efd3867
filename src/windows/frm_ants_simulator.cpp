#include "windows/frm_ants_simulator.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "editing/mouse_tools.h"
#include "simulation/nests.h"
#include "simulation/numbers.h"
#include "simulation/tick.h"
#include "windows/frm_statistics.h"
#include "windows/quick_guide.h"
#include "windows/tool_palette.h"
#include "windows/window_layout.h"

namespace ants {

namespace {

constexpr double kTwipsPerInch = 1440.0;

const QColor kFormColour(192, 192, 255);
const QColor kViewColour(185, 172, 145);
const QColor kPopulationColour(192, 255, 192);
const QColor kShownColour(0, 255, 0);
const QColor kHiddenColour(255, 0, 0);

const char* const kPopulationLimitText = "Maximum ant population has been reached.";

// The tool-tips of the palette's buttons, each with the key that chooses the tool.
const char* const kActionToolTips[5] = {"No tool (0)", "Add/Remove food (1)",
                                        "Add/Remove plaster brick (2)", "Remove ants (3)",
                                        "Add/Remove nest (4)"};
const char* const kToolMenuTexts[5] = {"No tool", "&Food", "Plaster &brick", "&Remove ants",
                                       "&Nest"};
const ButtonPicture kActionPictures[5] = {ButtonPicture::NoTool, ButtonPicture::FoodTool,
                                          ButtonPicture::BrickTool, ButtonPicture::RemoveAnts,
                                          ButtonPicture::NestTool};

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The room a label needs for `text` in its font, in pixels: the text's advance, the
// label's margins and one pixel either side for rounding.
int LabelTextPixels(const QLabel* label, const QString& text) {
  return QFontMetrics(label->font()).horizontalAdvance(text) + 2 * label->margin() + 2;
}

// The widest text the population label shows: five of the widest digit.
QString WidestPopulation(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  QChar widest('0');
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
      widest = QChar(digit);
    }
  }
  return QString(5, widest);
}

QFrame* MakeFrame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  SetBackground(frame, kFormColour);
  return frame;
}

QWidget* MakeOverlay(QWidget* parent, const char* name) {
  auto* overlay = new QWidget(parent);
  overlay->setObjectName(name);
  SetBackground(overlay, kViewColour);
  return overlay;
}

// The terrain view's overlay, shown until the first tick: before the first world it
// says, in the middle of the view, how to make one.
class HintOverlay final : public QWidget {
 public:
  HintOverlay(QWidget* parent, std::function<QString()> hint)
      : QWidget(parent), hint_(std::move(hint)) {
    setObjectName("picTerreno_1");
    SetBackground(this, kViewColour);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    const QString text = hint_();
    if (text.isEmpty()) return;
    QPainter painter(this);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    painter.setFont(font);
    painter.setPen(QColor(60, 50, 30));
    const int margin = width() / 8;
    painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     text);
  }

 private:
  std::function<QString()> hint_;
};

}  // namespace

// The window's steps of the New command, run by CreateWorld at their places.
class frmAntsSimulator::NewWorldSteps final : public NewWorldUi {
 public:
  explicit NewWorldSteps(frmAntsSimulator& window) : window_(window) {}
  void ViewReset(World&) override { window_.ResetViewForNewWorld(); }
  void CellSizeChanged(World&) override { window_.SetScrollStepsForCellSize(); }

 private:
  frmAntsSimulator& window_;
};

// What the run control shows through the window.
class frmAntsSimulator::RunView final : public RunControlView {
 public:
  explicit RunView(frmAntsSimulator& window) : window_(window) {}
  // A drawing slower than the timer's period would otherwise be ended by the next
  // tick, unseen, tick after tick.
  void BeforeTick() override { window_.EndTickDrawing(); }
  void TickShown(bool changed) override {
    if (changed) emit window_.WorldChanged();
    window_.AfterTick();
  }
  void PopulationLimitReached() override { window_.ShowPopulationLimit(); }

 private:
  frmAntsSimulator& window_;
};

// What the mouse on the views asks of the window.
class frmAntsSimulator::InputView final : public TerrainInputView {
 public:
  explicit InputView(frmAntsSimulator& window) : window_(window) {}
  void ToolPressed() override { emit window_.WorldChanged(); }
  void ShowMessage(const QString& text) override { window_.messageBox_(text); }
  void WheelNotch(int direction) override {
    if (direction > 0 && window_.cmdZoomIn_->isEnabled()) window_.cmdZoomIn_Click();
    if (direction < 0 && window_.cmdZoomOut_->isEnabled()) window_.cmdZoomOut_Click();
  }
  void MinimapUsed() override { window_.MirrorScrollBars(); }

 private:
  frmAntsSimulator& window_;
};

frmAntsSimulator::frmAntsSimulator(PictureBoxFactory& pictures, RandomSource& random,
                                   const WindowDialogsMaker& makeDialogs, QWidget* parent)
    : QMainWindow(parent), random_(random) {
  SetBackground(this, kFormColour);
  CreateControls(pictures);

  viewport_ = std::make_unique<Viewport>(world_, picTerreno0_->Surface());
  painter_ =
      std::make_unique<TerrainPainter>(picTerreno0_->Surface(), picMapa0_->Surface(), *viewport_);
  holdActions_ = std::make_unique<ToolHoldActions>(random_);
  newWorldSteps_ = std::make_unique<NewWorldSteps>(*this);
  runView_ = std::make_unique<RunView>(*this);
  runControl_ = std::make_unique<RunControl>(world_, random_, painter_.get(), holdActions_.get(),
                                             &statistics_, *runView_);
  // The pictures and worlds are the same at every count; the drawing beside the
  // simulation, and the simulation's own parts on several processors, cost the tick less.
  const int drawingThreads = TerrainPainter::ThreadsForThisMachine();
  SetTickThreads(TickThreadsForThisMachine(), drawingThreads);
  // Called on a drawing thread: the pictures are shown from this one.
  painter_->SetDrawingEndsAfterTick([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (painter_->EndDrawingIfDrawn()) ShowPictures();
        },
        Qt::QueuedConnection);
  });
  // Before a view is painted or resized, its picture must be complete.
  picTerreno0_->Widget()->installEventFilter(this);
  picMapa0_->Widget()->installEventFilter(this);
  inputView_ = std::make_unique<InputView>(*this);
  terrainInput_ = std::make_unique<TerrainInput>(
      world_, random_, *viewport_, picTerreno0_->Surface(), picMapa0_->Surface(), *inputView_);
  terrainInput_->WatchTerrain(picTerreno0_->Widget());
  terrainInput_->WatchTerrain(picTerreno1_);
  terrainInput_->WatchMinimap(picMapa0_->Widget());
  terrainInput_->WatchMinimap(picMapa1_);

  CreateMenus();
  ShowCaption();
  SetMessageBox(nullptr);
  dialogs_ = makeDialogs(*this);

  // The client area at design, below the menu bar.
  resize(static_cast<int>(std::lround(kDesignClientWidth * PixelsPerTwipX())),
         static_cast<int>(std::lround(kDesignClientHeight * PixelsPerTwipY())) +
             menuBar()->sizeHint().height());
  ApplyGeometry();
}

frmAntsSimulator::~frmAntsSimulator() {
  runControl_->StopForGood();
  painter_->EndDrawing();
  // The Options dialog is a child of the window and edits its world.
  dialogs_.reset();
  // Before the history it draws from goes with the members.
  delete frmStatistics_;
}

void frmAntsSimulator::SetMessageBox(std::function<void(const QString&)> show) {
  messageBox_ = std::move(show);
  if (messageBox_) return;
  messageBox_ = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, "Velloran Simulator", text, QMessageBox::Ok, this);
    box.exec();
  };
}

double frmAntsSimulator::PixelsPerTwipX() const {
  return logicalDpiX() / kTwipsPerInch;
}
double frmAntsSimulator::PixelsPerTwipY() const {
  return logicalDpiY() / kTwipsPerInch;
}

// ---------------------------------------------------------------------------------
// Controls

QToolButton* frmAntsSimulator::MakeButton(QWidget* parent, const char* name,
                                          const QString& toolTip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(toolTip);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

void frmAntsSimulator::CreateControls(PictureBoxFactory& pictures) {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  SetBackground(client_, kFormColour);
  setCentralWidget(client_);

  // The terrain view first, so the bars and the palette lie above it.
  picTerreno0_ = pictures.Create(client_, kTerrainScaleUnit);
  picTerreno0_->Widget()->setObjectName("picTerreno_0");
  picTerreno0_->Widget()->setMouseTracking(true);
  picTerreno0_->Widget()->setCursor(Qt::ArrowCursor);
  picTerreno0_->Surface().SetBackColour(PackColour(185, 172, 145));
  picTerreno0_->Surface().SetFillStyle(FillStyle::Solid);
  picTerreno0_->Surface().SetScale(
      {0.0f, 0.0f, static_cast<float>(geometry_.picTerreno[0].Width / kTerrainScaleUnit),
       static_cast<float>(geometry_.picTerreno[0].Height / kTerrainScaleUnit)});
  picTerreno1_ = new HintOverlay(client_, [this] { return FirstStepsHint(); });
  picTerreno1_->setMouseTracking(true);

  VScroll1_ = new QScrollBar(Qt::Vertical, client_);
  VScroll1_->setObjectName("VScroll1");
  HScroll1_ = new QScrollBar(Qt::Horizontal, client_);
  HScroll1_->setObjectName("HScroll1");
  for (QScrollBar* bar : {HScroll1_, VScroll1_}) {
    // The view follows the thumb only when it is released.
    bar->setTracking(false);
    bar->setSingleStep(10);
    bar->setPageStep(100);
  }
  connect(HScroll1_, &QScrollBar::valueChanged, this, [this](int value) {
    viewport_->SetHScrollValue(value);
    MirrorScrollBars();
  });
  connect(VScroll1_, &QScrollBar::valueChanged, this, [this](int value) {
    viewport_->SetVScrollValue(value);
    MirrorScrollBars();
  });

  fraInfo_ = MakeFrame(client_, "fraInfo");
  picMapa0_ = pictures.Create(fraInfo_, kMinimapScaleUnit);
  QWidget* map = picMapa0_->Widget();
  map->setObjectName("picMapa_0");
  map->setCursor(Qt::CrossCursor);
  map->setMouseTracking(true);
  picMapa0_->Surface().SetBackColour(PackColour(185, 172, 145));
  picMapa0_->Surface().SetScale(
      {world_.MapScaleLeft, world_.MapScaleTop, world_.MapScaleWidth, world_.MapScaleHeight});
  picMapa1_ = MakeOverlay(fraInfo_, "picMapa_1");
  picMapa1_->setCursor(Qt::CrossCursor);
  picMapa1_->setMouseTracking(true);
  Label1_ = new QLabel("Population:", fraInfo_);
  Label1_->setObjectName("Label1");
  lblPop_ = new QLabel("0000", fraInfo_);
  lblPop_->setObjectName("lblPop");
  lblPop_->setAlignment(Qt::AlignCenter);
  SetBackground(lblPop_, kPopulationColour);
  FitLabelsToTheirTexts();

  fraButtonBar_ = MakeFrame(client_, "fraButtonBar");
  btnStart_ = MakeButton(fraButtonBar_, "btnStart", "Start new simulation");
  btnStop_ = MakeButton(fraButtonBar_, "btnStop", "Pause");
  cmdZoomIn_ = MakeButton(fraButtonBar_, "cmdZoomIn", "Zoom In");
  cmdZoomOut_ = MakeButton(fraButtonBar_, "cmdZoomOut", "Zoom Out");
  btnInfo_ = MakeButton(fraButtonBar_, "btnInfo", "Toggle Info Display");
  btnOdor_ = MakeButton(fraButtonBar_, "btnOdor", "Show Odor Traces");
  btnAnts_ = MakeButton(fraButtonBar_, "btnAnts", "Toggle Ants Display");
  for (QToolButton* button : {btnStop_, cmdZoomIn_, cmdZoomOut_, btnOdor_, btnAnts_}) {
    button->setEnabled(false);
  }
  connect(btnStart_, &QToolButton::clicked, this, &frmAntsSimulator::btnStart_Click);
  connect(btnStop_, &QToolButton::clicked, this, &frmAntsSimulator::btnStop_Click);
  connect(cmdZoomIn_, &QToolButton::clicked, this, &frmAntsSimulator::cmdZoomIn_Click);
  connect(cmdZoomOut_, &QToolButton::clicked, this, &frmAntsSimulator::cmdZoomOut_Click);
  connect(btnInfo_, &QToolButton::clicked, this, &frmAntsSimulator::btnInfo_Click);
  connect(btnOdor_, &QToolButton::clicked, this, &frmAntsSimulator::btnOdor_Click);
  connect(btnAnts_, &QToolButton::clicked, this, &frmAntsSimulator::btnAnts_Click);

  // The palette drops down over the bar and the view.
  fraActions_ = MakeFrame(client_, "fraActions");
  for (int index = 0; index < 5; ++index) {
    const std::string name = "btnAction_" + std::to_string(index);
    btnAction_[index] = MakeButton(fraActions_, name.c_str(), kActionToolTips[index]);
    connect(btnAction_[index], &QToolButton::clicked, this,
            [this, index] { btnAction_Click(index); });
  }
  SetBackground(btnAction_[0], kFormColour);
  btnAction_[0]->setEnabled(false);

  btnPickAction_ = MakeButton(client_, "btnPickAction", "Show/Hide actions");
  btnPickAction_->setText("v");
  SetBackground(btnPickAction_, kFormColour);
  btnPickAction_->setEnabled(false);
  connect(btnPickAction_, &QToolButton::clicked, this, &frmAntsSimulator::btnPickAction_Click);

  btnQuick_[1] = MakeButton(client_, "btnQuick_1", "Toggle Button Bar");
  btnQuick_[2] = MakeButton(client_, "btnQuick_2", "Toggle Info");
  for (int index : {1, 2}) {
    SetQuickColour(index, true);
    connect(btnQuick_[index], &QToolButton::clicked, this,
            [this, index] { btnQuick_Click(index); });
  }

  PaintPictures();
}

void frmAntsSimulator::CreateMenus() {
  mnuFile_ = menuBar()->addMenu("&File");
  mnuFileNew_ = mnuFile_->addAction("&New");
  mnuFileExit_ = mnuFile_->addAction("&Exit");
  mnuTools_ = menuBar()->addMenu("&Tools");
  mnuOptions_ = mnuTools_->addAction("&Options...");
  mnuView_ = menuBar()->addMenu("&View");
  mnuButtons_ = mnuView_->addAction("&Buttons");
  mnuInfo_ = mnuView_->addAction("&Info");
  mnuHelp_ = menuBar()->addMenu("&Help");
  mnuHelpGuide_ = mnuHelp_->addAction("&Quick Guide");
  mnuHelpGuide_->setObjectName("mnuHelpGuide");
  mnuHelpGuide_->setShortcut(QKeySequence::HelpContents);
  connect(mnuHelpGuide_, &QAction::triggered, this, &frmAntsSimulator::mnuHelpGuide_Click);
  mnuHelpAbout_ = mnuHelp_->addAction("&About...");

  mnuFile_->setObjectName("mnuFile");
  mnuTools_->setObjectName("mnuTools");
  mnuView_->setObjectName("mnuView");
  mnuHelp_->setObjectName("mnuHelp");
  mnuFileNew_->setObjectName("mnuFileNew");
  mnuFileExit_->setObjectName("mnuFileExit");
  mnuOptions_->setObjectName("mnuOptions");
  mnuButtons_->setObjectName("mnuButtons");
  mnuInfo_->setObjectName("mnuInfo");
  mnuHelpAbout_->setObjectName("mnuHelpAbout");

  for (QAction* item : {mnuButtons_, mnuInfo_}) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  connect(mnuFileNew_, &QAction::triggered, this, &frmAntsSimulator::mnuFileNew_Click);
  connect(mnuFileExit_, &QAction::triggered, this, &frmAntsSimulator::mnuFileExit_Click);
  connect(mnuOptions_, &QAction::triggered, this, &frmAntsSimulator::mnuOptions_Click);
  connect(mnuHelpAbout_, &QAction::triggered, this, &frmAntsSimulator::mnuHelpAbout_Click);
  CreateRunCommands();
  // The tool keys, listed in the Tools menu; off until the first world, like the
  // palette's button.
  mnuTools_->addSeparator();
  for (int index : {1, 2, 3, 4, 0}) {
    QAction* item = mnuTools_->addAction(kToolMenuTexts[index]);
    item->setObjectName(QString("mnuTool_%1").arg(index));
    item->setShortcut(QKeySequence(Qt::Key_0 + index));
    item->setEnabled(false);
    connect(item, &QAction::triggered, this, [this, index] { SelectTool(index); });
    mnuTool_[index] = item;
  }
  // The check mark flips first (by the menu or by mnuButtons_Click); the rest of the
  // command follows the new mark.
  connect(mnuButtons_, &QAction::toggled, this, [this](bool checked) {
    geometry_.ButtonBarVisible = checked;
    SetQuickColour(1, checked);
    Form_Resize();
  });
  connect(mnuInfo_, &QAction::toggled, this, [this](bool checked) {
    geometry_.InfoVisible = checked;
    painter_->SetPanelVisible(checked);
    SetQuickColour(2, checked);
    Form_Resize();
  });
}

void frmAntsSimulator::PaintPictures() {
  const double ratio = devicePixelRatioF();
  const int size = static_cast<int>(std::lround(400 * PixelsPerTwipX())) - 4;
  ImageList1_[1] = PaintButtonPicture(ButtonPicture::Play, size, ratio);
  ImageList1_[2] = PaintButtonPicture(ButtonPicture::Pause, size, ratio);
  const std::pair<QToolButton*, ButtonPicture> bar[] = {
      {btnStart_, ButtonPicture::Start},     {cmdZoomIn_, ButtonPicture::ZoomIn},
      {cmdZoomOut_, ButtonPicture::ZoomOut}, {btnInfo_, ButtonPicture::Info},
      {btnOdor_, ButtonPicture::Odor},       {btnAnts_, ButtonPicture::Ants}};
  for (const auto& [button, picture] : bar) {
    button->setIcon(PaintButtonPicture(picture, size, ratio));
  }
  btnStop_->setIcon(world_.Running || !btnStop_->isEnabled() ? ImageList1_[2] : ImageList1_[1]);
  for (int index = 0; index < 5; ++index) {
    btnAction_[index]->setIcon(PaintButtonPicture(kActionPictures[index], size, ratio));
  }
  for (QToolButton* button :
       {btnStart_, btnStop_, cmdZoomIn_, cmdZoomOut_, btnInfo_, btnOdor_, btnAnts_, btnAction_[0],
        btnAction_[1], btnAction_[2], btnAction_[3], btnAction_[4]}) {
    button->setIconSize(QSize(size, size));
  }
}

void frmAntsSimulator::PlaceWidget(QWidget* widget, const TwipsRect& rect) {
  // Both edges are converted, so controls that meet in twips meet in pixels.
  const double x = PixelsPerTwipX();
  const double y = PixelsPerTwipY();
  const int left = static_cast<int>(std::lround(rect.Left * x));
  const int top = static_cast<int>(std::lround(rect.Top * y));
  const int right = static_cast<int>(std::lround((rect.Left + rect.Width) * x));
  const int bottom = static_cast<int>(std::lround((rect.Top + rect.Height) * y));
  widget->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void frmAntsSimulator::ApplyGeometry() {
  const WindowGeometry& g = geometry_;
  PlaceWidget(picTerreno0_->Widget(), g.picTerreno[0]);
  PlaceWidget(picTerreno1_, g.picTerreno[1]);
  PlaceWidget(VScroll1_, g.VScroll1);
  PlaceWidget(HScroll1_, g.HScroll1);
  PlaceWidget(fraInfo_, g.fraInfo);
  PlaceWidget(picMapa0_->Widget(), g.picMapa);
  PlaceWidget(picMapa1_, g.picMapa);
  PlaceWidget(Label1_, g.Label1);
  PlaceWidget(lblPop_, g.lblPop);
  PlaceWidget(fraButtonBar_, g.fraButtonBar);
  PlaceWidget(btnStart_, g.btnStart);
  PlaceWidget(btnStop_, g.btnStop);
  PlaceWidget(cmdZoomIn_, g.cmdZoomIn);
  PlaceWidget(cmdZoomOut_, g.cmdZoomOut);
  PlaceWidget(btnInfo_, g.btnInfo);
  PlaceWidget(btnOdor_, g.btnOdor);
  PlaceWidget(btnAnts_, g.btnAnts);
  PlaceWidget(fraActions_, g.fraActions);
  for (int index = 0; index < 5; ++index) PlaceWidget(btnAction_[index], g.btnAction[index]);
  PlaceWidget(btnPickAction_, g.btnPickAction);
  btnPickAction_->setText(QString(QChar(g.PickActionCaption)));
  PlaceWidget(btnQuick_[1], g.btnQuick[1]);
  PlaceWidget(btnQuick_[2], g.btnQuick[2]);

  fraButtonBar_->setVisible(g.ButtonBarVisible);
  fraActions_->setVisible(g.ButtonBarVisible);
  btnPickAction_->setVisible(g.ButtonBarVisible);
  fraInfo_->setVisible(g.InfoVisible);
  picTerreno1_->setVisible(painter_ == nullptr || painter_->TerrainOverlayVisible());
  picMapa1_->setVisible(painter_ == nullptr || painter_->MapOverlayVisible());
}

void frmAntsSimulator::FitLabelsToTheirTexts() {
  // The labels keep the design's 8-point font. A label keeps its design width where
  // its longest text fits and grows where it does not; the population label moves
  // right to stay clear of its caption.
  const double x = PixelsPerTwipX();
  const auto twipsFor = [x](int pixels) { return static_cast<int>(std::ceil(pixels / x)); };
  for (QLabel* label : {Label1_, lblPop_}) {
    QFont font = label->font();
    font.setPointSize(8);
    label->setFont(font);
  }
  TwipsRect& caption = geometry_.Label1;
  caption.Width = std::max(caption.Width, twipsFor(LabelTextPixels(Label1_, Label1_->text())));
  TwipsRect& population = geometry_.lblPop;
  population.Left = std::max(population.Left, caption.Left + caption.Width);
  population.Width =
      std::max(population.Width, twipsFor(LabelTextPixels(lblPop_, WidestPopulation(lblPop_))));
}

void frmAntsSimulator::SetQuickColour(int index, bool shown) {
  SetBackground(btnQuick_[index], shown ? kShownColour : kHiddenColour);
}

void frmAntsSimulator::MirrorScrollBars() {
  const auto mirror = [](QScrollBar* bar, const ScrollBarModel& model) {
    const QSignalBlocker blocker(bar);
    // A world narrower than the view gives a reversed range; Qt's bar holds it as
    // an inverted bar over the same values.
    bar->setInvertedAppearance(model.Minimum > model.Maximum);
    bar->setRange(std::min(model.Minimum, model.Maximum), std::max(model.Minimum, model.Maximum));
    bar->setSingleStep(model.SmallChange);
    bar->setPageStep(model.LargeChange);
    bar->setValue(model.Value);
  };
  mirror(HScroll1_, viewport_->HorizontalBar());
  mirror(VScroll1_, viewport_->VerticalBar());
}

// ---------------------------------------------------------------------------------
// Start-up and layout

void frmAntsSimulator::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  // Reference zoom, grid width 30, CellSize and SeedAmount from the minimap.
  LoadStartupState(world_);
  LoadDefaults();
  viewport_->SetScrollRanges();
  viewport_->ScrollToMiddle();
  world_.ViewCentreX = (world_.MapScaleLeft + world_.MapScaleWidth) / 2.0f;
  world_.ViewCentreY = (world_.MapScaleTop + world_.MapScaleHeight) / 2.0f;
  MirrorScrollBars();
}

void frmAntsSimulator::LoadDefaults() {
  world_.Settings = GlobalSettings{};
  dialogs_->LoadOptionsOnce();
}

QMargins frmAntsSimulator::PlatformFrame() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

QMargins frmAntsSimulator::FrameMargins() const {
  const QMargins platform = PlatformFrame();
  if (!platform.isNull()) return platform;
  // Not framed (yet): the title bar and the borders the style would draw, so the
  // first layout already leaves the room a frame takes and no band stays below the
  // view when no window manager ever frames the window.
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return {border, title + border, border, border};
}

void frmAntsSimulator::ApplyMinimumSize(const QMargins& frame) {
  // The window manager keeps an interactive drag above this; the layout rule's own
  // snap-back below covers sizes set by the program.
  const int width = static_cast<int>(std::ceil(kMinimumOuterWidth * PixelsPerTwipX() - 1e-6));
  const int height = static_cast<int>(std::ceil(kMinimumOuterHeight * PixelsPerTwipY() - 1e-6));
  const QSize minimum(std::max(1, width - frame.left() - frame.right()),
                      std::max(1, height - frame.top() - frame.bottom()));
  if (minimumSize() != minimum) setMinimumSize(minimum);
}

void frmAntsSimulator::Form_Resize() {
  if (!loaded_ || isMinimized() || inLayout_) return;
  inLayout_ = true;
  const double x = PixelsPerTwipX();
  const double y = PixelsPerTwipY();
  const QMargins frame = FrameMargins();
  laidOutFrame_ = frame;
  ApplyMinimumSize(frame);
  const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize outerPixels = size() + decoration;
  const OuterSize outer{static_cast<int>(std::lround(outerPixels.width() / x)),
                        static_cast<int>(std::lround(outerPixels.height() / y))};
  const OuterSize snapped = SnapToMinimum(outer);
  if (snapped.Width != outer.Width || snapped.Height != outer.Height) {
    // Rounded up, so the snapped size converts back to at least the minimum.
    const int width = static_cast<int>(std::ceil(snapped.Width * x - 1e-6));
    const int height = static_cast<int>(std::ceil(snapped.Height * y - 1e-6));
    resize(std::max(width, outerPixels.width()) - decoration.width(),
           std::max(height, outerPixels.height()) - decoration.height());
  }

  Canvas& view = picTerreno0_->Surface();
  oldViewScaleWidth_ = view.Scale().Width;
  oldViewScaleHeight_ = view.Scale().Height;
  LayOutControls(geometry_, snapped);
  // The view keeps its unit of 0.99 twip; its scale size follows its size.
  view.SetScaleSize(static_cast<float>(geometry_.picTerreno[0].Width / kTerrainScaleUnit),
                    static_cast<float>(geometry_.picTerreno[0].Height / kTerrainScaleUnit));
  viewport_->ViewResized(oldViewScaleWidth_, oldViewScaleHeight_);
  ApplyGeometry();
  MirrorScrollBars();
  inLayout_ = false;
}

void frmAntsSimulator::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!loaded_) {
    if (const QScreen* display = screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(display->availableGeometry().center());
      move(frame.topLeft());
    }
    Form_Load();
    Form_Resize();
    // The window's exposures tell when the window manager has framed it (below).
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  }
}

void frmAntsSimulator::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager frames the window after the first layout, and a frame moves
  // the window: lay out again with the frame it now has.
  if (FrameMargins() != laidOutFrame_) Form_Resize();
}

bool frmAntsSimulator::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Paint || event->type() == QEvent::Resize) &&
      (watched == picTerreno0_->Widget() || watched == picMapa0_->Widget())) {
    EndTickDrawing();
  }
  // A window manager may frame the window without moving it (openbox keeps the client
  // where it was), so no move event comes; the window is exposed once it is framed
  // and mapped, and lays out again then with the frame it has.
  if (event->type() == QEvent::Expose && watched == windowHandle() &&
      FrameMargins() != laidOutFrame_) {
    Form_Resize();
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmAntsSimulator::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void frmAntsSimulator::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A minimised window is not laid out; it is when it comes back.
  if (event->type() == QEvent::WindowStateChange && !isMinimized()) Form_Resize();
}

void frmAntsSimulator::closeEvent(QCloseEvent* event) {
  // Closing by the title bar takes the Exit path: the Options dialog goes too.
  runControl_->StopForGood();
  dialogs_->CloseOptions();
  event->accept();
}

// ---------------------------------------------------------------------------------
// Commands

void frmAntsSimulator::mnuFileNew_Click() {
  const NewWorldInputs inputs = dialogs_->NewCommandInputs();
  const NewWorldResult result = CreateWorld(world_, inputs, random_, *newWorldSteps_);
  MirrorScrollBars();
  if (!result.Created) {
    messageBox_(QString::fromStdString(result.Message));
    return;
  }
  statistics_.Clear();
  runControl_->Start();
  emit WorldReplaced();
}

void frmAntsSimulator::ResetViewForNewWorld() {
  // A seeded run starts its sequence again with every new world, before its first draw.
  ApplyRandomSeed();
  picTerreno0_->Surface().SetFontSize(8.0f);
  EnableWorldControls();
  // Through Play/Pause, so the button shows "Play" with its picture.
  world_.Running = true;
  btnStop_Click();
  btnOdor_->setToolTip("Odor Traces");
  viewport_->SetScrollRanges();
  viewport_->ScrollToMiddle();
}

void frmAntsSimulator::EnableWorldControls() {
  for (QToolButton* button :
       {btnStop_, cmdZoomIn_, cmdZoomOut_, btnOdor_, btnAnts_, btnAction_[0], btnPickAction_}) {
    button->setEnabled(true);
  }
  for (QAction* action : {mnuPlayPause_, mnuStep_, mnuZoomIn_, mnuZoomOut_}) {
    action->setEnabled(true);
  }
  for (QAction* action : mnuTool_) action->setEnabled(true);
}

void frmAntsSimulator::OpenWorld(World&& opened) {
  // The tool and the mouse belong to the window, not to the file.
  opened.Tool = world_.Tool;
  opened.ToolColour = world_.Tool == Tool::Nest ? opened.Settings.AntColour : world_.ToolColour;
  opened.CurCellX = world_.CurCellX;
  opened.CurCellY = world_.CurCellY;
  opened.MouseX = world_.MouseX;
  opened.MouseY = world_.MouseY;
  opened.MouseButton = world_.MouseButton;
  opened.MouseHeld = world_.MouseHeld;
  opened.LiteralPhases = world_.LiteralPhases;
  world_ = std::move(opened);
  statistics_.Clear();

  picTerreno0_->Surface().SetFontSize(FontSizeForZoom(world_.ZoomX));
  EnableWorldControls();
  // Through Play/Pause, so the button shows the saved state with its picture.
  world_.Running = !world_.Running;
  btnStop_Click();
  btnOdor_->setToolTip(world_.ShowOdor != 0 ? "Hide Odor Traces" : "Show Odor Traces");
  btnAnts_->setToolTip(world_.ShowAnts != 0 ? "Hide ants" : "Show ants");
  SetScrollStepsForCellSize();
  // The scroll bars follow the saved centre; the centre itself stays as saved, also
  // where the view rests against an edge of the world.
  const float centreX = world_.ViewCentreX;
  const float centreY = world_.ViewCentreY;
  viewport_->SetScrollRanges();
  viewport_->ScrollToPoint(centreX, centreY);
  world_.ViewCentreX = centreX;
  world_.ViewCentreY = centreY;
  MirrorScrollBars();
  runControl_->Resume();
  emit WorldReplaced();
}

void frmAntsSimulator::HoldTimer(bool held) {
  runControl_->Hold(held);
}

void frmAntsSimulator::SetDocumentCaption(const QString& caption) {
  documentCaption_ = caption;
  ShowCaption();
}

void frmAntsSimulator::SetScrollStepsForCellSize() {
  // One arrow click scrolls one cell; one page is a quarter of the view.
  const ScaleRect& scale = picTerreno0_->Surface().Scale();
  viewport_->SetScrollSteps(
      RoundToInt32(world_.CellSize * world_.ZoomX), RoundToInt32(scale.Width / 4.0),
      RoundToInt32(world_.CellSize * world_.ZoomY), RoundToInt32(scale.Height / 4.0));
}

void frmAntsSimulator::mnuFileExit_Click() {
  close();
}

void frmAntsSimulator::SetRandomSeeding(std::function<void(std::optional<uint64_t>)> seeding) {
  randomSeeding_ = std::move(seeding);
}

void frmAntsSimulator::ApplyRandomSeed() {
  if (randomSeeding_) randomSeeding_(world_.RandomSeed);
}

void frmAntsSimulator::mnuOptions_Click() {
  dialogs_->ShowOptions();
  emit WorldChanged();
}

void frmAntsSimulator::mnuHelpAbout_Click() {
  dialogs_->ShowAbout();
}

void frmAntsSimulator::mnuHelpGuide_Click() {
  if (quickGuide_ == nullptr) {
    quickGuide_ = new QuickGuide(this);
    quickGuide_->setWindowFlag(Qt::Window);
  }
  quickGuide_->show();
  quickGuide_->raise();
  quickGuide_->activateWindow();
}

QString frmAntsSimulator::FirstStepsHint() const {
  if (world_.TimerEnabled) return {};
  QString hint = "Press New (Ctrl+N) or the first button of the bar to start a world";
  // Opening a saved world, where the File menu offers it.
  for (const QAction* item : mnuFile_->actions()) {
    if (item->shortcut() == QKeySequence(QKeySequence::Open)) {
      hint += QString(", or open a saved world (%1)")
                  .arg(item->shortcut().toString(QKeySequence::NativeText));
      break;
    }
  }
  return hint + ".\n\nHelp > Quick Guide (F1) shows what every button does.";
}

void frmAntsSimulator::mnuButtons_Click() {
  mnuButtons_->setChecked(!mnuButtons_->isChecked());
}

void frmAntsSimulator::mnuInfo_Click() {
  mnuInfo_->setChecked(!mnuInfo_->isChecked());
}

void frmAntsSimulator::BeginCommand() {
  ClosePalette(geometry_);
  ApplyGeometry();
}

void frmAntsSimulator::btnStart_Click() {
  BeginCommand();
  mnuFileNew_Click();
}

void frmAntsSimulator::btnStop_Click() {
  BeginCommand();
  world_.Running = !world_.Running;
  if (world_.Running) {
    btnStop_->setToolTip("Pause");
    btnStop_->setIcon(ImageList1_[2]);
  } else {
    btnStop_->setToolTip("Play");
    btnStop_->setIcon(ImageList1_[1]);
  }
}

void frmAntsSimulator::cmdZoomIn_Click() {
  BeginCommand();
  viewport_->ZoomIn();
  MirrorScrollBars();
}

void frmAntsSimulator::cmdZoomOut_Click() {
  BeginCommand();
  viewport_->ZoomOut();
  MirrorScrollBars();
}

void frmAntsSimulator::btnInfo_Click() {
  BeginCommand();
  mnuInfo_Click();
}

void frmAntsSimulator::btnOdor_Click() {
  BeginCommand();
  if (!world_.TimerEnabled) return;
  if (world_.ShowOdor != 0) {
    world_.ShowOdor = 0;
    btnOdor_->setToolTip("Show Odor Traces");
  } else {
    world_.ShowOdor = 1;
    btnOdor_->setToolTip("Hide Odor Traces");
  }
}

void frmAntsSimulator::btnAnts_Click() {
  BeginCommand();
  if (!world_.TimerEnabled) return;
  if (world_.ShowAnts != 0) {
    world_.ShowAnts = 0;
    btnAnts_->setToolTip("Show ants");
  } else {
    world_.ShowAnts = 1;
    btnAnts_->setToolTip("Hide ants");
  }
}

void frmAntsSimulator::btnPickAction_Click() {
  TogglePalette(geometry_);
  ApplyGeometry();
}

void frmAntsSimulator::btnAction_Click(int index) {
  if (index < 0 || index > 4) return;
  TakeTool(index);
  // Choosing from the open palette closes it; the top button of a closed one opens it.
  btnPickAction_Click();
}

void frmAntsSimulator::SelectTool(int index) {
  if (index < 0 || index > 4 || !btnPickAction_->isEnabled()) return;
  TakeTool(index);
  BeginCommand();
}

void frmAntsSimulator::TakeTool(int index) {
  SwapToolSlots(geometry_, index, static_cast<int>(world_.Tool));
  world_.Tool = static_cast<Tool>(index);
  picTerreno0_->Widget()->setCursor(world_.Tool == Tool::None ? Qt::ArrowCursor : Qt::CrossCursor);
  switch (world_.Tool) {
    case Tool::Food:
      world_.ToolColour = Rgb(0, 150, 0);
      break;
    case Tool::Brick:
      world_.ToolColour = Rgb(100, 100, 150);
      break;
    case Tool::RemoveAnts:
      world_.ToolColour = Rgb(150, 100, 70);
      break;
    case Tool::Nest:
      world_.ToolColour = world_.Settings.AntColour;
      break;
    case Tool::None:
      break;
  }
}

void frmAntsSimulator::btnQuick_Click(int index) {
  if (index == 1) mnuButtons_Click();
  if (index == 2) mnuInfo_Click();
}

// ---------------------------------------------------------------------------------
// The run commands: the statistics window, a single step while paused, the run
// speed, and the keys for play, pause and zoom. At speed x1 a timer tick is one tick.

void frmAntsSimulator::CreateRunCommands() {
  mnuFileNew_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));

  mnuView_->addSeparator();
  // Like their buttons, the commands that act on a world are off until the first one.
  QAction* playPause = mnuView_->addAction("&Play/Pause");
  playPause->setObjectName("mnuPlayPause");
  playPause->setShortcut(QKeySequence(Qt::Key_Space));
  connect(playPause, &QAction::triggered, this, [this] {
    if (btnStop_->isEnabled()) btnStop_Click();
  });
  mnuPlayPause_ = playPause;

  QAction* step = mnuView_->addAction("&Step");
  step->setObjectName("mnuStep");
  step->setShortcut(QKeySequence(Qt::Key_Period));
  connect(step, &QAction::triggered, this, &frmAntsSimulator::mnuStep_Click);
  mnuStep_ = step;

  QMenu* speed = mnuView_->addMenu("Sp&eed");
  speed->setObjectName("mnuSpeed");
  auto* speeds = new QActionGroup(speed);
  for (std::size_t index = 0; index < mnuSpeed_.size(); ++index) {
    const int ticks = kRunSpeeds[index];
    QAction* item = speed->addAction(QString("x%1").arg(ticks));
    item->setObjectName(QString("mnuSpeed_%1").arg(ticks));
    item->setCheckable(true);
    item->setChecked(ticks == runControl_->Speed());
    speeds->addAction(item);
    connect(item, &QAction::triggered, this, [this, ticks] { SetRunSpeed(ticks); });
    mnuSpeed_[index] = item;
  }

  // The same as the zoom buttons, and nothing while they are disabled. "=" is "+"
  // without Shift on many keyboards.
  QAction* zoomIn = mnuView_->addAction("&Zoom In");
  zoomIn->setObjectName("mnuZoomIn");
  zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
  connect(zoomIn, &QAction::triggered, this, [this] {
    if (cmdZoomIn_->isEnabled()) cmdZoomIn_Click();
  });
  mnuZoomIn_ = zoomIn;
  QAction* zoomOut = mnuView_->addAction("Zoom &Out");
  zoomOut->setObjectName("mnuZoomOut");
  zoomOut->setShortcut(QKeySequence(Qt::Key_Minus));
  connect(zoomOut, &QAction::triggered, this, [this] {
    if (cmdZoomOut_->isEnabled()) cmdZoomOut_Click();
  });
  mnuZoomOut_ = zoomOut;
  for (QAction* action : {mnuPlayPause_, mnuStep_, mnuZoomIn_, mnuZoomOut_}) {
    action->setEnabled(false);
  }

  mnuView_->addSeparator();
  QAction* statistics = mnuView_->addAction("S&tatistics...");
  statistics->setObjectName("mnuStatistics");
  connect(statistics, &QAction::triggered, this, &frmAntsSimulator::mnuStatistics_Click);
}

void frmAntsSimulator::mnuStatistics_Click() {
  if (frmStatistics_ == nullptr) {
    frmStatistics_ = new frmStatistics(statistics_, this);
    frmStatistics_->SetDialogHold([this](bool held) { HoldTimer(held); });
    // The keys work while the charts have the focus too.
    frmStatistics_->addActions(mnuView_->actions());
    frmStatistics_->addActions(mnuFile_->actions());
  }
  frmStatistics_->show();
  frmStatistics_->raise();
  frmStatistics_->activateWindow();
}

void frmAntsSimulator::SetRunSpeed(int ticksPerTimerTick) {
  if (runControl_->SetSpeed(ticksPerTimerTick)) {
    for (std::size_t index = 0; index < mnuSpeed_.size(); ++index) {
      if (kRunSpeeds[index] == ticksPerTimerTick) mnuSpeed_[index]->setChecked(true);
    }
  }
  ShowCaption();
}

void frmAntsSimulator::SetTickThreads(int simulation, int drawing) {
  // Never inside a tick: the drawing threads are its own.
  if (runControl_->InTick()) return;
  runControl_->SetThreads(simulation);
  painter_->SetThreads(drawing);
}

void frmAntsSimulator::ShowCaption() {
  // The speed stays in sight while it is not the normal one.
  QString title = "Velloran Simulator";
  if (!documentCaption_.isEmpty()) title = documentCaption_ + " - " + title;
  const int speed = runControl_->Speed();
  setWindowTitle(speed == 1 ? title : QString("%1 - speed x%2").arg(title).arg(speed));
}

void frmAntsSimulator::mnuStep_Click() {
  runControl_->Step();
}

// ---------------------------------------------------------------------------------
// The tick

void frmAntsSimulator::Timer1_Timer() {
  runControl_->Tick();
}

void frmAntsSimulator::AfterTick() {
  const std::string_view caption = painter_->PopulationCaption();
  lblPop_->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  // Shown when the drawing threads are done, unless something ends it sooner.
  if (!painter_->DrawingPending()) ShowPictures();
}

void frmAntsSimulator::EndTickDrawing() {
  if (!painter_->DrawingPending()) return;
  painter_->EndDrawing();
  ShowPictures();
}

void frmAntsSimulator::ShowPictures() {
  picTerreno1_->setVisible(painter_->TerrainOverlayVisible());
  picMapa1_->setVisible(painter_->MapOverlayVisible());
  picTerreno0_->Widget()->update();
  if (geometry_.InfoVisible) picMapa0_->Widget()->update();
  emit PicturesShown();
}

void frmAntsSimulator::ShowPopulationLimit() {
  // The run control stops the timer while the box is open. The modal box takes the release of a
  // button held on the view, so the press ends here; a hold left on would go on removing ants or
  // growing food after the box.
  if (world_.MouseHeld) {
    ReleaseOnTerrain(world_, world_.MouseButton, world_.MouseX, world_.MouseY);
  }
  messageBox_(kPopulationLimitText);
  btnStop_Click();
}

}  // namespace ants
