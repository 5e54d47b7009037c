/*
 * Supplies the process's command line as one text and splits such a text into arguments.
 * GetCommandLine builds the text on its first call and keeps it: the real arguments are read from
 * the proc file system, QEN_COMMAND_LINE is taken if it splits into the same list, and otherwise
 * the arguments are joined.
 */
#include "platform/CommandLine.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A NUL ends every argument in this file, so two in a row yield an empty argument, which is kept.
// If the file cannot be read the list is empty.
std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    line += quote ? '"' + argument + '"' : argument;
  }
  return line;
}

std::string ComputeCommandLine() {
  const auto arguments = OwnArguments();
  // The starter's exact text, trusted only when it still gives these arguments (a grandchild started
  // otherwise inherits the variable too).
  if (const char* given = std::getenv("QEN_COMMAND_LINE")) {
    if (SplitCommandLine(given) == arguments) return given;
  }
  return JoinArguments(arguments);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  while (i < n && IsBlank(commandLine[i])) ++i;
  if (i >= n) return arguments;
  // The program name: quotes group, nothing escapes.
  std::string program;
  // With "a b"c d the program name becomes a bc, since a quote only toggles grouping.
  bool quoted = false;
  for (; i < n && (quoted || !IsBlank(commandLine[i])); ++i) {
    if (commandLine[i] == '"') {
      quoted = !quoted;
    } else {
      program += commandLine[i];
    }
  }
  arguments.push_back(program);
  for (;;) {
    while (i < n && IsBlank(commandLine[i])) ++i;
    if (i >= n) break;
    std::string argument;
    quoted = false;
    while (i < n && (quoted || !IsBlank(commandLine[i]))) {
      // Backslashes are counted first because their meaning depends on what follows the run: three
      // before a quote give one backslash and a literal quote, while three before a letter stay
      // three.
      std::size_t backslashes = 0;
      while (i < n && commandLine[i] == '\\') {
        ++backslashes;
        ++i;
      }
      if (i < n && commandLine[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          argument += '"';
        } else if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
          argument += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < n && (quoted || !IsBlank(commandLine[i]))) argument += commandLine[i++];
      }
    }
    arguments.push_back(argument);
  }
  return arguments;
}

LPSTR GetCommandLine() {
  // Every caller shares this one writable buffer, which lasts until the program exits.
  static std::string line = ComputeCommandLine();
  return line.data();
}
