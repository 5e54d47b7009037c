#include "framework/CErrorLog.h"

#include "framework/TString.h"
#include "platform/Files.h"
#include "platform/Time.h"

#include <cstdio>
#include <string>

constinit CErrorLog ErrorLog("QEN", "Errors.txt", "Errors2.txt", 600000);

namespace {

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The C library's ctime text of the local time, line feed included.
void AppendCtimeText(TString& out) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s%3d %02d:%02d:%02d %d\n", kDays[now.wDayOfWeek % 7],
                kMonths[(now.wMonth + 11) % 12], now.wDay, now.wHour, now.wMinute, now.wSecond, now.wYear);
  out.Append(text);
}

std::int64_t CounterFrequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value{};
    return QueryPerformanceFrequency(&value) && value.QuadPart > 0 ? value.QuadPart : 0;
  }();
  return frequency;
}

// The older log of that number: "Errors.txt" gives "Errors3.txt" for 3.
std::string NumberedName(const char* fileName, int number) {
  const std::string name(fileName);
  const std::size_t folderEnd = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  const bool inFolderName = folderEnd != std::string::npos && dot != std::string::npos && dot < folderEnd;
  const std::size_t end = dot == std::string::npos || inFolderName ? name.size() : dot;
  return name.substr(0, end) + std::to_string(number) + name.substr(end);
}

long long FileBytes(const std::string& name) {
  WIN32_FIND_DATA found{};
  const HANDLE find = FindFirstFile(name.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  return (static_cast<long long>(found.nFileSizeHigh) << 32) + found.nFileSizeLow;
}

// The lines that close a log, as its end writes them.
TString EndText() {
  TString end("-- END: ");
  AppendCtimeText(end);
  end.Append(" ------------------\n");
  return end;
}

// The bytes the text takes in the file, where each line end is CR LF.
long FileLength(const char* text, int length) {
  long bytes = length;
  for (int i = 0; i < length; ++i) bytes += text[i] == '\n';
  return bytes;
}

}  // namespace

CErrorLog::~CErrorLog() { End(); }

void CErrorLog::KeepOlderLogsLocked() {
  // Without a log to copy the backup stays where it is.
  if (GetFileAttributes(fileName) == INVALID_FILE_ATTRIBUTES) return;
  constexpr int kFirstNumber = 3;
  for (int number = kKeptLogs; number > kFirstNumber; --number) {
    const std::string older = NumberedName(fileName, number);
    DeleteFile(older.c_str());
    MoveFile(NumberedName(fileName, number - 1).c_str(), older.c_str());
  }
  const std::string newest = NumberedName(fileName, kFirstNumber);
  DeleteFile(newest.c_str());
  MoveFile(backupName, newest.c_str());
  long long kept = 0;
  for (int number = kFirstNumber; number <= kKeptLogs; ++number) {
    const std::string older = NumberedName(fileName, number);
    kept += FileBytes(older);
    if (kept > static_cast<long long>(kNumberedLogsInSizes) * maximumSize) DeleteFile(older.c_str());
  }
}

void CErrorLog::Enable() {
  std::lock_guard<std::mutex> guard(lock);
  enabled = 1;
  StartLocked();
}

void CErrorLog::Disable() {
  std::lock_guard<std::mutex> guard(lock);
  EndLocked();
  enabled = 0;
}

void CErrorLog::Start() {
  std::lock_guard<std::mutex> guard(lock);
  StartLocked();
}

void CErrorLog::Restart() { Start(); }

void CErrorLog::StartLocked() {
  if (!enabled) return;
  SetFileAttributes(fileName, FILE_ATTRIBUTE_NORMAL);
  SetFileAttributes(backupName, FILE_ATTRIBUTE_NORMAL);
  KeepOlderLogsLocked();
  CopyFile(fileName, backupName, FALSE);
  if (file) file->Close();
  file = TextFile::Open(fileName, "w");
  open = file ? 1 : 0;
  if (!open) return;
  TString start;
  if (header[0]) start.Append("  ").Append(header).Append("\n");
  start.Append("-- START: ");
  AppendCtimeText(start);
  start.Append(" ------------------\n");
  AppendLocked(start.GetText(), start.GetLength());
  startBytes = file->Tell();
  // The end's lines take as many bytes whenever they are written: counted once, not for every entry.
  const TString end = EndText();
  endBytes = FileLength(end.GetText(), end.GetLength());
}

void CErrorLog::End() {
  std::lock_guard<std::mutex> guard(lock);
  EndLocked();
}

void CErrorLog::EndLocked() {
  if (enabled && open) {
    const TString end = EndText();
    AppendLocked(end.GetText(), end.GetLength());
  }
  if (file) file->Close();
  file.reset();
  open = 0;
}

long CErrorLog::GetSize() {
  std::lock_guard<std::mutex> guard(lock);
  return enabled && open ? file->Tell() : 0;
}

void CErrorLog::CheckSize() {
  std::lock_guard<std::mutex> guard(lock);
  if (enabled && open && file->Tell() > maximumSize) StartLocked();
}

void CErrorLog::LogText(const char* text) {
  if (!text || !*text) return;
  TString stamp;
  FormatTimestamp(stamp);
  TString source(text);
  TString entries;
  char piece[kLineLength + 1];
  // Bounded: every pass consumes at least one character or ends the data.
  while (!(source.GetErrors() & TString::eEndOfData)) {
    if (source.ReadLine(piece, kLineLength) == 0) continue;
    entries.AppendString(stamp).Append(piece).Append("\n");
  }
  std::lock_guard<std::mutex> guard(lock);
  if (enabled && open) WriteLocked(entries.GetText(), entries.GetLength());
}

void CErrorLog::LogIndented(const char* text) {
  TString entry("  ");
  entry.Append(text).Append("\n");
  std::lock_guard<std::mutex> guard(lock);
  if (enabled && open) WriteLocked(entry.GetText(), entry.GetLength());
}

void CErrorLog::LogDateLine() {
  TString line;
  FormatDateTime(line);
  LogIndented(line.GetText());
}

void CErrorLog::Write(const char* text) {
  std::lock_guard<std::mutex> guard(lock);
  if (enabled && open && text) WriteLocked(text, TextLength(text));
}

void CErrorLog::WriteLocked(const char* text, int length) {
  // An entry that would take the log past its maximum, the lines of its end counted, restarts it first,
  // as the size check does; so no run of entries between two checks grows it beyond. An entry larger
  // than a whole log still goes whole into the fresh one.
  const long after = file->Tell() + FileLength(text, length) + endBytes;
  if (after > maximumSize && file->Tell() > startBytes) {
    StartLocked();
    if (!open) return;
  }
  AppendLocked(text, length);
}

void CErrorLog::AppendLocked(const char* text, int length) {
  if (length > 0) file->Write(text, 1, static_cast<std::size_t>(length));
  file->Flush();
}

void CErrorLog::SetHeader(const char* text) {
  std::lock_guard<std::mutex> guard(lock);
  CopyName(header, text, "");
}

bool CErrorLog::IsEnabled() {
  std::lock_guard<std::mutex> guard(lock);
  return enabled != 0;
}

bool CErrorLog::IsOpen() {
  std::lock_guard<std::mutex> guard(lock);
  return open != 0;
}

void CErrorLog::FormatDateTime(TString& out) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  out.AppendInt(now.wMonth).Append("-").AppendInt(now.wDay).Append("-").AppendInt(now.wYear).Append(" ");
  out.AppendInt(now.wHour).Append(":").AppendInt(now.wMinute).Append(":").AppendInt(now.wSecond).Append(" ");
}

void CErrorLog::FormatTimestamp(TString& out) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::int64_t frequency = CounterFrequency();
  int subSecond = now.wMilliseconds;
  LARGE_INTEGER count{};
  if (frequency > 0 && QueryPerformanceCounter(&count))
    subSecond = static_cast<int>(count.QuadPart % frequency * 1000 / frequency);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d.%03d.%03d ", now.wHour, now.wMinute, now.wSecond,
                now.wMilliseconds, subSecond);
  out.Append(stamp);
}
