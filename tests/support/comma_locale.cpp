/*
 * Switches the process to a comma-decimal locale for an object's lifetime. The constructor first
 * tries the locale the system offers; if that is absent or does not write a comma, it has one
 * compiled into the build tree, points LOCPATH there and tries again. The outcome is kept as a
 * flag or a reason, and the destructor puts back the locale name saved at the start.
 */
#include "support/comma_locale.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ants::testing {

namespace {

constexpr const char* kName = "de_DE.UTF-8";

// Asks both localeconv and snprintf, so a locale that loads but does not format 2.5 with a comma
// is rejected.
bool WritesDecimalComma() {
  const std::lconv* numbers = std::localeconv();
  if (numbers == nullptr || std::string(numbers->decimal_point) != ",") return false;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  return std::string(text) == "2,5";
}

// Builds the locale into `directory` (the build tree's own locale path) unless it is
// there: into a private folder first, renamed into place, so that test processes
// running at once never see half a locale.
std::string BuildLocale(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(directory / kName / "LC_NUMERIC", error)) return {};
  fs::create_directories(directory, error);
  if (error) return "cannot create " + directory.string() + ": " + error.message();
  // The process id keeps concurrent builders apart, and staging beside the target keeps the rename
  // on one file system.
  const fs::path staging = directory / (std::string(".building-") + std::to_string(::getpid()));
  fs::remove_all(staging, error);
  fs::create_directories(staging, error);
  const std::string command =
      "localedef -c -i de_DE -f UTF-8 '" + (staging / kName).string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // The compiled file decides, not the exit status: with -c, localedef can write its output and
  // still return non-zero for warnings.
  if (!fs::exists(staging / kName / "LC_NUMERIC", error)) {
    fs::remove_all(staging, error);
    return "localedef could not build " + std::string(kName) + " (status " +
           std::to_string(status) + "; the locales package provides it)";
  }
  fs::rename(staging / kName, directory / kName, error);  // another process may have won
  fs::remove_all(staging, error);
  return {};
}

}  // namespace

CommaLocale::CommaLocale() {
  // The name is copied because later setlocale calls may overwrite the returned string.
  if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
  if (std::setlocale(LC_ALL, kName) != nullptr && WritesDecimalComma()) {
    active_ = true;
    return;
  }
  const std::filesystem::path directory = ANTS_TEST_LOCALE_DIR;
  why_ = BuildLocale(directory);
  if (!why_.empty()) return;
  ::setenv("LOCPATH", directory.c_str(), 1);
  if (std::setlocale(LC_ALL, kName) != nullptr && WritesDecimalComma()) {
    active_ = true;
  } else {
    why_ = std::string(kName) + " built in " + directory.string() + " but not usable";
  }
}

CommaLocale::~CommaLocale() {
  std::setlocale(LC_ALL, previous_.empty() ? "C" : previous_.c_str());
}

}  // namespace ants::testing
