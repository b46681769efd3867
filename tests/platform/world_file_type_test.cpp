// The file type the package installs: a desktop that knows it recognises a saved world
// by its name and, renamed, by its first bytes, and nothing else as one.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "simulation/world.h"
#include "storage/world_file.h"

namespace ants {
namespace {

const char* const kWorldType = "application/x-velloran-world";

TEST(WorldFileType, TheInstalledTypeKnowsSavedWorldsByNameAndByContent) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // The database as the package's trigger builds it, beside the system's.
  const QString packages = data.filePath("mime/packages");
  ASSERT_TRUE(QDir().mkpath(packages));
  ASSERT_TRUE(QFile::copy(ANTS_MIME_TYPES, packages + "/org.velloran.Simulator.xml"));
  QProcess update;
  update.start("update-mime-database", {data.filePath("mime")});
  ASSERT_TRUE(update.waitForFinished(60000));
  ASSERT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  qputenv("XDG_DATA_DIRS", "/usr/share");

  World world;
  LoadStartupState(world);
  const std::string saved = data.filePath("maze.vworld").toStdString();
  const std::string renamed = data.filePath("maze-copy.bin").toStdString();
  ASSERT_EQ(storage::SaveWorldFile(saved, world), "");
  ASSERT_EQ(storage::SaveWorldFile(renamed, world), "");
  QFile other(data.filePath("notes.bin"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("\x89PNG\r\n\x1a\n not a world at all");
  other.close();

  const QMimeDatabase database;
  struct Case {
    const char* name;
    QString path;
    QMimeDatabase::MatchMode mode;
    bool world;
  };
  for (const Case& row : {
           Case{"by name", QString::fromStdString(saved), QMimeDatabase::MatchExtension, true},
           Case{"by content", QString::fromStdString(renamed), QMimeDatabase::MatchContent, true},
           Case{"other bytes", data.filePath("notes.bin"), QMimeDatabase::MatchContent, false},
       }) {
    SCOPED_TRACE(row.name);
    const QString type = database.mimeTypeForFile(row.path, row.mode).name();
    EXPECT_EQ(type == kWorldType, row.world) << type.toStdString();
  }
}

}  // namespace
}  // namespace ants
