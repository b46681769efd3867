// The drawing on threads of its own beside the ant loop against the drawing on the
// tick's thread: the same pictures on both canvases and the same world after every
// tick, at two, three, four and seven threads (the terrain view drawn in one, two,
// three and six bands of rows), and with the one band of two threads split at a
// tick's end for the window's thread to finish its lower rows; and the drawing that
// ends after its tick, as the window's does, while the world, the scroll and the
// font change in between.

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/qt_canvas.h"
#include "simulation/random_source.h"
#include "simulation/tick.h"
#include "support/small_world.h"
#include "support/world_state_compare.h"
#include "views/drawing_passes.h"
#include "views/viewport.h"

namespace ants {
namespace {

// FNV-1a over the pixels of an image.
uint64_t PixelHash(const QImage& image) {
  uint64_t hash = 1469598103934665603u;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = image.constScanLine(y);
    for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
      hash = (hash ^ line[x]) * 1099511628211u;
    }
  }
  return hash;
}

// One window: its world, its canvases, its viewport and its painter.
struct Window {
  World State;
  SeededRandomSource Random{23};
  QtCanvas Terrain{kTerrainUnitTwips};
  QtCanvas Minimap{kMinimapUnitTwips};
  std::unique_ptr<Viewport> View;
  std::unique_ptr<TerrainPainter> Painter;

  // `holdBandAt`: with two threads, the band waits before that cell of each tick
  // until the tick's end, where the window's thread draws its lower rows for the
  // cells left.
  Window(const World& world, int threads, bool panel, double zoom, double ratio,
         std::size_t holdBandAt = SIZE_MAX)
      : State(world) {
    Terrain.Resize(QSize(448, 403), ratio, 96.0);
    Terrain.FitScaleToImage();
    Terrain.SetFillStyle(FillStyle::Solid);
    Minimap.Resize(QSize(133, 133), ratio, 96.0);
    Minimap.SetScale({0.0f, 0.0f, 2000.0f, 2000.0f});
    Minimap.SetFillStyle(FillStyle::Solid);
    State.ShowOdor = 1;
    State.ZoomX = State.ZoomY = zoom;
    Terrain.SetFontSize(FontSizeForZoom(zoom));
    View = std::make_unique<Viewport>(State, Terrain);
    View->SetScrollRanges();
    View->ScrollToPoint(State.MapScaleWidth / 3.0, State.MapScaleHeight / 3.0);
    View->ScrollHorizontally();
    View->ScrollVertically();
    Painter = std::make_unique<TerrainPainter>(Terrain, Minimap, *View);
    Painter->SetPanelVisible(panel);
    Painter->SetThreads(threads);
    if (holdBandAt != SIZE_MAX) Painter->HoldTheBandForTesting(holdBandAt);
  }

  void Tick() {
    TickHooks hooks;
    hooks.Drawing = Painter.get();
    // The tick's own parts (the cell pass on the large grid) split as the drawing does.
    hooks.Threads = Painter->Threads();
    ants::Tick(State, Random, hooks);
  }
};

TEST(DrawingThreads, GiveTheSamePicturesAndWorldsAsOneThread) {
  struct Case {
    const char* Name;
    int Grid;
    int Ants;
    const char* AntSize;
    int FoodRate;
    bool Panel;
    double Zoom;
    double Ratio = 1.0;  // device pixels to a logical one
  };
  const Case cases[] = {
      // Fights, loads, births and the population message at 2000.
      {"crowded grid", 30, 500, "3", 20, true, 10.0},
      // Labels and discs large, most ants off the terrain view.
      {"crowded grid zoomed in", 30, 500, "3", 20, true, 40.0},
      // Many small cells with traces, small ants.
      {"large grid", 300, 200, "0.97", 2, true, 10.0},
      // The minimap gets only the bricks' boxes and its fill colours.
      {"panel hidden", 30, 300, "3", 20, false, 10.0},
      // Labels piled on cells under a pixel, lines two pixels wide.
      {"large grid at ratio 2", 300, 200, "0.97", 2, true, 10.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World start = testing::QuartersWorld(c.Grid, c.Ants, c.AntSize, c.FoodRate, 15);
    // Stocks that swell the queens' abdomens.
    for (Nest& nest : start.Nests) nest.FoodStock = 30000.0;
    Window one(start, 1, c.Panel, c.Zoom, c.Ratio);
    Window two(start, 2, c.Panel, c.Zoom, c.Ratio);
    Window three(start, 3, c.Panel, c.Zoom, c.Ratio);
    Window four(start, 4, c.Panel, c.Zoom, c.Ratio);
    Window seven(start, 7, c.Panel, c.Zoom, c.Ratio);
    Window helped(start, 2, c.Panel, c.Zoom, c.Ratio, 20);
    for (int tick = 0; tick < 12; ++tick) {
      // A held tool shows its cell; a paused tick still draws everything.
      const bool paused = tick == 5 || tick == 6;
      for (Window* window : {&one, &two, &three, &four, &seven, &helped}) {
        window->State.Running = !paused;
        window->State.Tool = tick >= 8 ? Tool::Food : Tool::None;
        window->State.MouseX = 7000.0f + 300.0f * static_cast<float>(tick);
        window->State.MouseY = 6000.0f;
        window->State.ShowAnts = tick == 10 ? 0 : 1;
        window->Tick();
      }
      for (Window* other : {&two, &three, &four, &seven, &helped}) {
        ASSERT_EQ(testing::FirstDifference(one.State, other->State), "") << "tick " << tick;
        EXPECT_EQ(PixelHash(one.Terrain.Image()), PixelHash(other->Terrain.Image()))
            << "terrain view, tick " << tick << ", threads " << other->Painter->Threads();
        EXPECT_EQ(PixelHash(one.Minimap.Image()), PixelHash(other->Minimap.Image()))
            << "minimap, tick " << tick << ", threads " << other->Painter->Threads();
      }
      EXPECT_EQ(one.Painter->PopulationCaption(), seven.Painter->PopulationCaption());
    }
    // The picture box's band gave its lower rows away in the ticks with cells to
    // share (all but those that show none).
    if (c.Ratio == 1.0) {
      EXPECT_GT(helped.Painter->BandHelps(), 0);
    }
  }
}

// A window whose drawing ends after its tick, and the calls of its callback.
struct LaterWindow : Window {
  std::mutex Mutex;
  std::condition_variable Called;
  int Calls = 0;

  LaterWindow(const World& world, int threads, double ratio, std::size_t holdBandAt = SIZE_MAX)
      : Window(world, threads, true, 10.0, ratio, holdBandAt) {
    Painter->SetDrawingEndsAfterTick([this] {
      {
        const std::lock_guard<std::mutex> lock(Mutex);
        ++Calls;
      }
      Called.notify_all();
    });
  }
  bool WaitForCalls(int calls) {
    std::unique_lock<std::mutex> lock(Mutex);
    return Called.wait_for(lock, std::chrono::seconds(20), [&] { return Calls >= calls; });
  }
};

TEST(DrawingThreads, EndedAfterTheTickGiveThePicturesDrawnWithinIt) {
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    World start = testing::QuartersWorld(300, 200, "0.97", 2, 15);
    Window one(start, 1, true, 10.0, ratio);
    LaterWindow two(start, 2, ratio);
    LaterWindow four(start, 4, ratio);
    // The band waits at its 20th cell for the window's thread, which helps it when
    // it ends the drawing.
    LaterWindow helped(start, 2, ratio, 20);
    const auto all = {static_cast<Window*>(&one), static_cast<Window*>(&two),
                      static_cast<Window*>(&four), static_cast<Window*>(&helped)};
    for (int tick = 0; tick < 8; ++tick) {
      for (Window* window : all) {
        window->State.Tool = tick % 2 == 0 ? Tool::Food : Tool::None;
        window->State.MouseX = 7000.0f + 300.0f * static_cast<float>(tick);
        window->State.MouseY = 6000.0f;
      }
      for (LaterWindow* later : {&two, &four, &helped}) later->Painter->HoldDrawingForTesting(true);
      for (Window* window : all) {
        window->Tick();
      }
      // What comes after the tick, while the drawing goes on: the mouse, the nests'
      // stocks, a scroll and a font size; none of it may show in this tick's pictures.
      for (Window* window : all) {
        window->State.MouseX += 2000.0f;
        for (Nest& nest : window->State.Nests) nest.FoodStock += 5000.0;
        window->View->SetHScrollValue(window->View->HorizontalBar().Value + 40 * (tick % 3));
        window->Terrain.SetFontSize(tick % 2 == 0 ? 6.0f : FontSizeForZoom(10.0));
      }
      for (LaterWindow* later : {&two, &four, &helped}) {
        ASSERT_TRUE(later->Painter->DrawingPending());
        EXPECT_FALSE(later->Painter->EndDrawingIfDrawn());
        later->Painter->HoldDrawingForTesting(false);
        // Ended once the threads say so, or at once, waiting for them.
        if (tick % 2 == 0 && later != &helped) {
          ASSERT_TRUE(later->WaitForCalls(tick + 1));
          EXPECT_TRUE(later->Painter->EndDrawingIfDrawn());
        } else {
          later->Painter->EndDrawing();
        }
        EXPECT_FALSE(later->Painter->DrawingPending());
        ASSERT_EQ(testing::FirstDifference(one.State, later->State), "") << "tick " << tick;
        EXPECT_EQ(PixelHash(one.Terrain.Image()), PixelHash(later->Terrain.Image()))
            << "terrain view, tick " << tick << ", threads " << later->Painter->Threads();
        EXPECT_EQ(PixelHash(one.Minimap.Image()), PixelHash(later->Minimap.Image()))
            << "minimap, tick " << tick << ", threads " << later->Painter->Threads();
        // The scroll and the font set meanwhile stay for the next tick.
        EXPECT_EQ(later->Terrain.Scale().Left, one.Terrain.Scale().Left) << "tick " << tick;
        EXPECT_EQ(later->Terrain.FontSize(), one.Terrain.FontSize()) << "tick " << tick;
        EXPECT_EQ(later->Terrain.FillColour(), one.Terrain.FillColour()) << "tick " << tick;
      }
    }
    if (ratio == 1.0) {
      EXPECT_GT(helped.Painter->BandHelps(), 0);
    }
  }
}

}  // namespace
}  // namespace ants
