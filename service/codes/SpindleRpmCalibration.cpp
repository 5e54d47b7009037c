/*
 * Runs the spindle calibration as a loop on the calling thread. InitProc starts RunLoop, which
 * keeps the board armed, sends it the speeds typed on a mill and ends on an exit key. RunLoop then
 * posts that key back to its own thread's queue, so the key is acted on only after the loop has
 * returned; OnTrigger answers F4 by running the loop again and passes F8 and kBack on. Without a
 * spindle output InitProc and Leave do nothing and OnTrigger passes the key on.
 */
#include "service/codes/SpindleRpmCalibration.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceMachine.h"
#include "service/codes/ServiceTexts.h"
#include "service/codes/ServiceValueEntry.h"
#include "widgets/MainWindow.h"

namespace {

constexpr int kNextGear = 896, kRpm = 1377;
constexpr int kRpmPrompt = 1056, kNextGearMessage = 1376;
constexpr std::size_t kMeasuredRpmOffset = 110;

// F4 is among these keys although it does not leave the screen: it ends the loop so that OnTrigger
// can start it afresh for the next gear.
bool EndsLoop(int key) {
  return key == kMode || key == kExitKey || key == kEsc || key == kBack || key == F8 || key == F4;
}

const char* const kLatheLines[] = {
    "CODE 337 - SPINDLE RPM CALIBRATION: \n\n",
    "1.  Make sure lathe is in a gear.  Turn spindle on.\n",
    "2.  Spindle will run at a low RPM for approximately\n",
    "     8 seconds and then change to a higher RPM\n",
    "     for 8 seconds.\n",
    "3.  Spindle will then turn off.\n",
    "4.  Shift to another gear (if machine has one). \n",
    "5.  Turn spindle on, machine will now repeat step 2\n",
    "     over again.\n",
    "6.  If machine has more than 2 gears ( 3 or 4), repeat\n",
    "     steps 4 and 5.\n",
    "7.  When finished press RETURN or MODE \n",
    "     to exit service codes.\n",
};

const char* const kMillLines[] = {
    "CODE 337 - SPINDLE RPM CALIBRATION: \n",
    "1.  Make sure milling head is in a gear (if it\n",
    "     has a high and low gear).  Turn spindle on.\n",
    "2.  Measure RPM with a tachometer, enter this\n",
    "     RPM and press ABS set.\n",
    "3.  Spindle will now run at a higher RPM, measure\n",
    "     this RPM with a tachometer, enter this\n",
    "     RPM and press ABS set.\n",
    "4.  Spindle will now turn off \n",
    "5.  Shift to the other gear (if necessary).\n",
    "6.  Turn spindle On.\n",
    "7.  Repeat sets 2 and 3. \n",
    "8.  When finished press RETURN or MODE \n",
    "     to exit service codes.\n",
};

// The zero lParam carries a repeat count of 0, so RunLoop's test for fewer than 2 repeats accepts
// such a key as a single press.
void PostKey(int key) { PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

}  // namespace

std::string SpindleRpmInstructions(bool lathe) {
  std::string text;
  if (lathe) {
    for (const char* line : kLatheLines) text += line;
  } else {
    for (const char* line : kMillLines) text += line;
  }
  return text;
}

// Only the low 16 bits are kept: 1200 is written as 1200, while 65536 becomes 0 and leaves the
// board's word as it was.
bool WriteMeasuredRpm(int rpm) {
  const WORD low = static_cast<WORD>(rpm & 0xFFFF);
  if (low == 0) return false;
  CSlave& board = GetSlave();
  board.Lock();
  *reinterpret_cast<BoardField<WORD>*>(BlockBytes(board.GetSharedBlock()) + kMeasuredRpmOffset) = low;
  board.Unlock();
  return true;
}

void CSpindleRpmScreen::RunLoop() {
  const bool lathe = SysStat::IsLathe();
  ServiceCodePanel.ShowFrame(kMachineSetUpTitle,
                             {lathe ? kBlank : kRpm, kBlank, kBlank, kNextGear, kBlank, kBlank, kBlank, kExit});
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(" "));
  ServiceCodePanel.SetText(TString(SpindleRpmInstructions(lathe).c_str()));
  MessagePump.DrainMessages();

  CSlave& board = GetSlave();
  BoardClock& clock = board.GetClock();
  CInputLine& line = GetMainWindow().InputLine;
  // Starting with true sends the first arming through the same steps as each later one.
  bool rearm = true;
  bool armed = false;
  bool entering = false;
  int lastKey = 0;
  ++loopsStarted;
  for (;;) {
    // The mode is set before the M code and the S command, and the board then gets half a second
    // before its mode is read again. Keys pressed meanwhile are looked at after the pause.
    if (rearm) {
      board.SetDroMode();
      board.SendMCode(11);
      board.SetCommand('S', 60);
      clock.Sleep(500);
      rearm = false;
      armed = true;
    }
    clock.Sleep(20);
    board.Lock();
    // A mode that reads 0 means the board has left it; the next pass arms it again. The lock
    // covers just this reading, not the sleeps around it.
    if (armed && board.GetDroMode() == 0) rearm = true;
    board.Unlock();
    clock.Sleep(20);

    MSG msg{};
    // At most one key-down message is taken per pass; the filter leaves other kinds of message in
    // the queue.
    const bool taken = PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != 0;
    if (taken && (msg.lParam & 0xFFFF) < 2) lastKey = static_cast<int>(msg.wParam);
    // During an entry on a mill these keys go to the editor instead, so kBack or kEsc does not end
    // the loop. A lathe has no entry, so there they end it at any time.
    if (taken && (lathe || !entering) && EndsLoop(lastKey)) break;
    if (taken && !lathe) {
      if (!entering) {
        if (lastKey == F1) {
          line.SetPromptById(kRpmPrompt);
          line.SetValueText("");
          line.ShowPrompt(0);
          entering = true;
        }
      } else {
        std::string value;
        // While the editor returns false the entry stays open. Once it is finished the prompt
        // closes even if WriteMeasuredRpm turns the value down because its low 16 bits are 0.
        if (EditServiceValue(static_cast<int>(msg.wParam), "1234567890", 10, value)) {
          WriteMeasuredRpm(ServiceValueInteger(value));
          line.HidePrompt(0);
          entering = false;
        }
      }
    }
    // A worker thread's message waits for the key loop: the loop ends as if F8 were pressed, even in
    // the middle of an entry, where F8 alone would not end it.
    if (GetSysStat().IsMessagePending()) {
      line.HidePrompt(0);
      lastKey = F8;
      break;
    }
  }
  // Every way out of the loop comes through here. The key is posted after the drain, since a key
  // posted earlier would be drained with the rest.
  board.ClearDroMode();
  MessagePump.DrainMessages();
  PostKey(lastKey);
}

void CSpindleRpmScreen::InitProc() {
  if (HasSpindleOutput()) RunLoop();
}

void CSpindleRpmScreen::Leave() {
  if (!HasSpindleOutput()) return;
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

int CSpindleRpmScreen::OnTrigger(int key) {
  if (!HasSpindleOutput()) return ScreenResult::PassOn;
  switch (key) {
    // The command S 61 gets two seconds, with the message on screen, before RunLoop arms the board
    // again with S 60. RunLoop posts its last key rather than calling back here, so a further F4
    // arrives as a new trigger.
    case F4: {
      GetMainWindow().ShowMessageById(kNextGearMessage, 1, 0);
      CSlave& board = GetSlave();
      board.SetCommand('S', 61);
      board.GetClock().Sleep(2000);
      GetMainWindow().HideMessage();
      RunLoop();
      board.GetClock().Sleep(100);
      return ScreenResult::Handled;
    }
    case F8:
    case kBack:
      return ScreenResult::PassOn;
    default:
      return ScreenResult::Handled;
  }
}
