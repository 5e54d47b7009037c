/*
 * Generates the G-code of a program from its events, into a file or, while ncExport is set, into a
 * listing kept in memory. GenerateProgram frames the text with a preamble and an end and has
 * WriteEventsGCode run over the events twice: up to the start event, then from it on. An early end
 * travels back as a status with the event number, and partly through the stop flags of the status
 * object. WriteEventsGCode takes no lock itself; its callers here hold generationLock, as they
 * share the stop flags and exportMode.
 */
#include "run/ProgramPreprocessor.h"

#include "board/MachineDisplay.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "framework/KeyCodes.h"
#include "framework/TempDrive.h"
#include "framework/WholeFile.h"
#include "run/RunMessage.h"

namespace {

constexpr int kEventNotOkMessage = 9220;
constexpr int kZeroFeedMessage = 9221;
constexpr int kEventNotWrittenMessage = 9229;
constexpr int kGCodeFileMessage = 9230;
// The kinds of box ShowRunMessage shows: a warning, an error closed by Esc or a soft key.
constexpr int kWarningBox = 0;

}  // namespace

// The local static is built on the first call, and the language guarantees that only once even
// when two threads arrive together.
CProgramPreprocessor& GetProgramPreprocessor() {
  static CProgramPreprocessor preprocessor;
  return preprocessor;
}

CProgramPreprocessor::CProgramPreprocessor() : freeSpace(GetFreeDiskSpaceMB), messageBox(ShowRunMessage) {}

std::string CProgramPreprocessor::ChooseRunFilePath() const {
  return std::string(TempDriveFor(freeSpace("C:\\"), freeSpace("D:\\"))) + "TEMP274.BIN";
}

// An empty source is replaced by the default, because calling an empty std::function would throw
// in ChooseRunFilePath.
void CProgramPreprocessor::SetFreeSpaceSource(std::function<unsigned long(const char*)> source) {
  freeSpace = source ? std::move(source) : GetFreeDiskSpaceMB;
}

void CProgramPreprocessor::SetMessageBox(std::function<int(int, int, int)> box) {
  messageBox = box ? std::move(box) : ShowRunMessage;
}

// Returns last + 1 after a full pass, otherwise the number of the event that ended it: a failure
// at event 3 of 1 to 5 returns 3. An empty range such as 1 to 0 touches no event and returns 1
// with eGenerated.
int CProgramPreprocessor::WriteEventsGCode(int first, int last, EventList& events, CModalState& modal, TString& out,
                                         int& status) {
  SysStat& state = GetSysStat();
  const bool listing = state.ncExport != 0;
  status = eGenerated;
  int number = first;
  for (; number <= last; ++number) {
    if (state.IsStopRequested()) {
      status = eStopped;
      state.SetStopFlags(1);
      break;
    }
    CEvent* event = events.SeekTo(number - 1) ? events.Current<CEvent>() : nullptr;
    if (!event) {
      status = eEventFailed;
      state.SetStopFlags(2);
      break;
    }
    out.GrowByLength();
    event->SetEventNumber(number);
    event->ComputeStates(modal);
    // Cleared before the writers run, so that the zero feed question below does not answer for an
    // earlier generation.
    event->SetZeroFeed(false);
    event->WriteGCodeHeader(out);
    event->WriteAuxBegin(out);
    if (listing) {
      event->SetListingLevel(exportMode);
      event->WriteExportGCode(modal, out);
    } else {
      event->WriteGCode(modal, out);
    }
    event->WriteAuxEnd(out);
    if (HasStartChoice* choice = event->As<HasStartChoice>()) choice->AfterWriteGCode();
    modal.Shift();
    // A repeated group that could not be written whole says so through the stop flags; the event is
    // then not in the text, even when it is the last one.
    if (state.TestStopFlags(1)) {
      status = eStopped;
      break;
    }
    if (state.TestStopFlags(2)) {
      status = eEventFailed;
      break;
    }
    // A listing asks no questions: events that are not OK or have a zero feed are listed as they
    // are.
    if (listing) continue;
    // A contour element that is solved passes without a box even when it is not OK. Any key but F8
    // declines; the text of the declined event is already in out by then.
    if (!event->IsOk() && !(event->IsContourElement() && event->IsSolved()) &&
        messageBox(kEventNotOkMessage, number, kWarningBox) != KEY_F8) {
      status = eDeclined;
      break;
    }
    if (event->HasZeroFeed() && messageBox(kZeroFeedMessage, number, kWarningBox) != KEY_F8) {
      status = eDeclined;
      break;
    }
  }
  return number;
}

// With startEvent 4 the first pass writes events 1 to 3 and its text is cut off again at
// preambleLength; the second writes 4 to the last. If the first pass ends early the second is
// skipped, yet the program end is still appended, so only the status tells whether the text is
// whole.
CProgramPreprocessor::Generation CProgramPreprocessor::GenerateProgram(CProgramDoc& doc, int startEvent, TString& out) {
  SysStat& state = GetSysStat();
  const bool listing = state.ncExport != 0;
  // Flags left by an earlier generation would end this one at its first event.
  state.ClearStopFlags();
  out.SetLength(0);
  out.Seek(0);
  const bool lathe = state.IsLatheModel();
  out.Append(state.IsMetric() ? "G21\nG40\n" : "G20\nG40\n");
  if (doc.USE_FIXTURE != 0 && !lathe) out.Append("G54\n");
  if (lathe) {
    out.Append("M08\nM07\n");
    if (!listing) out.Append("G97\nG98\n");
  } else {
    out.Append("M09\n");
  }
  const int preambleLength = out.GetLength();

  Generation result;
  CModalState modal;
  // The events before the start only bring the modal state to it.
  result.eventNumber = WriteEventsGCode(1, startEvent - 1, doc.events, modal, out, result.status);
  out.SetLength(preambleLength);
  if (result.status == eGenerated) {
    // Read before Reset so that the number survives it, then put back as the tool of the end
    // state.
    const int lastTool = modal.lastToolWritten;
    modal.Reset();
    modal.end.tool.value = lastTool;
    modal.end.tool.set = 1;
    modal.end.tool.absolute = 1;
    // The first event written begins with a tool change.
    modal.lastToolWritten = 0;
    modal.forceToolChange = 1;
    modal.continuation = 0;
    CMachineDisplay* display = GetMachineDisplay();
    // A two-axis mill starts where its position display stands. Without a display object neither
    // branch applies, and the position stays as Reset left it.
    if (SysStat::IsTwoAxisMill() && display != nullptr) {
      double x = 0.0;
      double y = 0.0;
      double z = 0.0;
      display->GetDroPositions(x, y, z);
      modal.SetCurrentPosition(CGeoPosition(x, y, z, z + 2.54));
    } else if (startEvent <= 1 && !lathe && !SysStat::IsTwoAxisMill()) {
      // A run starts at the reference point, where the first tool change leaves the tool: what an event
      // gives as "no change" (0 incremental) stays there, and no rapid goes down to Z 0 unasked.
      CGeoPosition reference;
      state.GetRefPoint(reference);
      reference.w = reference.z;
      modal.SetCurrentPosition(reference);
    }
    // A start below 1 is raised to 1, since event numbers are 1-based and SeekTo gets the number
    // less one.
    result.eventNumber = WriteEventsGCode(startEvent < 1 ? 1 : startEvent, doc.events.Count(), doc.events, modal,
                                          out, result.status);
  }
  if (listing && !lathe) {
    double zLevel = modal.end.zRapid.value;
    state.MmToDisplay(&zLevel);
    out.Append("G00 Z").AppendDouble(zLevel).Append("\n");
  }
  out.Append("M09\nM30\n");
  return result;
}

// The file is replaced even when the generation ended early; the status is judged afterwards. A
// program declined at event 3 thus leaves a file on disk but returns eNotWritten. The result flag
// is only raised here, not cleared on success, and an empty program returns without touching it.
int CProgramPreprocessor::WriteGCodeFile(CProgramDoc& doc, const char* outputPath, int startEvent) {
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  if (doc.events.Count() == 0) return eNoEvents;
  if (GetSysStat().IsStopRequested()) {
    resultFlag = 1;
    return eNotWritten;
  }
  const Generation generation = GenerateProgram(doc, startEvent, gcodeText);
  int result = eWritten;
  if (!ReplaceWholeFile(outputPath, gcodeText.GetText(), static_cast<std::size_t>(gcodeText.GetLength()))) {
    messageBox(kGCodeFileMessage, 0, kErrorBox);
    result = eNotWritten;
  }
  if (generation.status == eEventFailed) {
    messageBox(kEventNotWrittenMessage, generation.eventNumber, kErrorBox);
  }
  if (generation.status != eGenerated || GetSysStat().IsStopRequested()) result = eNotWritten;
  if (result != eWritten) resultFlag = 1;
  return result;
}

// The lock is taken again in WriteGCodeFile, which is why it has to be recursive. The listing
// branch ignores outputPath and leaves the result flag alone.
int CProgramPreprocessor::WriteGCode(CProgramDoc& doc, const char* outputPath, int startEvent) {
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  if (GetSysStat().ncExport == 0) return WriteGCodeFile(doc, outputPath, startEvent);
  if (doc.events.Count() == 0) return eNoEvents;
  if (GetSysStat().IsStopRequested()) return eNotWritten;
  const Generation generation = GenerateProgram(doc, startEvent, listingText);
  return generation.status == eGenerated ? eWritten : eNotWritten;
}

// Finds the flag by a trial generation: for event 5 it writes events 1 to 4 into a scratch text
// and reads the modal state they leave. Outside a listing this can show the question boxes, and a
// declined one gives 0.
int CProgramPreprocessor::ModalFlagAt(CProgramDoc& doc, int eventNumber) {
  EventList& events = doc.events;
  CEvent* event = events.SeekTo(eventNumber - 1) ? events.Current<CEvent>() : nullptr;
  if (!event) return 0;
  const EventKind kind = event->Kind();
  if (kind != EventKind::eMill && kind != EventKind::eArc) return 0;
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  GetSysStat().ClearStopFlags();
  TString scratch;
  CModalState modal;
  int status = eGenerated;
  WriteEventsGCode(1, eventNumber - 1, events, modal, scratch, status);
  return status == eGenerated ? modal.continuation : 0;
}

int CProgramPreprocessor::ExportNcListing(TString& out, int mode) {
  // The diagnostic server asks from its own thread; the flag must not reach a run's generation.
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  SysStat& state = GetSysStat();
  exportMode = mode;
  state.ncExport = 1;
  out.SetLength(0);
  out.Seek(0);
  // Emptied beforehand because WriteGCode can return before generating, for a program without
  // events or on a stop request; out then stays empty instead of getting the previous listing.
  listingText.SetLength(0);
  listingText.Seek(0);
  const int result = WriteGCode(CurrentProgramDoc(), "TEMPBUF.DAT", 1);
  out.AppendString(listingText);
  // Reset while the lock is still held, so that a generation waiting for it finds the flag off and
  // writes its file.
  state.ncExport = 0;
  return result;
}
