/*
 * Writes the current program's geometry as curve records. WalkContourEvents supplies the events, a
 * colour is chosen for each, and the event's own writer puts out the records. WriteCurveFile
 * collects header, records and end marker in memory and hands them to disk only when no step has
 * failed, so a failure before that leaves an existing file untouched.
 */
#include "events/CurveFileWalk.h"

#include <cstdlib>
#include <string>

#include "board/StatusFacts.h"
#include "drawing/EventDrawStyle.h"
#include "events/ContourWalk.h"
#include "events/CurveFile.h"
#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "framework/WholeFile.h"
#include "platform/Files.h"

namespace {

// Red sits in the lowest byte, the order in which CurveFile splits a colour: Rgb(0, 159, 255) is
// 40704 + 16711680 = 16752384. Parts above 255 would spill into the next one.
constexpr int Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

int ColourOf(EventKind kind, bool inRegion, bool expansion) {
  const int plain = Rgb(0, 159, 255);
  switch (kind) {
    case EventKind::ePosn:
    case EventKind::eDrill:
    case EventKind::eBoltHole: return Rgb(255, 255, 0);
    case EventKind::eCirclePckt:
    case EventKind::eRectPckt:
    case EventKind::eIrregPckt:
    case EventKind::eCircleIsland:
    case EventKind::eRectIsland:
    case EventKind::eIrregIsland:
    case EventKind::eCycle: return Rgb(0, 255, 0);
    case EventKind::eOvuMill:
    case EventKind::eOvuArc:
    case EventKind::eCyclePosn:
    case EventKind::eCycleTurn:
    // Inside a region these moves take the same green as the pocket, island or cycle that opened
    // it.
    case EventKind::eCycleArc: return inRegion ? Rgb(0, 255, 0) : plain;
    case EventKind::eTap:
    case EventKind::eThreadMill:
    case EventKind::eThread: return Rgb(255, 127, 63);
    case EventKind::eBore: return Rgb(159, 71, 255);
    case EventKind::eGroove: return expansion ? Rgb(0, 255, 0) : Rgb(255, 0, 0);
    case EventKind::eEngrave: return expansion ? 16768928 : plain;
    case EventKind::eMill:
    case EventKind::eArc:
    case EventKind::eCircleProfile:
    case EventKind::eRectProfile:
    case EventKind::eIrregProfile:
    case EventKind::eCopyRepeat:
    case EventKind::eCopyMirror:
    case EventKind::eCopyRotateZAxis:
    case EventKind::eSubRepeat:
    case EventKind::eSubMirror:
    case EventKind::eSubRotateZAxis:
    case EventKind::ePause:
    case EventKind::eHelix:
    case EventKind::eCopyInsertClipboard: break;
  }
  return plain;
}

// A file in memory, handed over whole once every record is in it.
class MemoryFile {
public:
  MemoryFile() : file(open_memstream(&data, &size)) {}
  ~MemoryFile() {
    // The stream must be closed before its buffer is freed, because closing still writes to it.
    // The buffer belongs to the caller of open_memstream.
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* Get() const { return file; }
  bool Save(const char* path) {
    // data and size are brought up to date by the flush; before it they may lag behind what was
    // written.
    if (file == nullptr || std::fflush(file) != 0) return false;
    return ReplaceWholeFile(path, data, size);
  }

private:
  // data and size must stay declared before file: members are initialised in this order, and their
  // null and zero would otherwise overwrite what open_memstream stored.
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* file;
};

}  // namespace

bool WriteCurveEventList(EventList& list, std::FILE* file, bool expansionColours, int callerColour) {
  int failures = 0;
  const bool walked = WalkContourEvents(
      list,
      [&](const ContourWalkStep& step) {
        EventDrawStyle style;
        style.Colour = expansionColours && callerColour == kKeepCallerColour
                           ? callerColour
                           : ColourOf(step.kind, step.inRegion, expansionColours);
        if (step.element == nullptr) return step.event.WriteCurveElement(style, step.running, file);
        HasContourElement* element = step.event.As<HasContourElement>();
        // An event with an element but without the contour interface writes nothing and does not
        // count as a failure.
        return element ? element->WriteCurveContourElement(style, step.element, step.next, step.running, file) : 0;
      },
      failures);
  return walked && failures == 0;
}

bool CProgramDoc::WriteCurveFile() {
  MemoryFile memory;
  std::FILE* file = memory.Get();
  if (!CurveFile::WriteHeader(file, GetStatusFacts().IsMetric())) return false;
  events.ClearErrors();
  // A record that could not be written makes a file the drawing would be wrong from.
  if (!WriteCurveEventList(events, file, false, 0)) return false;
  if (!CurveFile::WriteEnd(file)) return false;
  // The answer is not looked at; Save reports whether the file could be written.
  CreateDirectory("C:\\QEN", nullptr);
  return memory.Save(kCurveFilePath);
}
