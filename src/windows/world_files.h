#pragma once
// The world as the main window's document: File > Open..., Open Recent, Save and
// Save As..., a file named on the command line or dropped on the window, and the
// caption with the file's name and a "*" while the world has changes not yet saved.
// Reading and writing the files is storage's (storage/world_file.h); this adds the
// dialogs, the recent list, the messages and the running state around them.
//
// A running world is held still while a file dialog is open and runs on afterwards;
// a refused file changes nothing but the message it shows.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "simulation/random_source.h"
#include "windows/frm_ants_simulator.h"

class QAction;
class QMenu;
class QSettings;

namespace ants {

class WorldFiles final : public QObject {
  Q_OBJECT

 public:
  // The most files Open Recent lists.
  static constexpr int kRecentFilesMax = 8;

  enum class FileDialog { Open, Save };
  // Asks for a file: `suggested` is the current file or folder. Empty when cancelled.
  using FileChooser = std::function<QString(FileDialog dialog, const QString& suggested)>;

  // Adds the file commands to the window's File menu, before Exit. `random` is the
  // window's source: a seeded run's state goes into the file and comes back from it.
  // `settings` keeps the recent list. All three must outlive this.
  WorldFiles(frmAntsSimulator& window, RunRandomSource& random, QSettings& settings);

  // The Qt file dialogs unless replaced (tests); an empty chooser restores them.
  void SetFileChooser(FileChooser chooser);

  // The commands; each says whether the world was opened or saved. Refusals and
  // failures are shown in a message naming the file and what is wrong. A file asked
  // for inside a tick (from a message box's event loop) opens once the tick is over.
  bool Open();
  bool OpenFile(const QString& path);
  bool Save();
  bool SaveAs();
  bool SaveFile(const QString& path);

  // The file the world was last opened from or saved to; empty for none.
  const QString& FilePath() const { return path_; }
  bool Modified() const { return modified_; }
  // Newest first, at most kRecentFilesMax, absolute paths.
  QStringList RecentFiles() const;

 protected:
  // Files dragged over the window and dropped on it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateCommands();
  void WorldReplaced();
  void WorldChanged();
  void ShowCaption();
  void Remember(const QString& path);
  void Forget(const QString& path);
  void FillRecentMenu();
  void EnableSaving();
  QString Choose(FileDialog dialog);

  frmAntsSimulator& window_;
  RunRandomSource& random_;
  QSettings& settings_;
  FileChooser chooser_;
  QString path_;
  bool modified_ = false;
  bool opening_ = false;  // the window's WorldReplaced comes from OpenFile, not New

  QAction* mnuFileOpen_ = nullptr;
  QMenu* mnuFileRecent_ = nullptr;
  QAction* mnuFileSave_ = nullptr;
  QAction* mnuFileSaveAs_ = nullptr;
};

}  // namespace ants
