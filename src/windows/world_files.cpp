/*
 * Ties the window's world to a file path, a modified mark and a list of recent paths kept in the
 * settings. Menu commands, recent items and drops all end in OpenFile or SaveFile, which touch the
 * path, the mark, the list and the caption only once the file was read or written. The window
 * reports back through WorldReplaced and WorldChanged, and opening_ tells the first of them
 * whether OpenFile is the cause. TimerEnabled serves throughout as the sign that a world exists.
 */
#include "windows/world_files.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <string>
#include <utility>

#include "storage/world_file.h"

namespace ants {

namespace {

const char* const kRecentFilesKey = "RecentWorldFiles";
const char* const kUntitled = "Untitled";
constexpr int kRetryWhileInTickMs = 100;

// The extension is handed over with its length, so it need not end in a null character.
QString FileFilter() {
  return QString("Velloran worlds (*%1);;All files (*)")
      .arg(QString::fromUtf8(storage::kWorldFileExtension.data(),
                             static_cast<qsizetype>(storage::kWorldFileExtension.size())));
}

std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The recent list compares paths as plain strings, so a relative and an absolute spelling of one
// file must be made equal first.
QString Absolute(const QString& path) {
  return QFileInfo(path).absoluteFilePath();
}

// The first local file among dragged URLs; empty when there is none.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

// Runs the dialog modally and returns an empty string on cancel, which callers take as "do
// nothing".
QString AskWithQtDialog(QWidget* parent, WorldFiles::FileDialog kind, const QString& suggested) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(FileFilter());
  if (kind == WorldFiles::FileDialog::Open) {
    dialog.setWindowTitle("Open World");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setWindowTitle("Save World As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // "maze" becomes "maze.vworld" while that filter is chosen.
    dialog.setDefaultSuffix(
        QString::fromUtf8(storage::kWorldFileExtension.substr(1).data(),
                          static_cast<qsizetype>(storage::kWorldFileExtension.size() - 1)));
  }
  // A suggested folder is simply shown. For a suggested file the dialog starts in its folder, and
  // only Save fills in the name.
  const QFileInfo place(suggested);
  if (place.isDir()) {
    dialog.setDirectory(suggested);
  } else {
    dialog.setDirectory(place.absolutePath());
    if (kind == WorldFiles::FileDialog::Save) dialog.selectFile(place.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

// CreateCommands must run before EnableSaving and before the window's signals are connected,
// because the handlers use the menu actions. The window is the QObject parent and so deletes this
// object with itself.
WorldFiles::WorldFiles(frmAntsSimulator& window, RunRandomSource& random, QSettings& settings)
    : QObject(&window), window_(window), random_(random), settings_(settings) {
  SetFileChooser(nullptr);
  CreateCommands();
  connect(&window_, &frmAntsSimulator::WorldReplaced, this, &WorldFiles::WorldReplaced);
  connect(&window_, &frmAntsSimulator::WorldChanged, this, &WorldFiles::WorldChanged);
  window_.setAcceptDrops(true);
  window_.installEventFilter(this);
  EnableSaving();
}

// An empty chooser is replaced at once, so chooser_ can be called without a check.
void WorldFiles::SetFileChooser(FileChooser chooser) {
  chooser_ = std::move(chooser);
  if (chooser_) return;
  chooser_ = [this](FileDialog dialog, const QString& suggested) {
    return AskWithQtDialog(&window_, dialog, suggested);
  };
}

// Each item is inserted directly before Exit, so the order of the calls is the order in the menu.
// The recent submenu must exist before FillRecentMenu fills it.
void WorldFiles::CreateCommands() {
  QMenu* file = window_.FileMenu();
  QAction* exit = window_.FileExitItem();

  mnuFileOpen_ = new QAction("&Open...", file);
  mnuFileOpen_->setObjectName("mnuFileOpen");
  mnuFileOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(mnuFileOpen_, &QAction::triggered, this, [this] { Open(); });
  file->insertAction(exit, mnuFileOpen_);

  mnuFileRecent_ = new QMenu("Open &Recent", file);
  mnuFileRecent_->setObjectName("mnuFileRecent");
  file->insertMenu(exit, mnuFileRecent_);
  FillRecentMenu();

  file->insertSeparator(exit);
  mnuFileSave_ = new QAction("&Save", file);
  mnuFileSave_->setObjectName("mnuFileSave");
  mnuFileSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(mnuFileSave_, &QAction::triggered, this, [this] { Save(); });
  file->insertAction(exit, mnuFileSave_);

  mnuFileSaveAs_ = new QAction("Save &As...", file);
  mnuFileSaveAs_->setObjectName("mnuFileSaveAs");
  mnuFileSaveAs_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  connect(mnuFileSaveAs_, &QAction::triggered, this, [this] { SaveAs(); });
  file->insertAction(exit, mnuFileSaveAs_);
  file->insertSeparator(exit);
}

// Suggests the current file if there is one, otherwise the folder of the newest recent file, or
// the home folder when the list is empty. Save adds a file name to that folder, Open does not.
QString WorldFiles::Choose(FileDialog dialog) {
  QString suggested;
  if (!path_.isEmpty()) {
    suggested = path_;
  } else {
    const QStringList recent = RecentFiles();
    const QString folder = recent.isEmpty() ? QDir::homePath() : QFileInfo(recent.front()).path();
    suggested =
        dialog == FileDialog::Save
            ? QDir(folder).filePath(
                  kUntitled +
                  QString::fromUtf8(storage::kWorldFileExtension.data(),
                                    static_cast<qsizetype>(storage::kWorldFileExtension.size())))
            : folder;
  }
  // A running world stands still while the dialog is open.
  window_.HoldTimer(true);
  const QString chosen = chooser_(dialog, suggested);
  window_.HoldTimer(false);
  return chosen;
}

bool WorldFiles::Open() {
  const QString path = Choose(FileDialog::Open);
  return !path.isEmpty() && OpenFile(path);
}

bool WorldFiles::OpenFile(const QString& path) {
  // A file dropped while a tick shows its message box waits until the tick is over:
  // the tick goes on with the world it began with.
  if (window_.InTick()) {
    // The path is copied into the retry, which repeats every 100 ms until no tick runs. False here
    // means "not opened yet", and the timer lapses if this object is destroyed first.
    QTimer::singleShot(kRetryWhileInTickMs, this, [this, path] { OpenFile(path); });
    return false;
  }
  // Nothing ticks while the file is read or its refusal is shown.
  window_.HoldTimer(true);
  storage::WorldDocument document;
  std::string fault = storage::OpenWorldFile(NativePath(path), document);
  // A file can be read without fault and still hold a world that was never started; it is refused
  // like a damaged one.
  if (fault.empty() && !document.world.TimerEnabled) {
    fault = "Could not open \"" + NativePath(path) + "\": it holds no world yet";
  }
  if (!fault.empty()) {
    // Only a file that is gone leaves the recent list; one that exists but was refused stays
    // there.
    if (!QFileInfo::exists(path)) Forget(path);
    window_.ShowMessage(QString::fromStdString(fault));
    window_.HoldTimer(false);
    return false;
  }

  // A seeded run draws on from where it was saved; any other goes to the clock.
  if (document.random && document.random->Seeded) {
    random_.Continue(document.random->Seed, document.random->State);
  } else {
    random_.UseSeed(std::nullopt);
  }
  // OpenWorld raises WorldReplaced while it runs, and without this flag that handler would treat
  // the world as a new, unnamed one.
  opening_ = true;
  window_.OpenWorld(std::move(document.world));
  opening_ = false;
  path_ = Absolute(path);
  // Cleared after OpenWorld, so a change reported during the opening leaves no mark.
  modified_ = false;
  Remember(path_);
  ShowCaption();
  window_.HoldTimer(false);
  return true;
}

bool WorldFiles::Save() {
  if (path_.isEmpty()) return SaveAs();
  return SaveFile(path_);
}

bool WorldFiles::SaveAs() {
  const QString path = Choose(FileDialog::Save);
  return !path.isEmpty() && SaveFile(path);
}

bool WorldFiles::SaveFile(const QString& path) {
  const World& world = window_.CurrentWorld();
  if (!world.TimerEnabled) {
    window_.ShowMessage("There is no world to save yet: start one with New.");
    return false;
  }
  // Stays empty for an unseeded run, which makes OpenFile go to the clock when the file is read
  // back.
  std::optional<storage::RandomState> random;
  if (random_.Seeded()) {
    random = storage::RandomState{true, random_.Seed().value_or(0), random_.State()};
  }
  const std::string failure = storage::SaveWorldFile(NativePath(path), world, random);
  if (!failure.empty()) {
    window_.HoldTimer(true);
    window_.ShowMessage(QString::fromStdString(failure));
    window_.HoldTimer(false);
    return false;
  }
  // Reached only after a successful write: a failed Save As keeps the former path and the modified
  // mark.
  path_ = Absolute(path);
  modified_ = false;
  Remember(path_);
  ShowCaption();
  return true;
}

QStringList WorldFiles::RecentFiles() const {
  QStringList files = settings_.value(kRecentFilesKey).toStringList();
  // The stored list may be longer than the limit, so it is cut on reading as well as on writing.
  if (files.size() > kRecentFilesMax) files = files.mid(0, kRecentFilesMax);
  return files;
}

// Removing before prepending keeps each path once. With A, B, C stored, remembering C gives C, A,
// B; with eight stored, a new path pushes out the last.
void WorldFiles::Remember(const QString& path) {
  QStringList files = RecentFiles();
  files.removeAll(path);
  files.prepend(path);
  settings_.setValue(kRecentFilesKey, files.mid(0, kRecentFilesMax));
  FillRecentMenu();
}

void WorldFiles::Forget(const QString& path) {
  QStringList files = RecentFiles();
  // A path that was not listed leaves the settings and the menu untouched.
  if (files.removeAll(Absolute(path)) == 0) return;
  settings_.setValue(kRecentFilesKey, files);
  FillRecentMenu();
}

// Rebuilds the whole submenu from the settings, so it must be called after each change to the
// stored list.
void WorldFiles::FillRecentMenu() {
  mnuFileRecent_->clear();
  const QStringList files = RecentFiles();
  for (int index = 0; index < files.size(); ++index) {
    const QString& path = files[index];
    // "&" would otherwise mark a key in the item's text.
    QString text = QDir::toNativeSeparators(path);
    text.replace("&", "&&");
    // The number doubles as the access key: the first item reads "&1 " and then its path, and is
    // chosen with 1.
    QAction* item = mnuFileRecent_->addAction(QString("&%1 %2").arg(index + 1).arg(text));
    item->setObjectName(QString("mnuFileRecent_%1").arg(index + 1));
    // The lambda holds its own copy of the path, since the list it refers to ends with this
    // function.
    connect(item, &QAction::triggered, this, [this, path] { OpenFile(path); });
  }
  if (!files.isEmpty()) {
    mnuFileRecent_->addSeparator();
    QAction* clear = mnuFileRecent_->addAction("&Clear List");
    clear->setObjectName("mnuFileRecentClear");
    connect(clear, &QAction::triggered, this, [this] {
      settings_.remove(kRecentFilesKey);
      FillRecentMenu();
    });
  }
  mnuFileRecent_->setEnabled(!files.isEmpty());
}

void WorldFiles::EnableSaving() {
  const bool world = window_.CurrentWorld().TimerEnabled;
  mnuFileSave_->setEnabled(world);
  mnuFileSaveAs_->setEnabled(world);
}

// Saving is enabled before the opening_ check, as an opened world needs it just as a new one does.
void WorldFiles::WorldReplaced() {
  EnableSaving();
  if (opening_) return;
  // A new world has no file until it is saved.
  path_.clear();
  modified_ = false;
  ShowCaption();
}

void WorldFiles::WorldChanged() {
  // Once the mark is set, further changes return here, so the caption is redrawn only for the
  // first change after a save or an opening.
  if (modified_ || !window_.CurrentWorld().TimerEnabled) return;
  modified_ = true;
  ShowCaption();
}

// A saved maze.vworld shows as "maze.vworld", with changes as "maze.vworld*", and a new world as
// "Untitled". Without a world the document part is empty.
void WorldFiles::ShowCaption() {
  if (!window_.CurrentWorld().TimerEnabled) {
    window_.SetDocumentCaption({});
    return;
  }
  const QString name = path_.isEmpty() ? QString(kUntitled) : QFileInfo(path_).fileName();
  window_.SetDocumentCaption(modified_ ? name + "*" : name);
}

bool WorldFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!DroppedFile(drag->mimeData()).isEmpty()) {
        drag->acceptProposedAction();
        // True ends the event here; drags without a local file fall through to the window's normal
        // handling.
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      // The path is taken now, because the event and its data are gone when the timer fires.
      const QString path = DroppedFile(drop->mimeData());
      if (!path.isEmpty()) {
        drop->acceptProposedAction();
        // Opened once the drop is over: a refusal's message box must not hold the
        // program the file came from.
        QTimer::singleShot(0, this, [this, path] { OpenFile(path); });
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ants
