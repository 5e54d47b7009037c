#pragma once
// The control's exception: a message with the source file and line that raised it.

#include <stdexcept>
#include <string>

class DError : public std::runtime_error {
 public:
  DError(const std::string& message, const char* file, int line)
      : std::runtime_error(message), file(file), line(line) {}
  const char* file;
  int line;
  char detail[256] = {};
};
