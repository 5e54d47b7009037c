#pragma once
// The running text log of board commands, threads, runs, warnings and errors. Every entry is
// stamped and flushed at once; each start copies the previous log to the backup file, and the logs
// before it are kept under numbers after the backup's (Errors3.txt, Errors4.txt, ...), so the record
// of a fault outlives a few restarts. The log never grows past its maximum size: an entry that would
// take it there starts it again first, as a start does. Written from every thread: one lock guards
// opening, closing, rotation and each entry.

#include "platform/TextFile.h"

#include <memory>
#include <mutex>

class TString;

class CErrorLog {
 public:
  static constexpr int kNameSize = 260;
  static constexpr int kLineLength = 150;
  // The current log, the backup and the numbered older ones, at most; the numbered ones together
  // stay within this many times the maximum size, the oldest let go first.
  static constexpr int kKeptLogs = 10;
  static constexpr int kNumberedLogsInSizes = 8;

  // Null or empty names mean "Errors.txt" and "Errors2.txt". Constant, so the one global log exists
  // before any other start-up code runs.
  constexpr CErrorLog(const char* header, const char* fileName, const char* backupName, int maximumSize)
      : maximumSize(maximumSize) {
    CopyName(this->header, header, "");
    CopyName(this->fileName, fileName, "Errors.txt");
    CopyName(this->backupName, backupName, "Errors2.txt");
  }
  CErrorLog(const CErrorLog&) = delete;
  CErrorLog& operator=(const CErrorLog&) = delete;
  ~CErrorLog();

  void Enable();
  void Disable();
  void Start();
  void End();
  void Restart();
  long GetSize();
  void CheckSize();
  void LogText(const char* text);
  void Log(const char* text) { LogText(text); }
  void LogIndented(const char* text);
  void LogDateLine();
  void Write(const char* text);
  void SetHeader(const char* text);
  bool IsEnabled();
  bool IsOpen();

  static void FormatDateTime(TString& out);
  static void FormatTimestamp(TString& out);

 private:
  static constexpr void CopyName(char (&target)[kNameSize], const char* source, const char* fallback) {
    if (!source || !*source) source = fallback;
    int i = 0;
    for (; i < kNameSize - 1 && source[i]; ++i) target[i] = source[i];
    target[i] = 0;
  }
  // The parts below expect the lock to be held.
  void StartLocked();
  void KeepOlderLogsLocked();
  void EndLocked();
  // An entry, within the maximum size.
  void WriteLocked(const char* text, int length);
  void AppendLocked(const char* text, int length);

  std::mutex lock;
  std::unique_ptr<TextFile> file;
  char fileName[kNameSize] = {};
  char header[kNameSize] = {};
  int open = 0;
  long startBytes = 0;  // the header and start lines of the open log
  long endBytes = 0;    // the lines that close it
  unsigned char enabled = 0;
  char backupName[kNameSize] = {};
  int maximumSize;
};

extern constinit CErrorLog ErrorLog;
