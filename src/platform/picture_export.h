#pragma once
// File > Export Picture...: the terrain view as it is shown, or the whole world drawn
// by the minimap's passes as the headless runner draws it, saved as a PNG file. A
// running world stands still while the dialogs are open.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QAction;

namespace ants {

class frmAntsSimulator;

// The name a picture is written under: the chosen one, with ".png" added unless it
// ends so already (any case). The picture is a PNG whatever the name, so "map.jpg"
// becomes "map.jpg.png" rather than a PNG that says it is a JPEG.
QString PngFileName(const QString& chosen);

class PictureExport final : public QObject {
  Q_OBJECT

 public:
  enum class Extent { TerrainView, WholeWorld };
  struct Request {
    Extent extent = Extent::TerrainView;
    QString path;
  };
  // Asks what to export and where; nothing when cancelled.
  using Chooser = std::function<std::optional<Request>()>;

  // The whole world's longer side, in pixels.
  static constexpr int kWholeWorldPixels = 2048;

  // Adds the command to the window's File menu, before Exit. The window must
  // outlive this.
  explicit PictureExport(frmAntsSimulator& window);

  // The Qt dialogs unless replaced (tests); an empty chooser restores them.
  void SetChooser(Chooser chooser);

  // The command: asks, then writes. Whether a picture was written; a failure is
  // shown in a message naming the file.
  bool Export();
  // Writes the picture. Empty text on success, else the reason.
  std::string ExportTo(Extent extent, const std::string& path);

  QAction* Command() const { return command_; }

 private:
  frmAntsSimulator& window_;
  Chooser chooser_;
  QAction* command_ = nullptr;
};

}  // namespace ants
