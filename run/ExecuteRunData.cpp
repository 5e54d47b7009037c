#include "run/ExecuteRunData.h"

#include <atomic>

#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "run/ModeRecords.h"
#include "run/RunLocks.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"

namespace {

constexpr int ImageBufferSize = 128;
constexpr DWORD EventSlice = 500;
constexpr DWORD LeadSleep = 10;

std::atomic<bool> RunPaused{false};

enum class ReadResult { Record, End, TooLong, Short };

struct RecordRead {
  unsigned short length = 0;
  unsigned short type = 0;
  unsigned char image[ImageBufferSize] = {};
};

// Reads one record; at a cut the file stands where the record began.
ReadResult ReadRecord(std::FILE* file, RecordRead& read) {
  const long start = std::ftell(file);
  unsigned short prefix[2];
  ReadResult result = ReadResult::Record;
  if (std::fread(prefix, sizeof prefix, 1, file) != 1) {
    result = std::feof(file) ? ReadResult::End : ReadResult::Short;
  } else if (prefix[0] > ImageBufferSize) {
    result = ReadResult::TooLong;
  } else if (std::fread(read.image, 1, prefix[0], file) != prefix[0]) {
    result = std::feof(file) ? ReadResult::End : ReadResult::Short;
  }
  if (result == ReadResult::End) {
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
  }
  read.length = prefix[0];
  read.type = prefix[1];
  return result;
}

void StorePosition(std::FILE* file, long* filePosition) {
  CLockHold hold(RunFileLock);
  if (filePosition) *filePosition = std::ftell(file);
}

// One execution: the event it waits on, the board, the position record and the call depth.
class RunExecution {
 public:
  RunExecution(std::FILE* file, long* filePosition, HANDLE event, CSlaveInterface& board, CGeoPosition& position)
      : file(file), filePosition(filePosition), event(event), board(board), position(position) {}

  int Run();

 private:
  // Waits one slice for the event; false on a timeout.
  bool WaitForGo(bool logPause);
  int ExecuteRecord(const RecordRead& read);
  int RunCall(const RecordRead& read);
  int RunSection(long end);

  std::FILE* file;
  long* filePosition;
  HANDLE event;
  CSlaveInterface& board;
  CGeoPosition& position;
  int depth = 0;
};

bool RunExecution::WaitForGo(bool logPause) {
  const bool go = WaitForSingleObject(event, EventSlice) == WAIT_OBJECT_0;
  const bool wasPaused = RunPaused.exchange(!go);
  if (logPause && go == wasPaused) {
    ErrorLog.LogText(go ? "Run thread pause cleared. Running..." : "Run thread paused. Waiting...");
  }
  return go;
}

int RunExecution::ExecuteRecord(const RecordRead& read) {
  const auto record = CreateRunDataRecord(read.type, read.image, read.length);
  // A record that names no class or has the wrong size is not skipped: the run would miss a move.
  if (!record) return RunTextShortRead;
  StorePosition(file, filePosition);
  const int result = record->Execute(board, position);
  GetSysStat().NoteRunRecord();
  return result;
}

int RunExecution::Run() {
  int result = 0;
  while (result == 0 && !RunStopped()) {
    const int count = GetRunRecordCount();
    const bool finished = IsPreprocessingDone();
    if (finished && count == 0) break;
    if (count == 0) {
      Sleep(LeadSleep);
      continue;
    }
    if (!finished && count <= RunLeadRecords) {
      Sleep(LeadSleep);
      if (GetRunRecordCount() == 0) continue;
    }
    if (!WaitForGo(false)) continue;
    RecordRead read;
    const ReadResult status = ReadRecord(file, read);
    if (status == ReadResult::End) {
      // The writer may not have reached this far yet; only a finished preprocessing ends the run here.
      if (finished) break;
      Sleep(LeadSleep);
      continue;
    }
    if (status == ReadResult::TooLong) return RunTextRecordTooLong;
    if (status == ReadResult::Short) return RunTextShortRead;
    if (read.type == eM98) {
      result = RunCall(read);
      if (result != 0) break;
    }
    if (RunStopped()) break;
    result = ExecuteRecord(read);
    // The program ends here; what follows runs only when a call reaches it.
    if (read.type == eM30) break;
  }
  return result;
}

int RunExecution::RunCall(const RecordRead& read) {
  if (depth >= MaxRunCallDepth) return 1;
  const auto record = CreateRunDataRecord(read.type, read.image, read.length);
  if (!record) return RunTextShortRead;
  const auto& call = static_cast<const CRDM98&>(*record);
  if (call.label == 0) return 0;
  ++depth;
  const long back = std::ftell(file);
  const long start = FindRunFileLabel(file, call.label);
  int result = 0;
  // The section runs count times; a count that would outlast any run is stopped by the run's stop.
  for (int pass = 0; start >= 0 && result == 0 && pass < std::max(1, call.count) && !RunStopped(); ++pass) {
    std::fseek(file, start, SEEK_SET);
    result = RunSection(back);
  }
  std::fseek(file, back, SEEK_SET);
  --depth;
  return result;
}

// Runs from the label to the call record that called it (which is not called again), or to the end of
// the file for a label after its call.
int RunExecution::RunSection(long end) {
  while (!RunStopped()) {
    if (std::ftell(file) == end) return 0;
    if (!WaitForGo(true)) continue;
    RecordRead read;
    const ReadResult status = ReadRecord(file, read);
    if (status == ReadResult::End) return 0;
    if (status == ReadResult::TooLong) return RunTextRecordTooLong;
    if (status == ReadResult::Short) return RunTextShortRead;
    if (read.type == eM98) {
      if (std::ftell(file) == end) return 0;
      if (const int result = RunCall(read)) return result;
    }
    if (RunStopped()) return 0;
    if (const int result = ExecuteRecord(read)) return result;
    if (read.type == eM30) return 0;
  }
  return 0;
}

}  // namespace

bool RunStopped() { return GetSysStat().IsRunStopped(); }

bool IsRunPaused() { return RunPaused.load(); }

int ExecuteRunData(std::FILE* runFile, long* filePosition, CSlaveInterface& board, CGeoPosition& position) {
  const HANDLE event = OpenEvent(EVENT_MODIFY_STATE, FALSE, "ToolChangeNotPendingEvent");
  if (!event || !runFile) {
    ShowRunMessage(RunTextRunFileMissing, 0, 2);
    if (event) CloseHandle(event);
    return 0;
  }
  std::rewind(runFile);
  RunExecution execution(runFile, filePosition, event, board, position);
  const int result = execution.Run();
  CloseHandle(event);
  return result;
}

long FindRunFileLabel(std::FILE* runFile, int label) {
  std::rewind(runFile);
  RecordRead read;
  while (ReadRecord(runFile, read) == ReadResult::Record) {
    if (read.type == eN && read.length == RunRecordLength(eN)) {
      const auto record = CreateRunDataRecord(read.type, read.image, read.length);
      if (static_cast<const CRDN&>(*record).N == label) return std::ftell(runFile) - (read.length + 4);
    }
  }
  return -1;
}

std::unique_ptr<CRunDataRecord> ReadRunRecord(std::FILE* runFile) {
  RecordRead read;
  if (ReadRecord(runFile, read) != ReadResult::Record || read.length < 1 || read.length > 127) return nullptr;
  return CreateRunDataRecord(read.type, read.image, read.length);
}
