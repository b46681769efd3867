// Saving and opening world files on disk (POSIX).

#include "storage/world_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace ants::storage {

namespace {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// The folder part of a path, for flushing the rename to disk; "." for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int descriptor, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A temporary name beside the target that no other save of this process uses.
std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string SaveWorldFile(const std::string& path, const World& world,
                          const std::optional<RandomState>& random) {
  const std::string refused = "Could not save " + Quoted(path) + ": ";
  const std::vector<uint8_t> bytes = EncodeWorld(world, random);
  if (bytes.empty()) return refused + "the world could not be compressed";

  // An existing file keeps its permissions; a new one gets the usual ones.
  mode_t mode = 0666;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return refused + "it is a folder";
    mode = existing.st_mode & 07777;
  }

  const std::string temporary = TemporaryName(path);
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) return refused + ErrorText(errno);
  int error = 0;
  if (!WriteAll(descriptor, bytes.data(), bytes.size())) error = errno;
  if (error == 0 && ::fsync(descriptor) != 0) error = errno;
  if (::close(descriptor) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return refused + ErrorText(error);
  }
  // The rename itself reaches the disk with the folder; a folder that cannot be
  // flushed still holds the complete file.
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

std::string OpenWorldFile(const std::string& path, WorldDocument& document) {
  const std::string refused = "Could not open " + Quoted(path) + ": ";
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return refused + ErrorText(errno);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    const int error = errno;
    ::close(descriptor);
    return refused + (S_ISDIR(status.st_mode) ? "it is a folder" : ErrorText(error));
  }
  // Compressed, even the largest world is far below this; anything larger is not one.
  constexpr off_t kLargest = off_t{1} << 30;
  if (status.st_size > kLargest) {
    ::close(descriptor);
    return refused + "at " + std::to_string(status.st_size) +
           " bytes it is too large to be a world file";
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(descriptor);
      return refused + ErrorText(error);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  bytes.resize(filled);

  const std::string fault = DecodeWorld(bytes.data(), bytes.size(), document);
  if (!fault.empty()) return refused + fault;
  return {};
}

}  // namespace ants::storage
