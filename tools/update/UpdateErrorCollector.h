#pragma once
// What went wrong in a firmware download: error and warning bits, and a numbered log that the progress
// window shows; the report lists every error and warning.

#include "framework/TString.h"
#include "platform/WinTypes.h"

#include <string>

class BoardClock;
class TWin;

class UpdateErrorCollector {
 public:
  enum Error {
    eHardwareNotFound = 0,
    eNotReady = 1,
    eCannotOpenImage = 2,
    eImageReadFailed = 3,
    eDownloadMode = 4,
    eSlaveAborted = 5,
    eResetFailed = 6,
  };
  enum Warning { eRetryNeeded = 0 };
  static constexpr int kBits = 16;
  static constexpr DWORD kReportMilliseconds = 15000;

  static const char* ErrorText(int bit);
  static const char* WarningText(int bit);

  void SetError(Error bit) { errors_ |= 1u << bit; }
  void SetWarning(Warning bit) { warnings_ |= 1u << bit; }
  unsigned Errors() const { return errors_; }
  unsigned Warnings() const { return warnings_; }
  bool IsHardwarePresent() const { return !(errors_ & (1u << eHardwareNotFound)); }

  void AddLogLine(const char* text);
  const char* Log() { return log_.GetText(); }
  void ShowLog(TWin& window);

  // The report's text and its line count.
  std::string ReportText() const;
  int ReportLines() const;
  // Shows the report for 15 s, then closes it.
  void ShowReport(BoardClock& clock);

 private:
  unsigned errors_ = 0;
  unsigned warnings_ = 0;
  TString log_;
  int lineCounter_ = 1;
};
