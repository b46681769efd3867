/*
 * Writes a file beside its target and swaps it in at the end. Open makes the temporary file, Write
 * appends and remembers the first error, and Commit flushes, closes and renames, or deletes the
 * temporary file and reports that error. The open descriptor marks work in progress: while it is
 * set, the destructor or a second Open throws the unfinished file away.
 */
#include "storage/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace ants::storage {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ReplacingFile::Refusal(const std::string& reason) const {
  return lead_ + " " + Quoted(path_) + ": " + reason;
}

ReplacingFile::~ReplacingFile() {
  Discard();
}

void ReplacingFile::Discard() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  ::unlink(temporary_.c_str());
  descriptor_ = -1;
}

std::string ReplacingFile::Open(const std::string& path) {
  Discard();
  path_ = path;
  error_ = 0;
  struct stat existing {};
  mode_t mode = 0666;
  // A failed stat, usually a target that does not exist yet, is not reported here; the default
  // mode stands and the open below names any real obstacle.
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return Refusal("it is a folder");
    mode = existing.st_mode & 07777;
  }
  static std::atomic<unsigned> counter{0};
  // The process id separates running programs and the counter separates writers within one; O_EXCL
  // refuses a leftover of the same name instead of writing into it.
  temporary_ = path + ".writing-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor_ < 0) return Refusal(ErrorText(errno));
  return {};
}

bool ReplacingFile::Write(std::string_view bytes) {
  // Once a write has failed, later ones are refused, so no bytes land after a gap.
  if (descriptor_ < 0 || error_ != 0) return false;
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    // A short write is no error: the loop goes on with the bytes that are left.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string ReplacingFile::Commit() {
  if (descriptor_ < 0) return Refusal("it was not opened");
  int error = error_;
  // The data is flushed before the rename, so the target's name does not come to stand for bytes
  // still missing from the disk.
  if (error == 0 && ::fsync(descriptor_) != 0) error = errno;
  // The descriptor is closed even after a failure, and the earlier error is kept as the one to
  // report.
  if (::close(descriptor_) != 0 && error == 0) error = errno;
  descriptor_ = -1;
  if (error == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary_.c_str());
    return Refusal(ErrorText(error));
  }
  // A folder that cannot be flushed still holds the complete file.
  const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

std::string WriteReplacingFile(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (std::string refused = file.Open(path); !refused.empty()) return refused;
  // The result can be dropped here because Commit reports the same failure.
  file.Write(bytes);
  return file.Commit();
}

std::string FolderWritable(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    return "Cannot write in " + Quoted(folder) + ": " + ErrorText(errno);
  }
  if (!S_ISDIR(status.st_mode)) return "Cannot write in " + Quoted(folder) + ": not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "Cannot write in " + Quoted(folder) + ": " + ErrorText(errno);
  }
  return {};
}

}  // namespace ants::storage
