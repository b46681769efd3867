// Saving and opening world files on disk (POSIX).

#include "storage/world_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "storage/replacing_file.h"

namespace ants::storage {

// Moves a world between memory and disk, with the encoding and decoding done elsewhere. Saving
// encodes everything first, then opens, writes and commits through a ReplacingFile. Opening checks
// the file's type and size, reads it into one buffer and hands that to DecodeWorld.
std::string SaveWorldFile(const std::string& path, const World& world,
                          const std::optional<RandomState>& random) {
  const std::vector<uint8_t> bytes = EncodeWorld(world, random);
  // Tested before the file is opened, so a failed encoding never reaches the disk.
  if (bytes.empty()) {
    const std::string refused = "Could not save " + Quoted(path) + ": ";
    return refused + "the world could not be compressed";
  }
  ReplacingFile file("Could not save");
  if (std::string refused = file.Open(path); !refused.empty()) return refused;
  file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return file.Commit();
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
  // Checked before the buffer is allocated, which caps it at 1073741824 bytes; exactly that size
  // still passes.
  if (status.st_size > kLargest) {
    ::close(descriptor);
    return refused + "at " + std::to_string(status.st_size) +
           " bytes it is too large to be a world file";
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  // A read may return less than asked: if 60 of 100 bytes arrive, the next asks for 40 at offset
  // 60.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Kept because close may overwrite errno.
      const int error = errno;
      ::close(descriptor);
      return refused + ErrorText(error);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  // If the file shrank after fstat, this cuts the unread zero tail before decoding.
  bytes.resize(filled);

  const std::string fault = DecodeWorld(bytes.data(), bytes.size(), document);
  if (!fault.empty()) return refused + fault;
  return {};
}

}  // namespace ants::storage
