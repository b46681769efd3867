#include "windows/frm_ants_simulator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QExposeEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <string>
#include <vector>

#include "main_window_harness.h"
#include "simulation/nests.h"
#include "simulation/world_queries.h"
#include "windows/quick_guide.h"
#include "windows/window_geometry.h"

namespace ants {
namespace {

class MainWindowTest : public ::testing::Test, public testing::MainWindowHarness {
 protected:
  void Click(const char* name) const { QTest::mouseClick(Button(name), Qt::LeftButton); }

  // A widget's place in twips, read back from its pixels so the checks hold at any
  // DPI; one pixel of rounding is allowed.
  int TwipsX(int pixels) const {
    return static_cast<int>(std::lround(pixels / window->PixelsPerTwipX()));
  }
  int TwipsY(int pixels) const {
    return static_cast<int>(std::lround(pixels / window->PixelsPerTwipY()));
  }
  int TopTwips(const char* name) const { return TwipsY(Control(name)->y()); }
  int LeftTwips(const char* name) const { return TwipsX(Control(name)->x()); }
  int WidthTwips(const char* name) const { return TwipsX(Control(name)->width()); }
  int HeightTwips(const char* name) const { return TwipsY(Control(name)->height()); }
  int PixelTolerance() const { return static_cast<int>(std::ceil(1.0 / window->PixelsPerTwipX())); }

  void Resize(int widthTwips, int heightTwips) {
    window->resize(static_cast<int>(std::lround(widthTwips * window->PixelsPerTwipX())),
                   static_cast<int>(std::lround(heightTwips * window->PixelsPerTwipY())));
    QApplication::processEvents();
  }
  int OuterWidthTwips() const { return TwipsX(window->frameGeometry().width()); }
  int OuterHeightTwips() const { return TwipsY(window->frameGeometry().height()); }

  const Canvas& TerrainCanvas() const { return *pictures.Canvases().at(0); }
  double ViewCentreX() const {
    return TerrainCanvas().Scale().Left + TerrainCanvas().Scale().Width / 2.0;
  }
  double ViewCentreY() const {
    return TerrainCanvas().Scale().Top + TerrainCanvas().Scale().Height / 2.0;
  }

  // Sends one mouse event straight to a view, as the platform would deliver it.
  static void SendMouse(QWidget* view, QEvent::Type type, QPointF pixel, Qt::MouseButton button,
                        Qt::MouseButtons held) {
    QMouseEvent event(type, pixel, view->mapToGlobal(pixel), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
  // The pixel of the terrain view at a view point (view units).
  QPointF TerrainPixel(double x, double y) const {
    const QWidget* view = Control("picTerreno_0");
    const ScaleRect& scale = TerrainCanvas().Scale();
    return {(x - scale.Left) * view->width() / scale.Width,
            (y - scale.Top) * view->height() / scale.Height};
  }
  void ChooseTool(const char* button) {
    Click("btnPickAction");
    Click(button);
  }
};

#define EXPECT_TWIPS(actual, expected) EXPECT_NEAR(actual, expected, PixelTolerance())

TEST_F(MainWindowTest, StartsWithTheDesignLayoutAndNoWorld) {
  EXPECT_EQ(window->windowTitle().toStdString(), "Velloran Simulator");
  EXPECT_FALSE(window->TimerRunning());
  EXPECT_FALSE(window->CurrentWorld().TimerEnabled);
  EXPECT_EQ(window->CurrentWorld().GridX, 30);
  EXPECT_EQ(window->CurrentWorld().Settings.FoodTraceStrength, 500);
  EXPECT_EQ(window->CurrentWorld().Settings.NestTraceStrength, 250);
  EXPECT_EQ(window->CurrentWorld().Settings.FoodRate, 2);

  // Only the start button, the info button, the quick buttons and the menus act.
  for (const char* name : {"btnStart", "btnInfo", "btnQuick_1", "btnQuick_2"}) {
    EXPECT_TRUE(Button(name)->isEnabled()) << name;
  }
  for (const char* name : {"btnStop", "cmdZoomIn", "cmdZoomOut", "btnOdor", "btnAnts",
                           "btnAction_0", "btnPickAction"}) {
    EXPECT_FALSE(Button(name)->isEnabled()) << name;
  }
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_EQ(window->findChild<QLabel*>("lblPop")->text().toStdString(), "0000");

  // Controls inside the frames keep their design places.
  EXPECT_TWIPS(LeftTwips("btnStop"), 1260);
  EXPECT_TWIPS(TopTwips("btnStop"), 135);
  EXPECT_TWIPS(LeftTwips("btnAnts"), 3375);
  EXPECT_TWIPS(WidthTwips("picMapa_0"), 2000);
  EXPECT_TWIPS(TopTwips("lblPop"), 2295);
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);
  // The laid-out view: the palette beside the start button, the view below the bar.
  EXPECT_TWIPS(LeftTwips("fraActions"), 625);
  EXPECT_TWIPS(TopTwips("picTerreno_0"), 465);
  EXPECT_TWIPS(OuterWidthTwips() - WidthTwips("picTerreno_0"), 135 + 255 + 2175 + 90 + 180);
}

TEST_F(MainWindowTest, PaletteSwapsTheChosenToolIntoTheTopSlot) {
  window->mnuFileNew_Click();
  Click("btnPickAction");
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "^");
  EXPECT_TWIPS(HeightTwips("fraActions"), 2265);
  Click("btnAction_2");
  EXPECT_EQ(window->CurrentWorld().Tool, Tool::Brick);
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);
  Click("btnPickAction");
  Click("btnAction_4");

  EXPECT_EQ(window->CurrentWorld().Tool, Tool::Nest);
  EXPECT_TWIPS(TopTwips("btnAction_4"), 135);
  EXPECT_TWIPS(TopTwips("btnAction_2"), 1800);
  EXPECT_TWIPS(TopTwips("btnAction_0"), 990);
  EXPECT_EQ(window->Geometry().btnAction[4].Top, 135);
  EXPECT_EQ(window->Geometry().btnAction[2].Top, 1800);
  EXPECT_EQ(window->Geometry().btnAction[0].Top, 990);
  // The palette closed again and the nest tool draws its frame in the ants' colour.
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);
  EXPECT_EQ(window->CurrentWorld().ToolColour, window->CurrentWorld().Settings.AntColour);
  EXPECT_EQ(Control("picTerreno_0")->cursor().shape(), Qt::CrossCursor);

  // The chosen tool survives a new world, with its button order.
  window->btnStart_Click();
  EXPECT_EQ(window->CurrentWorld().Tool, Tool::Nest);
  EXPECT_EQ(window->Geometry().btnAction[4].Top, 135);
}

TEST_F(MainWindowTest, CurrentToolOnAClosedPaletteOpensIt) {
  window->mnuFileNew_Click();
  Click("btnAction_0");
  EXPECT_EQ(window->CurrentWorld().Tool, Tool::None);
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "^");
  EXPECT_TWIPS(HeightTwips("fraActions"), 2265);
  EXPECT_TWIPS(TopTwips("btnAction_0"), 135);
  EXPECT_EQ(Control("picTerreno_0")->cursor().shape(), Qt::ArrowCursor);

  // The top button of the open palette closes it again, the tool unchanged.
  Click("btnAction_0");
  EXPECT_EQ(window->CurrentWorld().Tool, Tool::None);
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);

  // A command of the bar closes the open palette before it acts.
  Click("btnPickAction");
  Click("btnStart");
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);
}

TEST_F(MainWindowTest, PlayPauseShowsWhatTheButtonWillDo) {
  Click("btnStart");
  EXPECT_TRUE(window->TimerRunning());
  EXPECT_FALSE(window->CurrentWorld().Running);
  EXPECT_EQ(Button("btnStop")->toolTip().toStdString(), "Play");
  EXPECT_EQ(Button("btnOdor")->toolTip().toStdString(), "Odor Traces");
  const QImage playPicture = Button("btnStop")->icon().pixmap(16).toImage();

  Click("btnStop");
  EXPECT_TRUE(window->CurrentWorld().Running);
  EXPECT_EQ(Button("btnStop")->toolTip().toStdString(), "Pause");
  EXPECT_NE(Button("btnStop")->icon().pixmap(16).toImage(), playPicture);

  Click("btnStop");
  EXPECT_FALSE(window->CurrentWorld().Running);
  EXPECT_EQ(Button("btnStop")->toolTip().toStdString(), "Play");
  EXPECT_EQ(Button("btnStop")->icon().pixmap(16).toImage(), playPicture);
}

TEST_F(MainWindowTest, OdourAndAntsTogglesNeedAWorld) {
  window->btnOdor_Click();
  window->btnAnts_Click();
  EXPECT_EQ(window->CurrentWorld().ShowOdor, 0);
  EXPECT_EQ(window->CurrentWorld().ShowAnts, 1);
  EXPECT_EQ(Button("btnOdor")->toolTip().toStdString(), "Show Odor Traces");
  EXPECT_EQ(Button("btnAnts")->toolTip().toStdString(), "Toggle Ants Display");

  window->mnuFileNew_Click();
  Click("btnOdor");
  EXPECT_EQ(window->CurrentWorld().ShowOdor, 1);
  EXPECT_EQ(Button("btnOdor")->toolTip().toStdString(), "Hide Odor Traces");
  Click("btnAnts");
  EXPECT_EQ(window->CurrentWorld().ShowAnts, 0);
  EXPECT_EQ(Button("btnAnts")->toolTip().toStdString(), "Show ants");
  Click("btnOdor");
  Click("btnAnts");
  EXPECT_EQ(window->CurrentWorld().ShowOdor, 0);
  EXPECT_EQ(Button("btnOdor")->toolTip().toStdString(), "Show Odor Traces");
  EXPECT_EQ(Button("btnAnts")->toolTip().toStdString(), "Hide ants");
}

TEST_F(MainWindowTest, HidingTheButtonBarMovesTheViewToTheTop) {
  const int heightBefore = HeightTwips("picTerreno_0");
  Click("btnQuick_1");

  EXPECT_FALSE(window->findChild<QAction*>("mnuButtons")->isChecked());
  EXPECT_FALSE(Control("fraButtonBar")->isVisible());
  EXPECT_FALSE(Control("fraActions")->isVisible());
  EXPECT_FALSE(Control("btnPickAction")->isVisible());
  EXPECT_EQ(Button("btnQuick_1")->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_TWIPS(TopTwips("picTerreno_0"), 0);
  EXPECT_TWIPS(TopTwips("VScroll1"), 0);
  EXPECT_EQ(window->Geometry().fraInfo.Top, -90);
  // The hidden bar's height is still taken off the view.
  EXPECT_TWIPS(HeightTwips("picTerreno_0"), heightBefore + 465);

  // The menu item brings it back, and the quick button turns green again.
  window->findChild<QAction*>("mnuButtons")->trigger();
  EXPECT_TRUE(Control("fraButtonBar")->isVisible());
  EXPECT_EQ(Button("btnQuick_1")->palette().color(QPalette::Button), QColor(0, 255, 0));
  EXPECT_TWIPS(TopTwips("picTerreno_0"), 465);
}

TEST_F(MainWindowTest, HidingTheInfoPanelWidensTheView) {
  const int widthBefore = WidthTwips("picTerreno_0");
  Click("btnInfo");

  EXPECT_FALSE(window->findChild<QAction*>("mnuInfo")->isChecked());
  EXPECT_FALSE(Control("fraInfo")->isVisible());
  EXPECT_EQ(Button("btnQuick_2")->palette().color(QPalette::Button), QColor(255, 0, 0));
  EXPECT_TWIPS(WidthTwips("picTerreno_0"), widthBefore + 2175 + 90);
  EXPECT_TWIPS(WidthTwips("HScroll1"), WidthTwips("picTerreno_0"));
  EXPECT_TWIPS(LeftTwips("VScroll1"), 135 + WidthTwips("picTerreno_0"));

  Click("btnQuick_2");
  EXPECT_TRUE(Control("fraInfo")->isVisible());
  EXPECT_TWIPS(WidthTwips("picTerreno_0"), widthBefore);
}

TEST_F(MainWindowTest, ResizeKeepsTheCentredWorldPoint) {
  window->mnuFileNew_Click();
  const double centreX = ViewCentreX();
  const double centreY = ViewCentreY();
  const int hValue = window->findChild<QScrollBar*>("HScroll1")->value();
  const int widthBefore = WidthTwips("picTerreno_0");

  Resize(TwipsX(window->width()) + 200, TwipsY(window->height()) + 200);

  EXPECT_TWIPS(WidthTwips("picTerreno_0"), widthBefore + 200);
  EXPECT_NEAR(TerrainCanvas().Scale().Width,
              window->Geometry().picTerreno[0].Width / kTerrainScaleUnit, 0.01);
  EXPECT_NEAR(ViewCentreX(), centreX, 0.01);
  EXPECT_NEAR(ViewCentreY(), centreY, 0.01);
  EXPECT_EQ(window->findChild<QScrollBar*>("HScroll1")->value(), hValue);
}

TEST_F(MainWindowTest, TooSmallASizeSnapsBackToTheMinimum) {
  // The minimum is set on the window too, so a window manager keeps a drag above it;
  // with the frame it is the layout rule's minimum outer size.
  const QMargins frame = window->FrameMargins();
  EXPECT_TWIPS(TwipsX(window->minimumSize().width() + frame.left() + frame.right()),
               kMinimumOuterWidth);
  EXPECT_TWIPS(TwipsY(window->minimumSize().height() + frame.top() + frame.bottom()),
               kMinimumOuterHeight);
  Resize(3000, 2000);
  EXPECT_GE(OuterWidthTwips(), kMinimumOuterWidth - PixelTolerance());
  EXPECT_GE(OuterHeightTwips(), kMinimumOuterHeight - PixelTolerance());
  EXPECT_LE(OuterWidthTwips(), kMinimumOuterWidth + PixelTolerance());
  EXPECT_LE(OuterHeightTwips(), kMinimumOuterHeight + PixelTolerance());
  EXPECT_GT(WidthTwips("picTerreno_0"), 0);
}

// Every control's place, by name, to compare two layouts.
std::vector<std::pair<std::string, QRect>> Layout(const QWidget& window) {
  std::vector<std::pair<std::string, QRect>> places;
  for (const QWidget* child : window.findChildren<QWidget*>()) {
    if (!child->objectName().isEmpty()) {
      places.emplace_back(child->objectName().toStdString(), child->geometry());
    }
  }
  return places;
}

// A window whose frame the test gives, as a window manager gives it some time after
// the window is first shown.
class FramedWindow final : public frmAntsSimulator {
 public:
  using frmAntsSimulator::frmAntsSimulator;
  QMargins Frame;

 protected:
  QMargins PlatformFrame() const override { return Frame; }
};

TEST(MainWindowLayout, FirstLayoutEqualsTheLayoutAfterAToggleOnceFramed) {
  testing::NullPictureBoxFactory pictures;
  SeededRandomSource random{7};
  FramedWindow window(pictures, random, testing::TestDialogs::Maker());
  window.show();  // not framed yet: the style's frame is counted
  QApplication::processEvents();
  const QSize size = window.size();
  const auto unframed = Layout(window);
  window.mnuInfo_Click();
  window.mnuInfo_Click();
  EXPECT_EQ(Layout(window), unframed);

  // The window manager frames it: a thicker title bar than the style's, which moves
  // the window. The view must be laid out for that frame at once.
  window.Frame = QMargins(3, 41, 3, 3);
  QMoveEvent moved(window.pos() + QPoint(3, 41), window.pos());
  QApplication::sendEvent(&window, &moved);
  ASSERT_EQ(window.size(), size);
  const auto framed = Layout(window);
  EXPECT_NE(framed, unframed);
  window.mnuButtons_Click();
  window.mnuButtons_Click();
  EXPECT_EQ(Layout(window), framed);
  window.mnuInfo_Click();
  window.mnuInfo_Click();
  EXPECT_EQ(Layout(window), framed);
}

// Some window managers (openbox) frame a window without moving it: no move event comes,
// only the exposure of the mapped window.
TEST(MainWindowLayout, FramedWithoutAMoveTheWindowLaysOutWhenExposed) {
  testing::NullPictureBoxFactory pictures;
  SeededRandomSource random{7};
  FramedWindow window(pictures, random, testing::TestDialogs::Maker());
  window.show();
  QApplication::processEvents();
  const auto unframed = Layout(window);
  const QSize unframedMinimum = window.minimumSize();

  window.Frame = QMargins(1, 21, 1, 5);
  QExposeEvent exposed(QRegion(QRect(QPoint(), window.size())));
  QApplication::sendEvent(window.windowHandle(), &exposed);
  const auto framed = Layout(window);
  EXPECT_NE(framed, unframed);
  // The minimum the window manager enforces counts the frame it drew.
  EXPECT_NE(window.minimumSize(), unframedMinimum);
  const QSize minimum = window.minimumSize();
  window.mnuInfo_Click();
  window.mnuInfo_Click();
  EXPECT_EQ(Layout(window), framed);
  EXPECT_EQ(window.minimumSize(), minimum);
}

// Run at 96 DPI and again at 144 (see CMakeLists.txt): the texts are measured in the
// label's own font at the screen's DPI.
TEST_F(MainWindowTest, FitLabelsShowTheirLongestTexts) {
  auto* caption = window->findChild<QLabel*>("Label1");
  auto* population = window->findChild<QLabel*>("lblPop");
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(population, nullptr);
  const struct {
    QLabel* label;
    QString text;
  } cases[] = {
      {caption, "Population:"}, {population, "32767"}, {population, "88888"}, {population, "0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    c.label->setText(c.text);
    const QFontMetrics metrics(c.label->font());
    EXPECT_LE(metrics.horizontalAdvance(c.text), c.label->contentsRect().width());
    EXPECT_LE(metrics.height(), c.label->contentsRect().height());
  }
  // Where the text fits, the design width stays.
  EXPECT_GE(WidthTwips("Label1"), 825 - PixelTolerance());
  EXPECT_GE(WidthTwips("lblPop"), 390 - PixelTolerance());
  // Side by side, both inside the info frame.
  EXPECT_LE(caption->geometry().right(), population->geometry().left());
  EXPECT_LE(population->geometry().right(), Control("fraInfo")->width());

  // A five-digit population after a tick still fits.
  window->mnuFileNew_Click();
  window->CurrentWorld().Population = 32767;
  window->Timer1_Timer();
  EXPECT_LE(QFontMetrics(population->font()).horizontalAdvance(population->text()),
            population->contentsRect().width());
}

// The commands that act on a world are off before the first one, in the menu and on
// the bar alike, so their keys do nothing; New turns them on together.
TEST_F(MainWindowTest, WorldCommandsAreEnabledWithTheirButtonsByNew) {
  const struct {
    const char* action;
    const char* button;  // nullptr: no button
  } commands[] = {{"mnuPlayPause", "btnStop"},
                  {"mnuZoomIn", "cmdZoomIn"},
                  {"mnuZoomOut", "cmdZoomOut"},
                  {"mnuStep", nullptr}};
  for (bool world : {false, true}) {
    if (world) window->mnuFileNew_Click();
    for (const auto& c : commands) {
      SCOPED_TRACE(c.action);
      auto* action = window->findChild<QAction*>(c.action);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(action->isEnabled(), world);
      if (c.button != nullptr) {
        EXPECT_EQ(Button(c.button)->isEnabled(), world);
      }
    }
  }
  // Always on: New, Options, the toggles and the statistics.
  for (const char* name : {"mnuFileNew", "mnuOptions", "mnuButtons", "mnuInfo", "mnuStatistics"}) {
    EXPECT_TRUE(window->findChild<QAction*>(name)->isEnabled()) << name;
  }
}

// The darkest pixels of a picture of a widget, counted in the middle band of its rows
// and in its top band.
struct InkCount {
  int Middle = 0;
  int Top = 0;
};
InkCount Ink(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  InkCount ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).lightness() > 100) continue;
      if (y > image.height() / 3 && y < image.height() * 2 / 3) ++ink.Middle;
      if (y < image.height() / 6) ++ink.Top;
    }
  }
  return ink;
}

TEST_F(MainWindowTest, BlankViewSaysHowToStartUntilTheFirstWorld) {
  QWidget* overlay = Control("picTerreno_1");
  ASSERT_TRUE(overlay->isVisible());
  const InkCount before = Ink(overlay);
  EXPECT_GT(before.Middle, 50);  // a text in the middle of the view
  EXPECT_EQ(before.Top, 0);

  window->mnuFileNew_Click();
  EXPECT_EQ(Ink(overlay).Middle, 0);  // until the first tick takes the overlay away
  window->Timer1_Timer();
  EXPECT_FALSE(overlay->isVisible());
}

TEST_F(MainWindowTest, ToolKeysChooseToolsOnceThereIsAWorld) {
  const struct {
    Qt::Key key;
    Tool tool;
    const char* button;
    const char* tip;
  } keys[] = {{Qt::Key_2, Tool::Brick, "btnAction_2", "Add/Remove plaster brick (2)"},
              {Qt::Key_1, Tool::Food, "btnAction_1", "Add/Remove food (1)"},
              {Qt::Key_3, Tool::RemoveAnts, "btnAction_3", "Remove ants (3)"},
              {Qt::Key_4, Tool::Nest, "btnAction_4", "Add/Remove nest (4)"},
              {Qt::Key_0, Tool::None, "btnAction_0", "No tool (0)"}};
  QApplication::setActiveWindow(window.get());
  // Before the first world a key chooses nothing, as the palette cannot open.
  QTest::keyClick(window.get(), Qt::Key_2);
  EXPECT_EQ(window->CurrentWorld().Tool, Tool::None);

  window->mnuFileNew_Click();
  for (const auto& c : keys) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(Button(c.button)->toolTip().toStdString(), c.tip);
    Click("btnPickAction");  // an open palette closes on a key
    QTest::keyClick(window.get(), c.key);
    EXPECT_EQ(window->CurrentWorld().Tool, c.tool);
    EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
    EXPECT_TWIPS(HeightTwips("fraActions"), 555);
    // The chosen tool's button is the top one, as when chosen from the palette.
    EXPECT_TWIPS(TopTwips(c.button), 135);
  }
  // The nest tool frames the cell in the ants' colour, as from the palette.
  QTest::keyClick(window.get(), Qt::Key_4);
  EXPECT_EQ(window->CurrentWorld().ToolColour, window->CurrentWorld().Settings.AntColour);
  EXPECT_EQ(Control("picTerreno_0")->cursor().shape(), Qt::CrossCursor);
}

TEST_F(MainWindowTest, CaptionShowsASpeedOtherThanOne) {
  for (int speed : {4, 8, 2}) {
    window->SetRunSpeed(speed);
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Velloran Simulator - speed x" + std::to_string(speed));
  }
  window->SetRunSpeed(1);
  EXPECT_EQ(window->windowTitle().toStdString(), "Velloran Simulator");
}

TEST_F(MainWindowTest, QuickGuideShowsEveryButtonWithItsPicture) {
  auto* item = window->findChild<QAction*>("mnuHelpGuide");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(QKeySequence::HelpContents));
  item->trigger();
  auto* guide = window->findChild<QuickGuide*>("frmQuickGuide");
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  EXPECT_FALSE(guide->isModal());  // read beside the running world
  const QTextDocument* page = guide->Page()->document();
  for (const QString& name : QuickGuidePictureNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(guide->Page()->toHtml().contains(name));
    const QImage picture = page->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    ASSERT_FALSE(picture.isNull());
    // Painted, not blank: more than one colour.
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() / 2),
              picture.pixelColor(0, 0));
  }
  const QString text = page->toPlainText();
  for (const char* words : {"Ctrl+N", "Space", "Food (1)", "Plaster brick (2)", "Remove ants (3)",
                            "Nest (4)", "No tool (0)", "Options"}) {
    EXPECT_TRUE(text.contains(words)) << words;
  }
  // Opening it again shows the same page.
  item->trigger();
  EXPECT_EQ(window->findChildren<QuickGuide*>().size(), 1);
}

TEST_F(MainWindowTest, NewWorldTakesTheOptionsInputsOrShowsTheRefusal) {
  NewWorldInputs inputs;
  inputs.GridDimXText = "12";
  inputs.GridDimYText = "12";
  Dialogs().Inputs = [&inputs] { return inputs; };
  window->mnuFileNew_Click();
  EXPECT_EQ(window->CurrentWorld().GridX, 12);
  EXPECT_TRUE(messages.empty());
  // One arrow click scrolls one cell, one page a quarter of the view.
  const auto* bar = window->findChild<QScrollBar*>("HScroll1");
  EXPECT_EQ(bar->singleStep(), 1667);  // 2000 / 12 world units at zoom 10
  EXPECT_EQ(bar->pageStep(), static_cast<int>(std::lround(TerrainCanvas().Scale().Width / 4)));
  // The vertical bar pages by a quarter of the view's height, not its width.
  const auto* vertical = window->findChild<QScrollBar*>("VScroll1");
  EXPECT_EQ(vertical->singleStep(), 1667);
  EXPECT_EQ(vertical->pageStep(),
            static_cast<int>(std::lround(TerrainCanvas().Scale().Height / 4)));
  EXPECT_NE(vertical->pageStep(), bar->pageStep());
  // The view starts in the middle of the world.
  EXPECT_NEAR(ViewCentreX(), 10000.0, 1.0);
  EXPECT_NEAR(ViewCentreY(), 10000.0, 1.0);

  // A refused size keeps the old world and says why.
  inputs.GridDimXText = "40000";
  inputs.GridDimYText = "40000";
  window->findChild<QAction*>("mnuFileNew")->trigger();
  EXPECT_EQ(window->CurrentWorld().GridX, 12);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "A grid of 40000 x 40000 cells cannot be made. " + GridSizeMessage());
}

TEST_F(MainWindowTest, RefusedFirstWorldLeavesTheTimerOff) {
  Dialogs().Inputs = [] {
    NewWorldInputs inputs;
    inputs.GridDimXText = "-3";
    inputs.GridDimYText = "-3";
    return inputs;
  };
  Click("btnStart");
  EXPECT_FALSE(window->TimerRunning());
  EXPECT_FALSE(Button("btnStop")->isEnabled());
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowTest, TickShowsThePopulation) {
  window->mnuFileNew_Click();
  window->Timer1_Timer();
  const auto* label = window->findChild<QLabel*>("lblPop");
  EXPECT_EQ(label->text().toStdString(), std::to_string(window->CurrentWorld().Population));
  EXPECT_EQ(window->CurrentWorld().Population, 30);
  // The overlays give way to the views after the first tick.
  EXPECT_FALSE(Control("picTerreno_1")->isVisible());
  EXPECT_FALSE(Control("picMapa_1")->isVisible());
}

TEST_F(MainWindowTest, PopulationLimitStopsTheTimerWhileItsMessageIsOpen) {
  window->mnuFileNew_Click();
  World& world = window->CurrentWorld();
  world.Population = kPopulationPause;
  bool timerRanDuringMessage = true;
  window->SetMessageBox([&](const QString& text) {
    messages.push_back(text.toStdString());
    timerRanDuringMessage = window->TimerRunning();
    // A tick reached from the box's own event loop must not enter the tick again.
    window->Timer1_Timer();
  });

  window->Timer1_Timer();

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Maximum ant population has been reached.");
  EXPECT_FALSE(timerRanDuringMessage);
  EXPECT_TRUE(window->TimerRunning());
  // The box closed, then btnStop was pressed: the paused world runs again.
  EXPECT_TRUE(world.Running);
  EXPECT_EQ(Button("btnStop")->toolTip().toStdString(), "Pause");
}

// The box opens while a tool is held; the modal box takes the release, which never
// reaches the view. The hold must end with the box, not act on after it has closed.
TEST_F(MainWindowTest, PopulationLimitBoxEndsAToolHeldOnTheView) {
  window->mnuFileNew_Click();
  ChooseTool("btnAction_1");
  World& world = window->CurrentWorld();
  QWidget* view = Control("picTerreno_0");
  const int column = world.Nests[0].CellX + 1;
  const int row = world.Nests[0].CellY;
  world.Grid(column, row).Food = 0.0;
  for (int f = world.FoodCount - 1; f >= 0; --f) {
    if (world.Foods[f].CellX == column && world.Foods[f].CellY == row) world.Foods[f].Amount = 0.0;
  }
  const QPointF pixel =
      TerrainPixel(CellCentre(world, column) * world.ZoomX, CellCentre(world, row) * world.ZoomY);
  SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
  SendMouse(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(world.MouseHeld);
  window->Timer1_Timer();
  ASSERT_DOUBLE_EQ(world.Grid(column, row).Food, 2 * world.SeedAmount);

  world.Population = kPopulationPause;
  window->Timer1_Timer();  // the box: the user lets go of the button while it is open
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(world.MouseHeld);

  // Paused again, the next ticks leave the cell alone: the button is no longer held.
  window->btnStop_Click();
  ASSERT_FALSE(world.Running);
  const double food = world.Grid(column, row).Food;
  window->Timer1_Timer();
  window->Timer1_Timer();
  EXPECT_DOUBLE_EQ(world.Grid(column, row).Food, food);
}

TEST_F(MainWindowTest, PopulationLimitBoxRunsNoTickInItsEventLoop) {
  window->mnuFileNew_Click();
  World& world = window->CurrentWorld();
  world.Population = kPopulationPause;
  window->SetMessageBox(nullptr);  // the real modal box
  QString shownText;
  bool timerRanWhileOpen = true;
  // Closes the box after several tick periods have passed inside its event loop.
  QTimer::singleShot(400, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    timerRanWhileOpen = window->TimerRunning();
    box->accept();
  });

  window->Timer1_Timer();

  EXPECT_EQ(shownText.toStdString(), "Maximum ant population has been reached.");
  EXPECT_FALSE(timerRanWhileOpen);
  EXPECT_TRUE(window->TimerRunning());
  EXPECT_TRUE(world.Running);
}

TEST_F(MainWindowTest, TerrainMouseReachesTheToolsInViewUnits) {
  Dialogs().Inputs = [] {
    NewWorldInputs inputs;
    inputs.GridDimXText = "10";
    inputs.GridDimYText = "10";
    return inputs;
  };
  window->mnuFileNew_Click();
  ChooseTool("btnAction_1");
  ASSERT_EQ(window->CurrentWorld().Tool, Tool::Food);
  World& world = window->CurrentWorld();
  // A cell in view with no food on it.
  int column = 0;
  int row = 0;
  for (int c = 1; c <= world.GridX && column == 0; ++c) {
    for (int r = 1; r <= world.GridY; ++r) {
      const double x = CellCentre(world, c) * world.ZoomX;
      const double y = CellCentre(world, r) * world.ZoomY;
      if (world.Grid(c, r).Food == 0.0 && IsVisible(x, y, TerrainCanvas())) {
        column = c;
        row = r;
        break;
      }
    }
  }
  ASSERT_NE(column, 0);
  QWidget* view = Control("picTerreno_0");
  const QPointF pixel =
      TerrainPixel(CellCentre(world, column) * world.ZoomX, CellCentre(world, row) * world.ZoomY);
  const int foodBefore = world.FoodCount;
  SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
  SendMouse(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);

  EXPECT_EQ(world.CurCellX, column);
  EXPECT_EQ(world.CurCellY, row);
  EXPECT_TRUE(world.MouseHeld);
  ASSERT_EQ(world.FoodCount, foodBefore + 1);
  FoodSource& source = world.Foods[world.FoodCount - 1];
  EXPECT_EQ(source.CellX, column);
  EXPECT_EQ(source.CellY, row);
  EXPECT_DOUBLE_EQ(source.Amount, world.SeedAmount);

  // Held over a paused world, the window's tick runs the food tool's hold action.
  ASSERT_FALSE(world.Running);
  window->Timer1_Timer();
  EXPECT_DOUBLE_EQ(world.Foods[world.FoodCount - 1].Amount, 2 * world.SeedAmount);

  SendMouse(view, QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(world.MouseHeld);
  window->Timer1_Timer();
  EXPECT_DOUBLE_EQ(world.Foods[world.FoodCount - 1].Amount, 2 * world.SeedAmount);
}

// The platform reports the second press of a quick double click as a double-click
// event; it is a press like any other: it toggles the brick back and holds the button.
TEST_F(MainWindowTest, SecondPressOfADoubleClickIsAPress) {
  window->mnuFileNew_Click();
  ChooseTool("btnAction_2");
  World& world = window->CurrentWorld();
  QWidget* view = Control("picTerreno_0");
  const int column = world.Nests[0].CellX + 1;
  const int row = world.Nests[0].CellY + 1;
  const QPointF pixel =
      TerrainPixel(CellCentre(world, column) * world.ZoomX, CellCentre(world, row) * world.ZoomY);
  SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);

  SendMouse(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(CellHasObject(world, kPlasterBrick, column, row));

  SendMouse(view, QEvent::MouseButtonDblClick, pixel, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(CellHasObject(world, kPlasterBrick, column, row));
  EXPECT_EQ(world.ObjectCount, 0);
  EXPECT_TRUE(world.MouseHeld);
  EXPECT_EQ(world.MouseButton, 1);
  SendMouse(view, QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(world.MouseHeld);
}

TEST_F(MainWindowTest, RefusedNestIsToldAndEndsThePress) {
  window->mnuFileNew_Click();
  ChooseTool("btnAction_4");
  World& world = window->CurrentWorld();
  QWidget* view = Control("picTerreno_0");
  // A cell beside the first nest, in the middle of the view.
  const QPointF pixel = TerrainPixel(CellCentre(world, world.Nests[0].CellX + 1) * world.ZoomX,
                                     CellCentre(world, world.Nests[0].CellY) * world.ZoomY);
  SendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
  const int16_t population = world.Population;
  world.Population = 32767 - 5;  // no room for another colony's ants

  SendMouse(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);

  EXPECT_EQ(world.NestCount, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], NestFoundingMessage(NestFounding::TooManyAnts));
  EXPECT_FALSE(world.MouseHeld);
  world.Population = population;

  // With room again the same press founds the nest.
  SendMouse(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(world.NestCount, 2);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(MainWindowTest, ZoomButtonsCloseThePaletteAndZoom) {
  window->mnuFileNew_Click();
  World& world = window->CurrentWorld();
  Click("btnPickAction");
  Click("cmdZoomIn");
  EXPECT_EQ(world.ZoomX, 11.0);
  EXPECT_EQ(Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_TWIPS(HeightTwips("fraActions"), 555);
  EXPECT_FLOAT_EQ(TerrainCanvas().FontSize(), 8.0f);
  // The real scroll bar follows the model: the view stays centred on the world.
  const auto* bar = window->findChild<QScrollBar*>("HScroll1");
  EXPECT_EQ(bar->value(), window->ViewportModel().HorizontalBar().Value);
  EXPECT_NEAR(ViewCentreX() / world.ZoomX, 1000.0, 1.0);

  for (int click = 0; click < 12; ++click) Click("cmdZoomOut");
  EXPECT_EQ(world.ZoomX, 2.0);
  EXPECT_FLOAT_EQ(TerrainCanvas().FontSize(), 1.0f);
  // The whole world fits: the bar runs in reverse and keeps the model's value.
  const ScrollBarModel& model = window->ViewportModel().HorizontalBar();
  EXPECT_GT(model.Minimum, model.Maximum);
  EXPECT_TRUE(bar->invertedAppearance());
  EXPECT_EQ(bar->value(), model.Value);
}

TEST_F(MainWindowTest, ScrollBarAndMinimapMoveTheView) {
  window->mnuFileNew_Click();
  World& world = window->CurrentWorld();
  auto* bar = window->findChild<QScrollBar*>("HScroll1");
  // The view follows the thumb only when it is released.
  EXPECT_FALSE(bar->hasTracking());
  bar->setValue(bar->minimum());
  EXPECT_EQ(window->ViewportModel().HorizontalBar().Value, bar->minimum());
  EXPECT_NEAR(TerrainCanvas().Scale().Left, 0.0, 1.0);

  // Releasing on the minimap centres the view there, in minimap units.
  QWidget* map = Control("picMapa_0");
  const QPointF pixel(map->width() * 0.75, map->height() * 0.5);
  SendMouse(map, QEvent::MouseButtonRelease, pixel, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(world.ViewCentreX, 1500.0, 2000.0 / map->width());
  EXPECT_NEAR(ViewCentreX(),
              std::min(1500.0 * world.ZoomX, 1.0 * window->ViewportModel().HorizontalBar().Maximum),
              1.0);
  EXPECT_EQ(bar->value(), window->ViewportModel().HorizontalBar().Value);
}

TEST_F(MainWindowTest, StartUpAndTheMenusReachTheDialogs) {
  EXPECT_EQ(window->CurrentWorld().Settings, GlobalSettings{});
  EXPECT_EQ(Dialogs().OptionsLoads, 1);
  window->findChild<QAction*>("mnuOptions")->trigger();
  window->findChild<QAction*>("mnuHelpAbout")->trigger();
  EXPECT_EQ(Dialogs().OptionsShown, 1);
  EXPECT_EQ(Dialogs().AboutShown, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, ExitClosesTheOptionsAndTheWindow) {
  window->mnuFileNew_Click();
  window->findChild<QAction*>("mnuFileExit")->trigger();
  EXPECT_EQ(Dialogs().OptionsClosings, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->TimerRunning());
}

}  // namespace
}  // namespace ants
