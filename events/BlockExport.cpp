// A program in the older block formats: the program line, on a mill the reference and fixed lines,
// one N-numbered block per event and the end line. Written from copies, so the document is untouched.

#include <string>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "events/ProgramStream.h"
#include "events/basic/EventRecord.h"

namespace {

// The file name without drive, folder and extension.
std::string NamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

bool CProgramDoc::ExportBlocks(CProgramStream& stream, const char* fileName) {
  using eventrecord::Format;
  events.ClearErrors();
  SysStat& status = GetSysStat();
  const bool metric = status.IsMetric();
  const double x = status.ReferenceValue(1);
  const double y = status.ReferenceValue(2);
  EventList copy(events);
  events.ClearErrors();
  SetExpansionList(&copy);
  const bool saved = stream.SaveToFile(fileName, [&] {
    stream.Append("PN").Append(NamePart(fileName != nullptr ? fileName : "")).Append(metric ? " G21" : " G20");
    stream.Append(";\n");
    if (stream.GetMode() == CProgramStream::eMillBlocks) {
      stream.Append(metric ? Format("G130 X%0+.2f Y%0+.2f", x, y)
                           : Format("G130 X%0+.4f Y%0+.4f", x * kInchPerMm, y * kInchPerMm));
      stream.Append(";\n").Append("G131 Z0.0000 XM0.0000 XN0.0000 YM0.0000 YN0.0000 ST=00000").Append(";\n");
    }
    CModalState modal;
    int number = 1;
    for (int i = 0; i < copy.Count(); ++i) {
      if (!copy.SeekTo(i)) break;
      CEvent* event = copy.Current<CEvent>();
      if (event == nullptr) break;
      event->ComputeStates(modal);
      event->SetEventNumber(number++);
      if (!event->IsContourElement()) event->WriteRecord(stream);
      modal.Shift();
    }
    stream.Append("%").Append("\n");
  });
  SetExpansionList(nullptr);
  return saved;
}
