/*
 * Adds an export command to the File menu and writes the chosen picture as a PNG. Export asks the
 * chooser for an extent and a path, then ExportTo draws the whole world afresh or grabs the
 * terrain widget. A failure comes back as text, empty meaning success, and Export shows it.
 */
#include "platform/picture_export.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPixmap>

#include "platform/world_picture.h"
#include "windows/frm_ants_simulator.h"

namespace ants {

namespace {

std::optional<PictureExport::Request> AskWithQtDialogs(QWidget* parent) {
  const QStringList extents = {QStringLiteral("The terrain view as shown"),
                               QStringLiteral("The whole world")};
  bool chosen = false;
  const QString extent =
      QInputDialog::getItem(parent, QStringLiteral("Export Picture"), QStringLiteral("Picture of:"),
                            extents, 0, false, &chosen);
  // Cancelling either dialog ends in nullopt: this one leaves `chosen` false, the next returns an
  // empty path.
  if (!chosen) return std::nullopt;
  const QString path = QFileDialog::getSaveFileName(
      parent, QStringLiteral("Export Picture"), QDir::home().filePath(QStringLiteral("world.png")),
      QStringLiteral("PNG pictures (*.png)"));
  if (path.isEmpty()) return std::nullopt;
  return PictureExport::Request{
      extent == extents[1] ? PictureExport::Extent::WholeWorld : PictureExport::Extent::TerrainView,
      PngFileName(path)};
}

}  // namespace

// Only the part after the last dot counts: "a.PNG" stays as it is, "run.2" becomes "run.2.png".
QString PngFileName(const QString& chosen) {
  if (QFileInfo(chosen).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0) {
    return chosen;
  }
  return chosen + QStringLiteral(".png");
}

PictureExport::PictureExport(frmAntsSimulator& window) : QObject(&window), window_(window) {
  SetChooser(nullptr);
  QMenu* file = window_.FileMenu();
  command_ = new QAction(QStringLiteral("Export &Picture..."), file);
  command_->setObjectName(QStringLiteral("mnuFileExportPicture"));
  connect(command_, &QAction::triggered, this, [this] { Export(); });
  // Both insertions go before Exit, so the menu reads command, separator, Exit.
  file->insertAction(window_.FileExitItem(), command_);
  file->insertSeparator(window_.FileExitItem());
}

void PictureExport::SetChooser(Chooser chooser) {
  chooser_ = std::move(chooser);
  if (!chooser_) chooser_ = [this] { return AskWithQtDialogs(&window_); };
}

bool PictureExport::Export() {
  // Held before the dialogs open, since they run an event loop in which timers still fire, and
  // released only after a failure message has been shown.
  window_.HoldTimer(true);
  const std::optional<Request> request = chooser_();
  std::string failed;
  if (request)
    failed = ExportTo(request->extent, QDir::toNativeSeparators(request->path).toStdString());
  if (!failed.empty()) window_.ShowMessage(QString::fromStdString(failed));
  window_.HoldTimer(false);
  // A cancelled request also gives false, but without a message.
  return request && failed.empty();
}

std::string PictureExport::ExportTo(Extent extent, const std::string& path) {
  const World& world = window_.CurrentWorld();
  if (extent == Extent::WholeWorld) {
    if (world.Grid.Empty()) return "Cannot export \"" + path + "\": there is no world yet";
    WholeWorldPicture picture(kWholeWorldPixels);
    return WritePng(picture.Draw(world), path);
  }
  // The view is found by its object name, so renaming the widget would make this export fail.
  auto* view = window_.findChild<QWidget*>(QStringLiteral("picTerreno_0"));
  if (view == nullptr) return "Cannot export \"" + path + "\": the terrain view is missing";
  return WritePng(view->grab().toImage(), path);
}

}  // namespace ants
