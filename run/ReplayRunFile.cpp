#include "run/ReplayRunFile.h"

#include <algorithm>
#include <memory>

#include "board/SysStat.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "run/ExecuteRunData.h"
#include "run/ModeRecords.h"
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

// Records drawn at most: calls that branch at every level would not end in any time.
constexpr long MaxDrawnRecords = 20000000;

// Draws the path in the order the run cuts it: a call draws its section where the call stands, as the
// run thread runs it there.
class CPathReplay {
 public:
  CPathReplay(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
              CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset, StepTimeTally* tally,
              const ReplayedRecord& drawn)
      : runFile(runFile), endPosition(endPosition), view(view), current(current), maxCorner(maxCorner),
        minCorner(minCorner), offset(offset), tally(tally), observer(drawn) {}

  // From the file's start to the program's end.
  void Program() {
    {
      CLockHold hold(RunFileLock);
      std::rewind(runFile);
    }
    Records(-1, false, 0);
  }

 private:
  // Draws records from where the file stands until the position back (a section before its call ends
  // at the call), M30 or the end of the file. Outside a section the drawing stops at the first record
  // past the end position; inside one only when the end position lies at or after the section's label
  // (the run is in it), else the section is drawn whole, having run before.
  void Records(long back, bool cutInside, int depth) {
    long position = 0;
    for (auto record = ReadNext(runFile, position); record && !stopped; record = ReadNext(runFile, position)) {
      if (back >= 0 && position == back) return;
      if ((depth == 0 || cutInside) && position > endPosition) {
        stopped = true;
        return;
      }
      if (++drawn > MaxDrawnRecords) {
        stopped = true;
        return;
      }
      const int type = record->GetEventType();
      if (type == eM98) Call(static_cast<const CRDM98&>(*record), position, depth);
      if (stopped) return;
      // A section's M30 hands back to its caller with the tool where the section left it.
      if (type == eM30 && depth > 0) return;
      if (tally) tally->Add(*record, current, offset);
      record->Draw(view, current, maxCorner, minCorner, offset);
      if (observer) observer(*record, current);
      // The run ends at the program end; sections after it are cut only where a call reaches them.
      if (type == eM30) return;
    }
  }

  void Call(const CRDM98& call, long after, int depth) {
    if (call.label == 0 || depth >= MaxRunCallDepth) return;
    const long label = FindLabel(call.label);
    // The section runs as many times as the call asks.
    for (int pass = 0; label >= 0 && pass < std::max(1, call.count) && !stopped; ++pass) {
      {
        CLockHold hold(RunFileLock);
        std::clearerr(runFile);
        std::fseek(runFile, label, SEEK_SET);
      }
      Records(label < after ? after : -1, label <= endPosition, depth + 1);
    }
    CLockHold hold(RunFileLock);
    std::clearerr(runFile);
    std::fseek(runFile, after, SEEK_SET);
  }

  long FindLabel(int label) {
    CLockHold hold(RunFileLock);
    return FindRunFileLabel(runFile, label);
  }

  std::FILE* runFile;
  long endPosition;
  COpenGLWindow* view;
  CGeoPosition& current;
  CGeoPosition& maxCorner;
  CGeoPosition& minCorner;
  CGeoPosition& offset;
  StepTimeTally* tally;
  const ReplayedRecord& observer;
  long drawn = 0;
  bool stopped = false;
};

}  // namespace

std::optional<double> ReplayRunFile(std::FILE* runFile, long endPosition, COpenGLWindow* view, CGeoPosition& current,
                                    CGeoPosition& maxCorner, CGeoPosition& minCorner, CGeoPosition& offset,
                                    const ReplayedRecord& drawn) {
  maxCorner = current;
  minCorner = current;
  if (!runFile) {
    ShowRunMessage(RunTextRunFileMissing, 0, 2);
    return std::nullopt;
  }
  long remembered = 0;
  {
    CLockHold hold(RunFileLock);
    remembered = std::ftell(runFile);
  }

  // During a run the step times belong to the run screen's count-down.
  std::optional<StepTimeTally> tally;
  if (!GetSysStat().IsRunActive()) tally.emplace();

  CPathReplay(runFile, endPosition, view, current, maxCorner, minCorner, offset, tally ? &*tally : nullptr, drawn)
      .Program();

  std::optional<double> total;
  if (tally) total = tally->Finish();
  CLockHold hold(RunFileLock);
  std::clearerr(runFile);
  std::fseek(runFile, remembered, SEEK_SET);
  return total;
}
