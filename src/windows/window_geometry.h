#pragma once
// The main window's controls as the layout rule and the tool palette see them: every
// rectangle in twips (1/1440 inch), relative to the window's client area or, for the
// controls inside a frame, to that frame. The widgets take their pixel geometry from
// here; nothing in this file knows the screen.

#include <array>

namespace ants {

struct TwipsRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// The smallest outer size of the window; the layout rule snaps back to it.
inline constexpr int kMinimumOuterWidth = 9465;
inline constexpr int kMinimumOuterHeight = 7545;
// The client area at design.
inline constexpr int kDesignClientWidth = 9465;
inline constexpr int kDesignClientHeight = 6855;

// The palette frame's height while it shows only the top slot.
inline constexpr int kClosedPaletteHeight = 555;

// The views' scale units in twips of the screen: the terrain view's unit is 0.99
// twip, the minimap's one twip.
inline constexpr double kTerrainScaleUnit = 0.99;
inline constexpr double kMinimapScaleUnit = 1.0;

// The design values of every control; the layout rule and the palette change them.
struct WindowGeometry {
  TwipsRect btnPickAction{1125, 30, 240, 400};
  TwipsRect fraActions{630, -90, 500, kClosedPaletteHeight};
  std::array<TwipsRect, 5> btnAction{{{45, 135, 400, 405},
                                      {45, 585, 400, 400},
                                      {45, 990, 400, 400},
                                      {45, 1395, 400, 400},
                                      {45, 1800, 400, 400}}};
  // Index 0 is unused: the quick buttons are numbered 1 and 2.
  std::array<TwipsRect, 3> btnQuick{{{0, 0, 0, 0}, {0, 45, 150, 225}, {0, 315, 150, 225}}};
  TwipsRect fraButtonBar{135, -90, 3840, 555};
  TwipsRect btnStart{45, 135, 400, 400};
  TwipsRect btnStop{1260, 135, 400, 400};
  TwipsRect cmdZoomIn{1710, 135, 400, 400};
  TwipsRect cmdZoomOut{2115, 135, 400, 400};
  TwipsRect btnInfo{2565, 135, 400, 400};
  TwipsRect btnOdor{2970, 135, 400, 400};
  TwipsRect btnAnts{3375, 135, 400, 400};
  std::array<TwipsRect, 2> picTerreno{{{135, 495, 6720, 6045}, {135, 540, 6720, 6000}}};
  TwipsRect VScroll1{6840, 510, 255, 6015};
  TwipsRect HScroll1{120, 6525, 6720, 255};
  TwipsRect fraInfo{7200, 405, 2175, 2625};
  TwipsRect picMapa{90, 225, 2000, 2000};
  TwipsRect Label1{135, 2295, 825, 240};
  TwipsRect lblPop{945, 2295, 390, 240};

  // The caption of btnPickAction: 'v' while the palette is closed, '^' while open.
  char PickActionCaption = 'v';
  bool ButtonBarVisible = true;  // fraButtonBar, fraActions and btnPickAction
  bool InfoVisible = true;       // fraInfo
};

}  // namespace ants
