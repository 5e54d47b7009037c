#include "run/ReplayRunFile.h"

#include <memory>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "run/RunLocks.h"
#include "run/RunMessage.h"
#include "run/StepTimes.h"

namespace {

// The next record and the file position after it, read under the lock.
std::unique_ptr<CRunDataRecord> ReadNext(std::FILE* runFile, long& position) {
  CLockHold hold(RunFileLock);
  auto record = ReadRunRecord(runFile);
  position = std::ftell(runFile);
  return record;
}

}  // namespace

std::optional<double> ReplayRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                                    CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset) {
  maxCorner = current;
  minCorner = current;
  if (!runFile) {
    ShowRunMessage(RunTextRunFileMissing, 0, 2);
    return std::nullopt;
  }
  long remembered = 0;
  long position = 0;
  std::unique_ptr<CRunDataRecord> record;
  {
    CLockHold hold(RunFileLock);
    remembered = std::ftell(runFile);
    std::rewind(runFile);
    record = ReadNext(runFile, position);
  }

  // During a run the step times belong to the run screen's count-down.
  std::optional<StepTimeTally> tally;
  if (!GetSysStat().IsRunActive()) tally.emplace();

  for (; record && position <= endPosition; record = ReadNext(runFile, position)) {
    if (tally) tally->Add(*record, current, offset);
    record->Draw(view, current, maxCorner, minCorner, offset);
    // The run ends at the program end; sections after it are cut only where a call reaches them.
    if (record->GetEventType() == eM30) break;
  }

  std::optional<double> total;
  if (tally) total = tally->Finish();
  CLockHold hold(RunFileLock);
  std::clearerr(runFile);
  std::fseek(runFile, remembered, SEEK_SET);
  return total;
}
