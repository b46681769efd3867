#pragma once
// An output file that appears only when complete: written under a temporary name
// in the target's folder, flushed and renamed over the target by Commit. Dropped
// before Commit (a failed run, a full disk), it removes its temporary file and the
// target stays as it was, or absent. An existing target keeps its permissions.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace ants::storage {

class ReplacingFile {
 public:
  // `lead` starts every message: "Cannot write \"out.csv\": No space left on device".
  explicit ReplacingFile(std::string lead = "Cannot write") : lead_(std::move(lead)) {}
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file for `path`. Returns an empty text, or a message that
  // names the file and why it cannot be written.
  std::string Open(const std::string& path);
  // Appends bytes; false (with the reason kept for Commit) when writing fails.
  bool Write(std::string_view bytes);
  // Flushes, closes and renames over the target, then flushes the folder so that the
  // rename reaches the disk too. Returns an empty text on success.
  std::string Commit();
  bool IsOpen() const { return descriptor_ >= 0; }

 private:
  void Discard();
  std::string Refusal(const std::string& reason) const;

  std::string lead_;
  std::string path_;
  std::string temporary_;
  int descriptor_ = -1;
  int error_ = 0;
};

// The whole file at once, through a ReplacingFile.
std::string WriteReplacingFile(const std::string& path, std::string_view bytes);

// How the messages of the files name one ("\"maps/maze.vworld\"") and tell the
// system's reason for an errno value ("No space left on device").
std::string Quoted(const std::string& path);
std::string ErrorText(int error);

// The folder a file of `path` goes in: "." for a bare name, "/" at the root.
std::string FolderOf(const std::string& path);

// Whether files can be created in `folder`: an empty text, or why not.
std::string FolderWritable(const std::string& folder);

}  // namespace ants::storage
