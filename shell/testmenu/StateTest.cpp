/*
 * Turns the current program into G-code text, saves it to disk and passes the file's name to
 * ProcessProgram. WriteStateDump walks the event list with one modal state carried from event to
 * event; Enter supplies the list and units, and shows a box instead of handing on when the file
 * was not fully written. Either way the screen passes on.
 */
#include "shell/testmenu/StateTest.h"

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/ModalState.h"
#include "events/ProgramDoc.h"
#include "framework/EventList.h"
#include "framework/ScreenDirectory.h"
#include "framework/TString.h"
#include "platform/Files.h"
#include "shell/OperatorScreens.h"
#include "widgets/ErrorMessage.h"

CStateTest StateTest;
static const ScreenNameRegistration StateTestRegistration("StateTest", &StateTest);

namespace {

constexpr const char* kDumpFile = "C:\\StateTest.txt";

bool WriteDumpFile(const TString& dump) {
  DeleteFile(kDumpFile);
  const HANDLE file = CreateFile(kDumpFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const DWORD length = static_cast<DWORD>(dump.GetLength());
  // A short write, as on a full disk, counts as failure even when WriteFile itself succeeds.
  const bool whole = WriteFile(file, dump.GetText(), length, &written, nullptr) && written == length;
  CloseHandle(file);
  return whole;
}

}  // namespace

// Clears the list's errors and moves its position, so the caller's place in the program is lost.
void WriteStateDump(EventList& events, bool metric, TString& out) {
  events.ClearErrors();
  events.SeekTo(0);
  CModalState modal;
  out.SetLength(0);
  out.Append(metric ? "G21\n" : "G20\n");
  out.Append("G40\n");
  // Every event is visited once; the count bounds the walk whatever the list reports.
  for (int i = 0; i < events.Count() && events.ErrorFlags() == 0; ++i) {
    CEvent* event = events.Current<CEvent>();
    if (event == nullptr) break;
    // The event's states are computed with modal before WriteGCode uses it, and Shift comes after
    // both, so the order must stay.
    event->ComputeStates(modal);
    out.Append("( New Event )\n");
    event->WriteGCode(modal, out);
    modal.Shift();
    if (!events.Next()) break;
  }
  out.Append("M30\n");
}

int CStateTest::Enter(TString* firstText, TString* secondText) {
  SysStat& status = GetSysStat();
  // firstText doubles as the output buffer, so its old content is lost and it must not be null.
  WriteStateDump(CurrentProgramDoc().events, status.IsMetric(), *firstText);
  // A dump that is not on the disk is not handed on as if it were.
  if (!WriteDumpFile(*firstText)) {
    const CErrorMessage box(0, "!!!", "\nThe file C:\\StateTest.txt could not be written.",
                            "Check that drive C: has room and the file is not in use.");
    return ScreenResult::PassOn;
  }
  TString fileName(kDumpFile);
  ProcessProgram.Enter(&fileName, secondText);
  return ScreenResult::PassOn;
}
