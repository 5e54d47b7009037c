/*
 * Gathers the outcome of a firmware download and puts it before the operator. Errors and warnings
 * are kept as bits, so setting one twice changes nothing, while the log grows line by line and is
 * shown whole each time. ShowReport builds its text from the bits and sizes its window by
 * ReportLines, so ReportText and ReportLines must change together.
 */
#include "tools/update/UpdateErrorCollector.h"

#include "board/BoardClock.h"
#include "framework/TMessagePump.h"
#include "framework/TWin.h"
#include "tools/update/TransparentText.h"

namespace {

// Indexed by bit number, while the texts count from one: bit 4 gives "Error 5". The order must
// follow the Error values.
constexpr const char* kErrorTexts[UpdateErrorCollector::kBits] = {
    "Error 1: Slave hardware not found.",
    "Error 2: Slave not ready (syncup value incorrect).",
    "Error 3: Can't open download image file (A:SLAVE.BIN)",
    "Error 4: Read from image file failed.",
    "Error 5: Slave is in Download Mode. You must POWER OFF and re-update.",
    "Error 6: Slave aborted the operation.",
    "Error 7: Slave reset after download failed.",
    "Error 8: ", "Error 9: ", "Error 10: ", "Error 11: ", "Error 12: ", "Error 13: ", "Error 14: ",
    "Error 15: ", "Error 16: ",
};
constexpr const char* kRetryWarningText = "Warning 1: Slave needed a retry (a previous update failed).";
constexpr const char* kRule = "---------------------\n";
constexpr COLORREF kReportGrey = RGB(187, 187, 187);

}  // namespace

// A bit outside 0 to 15 gives an empty text instead of reading past the table.
const char* UpdateErrorCollector::ErrorText(int bit) { return bit >= 0 && bit < kBits ? kErrorTexts[bit] : ""; }

const char* UpdateErrorCollector::WarningText(int bit) { return bit == eRetryNeeded ? kRetryWarningText : ""; }

void UpdateErrorCollector::AddLogLine(const char* text) {
  log_.AppendInt(lineCounter_).Append(". ").Append(text).Append("\n");
  ++lineCounter_;
}

void UpdateErrorCollector::ShowLog(TWin& window) {
  window.SetTextA(log_.GetText(), kTransparent);
  MessagePump.DrainMessages();
}

std::string UpdateErrorCollector::ReportText() const {
  std::string text = "Errors And Warnings:\n";
  text += kRule;
  for (int bit = 0; bit < kBits; ++bit) {
    if (errors_ & (1u << bit)) text += std::string(kErrorTexts[bit]) + "\n";
  }
  if (errors_ == 0) text += "No errors were found.\n";
  text += kRule;
  // Warnings are reported as errors are; none gives the plain line.
  if (warnings_ & (1u << eRetryNeeded)) text += std::string(kRetryWarningText) + "\n";
  if (warnings_ == 0) text += "No warnings were found.\n";
  text += "\nWait 15 seconds to return.\n";
  return text;
}

int UpdateErrorCollector::ReportLines() const {
  // Heading, two rules, one warning line, a blank line and the closing line make six; without
  // errors the "No errors" line is the seventh. Three errors give 6 + 3 = 9 lines and a height of
  // 9 * 18 + 20 = 182.
  int lines = errors_ == 0 ? 7 : 6;
  for (int bit = 0; bit < kBits; ++bit) lines += (errors_ >> bit) & 1u;
  return lines;
}

void UpdateErrorCollector::ShowReport(BoardClock& clock) {
  TWin report;
  report.SetCaption("SLAVE Flash Downloader - Errors & Warnings");
  report.SetBackgroundColor(kReportGrey);
  report.SetFont("Arial", 14, 400, 0);
  const std::string text = ReportText();
  report.SetTextA(text.c_str(), kTransparent);
  report.ShowAt(50, 190, 425, ReportLines() * 18 + 20);
  // The report has to be painted before the sleep, which blocks this thread for its whole length.
  // The window goes when the function returns.
  MessagePump.DrainMessages();
  clock.Sleep(kReportMilliseconds);
}
