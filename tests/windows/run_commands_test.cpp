// The main window's run commands, offscreen: the statistics window's charts, a single
// step, the run speed, and the keys and the wheel.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QLineSeries>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "editing/nest_tool.h"
#include "main_window_harness.h"
#include "simulation/random_source.h"
#include "simulation/world_creation.h"
#include "support/world_state_compare.h"
#include "windows/frm_ants_simulator.h"
#include "windows/frm_statistics.h"

namespace ants {
namespace {

// A main window with a simulation source of its own, fixed by the seed.
struct Simulator : testing::MainWindowHarness {
  explicit Simulator(uint64_t seed) : MainWindowHarness(seed) {}
  World& world() { return TheWorld(); }
  // A new world, playing.
  void StartRunning() {
    window->mnuFileNew_Click();
    window->btnStop_Click();
  }
};

QLineSeries* Series(QChart* chart, const char* name) {
  for (QAbstractSeries* series : chart->series()) {
    if (series->name() == name) return qobject_cast<QLineSeries*>(series);
  }
  return nullptr;
}

int LivingAnts(const Nest& nest) {
  int count = 0;
  for (int i = 0; i < nest.AntCount; ++i) count += nest.Ants[i].Vitality > 0.0 ? 1 : 0;
  return count;
}

double TerrainFood(const World& world) {
  double amount = 0.0;
  for (int f = 0; f < world.FoodCount; ++f) amount += world.Foods[f].Amount;
  return amount;
}

TEST(StatisticsWindow, PlacedBesideTheMainWindowInsideTheScreen) {
  const QRect room(0, 30, 1920, 1050);  // a screen less a panel at its top
  const QSize charts(720, 640);
  const QSize smallest(420, 500);
  const struct {
    const char* where;
    QRect main;
    QSize wanted;
    QRect placed;
  } cases[] = {
      {"room on the right", {100, 100, 800, 600}, charts, {908, 100, 720, 640}},
      {"only left of it", {1100, 100, 800, 600}, charts, {372, 100, 720, 640}},
      // Neither side has room: against the screen's edge on the roomier side.
      {"wide main window", {300, 100, 1400, 600}, charts, {0, 100, 720, 640}},
      {"wide, further left", {100, 100, 1400, 600}, charts, {1200, 100, 720, 640}},
      // Room for a narrower window beside it: narrower, on the roomier side.
      {"narrower on the right", {500, 100, 800, 600}, charts, {1308, 100, 612, 640}},
      {"narrower on the left", {700, 100, 800, 600}, charts, {0, 100, 692, 640}},
      {"just the smallest", {428, 100, 1072, 600}, charts, {0, 100, 420, 640}},
      // Not even that: over the main window as before.
      {"one pixel short of it", {427, 100, 1074, 600}, charts, {0, 100, 720, 640}},
      // Not below the screen's bottom, nor above its top.
      {"main window low", {100, 900, 800, 600}, charts, {908, 440, 720, 640}},
      {"main window high", {100, -50, 800, 600}, charts, {908, 30, 720, 640}},
      {"taller than the screen", {100, 100, 800, 600}, {720, 2000}, {908, 30, 720, 1050}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const QRect placed = PlaceBeside(c.main, c.wanted, smallest, room);
    EXPECT_EQ(placed, c.placed);
    EXPECT_TRUE(room.contains(placed));
  }
}

TEST(StatisticsWindow, OpensInsideTheScreenAndRemembersWhereItWas) {
  QSettings().remove("statistics");
  QRect moved;
  {
    Simulator simulator(5);
    simulator.window->mnuStatistics_Click();
    frmStatistics* statistics = simulator.window->StatisticsWindow();
    const QRect room = statistics->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(statistics->frameGeometry()))
        << "room " << room.width() << "x" << room.height() << ", window "
        << statistics->frameGeometry().width() << "x" << statistics->frameGeometry().height();
    // The user moves and shrinks it; the next program opens it there.
    statistics->setGeometry(room.left() + 10, room.top() + 20, 500, 400);
    moved = statistics->geometry();
    statistics->hide();
  }
  Simulator later(5);
  later.window->mnuStatistics_Click();
  EXPECT_EQ(later.window->StatisticsWindow()->geometry(), moved);

  // A remembered place off every screen is not used.
  later.window->StatisticsWindow()->hide();
  later.window->StatisticsWindow()->setGeometry(-5000, -5000, 500, 400);
  later.window->StatisticsWindow()->hide();
  QSettings().setValue("statistics/geometry", later.window->StatisticsWindow()->saveGeometry());
  Simulator third(5);
  third.window->mnuStatistics_Click();
  frmStatistics* statistics = third.window->StatisticsWindow();
  EXPECT_TRUE(statistics->screen()->availableGeometry().contains(statistics->frameGeometry()));
  QSettings().remove("statistics");
}

TEST(StatisticsWindow, ChartsFollowTheWorldAndANewWorldClearsThem) {
  Simulator simulator(5);
  simulator.StartRunning();
  simulator.Action("mnuStatistics")->trigger();
  frmStatistics* statistics = simulator.window->StatisticsWindow();
  ASSERT_NE(statistics, nullptr);
  EXPECT_TRUE(statistics->isVisible());
  EXPECT_TRUE(simulator.window->isVisible());  // beside the main window, not modal

  for (int tick = 1; tick <= 6; ++tick) {
    simulator.Ticks(1);
    statistics->Refresh();
    const World& world = simulator.world();
    QLineSeries* total = Series(statistics->PopulationChart(), "All colonies");
    QLineSeries* colony = Series(statistics->PopulationChart(), "Colony 1");
    QLineSeries* stock = Series(statistics->FoodChart(), "Colony 1 stock");
    QLineSeries* terrain = Series(statistics->FoodChart(), "On the terrain");
    QLineSeries* carried = Series(statistics->FoodChart(), "Being carried");
    ASSERT_TRUE(total && colony && stock && terrain && carried);
    ASSERT_EQ(total->count(), tick);
    ASSERT_EQ(colony->count(), tick);
    EXPECT_EQ(total->at(tick - 1), QPointF(tick, world.Population));
    EXPECT_EQ(colony->at(tick - 1).y(), LivingAnts(world.Nests[0]));
    EXPECT_FLOAT_EQ(static_cast<float>(stock->at(tick - 1).y()),
                    static_cast<float>(world.Nests[0].FoodStock));
    EXPECT_DOUBLE_EQ(terrain->at(tick - 1).y(), TerrainFood(world));
    EXPECT_GE(carried->at(tick - 1).y(), 0.0);
    // The colony's line is drawn in its nest's colour.
    const auto colour = static_cast<int>(world.Nests[0].Colour);
    EXPECT_EQ(colony->pen().color(), QColor(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16));
  }

  // Paused ticks add nothing. The keys act from the statistics window as well.
  QApplication::setActiveWindow(statistics);
  QTest::keyClick(statistics, Qt::Key_Space);
  EXPECT_FALSE(simulator.world().Running);
  simulator.Ticks(3);
  statistics->Refresh();
  EXPECT_EQ(Series(statistics->PopulationChart(), "All colonies")->count(), 6);

  simulator.window->mnuFileNew_Click();
  statistics->Refresh();
  EXPECT_EQ(Series(statistics->PopulationChart(), "All colonies")->count(), 0);
  EXPECT_EQ(Series(statistics->PopulationChart(), "Colony 1"), nullptr);
  EXPECT_EQ(Series(statistics->FoodChart(), "Colony 1 stock"), nullptr);
  EXPECT_EQ(statistics->PopulationChart()->series().size(), 1);
  EXPECT_EQ(statistics->FoodChart()->series().size(), 2);
}

TEST(StatisticsWindow, FoundedAndRemovedColoniesKeepLinesOfTheirOwnColour) {
  Simulator simulator(8);
  simulator.StartRunning();
  simulator.window->mnuStatistics_Click();
  frmStatistics* statistics = simulator.window->StatisticsWindow();
  World& world = simulator.world();
  simulator.Ticks(1);

  // A blue colony founded by the nest tool, then the first colony removed: the blue
  // nest's record moves into the first slot and must stay on its own line.
  world.Settings.AntColour = Rgb(0, 0, 255);
  world.CurCellX = 4;
  world.CurCellY = 4;
  ASSERT_EQ(ToggleNestAtCurrentCell(world, simulator.random), NestFounding::Founded);
  simulator.Ticks(1);
  RemoveNest(world, simulator.random, 0);
  ASSERT_EQ(world.NestCount, 1);
  simulator.Ticks(2);
  statistics->Refresh();

  QLineSeries* first = Series(statistics->PopulationChart(), "Colony 1");
  QLineSeries* blue = Series(statistics->PopulationChart(), "Colony 2");
  ASSERT_TRUE(first && blue);
  EXPECT_EQ(first->count(), 2);  // ticks 1 and 2, then it was gone
  EXPECT_EQ(first->at(1).x(), 2.0);
  EXPECT_EQ(blue->count(), 3);  // ticks 2 to 4
  EXPECT_EQ(blue->at(2), QPointF(4, LivingAnts(world.Nests[0])));
  EXPECT_EQ(blue->pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(Series(statistics->FoodChart(), "Colony 2 stock")->pen().color(), QColor(0, 0, 255));
  EXPECT_EQ(Series(statistics->PopulationChart(), "All colonies")->at(3).y(), world.Population);
}

TEST(MainWindowStep, StepRunsExactlyOneTickAndStaysPaused) {
  Simulator stepped(9);
  Simulator played(9);
  stepped.Key(Qt::Key_Period);  // before a world: nothing
  EXPECT_FALSE(stepped.world().TimerEnabled);

  stepped.window->mnuFileNew_Click();
  played.window->mnuFileNew_Click();
  const World before = stepped.world();
  stepped.Key(Qt::Key_Period);
  EXPECT_FALSE(stepped.world().Running);
  EXPECT_EQ(stepped.Button("btnStop")->toolTip().toStdString(), "Play");
  EXPECT_NE(testing::FirstDifference(stepped.world(), before), "");
  EXPECT_EQ(stepped.window->Statistics().WorldSamples().Size(), 1u);

  // The same as playing for one tick and pausing again.
  played.window->btnStop_Click();
  played.Ticks(1);
  played.window->btnStop_Click();
  EXPECT_EQ(testing::FirstDifference(stepped.world(), played.world()), "");

  // The menu item steps too; while running it does nothing.
  stepped.Action("mnuStep")->trigger();
  EXPECT_EQ(stepped.window->Statistics().WorldSamples().Size(), 2u);
  stepped.window->btnStop_Click();
  const World running = stepped.world();
  stepped.window->mnuStep_Click();
  EXPECT_EQ(testing::FirstDifference(stepped.world(), running), "");
  EXPECT_TRUE(stepped.world().Running);
}

TEST(MainWindowSpeed, TenTimerTicksAtFourAreFortyTicksAtOne) {
  Simulator fast(13);
  Simulator single(13);
  EXPECT_EQ(fast.window->RunSpeed(), 1);
  EXPECT_TRUE(fast.Action("mnuSpeed_1")->isChecked());
  fast.Action("mnuSpeed_4")->trigger();
  EXPECT_EQ(fast.window->RunSpeed(), 4);
  EXPECT_FALSE(fast.Action("mnuSpeed_1")->isChecked());

  fast.StartRunning();
  single.StartRunning();
  fast.Ticks(10);
  single.Ticks(40);
  EXPECT_EQ(testing::FirstDifference(fast.world(), single.world()), "");
  EXPECT_EQ(fast.window->Statistics().WorldSamples().Size(), 40u);

  // Any other value leaves the speed alone.
  fast.window->SetRunSpeed(3);
  EXPECT_EQ(fast.window->RunSpeed(), 4);
}

TEST(MainWindowKeys, SpaceAndZoomKeysAndTheWheelActLikeTheirButtons) {
  Simulator simulator(3);
  World& world = simulator.world();
  // Before a world the buttons are disabled, and so are their keys.
  simulator.Key(Qt::Key_Space);
  simulator.Key(Qt::Key_Plus);
  simulator.Wheel(120);
  EXPECT_FALSE(world.Running);
  EXPECT_EQ(world.ZoomX, 10.0);

  simulator.Key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(world.TimerEnabled);
  simulator.Key(Qt::Key_Space);
  EXPECT_TRUE(world.Running);
  EXPECT_EQ(simulator.Button("btnStop")->toolTip().toStdString(), "Pause");
  simulator.Key(Qt::Key_Space);
  EXPECT_FALSE(world.Running);
  EXPECT_EQ(simulator.Button("btnStop")->toolTip().toStdString(), "Play");

  // "+" zooms in as cmdZoomIn does, palette closing included; "-" and the wheel alike.
  Simulator twin(3);
  twin.window->mnuFileNew_Click();
  simulator.Button("btnPickAction")->click();
  simulator.Key(Qt::Key_Plus);
  QTest::mouseClick(twin.Button("cmdZoomIn"), Qt::LeftButton);
  EXPECT_EQ(simulator.Button("btnPickAction")->text().toStdString(), "v");
  EXPECT_EQ(world.ZoomX, 11.0);
  EXPECT_EQ(testing::FirstDifference(world, twin.world()), "");
  simulator.Wheel(120);
  simulator.Wheel(60);  // half a notch waits for the other half
  EXPECT_EQ(world.ZoomX, 12.0);
  simulator.Wheel(60);
  EXPECT_EQ(world.ZoomX, 13.0);
  simulator.Key(Qt::Key_Minus);
  simulator.Wheel(-240);
  EXPECT_EQ(world.ZoomX, 10.0);
  QScrollBar* bar = simulator.window->findChild<QScrollBar*>("HScroll1");
  QScrollBar* twinBar = twin.window->findChild<QScrollBar*>("HScroll1");
  QTest::mouseClick(twin.Button("cmdZoomOut"), Qt::LeftButton);
  EXPECT_EQ(bar->value(), twinBar->value());
  EXPECT_EQ(testing::FirstDifference(world, twin.world()), "");
}

TEST(MainWindowKeys, MenuItemsShowTheirShortcuts) {
  Simulator simulator(1);
  const struct {
    const char* item;
    const char* keys;
  } cases[] = {{"mnuFileNew", "Ctrl+N"},
               {"mnuPlayPause", "Space"},
               {"mnuStep", "."},
               {"mnuZoomIn", "+"},
               {"mnuZoomOut", "-"}};
  for (const auto& test : cases) {
    EXPECT_EQ(simulator.Action(test.item)->shortcut().toString().toStdString(), test.keys)
        << test.item;
  }
}

TEST(StatisticsWindow, ThePopulationChartSaysWhenColonyLinesWereDropped) {
  World world;
  LoadStartupState(world);
  ColonyStatistics statistics(1);  // no line fits: every one is dropped at once
  frmStatistics window(statistics);
  window.Refresh();
  EXPECT_EQ(window.PopulationChart()->title(), "Ants");
  SeededRandomSource random(2);
  ASSERT_TRUE(CreateWorld(world, NewWorldInputs{"5", "5", "3", 100}, random).Created);
  statistics.Sample(world);
  window.Refresh();
  EXPECT_EQ(statistics.DroppedLines(), 1);
  EXPECT_TRUE(window.PopulationChart()->title().contains("colony line was dropped"))
      << window.PopulationChart()->title().toStdString();
}

}  // namespace
}  // namespace ants
