#pragma once
// Puts the C library in a locale whose decimal separator is a comma, as a Qt
// application does at start-up for a user with LANG=de_DE.UTF-8, and restores the
// previous locale when it goes. A machine without such a locale gets one built with
// localedef into the build tree, once.

#include <string>

namespace ants::testing {

class CommaLocale {
 public:
  CommaLocale();
  ~CommaLocale();
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // True when the locale is in force and writes 2.5 as "2,5".
  bool Active() const { return active_; }
  // Why it could not be made, for a test's skip message.
  const std::string& Why() const { return why_; }

 private:
  std::string previous_;
  bool active_ = false;
  std::string why_;
};

}  // namespace ants::testing
