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

constexpr int Rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

int ColourOf(int type, bool inRegion, bool expansion) {
  if (type >= 1 && type <= 3) return Rgb(255, 255, 0);
  if ((type >= 6 && type <= 11) || type == 28) return Rgb(0, 255, 0);
  if ((type == 15 || type == 16 || type == 29 || type == 31 || type == 32) && inRegion) return Rgb(0, 255, 0);
  if (type == 24 || type == 26 || type == 30) return Rgb(255, 127, 63);
  if (type == 27) return Rgb(159, 71, 255);
  if (type == 33) return expansion ? Rgb(0, 255, 0) : Rgb(255, 0, 0);
  if (type == 35 && expansion) return 16768928;
  return Rgb(0, 159, 255);
}

// A file in memory, handed over whole once every record is in it.
class MemoryFile {
public:
  MemoryFile() : file(open_memstream(&data, &size)) {}
  ~MemoryFile() {
    if (file != nullptr) std::fclose(file);
    std::free(data);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* Get() const { return file; }
  bool Save(const char* path) {
    if (file == nullptr || std::fflush(file) != 0) return false;
    return ReplaceWholeFile(path, data, size);
  }

private:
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
                           : ColourOf(step.type, step.inRegion, expansionColours);
        if (step.element == nullptr) return step.event.WriteCurveElement(style, step.running, file);
        HasContourElement* element = step.event.As<HasContourElement>();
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
  CreateDirectory("C:\\QEN", nullptr);
  return memory.Save(kCurveFilePath);
}
