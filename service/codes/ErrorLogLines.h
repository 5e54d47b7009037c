#pragma once
// The error log as the viewer pages through it: the lines of the log file, or only the logged message
// boxes, and where each paging key puts the first line shown.

#include <string>
#include <vector>

class CErrorLogLines {
 public:
  static constexpr int kPageLines = 25;
  // Lines are read in pieces of at most this many characters; the log writes shorter ones.
  static constexpr int kPieceLength = 199;
  // The log's header lines, kept by the filter whatever they hold.
  static constexpr int kHeaderLines = 4;

  // Reads the file; with the filter, after the header only the lines holding boxPrefix and the line
  // after each of them. False, with no lines, when the file does not open.
  bool Load(const char* windowsPath, bool messageBoxesOnly, const std::string& boxPrefix);
  void Clear() { lines.clear(); }
  int Count() const { return static_cast<int>(lines.size()); }

  // The page from the 1-based line first (below 1: from line 1), each line as it was read.
  std::string Page(int first) const;

  // Where the paging keys put the first line.
  int NextPage(int first) const;
  static int PreviousPage(int first);
  int LineDown(int first) const;
  static int LineUp(int first);
  int LastPage() const;

 private:
  std::vector<std::string> lines;
};
