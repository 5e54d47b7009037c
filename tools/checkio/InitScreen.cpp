/*
 * Keeps the three check screens closed until the board has been through its start sequence. On an
 * edition3 machine Enter only sends S41, and F1 must then complete the motor alignment; on other
 * machines Enter runs the sequence itself and the menu shows at once. The aligned flag carries
 * this state: Draw picks the softkeys by it and OnKey the keys it answers. Choosing a check only
 * selects it in the registry, and the key loop then enters it.
 */
#include "tools/checkio/InitScreen.h"

#include "framework/TMessagePump.h"
#include "platform/Time.h"
#include "tools/checkio/CheckIOProgram.h"
#include "tools/checkio/CheckKeys.h"
#include "tools/checkio/IsaServo.h"
#include "tools/checkio/MachineModels.h"
#include "tools/checkio/ProgramTexts.h"
#include "tools/checkio/ScreenFrame.h"
#include "tools/checkio/ScreenRegistry.h"

namespace {

constexpr int kPause = 200;
constexpr int kAlignmentPrompt = 208;
constexpr int kPleaseWait = 209;
constexpr int kAlignmentFailed = 216;

}  // namespace

int InitScreen::Enter(int previous) {
  previousIndex = previous;
  edition3 = GetModelSelector().IsEdition3();
  if (!aligned) {
    if (edition3) {
      GetIsaServo().SendCommand('S', 41);
      Sleep(kPause);
    } else {
      // Set for good on these machines, so coming back from a check screen only redraws and does
      // not run the sequence again.
      aligned = true;
      RunStartSequence();
    }
  }
  Draw();
  return 0;
}

void InitScreen::RunStartSequence() {
  CISA_Servo& servo = GetIsaServo();
  servo.Continue();
  servo.SendS31(5000);
  Sleep(kPause);
  servo.SendO19Typed(500, 0);
  Sleep(kPause);
  servo.SendO19(500);
  Sleep(kPause);
  servo.SendCommand('Q', 20);
  servo.Continue();
}

void InitScreen::Draw() {
  ScreenFrame& frame = GetScreenFrame();
  if (aligned) {
    frame.SetSoftkeys({200, 202, 206, kBlank, kBlank, kBlank, kBlank, 11});
    frame.ShowList(8, 30, {201, 203, 207, kBlank, kBlank, kBlank, kBlank, kBlank}, 520);
  } else {
    frame.SetSoftkeys({51, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, 11});
    frame.ShowList(8, 30, {}, 520);
    frame.ShowMessageById(kAlignmentPrompt);
  }
  frame.ShowFrame();
}

int InitScreen::OnKey(int key) {
  if (FaultShown()) return 0;
  // Tested before the alignment state, so the program can be left from the alignment prompt too.
  if (key == kKeyF8) return EndProgram();
  if (!aligned) {
    if (key == kKeyF1) RunAlignment();
    return 0;
  }
  ScreenRegistry& registry = GetScreenRegistry();
  switch (key) {
    case kKeyF1:
      registry.Select("ServiceCode328Screen");
      break;
    case kKeyF2:
      registry.Select("ServiceCode329Screen");
      break;
    case kKeyF3:
      registry.Select("ServiceCode330Screen");
      break;
    case kKeyBack:
      if (edition3) {
        CISA_Servo& servo = GetIsaServo();
        servo.ServoAbort();
        servo.Continue();
        Sleep(kPause);
        servo.SendCommand('S', 41);
        Sleep(kPause);
        // The abort above has ended the earlier alignment, so the menu closes and F1 means
        // alignment again.
        aligned = false;
        Draw();
      }
      break;
    default:
      break;
  }
  return 0;
}

int InitScreen::EndProgram() {
  RestartMainProgram();
  return -1;
}

// The board moves the motors until they are aligned; it reports the end and then stops. A board that
// does neither within the limit has failed.
bool InitScreen::WaitForAlignment() {
  CISA_Servo& servo = GetIsaServo();
  // One start time serves both waits: when the first takes 45 s of a 60 s limit, 15 s are left for
  // the second. The unsigned difference also stays right when the tick count wraps.
  const DWORD start = GetTickCount();
  const auto waitFor = [&](bool (CISA_Servo::*done)()) {
    while (!(servo.*done)()) {
      if (GetTickCount() - start >= alignmentLimit) return false;
      Sleep(kPause);
    }
    return true;
  };
  return waitFor(&CISA_Servo::IsThru) && waitFor(&CISA_Servo::IsStopped);
}

void InitScreen::RunAlignment() {
  ScreenFrame& frame = GetScreenFrame();
  CISA_Servo& servo = GetIsaServo();
  const MachineModelSelector& model = GetModelSelector();
  frame.HideMessage();
  servo.Stop();
  // Both conditions are needed for 54: a machine with option C and Id 34 gets 40, with Id 35 it
  // gets 54. The command is placed while the board is stopped, and Continue then lets it run.
  servo.SendCommand('S', model.HasOptionC() && model.Current().Id >= 35 ? 54 : 40);
  servo.Continue();
  frame.ShowMessageById(kPleaseWait);
  if (!WaitForAlignment()) {
    // The board's alignment is called off; the view stays, so that GO tries again.
    servo.ServoAbort();
    servo.Continue();
    frame.HideMessage();
    MessagePump.DrainMessages();
    frame.ShowMessageById(kAlignmentFailed);
    return;
  }
  RunStartSequence();
  frame.HideMessage();
  MessagePump.DrainMessages();
  aligned = true;
  Draw();
  // After BACK the alignment can run again while the watch from the first one is still going, so
  // it is started only when it is not running.
  if (!IsFaultWatchRunning()) StartFaultWatch();
}
