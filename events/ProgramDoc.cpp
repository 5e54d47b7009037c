#include "events/ProgramDoc.h"

#include <array>

#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/NumberText.h"
#include "events/ProgramStream.h"
#include "platform/Files.h"

int ToolpathMode = 0;

namespace {
constexpr int kSlotCount = 5;
constexpr int kMillHeaderOptions = 0x2f;
constexpr int kLatheHeaderOptions = 0x36;

// The events of a list by index; the list's cursor is left on the last one visited.
template <class Visit>
void ForEachEvent(EventList& list, Visit visit) {
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    if (!list.SeekTo(i)) break;
    if (CEvent* event = list.Current<CEvent>()) visit(*event);
  }
}
}  // namespace

ProgramDocServices& GetProgramDocServices() {
  static ProgramDocServices services;
  return services;
}

CProgramDoc::CProgramDoc()
    : headerOptions(GetStatusFacts().IsLatheModel() ? kLatheHeaderOptions : kMillHeaderOptions) {
  Reset("0");
}

CProgramDoc::~CProgramDoc() {
  // The document owns an expansion list still set when it goes.
  delete expansionList;
}

CProgramDoc& GetProgramDoc(int slot) {
  static std::array<CProgramDoc, kSlotCount> documents;
  // The status object asks the selected document whether fixture offsets apply, once there are documents.
  static const bool toldStatus = [] {
    GetSysStat().SetFixtureUseSource([] { return CurrentProgramDoc().USE_FIXTURE != 0; });
    return true;
  }();
  (void)toldStatus;
  if (slot < 0 || slot >= kSlotCount) slot = 0;
  return documents[slot];
}

CProgramDoc& CurrentProgramDoc() { return GetProgramDoc(GetSysStat().GetProgramSlot()); }

CProgramDoc* ProgramDocBeingLoaded() {
  CProgramDoc& current = CurrentProgramDoc();
  if (current.GetRecordReader() != nullptr) return &current;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (GetProgramDoc(slot).GetRecordReader() != nullptr) return &GetProgramDoc(slot);
  return nullptr;
}

bool IsCurrentProgramEmpty() { return CurrentProgramDoc().events.Count() == 0; }

void CProgramDoc::Reset(const char* newName) {
  // Only a subroutine holds an expansion, and every subroutine refers to positions: the list finds
  // those without each event of a long program being asked.
  for (int i = events.NextReferrer(0); i >= 0; i = events.NextReferrer(i + 1)) {
    events.SeekTo(i);
    if (events.ErrorFlags() != 0) continue;
    CEvent* event = events.Current<CEvent>();
    if (HasExpansion* repeat = event ? event->As<HasExpansion>() : nullptr) repeat->ReleaseExpansionList();
  }
  gcodeProgram = 0;
  modified = 0;
  events.RemoveAll();
  events.ClearErrors();
  modal.Reset();
  SCALE = 1.0;
  USE_DWELL = 0;
  USE_AUX = 0;
  USE_COMMENTS = 0;
  IS_TOOLPATH = 0;
  IS_SPINDLEOFF = 1;
  currentEventNumber = 0;
  USE_FIXTURE = 0;
  name = newName != nullptr ? newName : "";
  named = 0;
  recordReader = nullptr;
  extension = ".QEN";
  loadStartIndex = 0;
  ToolpathMode = 0;
  inEditor = 0;
  DeleteFile(SysStat::GetRunFilePath().c_str());
}

void CProgramDoc::GetFullPath(std::string& out) const {
  out.clear();
  std::string folder;
  if (gcodeProgram != 0) {
    if (inEditor != 0) {
      out = SysStat::GetEditorTempPath();
      return;
    }
    folder = gcodeFolder.substr(0, 255);
  } else if (GetProgramDocServices().browseFolder) {
    folder = GetProgramDocServices().browseFolder();
  }
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  out = folder + "\\" + name + extension;
}

void CProgramDoc::SetToolpathMode(bool flag) {
  IS_TOOLPATH = flag ? 1 : 0;
  ToolpathMode = flag ? 1 : 0;
}

void CProgramDoc::SetFixtureAll(int n) {
  ForEachEvent(events, [n](CEvent& event) { event.SetFixture(n); });
}

int CProgramDoc::SetFixtureWhereUnset(int n) {
  int changed = 0;
  ForEachEvent(events, [n, &changed](CEvent& event) {
    if (event.GetFixture() > 0) return;
    event.SetFixture(n);
    ++changed;
  });
  return changed;
}

void CProgramDoc::ReplaceFixture(int newNumber, int oldNumber) {
  ForEachEvent(events, [newNumber, oldNumber](CEvent& event) {
    if (event.GetFixture() == oldNumber) event.SetFixture(newNumber);
  });
}

void ForEachRangeEvent(EventList& list, int from, const std::function<bool(CEvent&)>& visit) {
  for (int i = list.NextReferrer(from); i >= 0; i = list.NextReferrer(i + 1)) {
    if (!list.SeekTo(i)) return;
    CEvent* event = list.Current<CEvent>();
    if (event != nullptr && !visit(*event)) return;
  }
}

// The list moves the ranges behind an inserted event itself (they name their events, not numbers);
// what is left is the answer callers chain their insert on.
bool RenumberSubEventRanges(EventList& list, int n) {
  if (n < 0) return false;
  if ((list.ErrorFlags() & ~EventList::eEndReached) != 0) return false;
  list.ClearErrors();
  return true;
}
