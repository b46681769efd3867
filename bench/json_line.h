#pragma once
// One benchmark result as a line of JSON. The numbers are written with std::to_chars,
// so a point stays a point after a Qt application has taken the user's locale (a
// comma in de_DE would make the line no JSON), and a figure that is no number (a
// division by a zero time) is written as null.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace ants::bench {

class JsonLine {
 public:
  JsonLine& Text(std::string_view key, std::string_view value) {
    Key(key);
    line_ += '"';
    line_ += value;  // the benchmarks' own names: no quotes or backslashes to escape
    line_ += '"';
    return *this;
  }

  JsonLine& Whole(std::string_view key, int64_t value) {
    Key(key);
    char digits[24];
    line_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }

  // `decimals` digits after the point.
  JsonLine& Fixed(std::string_view key, double value, int decimals) {
    Key(key);
    if (!std::isfinite(value)) {
      line_ += "null";
      return *this;
    }
    char digits[64];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
      line_ += "null";  // beyond 64 characters: no benchmark figure is that large
      return *this;
    }
    line_.append(digits, written.ptr);
    return *this;
  }

  // The line with its closing brace and newline.
  std::string Finished() const { return line_ + "}\n"; }

  // Writes the line to standard output and flushes it, so that a child process's
  // line comes before its parent's next one.
  void Print() const {
    const std::string text = Finished();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }

 private:
  void Key(std::string_view key) {
    line_ += line_.size() == 1 ? "\"" : ",\"";
    line_ += key;
    line_ += "\":";
  }

  std::string line_ = "{";
};

}  // namespace ants::bench
