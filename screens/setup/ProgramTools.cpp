#include "screens/setup/ProgramTools.h"

#include <cstdlib>
#include <string>

#include "events/Event.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"

namespace {

// The tool a field names, or 0 when it names none in 1-99.
// A finish cut below this is none: its finish tool never comes in.
constexpr double kNoFinishCut = 0.000001;

int ToolNamedBy(CEventField* field) {
  if (field == nullptr) return 0;
  const std::string text = field->GetText();
  if (text.empty()) return 0;
  const int tool = std::atoi(text.c_str());
  return tool >= 1 && tool <= 99 ? tool : 0;
}

}  // namespace

std::bitset<100> ToolsOfCurrentProgram() {
  std::bitset<100> used;
  CProgramDoc& doc = CurrentProgramDoc();
  const int count = doc.events.Count();
  for (int i = 0; i < count; ++i) {
    if (!doc.events.SeekTo(i)) break;
    CEvent* event = doc.events.Current<CEvent>();
    if (event == nullptr) continue;
    EventFieldTable fields;
    event->GetFieldTable(fields);
    if (const int tool = ToolNamedBy(fields.slots[FieldSlot::eTool])) used.set(static_cast<size_t>(tool));
    // The value the run cuts with, not its rounded text: a finish of 0.00001 still brings its tool in.
    CEventField* finishCut = fields.slots[FieldSlot::eFinishCut];
    if (finishCut != nullptr && !finishCut->GetText().empty() && finishCut->GetValueInUse() < kNoFinishCut) continue;
    if (const int tool = ToolNamedBy(fields.slots[FieldSlot::eFinishTool])) used.set(static_cast<size_t>(tool));
  }
  return used;
}
