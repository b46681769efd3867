// The picture boxes the program uses, on a screen of device pixel ratio 2: their
// images have one device pixel per physical pixel, so the views stay sharp.

#include "platform/canvas_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

#include "simulation/random_source.h"
#include "test_dialogs.h"
#include "views/drawing_passes.h"
#include "windows/frm_ants_simulator.h"

namespace ants {
namespace {

TEST(CanvasWidget, SizesItsImageByTheDevicePixelRatio) {
  ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
  QWidget parent;
  CanvasWidgetFactory factory;
  std::unique_ptr<PictureBox> box = factory.Create(&parent, 1.0);
  box->Widget()->setGeometry(0, 0, 100, 80);
  parent.show();
  QApplication::processEvents();

  auto& canvas = static_cast<QtCanvas&>(box->Surface());
  const QImage& image = canvas.Image();
  EXPECT_EQ(image.size(), QSize(200, 160));
  EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);

  // A box drawn in canvas units lands on the device pixels of the widget.
  canvas.SetScale({0.0f, 0.0f, 1500.0f, 1200.0f});
  canvas.SetBackColour(PackColour(185, 172, 145));
  canvas.Clear();
  canvas.SetFillStyle(FillStyle::Solid);
  canvas.SetFillColour(PackColour(50, 50, 50));
  canvas.Box(0.0f, 0.0f, 750.0f, 600.0f, PackColour(50, 50, 50));
  const QImage shown = box->Widget()->grab().toImage();
  EXPECT_EQ(shown.size(), QSize(200, 160));
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(50, 50, 50));
  EXPECT_EQ(shown.pixelColor(180, 140), QColor(185, 172, 145));
}

// The main window with the program's picture boxes, shown, with a new world.
struct ShownWindow {
  CanvasWidgetFactory Factory;
  SeededRandomSource Random{3};
  frmAntsSimulator Window{Factory, Random, testing::TestDialogs::Maker()};
  ShownWindow() {
    Window.show();
    QApplication::processEvents();
    Window.mnuFileNew_Click();
  }
};

TEST(CanvasWidget, MainWindowDrawsItsViewsAtFullResolution) {
  ShownWindow fixture;
  frmAntsSimulator& window = fixture.Window;
  window.Timer1_Timer();

  auto* view = window.findChild<QWidget*>("picTerreno_0");
  ASSERT_NE(view, nullptr);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.size(), view->size() * 2);
  // Around the first nest's centre the view shows the nest's colour.
  const World& world = window.CurrentWorld();
  const ScaleRect& scale = static_cast<CanvasWidget*>(view)->Surface().Scale();
  const QPoint centre(
      static_cast<int>((world.Nests[0].X * world.ZoomX - scale.Left) / scale.Width * shown.width()),
      static_cast<int>((world.Nests[0].Y * world.ZoomY - scale.Top) / scale.Height *
                       shown.height()));
  int nestPixels = 0;
  for (int dy = -20; dy <= 20; ++dy) {
    for (int dx = -20; dx <= 20; ++dx) {
      if (shown.pixelColor(centre + QPoint(dx, dy)) == QColor(50, 50, 50)) ++nestPixels;
    }
  }
  EXPECT_GT(nestPixels, 100);
  EXPECT_EQ(window.findChild<QLabel*>("lblPop")->text().toStdString(), "30");
}

// The window's drawing ends after its tick, on the drawing threads, while its own
// thread serves input: the views show the picture once it has ended, a paint or the
// next tick ends it first, and a scroll made meanwhile stays.
TEST(CanvasWidget, MainWindowShowsTheTicksPictureOnceItsDrawingHasEnded) {
  ShownWindow fixture;
  frmAntsSimulator& window = fixture.Window;
  window.SetTickThreads(2, 3);  // bands of the view on any machine
  TerrainPainter& painter = window.PainterForTesting();
  auto* view = static_cast<CanvasWidget*>(window.findChild<QWidget*>("picTerreno_0"));
  ASSERT_NE(view, nullptr);
  auto* bar = window.findChild<QScrollBar*>("HScroll1");
  ASSERT_NE(bar, nullptr);

  for (const bool painted : {false, true}) {
    SCOPED_TRACE(painted ? "a paint ends it" : "the drawing threads end it");
    painter.HoldDrawingForTesting(true);
    window.Timer1_Timer();
    ASSERT_TRUE(painter.DrawingPending());
    EXPECT_EQ(window.findChild<QLabel*>("lblPop")->text().toStdString(), "30");
    // A scroll while the tick is still being drawn.
    bar->setValue(bar->value() - 10 * bar->singleStep());
    const float left = view->Surface().Scale().Left;
    painter.HoldDrawingForTesting(false);
    if (painted) {
      view->grab();
    } else {
      QElapsedTimer clock;
      clock.start();
      while (painter.DrawingPending() && clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      }
    }
    EXPECT_FALSE(painter.DrawingPending());
    EXPECT_EQ(view->Surface().Scale().Left, left);
    EXPECT_EQ(static_cast<double>(left),
              bar->value() - static_cast<double>(view->Surface().Scale().Width) / 2.0);
  }

  // A tick that comes before the drawing threads are done shows the last tick's
  // pictures first: a drawing slower than the timer would otherwise never be seen.
  int shownCount = 0;
  QObject::connect(&window, &frmAntsSimulator::PicturesShown, [&] { ++shownCount; });
  painter.HoldDrawingForTesting(true);
  window.Timer1_Timer();
  ASSERT_TRUE(painter.DrawingPending());
  EXPECT_EQ(shownCount, 0);
  painter.HoldDrawingForTesting(false);
  window.Timer1_Timer();
  EXPECT_EQ(shownCount, 1);
}

}  // namespace
}  // namespace ants

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
