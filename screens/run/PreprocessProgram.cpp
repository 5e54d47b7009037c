#include "screens/run/PreprocessProgram.h"

#include <cstdio>
#include <memory>

#include "board/Slave.h"
#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "framework/KeyCodes.h"
#include "framework/LanguageText.h"
#include "framework/ScreenDirectory.h"
#include "framework/WholeFile.h"
#include "platform/DrivePaths.h"
#include "platform/WinKernel.h"
#include "run/InterpreterState.h"
#include "run/ParseProgram.h"
#include "run/RunMessage.h"
#include "run/RunProgress.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

CPreprocessProgram ProcessProgram;
CSaveTCStream SaveTCStream;

static const ScreenNameRegistration ProcessProgramRegistration("ProcessProgram", &ProcessProgram);
static const ScreenNameRegistration SaveTCStreamRegistration("SaveTCStream", &SaveTCStream);

namespace {

constexpr int kEventNotOkMessage = 9220;
constexpr int kZeroFeedMessage = 9221;
constexpr int kEventNotWrittenMessage = 9229;
constexpr int kGCodeFileMessage = 9230;
constexpr int kRunFileMessage = 9231;
constexpr int kPopupTextBefore = 1064;
constexpr int kPopupTextAfter = 1047;

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};

// The machine state the board and the status object report, as the interpreter's start state.
CInterpreterState BoardStartState() {
  CInterpreterState state;
  state.base.Reset();
  state.previous.Reset();
  state.current.Reset();
  state.metric = 0;
  CSlave& board = GetSlave();
  SysStat& status = GetSysStat();
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  status.GetRefPosition(&x, &y, &z);
  // The board keeps the kinds as 0 and 1; the blocks keep the G-codes that set them, which a restart
  // writes back as words.
  const int feedKindCode = board.GetFeedRateType() == 1 ? 99 : 98;
  const int speedKindCode = board.GetSpindleSpeedType() == 1 ? 96 : 97;
  for (CBlockWords* block : {&state.previous, &state.current}) {
    block->returnCode.Set(feedKindCode);
    block->F.Set(board.GetFeedRate());
    block->spindleMode.Set(speedKindCode);
    block->S.Set(board.GetCurrProgRPM());
    block->X.Set(x);
    block->Y.Set(y);
    block->Z.Set(z);
    block->T.Set(status.GetTool());
  }
  state.current.ClearGiven();
  return state;
}

// The lines that bring the machine into the state of the restart block, in the block's units.
void BuildRestartPreamble(const CInterpreterState& state, TString& out) {
  SysStat& status = GetSysStat();
  const CBlockWords& block = state.previous;
  const double scale = state.metric == 0 ? kInchPerMm : 1.0;
  const bool lathe = status.IsLatheModel();
  double refX = 0.0;
  double refY = 0.0;
  double refZ = 0.0;
  status.GetRefPosition(&refX, &refY, &refZ);
  // In a drilling cycle the tool stands at the return level above the last hole, not at its bottom.
  const double z = block.cannedCycle.value != 80 ? block.returnLevel.value : block.Z.value;

  out.Append("T").AppendInt(block.T.value < 1 ? 1 : block.T.value).Append(" M06\n");
  if (block.S.value != 0) {
    if (lathe) out.Append("G").AppendInt(block.spindleMode.value).Append("\n");
    out.Append("S").AppendInt(block.S.value).Append("\n");
  }
  out.Append("G0 X").AppendDouble(block.X.value * scale).Append(" Y").AppendDouble(block.Y.value * scale);
  out.Append("Z").AppendDouble(refZ * scale).Append("\n");
  if (block.F.value != 0) {
    if (lathe) out.Append("G").AppendInt(block.returnCode.value).Append("\n");
    out.Append("F").AppendDouble(block.F.value * scale).Append("\n");
  }
  if (!lathe && !SysStat::IsTwoAxisMill()) {
    out.Append("G1 Z").AppendDouble(z * scale).Append("\n");
  } else if (!lathe && !status.IsTrialRun()) {
    out.Append("M00 (Set Z)\n");
  }
  // The preamble's own moves leave rapid or feed in force: the block and those after it that carry on
  // the program's motion (a modal arc among them) get it back, and a drilling cycle starts again.
  out.Append("G").AppendInt(block.motion.value).Append("\n");
  if (block.cannedCycle.value != 80) out.Append("G").AppendInt(block.cannedCycle.value).Append("\n");
}

}  // namespace

CPreprocessProgram::CPreprocessProgram() : freeSpace(GetFreeDiskSpaceMB), messageBox(ShowRunMessage) {}

int CPreprocessProgram::OnTrigger(int) { return ScreenResult::Handled; }
int CPreprocessProgram::Action(int, int) { return ScreenResult::PassOn; }

std::string CPreprocessProgram::ChooseRunFilePath() const {
  return std::string(TempDriveFor(freeSpace("C:\\"), freeSpace("D:\\"))) + "TEMP274.BIN";
}

void CPreprocessProgram::SetFreeSpaceSource(std::function<unsigned long(const char*)> source) {
  freeSpace = source ? std::move(source) : GetFreeDiskSpaceMB;
}

void CPreprocessProgram::SetMessageBox(std::function<int(int, int, int)> box) {
  messageBox = box ? std::move(box) : ShowRunMessage;
}

int CPreprocessProgram::WriteEventsGCode(int first, int last, EventList& events, CModalState& modal, TString& out,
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
    if (listing) continue;
    if (!event->IsOk() && !(event->IsContourElement() && event->IsSolved()) &&
        messageBox(kEventNotOkMessage, number, CErrorMessage::eWarning) != KEY_F8) {
      status = eDeclined;
      break;
    }
    if (event->HasZeroFeed() && messageBox(kZeroFeedMessage, number, CErrorMessage::eWarning) != KEY_F8) {
      status = eDeclined;
      break;
    }
  }
  return number;
}

CPreprocessProgram::Generation CPreprocessProgram::GenerateProgram(CProgramDoc& doc, int startEvent, TString& out) {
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
    const int lastTool = modal.lastToolWritten;
    modal.Reset();
    modal.end.tool.value = lastTool;
    modal.end.tool.set = 1;
    modal.end.tool.absolute = 1;
    // The first event written begins with a tool change.
    modal.lastToolWritten = 0;
    modal.forceToolChange = 1;
    modal.continuation = 0;
    if (SysStat::IsTwoAxisMill() && MainWindowExists()) {
      double x = 0.0;
      double y = 0.0;
      double z = 0.0;
      GetMainWindow().BigDro.GetPositions(x, y, z);
      modal.SetCurrentPosition(CGeoPosition(x, y, z, z + 2.54));
    } else if (startEvent <= 1 && !lathe && !SysStat::IsTwoAxisMill()) {
      // A run starts at the reference point, where the first tool change leaves the tool: what an event
      // gives as "no change" (0 incremental) stays there, and no rapid goes down to Z 0 unasked.
      CGeoPosition reference;
      state.GetRefPoint(reference);
      reference.w = reference.z;
      modal.SetCurrentPosition(reference);
    }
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

int CPreprocessProgram::WriteGCodeFile(CProgramDoc& doc, const char* outputPath, int startEvent) {
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  if (doc.events.Count() == 0) return eNoEvents;
  if (GetSysStat().IsStopRequested()) {
    resultFlag = 1;
    return eNotWritten;
  }
  const Generation generation = GenerateProgram(doc, startEvent, gcodeText);
  int result = eWritten;
  if (!ReplaceWholeFile(outputPath, gcodeText.GetText(), static_cast<std::size_t>(gcodeText.GetLength()))) {
    messageBox(kGCodeFileMessage, 0, CErrorMessage::eErrorAndEscape);
    result = eNotWritten;
  }
  if (generation.status == eEventFailed) {
    messageBox(kEventNotWrittenMessage, generation.eventNumber, CErrorMessage::eErrorAndEscape);
  }
  if (generation.status != eGenerated || GetSysStat().IsStopRequested()) result = eNotWritten;
  if (result != eWritten) resultFlag = 1;
  return result;
}

int CPreprocessProgram::WriteGCode(CProgramDoc& doc, const char* outputPath, int startEvent) {
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  if (GetSysStat().ncExport == 0) return WriteGCodeFile(doc, outputPath, startEvent);
  if (doc.events.Count() == 0) return eNoEvents;
  if (GetSysStat().IsStopRequested()) return eNotWritten;
  const Generation generation = GenerateProgram(doc, startEvent, listingText);
  return generation.status == eGenerated ? eWritten : eNotWritten;
}

int CPreprocessProgram::ModalFlagAt(CProgramDoc& doc, int eventNumber) {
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

int CPreprocessProgram::ExportNcListing(TString& out, int mode) {
  // The diagnostic server asks from its own thread; the flag must not reach a run's generation.
  const std::lock_guard<std::recursive_mutex> hold(generationLock);
  SysStat& state = GetSysStat();
  exportMode = mode;
  state.ncExport = 1;
  out.SetLength(0);
  out.Seek(0);
  listingText.SetLength(0);
  listingText.Seek(0);
  const int result = WriteGCode(CurrentProgramDoc(), "TEMPBUF.DAT", 1);
  out.AppendString(listingText);
  state.ncExport = 0;
  return result;
}

namespace {

std::string ProcessingText(const char* fileName) {
  std::string text = LanguageText(kPopupTextBefore);
  if (fileName && SysStat::GetRunFilePath() != fileName) text += fileName;
  return text + LanguageText(kPopupTextAfter);
}

}  // namespace

void CPreprocessProgram::ShowProcessingPopup(const char* fileName) {
  if (!MainWindowExists()) return;
  GetMainWindow().ShowMessage(ProcessingText(fileName).c_str(), 1, 0);
}

std::string CPreprocessProgram::ProgressBar(int permille) {
  constexpr int cells = 25;
  const int share = permille < 0 ? 0 : permille > 1000 ? 1000 : permille;
  const int filled = share * cells / 1000;
  return "[" + std::string(static_cast<size_t>(filled), '|') + std::string(static_cast<size_t>(cells - filled), '.') +
         "] " + std::to_string(share / 10) + "%";
}

void CPreprocessProgram::ShowCheckingPopup(const char* fileName, int permille) {
  if (!MainWindowExists()) return;
  GetMainWindow().ShowMessage((ProcessingText(fileName) + "\n" + ProgressBar(permille)).c_str(), 1, 0);
}

void CPreprocessProgram::HideProcessingPopup() {
  if (MainWindowExists()) GetMainWindow().HideMessage();
}

int CPreprocessProgram::RunProc(TString* gcodePath, TString* runFilePath) {
  resultFlag = 1;
  const std::string runFileName = ChooseRunFilePath();
  if (runFilePath) runFilePath->Assign(runFileName.c_str());
  std::unique_ptr<std::FILE, FileCloser> runFile(std::fopen(TranslatePath(runFileName).c_str(), "w+b"));
  if (!runFile) {
    ShowRunMessage(kRunFileMessage, 0, CErrorMessage::eErrorAndEscape);
    return ScreenResult::Refused;
  }
  if (GetSysStat().IsStopRequested()) return ScreenResult::Refused;

  CInterpreterState start = BoardStartState();
  const char* gcodeName = gcodePath ? gcodePath->GetText() : "";
  std::unique_ptr<std::FILE, FileCloser> gcode(*gcodeName ? std::fopen(TranslatePath(gcodeName).c_str(), "rb")
                                                          : nullptr);
  SetRunRecordCount(1);
  if (!gcode) return ScreenResult::Refused;

  TString preamble;
  if (startBlock > 1) {
    if (!ParseProgram(preamble, gcode.get(), nullptr, startBlock, start)) return ScreenResult::Refused;
    if (std::fseek(runFile.get(), 0, SEEK_SET) != 0) {
      ShowRunTextBox("Error in CPreprocessProgram::RunProc(.", "fseek error");
      return ScreenResult::Refused;
    }
    const int next = std::getc(gcode.get());
    if (next != EOF) {
      std::ungetc(next, gcode.get());
      BuildRestartPreamble(start, preamble);
      // The preamble's moves are plain moves, not holes of the cycle the block carries on.
      start.previous.cannedCycle.value = 80;
      start.current.cannedCycle.value = 80;
      start.previous.N.value = startBlock - 1;
      start.current.N.Set(startBlock);
      start.current.S.value = start.previous.S.value + 1;
      start.current.F.value = start.previous.F.value + 1;
    }
    SetRunRecordCount(1);
  }
  bool completed = ParseProgram(preamble, gcode.get(), runFile.get(), 0, start);
  gcode.reset();
  if (std::fclose(runFile.release()) != 0) completed = false;
  resultFlag = completed ? 0 : 1;
  return completed ? ScreenResult::PassOn : ScreenResult::Refused;
}

int CSaveTCStream::Enter(TString* text, TString*) {
  GetSysStat().runFileText = text && text->GetText() ? text->GetText() : "";
  return ScreenResult::PassOn;
}
