/*
 * Holds the lines of the error log and works out which of them a page shows. Load fills the list,
 * optionally filtered, and the paging methods take the current first line and return the new one
 * without storing it. Line numbers are 1-based, and the caller keeps the position.
 */
#include "service/codes/ErrorLogLines.h"

#include "platform/TextFile.h"

#include <algorithm>

bool CErrorLogLines::Load(const char* windowsPath, bool messageBoxesOnly, const std::string& boxPrefix) {
  lines.clear();
  const auto file = TextFile::Open(windowsPath, "rt");
  if (!file) return false;
  char buffer[kPieceLength + 1];
  bool afterBox = false;
  while (file->Gets(buffer, sizeof buffer)) {
    const std::string line = buffer;
    const bool isBox = !boxPrefix.empty() && line.find(boxPrefix) != std::string::npos;
    // A box on one line keeps the next line too, through afterBox. Count() is the number of lines
    // kept so far, so the first four always pass.
    if (!messageBoxesOnly || Count() < kHeaderLines || isBox || afterBox) lines.push_back(line);
    afterBox = isBox;
  }
  file->Close();
  return true;
}

std::string CErrorLogLines::Page(int first) const {
  first = std::max(first, 1);
  std::string text;
  // A log of a single line shows it as well.
  for (int n = first; n <= Count() && n < first + kPageLines; ++n) text += lines[n - 1];
  return text;
}

int CErrorLogLines::NextPage(int first) const {
  const int next = first + kPageLines;
  // The last page is kept full where possible: with 60 lines, 1 leads to 26, and 26 leads to 36
  // rather than 51. A log shorter than a page stays at 1.
  return std::max(1, next + kPageLines > Count() ? Count() - (kPageLines - 1) : next);
}

int CErrorLogLines::PreviousPage(int first) { return std::max(1, first - kPageLines); }

int CErrorLogLines::LineDown(int first) const { return first + kPageLines <= Count() ? first + 1 : first; }

int CErrorLogLines::LineUp(int first) { return first > 1 ? first - 1 : first; }

int CErrorLogLines::LastPage() const { return std::max(1, Count() - (kPageLines - 1)); }
