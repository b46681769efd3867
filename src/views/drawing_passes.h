#pragma once
// The drawing passes of a tick: every layer of the terrain view (picTerreno(0)) and
// the minimap (picMapa(0)) drawn again from the world records, in the tick's order,
// plus the status outputs the window shows (population caption, overlays hidden).
// Each kind of thing is drawn on both canvases in one loop over its records, the
// minimap shape first.

#include <cstddef>
#include <string_view>

#include "simulation/tick_hooks.h"
#include "simulation/world.h"
#include "views/canvas.h"
#include "views/viewport.h"

namespace ants {

class TerrainPainter final : public TickDrawing {
 public:
  // All three must outlive the painter. The viewport gives the scroll values the
  // zoom note is placed by.
  TerrainPainter(Canvas& terrainView, Canvas& minimap, const Viewport& viewport);

  // Whether the information panel fraInfo (minimap and population label) is shown;
  // the window keeps this in step with the panel.
  bool PanelVisible() const { return panelVisible_; }
  void SetPanelVisible(bool visible) { panelVisible_ = visible; }

  // Status outputs, written by DrawStatus and read by the window after the tick.
  // The caption of lblPop: the population in decimal ("0" when no ant lives).
  std::string_view PopulationCaption() const { return {populationCaption_, captionLength_}; }
  // Whether the overlays picTerreno(1) and picMapa(1) are still shown; the status
  // step hides them for good.
  bool TerrainOverlayVisible() const { return terrainOverlayVisible_; }
  bool MapOverlayVisible() const { return mapOverlayVisible_; }

  void ClearViews(const World& world) override;
  // The drawing half of the cell pass: fill colours, the minimap box, the terrain
  // box and the two labels of one cell.
  void DrawCell(const World& world, int column, int row) override;
  void DrawBricks(const World& world) override;
  void DrawNests(const World& world) override;
  void DrawFood(const World& world) override;
  // A dead ant whose record is still present is drawn like a live one. The core
  // resets the ant's colour afterwards.
  void DrawAnt(const World& world, int nest, int ant) override;
  void DrawFrames(const World& world) override;
  void DrawStatus(const World& world) override;

 private:
  Canvas& terrainView_;
  Canvas& minimap_;
  const Viewport& viewport_;
  bool panelVisible_ = true;
  bool terrainOverlayVisible_ = true;
  bool mapOverlayVisible_ = true;
  char populationCaption_[8] = {'0', '0', '0', '0'};  // "0000" at design
  std::size_t captionLength_ = 4;
};

}  // namespace ants
