/*
 * Runs the service dialogues that test, calibrate and align the axes, passing the operator's
 * choices to the servo board as commands and values. In the longer dialogues a step field carries
 * the state from one key press to the next, and the axis picked first decides the command number
 * or letter sent later. Lathe and mill share the code: the lathe's Z is the board's second axis,
 * so it takes the place and the command numbers of the mill's Y. What a screen puts up or switches
 * off in InitProc, its Leave has to undo.
 */
#include "service/codes/AxisCalibrationCodes.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "platform/Time.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceMachine.h"
#include "service/codes/ServiceTexts.h"
#include "service/codes/ServiceValueEntry.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SplashScreen.h"
#include "widgets/graphics/GuessView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJog = 58, kQuill = 1213, kStart = 651;
constexpr int kReleaseWait = 1000;
constexpr int kChooseAxisLathe = 1193, kChooseAxisMill = 1194, kWorking = 1047;
constexpr int kOperatorDefaultTitle = 1208;
// There is no minus sign, so the entries that use this set take unsigned numbers only.
constexpr const char* kLengthCharacters = "1234567890.";

bool Metric() { return GetSysStat().IsMetric(); }
int ChooseAxisText() { return Lathe() ? kChooseAxisLathe : kChooseAxisMill; }
// The board field of a byte offset the block layout leaves unnamed.
template <typename T>
T ReadRaw(const SlaveSharedBlock& block, std::size_t offset) {
  // The offset counts bytes from the start of the block. The caller answers for both offset and
  // type: T must match the field that lies there.
  return *reinterpret_cast<const BoardField<T>*>(BlockBytes(&block) + offset);
}

}  // namespace

// Code 100, servo velocity test.

void CVelocityTestScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  // A code typed by number follows another code's screen: its own title replaces that one's.
  ServiceCodePanel.ShowTitle(kMachineSetUpTitle);
  { CErrorMessage warning(CErrorMessage::eAnyKeyError, 7002); }
  // Leave turns the offsets on again; the two calls must stay paired.
  main.BigDro.DisableOffsets();
  base = 1;
  direction = 0;
  step = 1;
  lastVelocity = -1;
  GetSlave().SendOCode(0);
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.LayoutDroJog();
  Message(ChooseAxisText());
  // 0 stands for no axis chosen yet, so leaving before a choice stores no velocity.
  base = 0;
}

// Redraws the feed only when it has changed. The comparison is made in display units, so switching
// between inches and millimetres also redraws a feed that is not zero.
void CVelocityTestScreen::RefreshFeed() {
  double velocity = GetSlave().GetVelocityOut();
  CMainWindow::MmToDisplay(velocity);
  if (velocity == lastVelocity) return;
  GetMainWindow().ShowFeed(1);
  lastVelocity = velocity;
}

int CVelocityTestScreen::OnTrigger(int key) {
  if (key == kInchMm) GetSysStat().ToggleUnits();
  if (key == F8) return ScreenResult::PassOn;
  RefreshFeed();
  CMainWindow& main = GetMainWindow();
  // The steps run 1 for the axis, 2 for direction and start, then 4 while the test runs. In step 4
  // a key only refreshes the feed or switches the units, until F8 ends the test.
  if (step == 1) {
    char letter = 0;
    if (key == 'X') letter = 'X', ServiceCodePanel.currentAxis = 0, base = 1;
    else if (key == 'Y' && !Lathe()) letter = 'Y', ServiceCodePanel.currentAxis = 1, base = 3;
    else if (key == 'Z' && !Lathe()) letter = 'Z', ServiceCodePanel.currentAxis = 2, base = 5;
    else if (key == 'Z') letter = 'Z', ServiceCodePanel.currentAxis = 1, base = 3;
    if (letter == 0) return ScreenResult::Handled;
    ServiceCodePanel.ShowDro();
    step = 2;
    ServiceCodePanel.HighlightAxis(letter);
    WaitForKeyRelease(kReleaseWait);
    Message(1226);
  } else if (step == 2) {
    // Each of these keys flips the direction, so a second press restores the first one.
    if (key == 109 || key == 189 || key == 445) {
      main.HideMessage();
      direction = direction == 0 ? 1 : 0;
      Message(direction == 1 ? 1228 : 1227);
    } else if (key == kGo && base != 0) {
      CSlave& board = GetSlave();
      // Base 1, 3 or 5 plus direction 0 or 1 gives each axis a pair of numbers: a mill's Z sends
      // 5, or 6 once reversed, and a lathe's Z sends 3 or 4.
      board.SetCommand('Q', base + direction);
      board.ServoGo();
      Message(kWorking);
      board.GetClock().Sleep(2000);
      step = 4;
    }
  }
  return ScreenResult::Handled;
}

// Stops the motion before anything else, then records the feed that was reached and restores the
// display.
void CVelocityTestScreen::Leave() {
  CSlave& board = GetSlave();
  board.SetCommand('Q', 0);
  board.ServoStop();
  board.GetClock().Sleep(100);
  CMainWindow& main = GetMainWindow();
  if (base == 1 || base == 3 || base == 5) {
    CConfig& config = GetConfig();
    TString* const keys[3][2] = {{&config.Code100XPosValue, &config.Code100XNegValue},
                                 {&config.Code100YPosValue, &config.Code100YNegValue},
                                 {&config.Code100ZPosValue, &config.Code100ZNegValue}};
    // Keeps the feed as the text on display, in the units shown; a field without text is stored as
    // an empty string.
    const char* shown = main.FeedStrip.GetField(COverrideStrip::eValue).GetTextA();
    // Integer division turns base 1, 3 and 5 into rows 0, 1 and 2; direction picks the positive or
    // the negative column.
    keys[base / 2][direction]->Assign(shown != nullptr ? shown : "");
  }
  main.HideMessage();
  main.HideDroPanel();
  main.BigDro.EnableOffsets();
  step = 1;
  main.HideDroAndOverrides();
}

// Code 123, standard length.

void CStandardLengthScreen::InitProc() {
  // Back from jogging: step, axis and command still hold, so only the display is rebuilt and the
  // measurement goes on where it stopped.
  if (returnPending) {
    Redisplay();
    returnPending = 0;
    return;
  }
  quillAllowed = 0;
  step = 1;
  // -1 means no axis chosen yet; Redisplay then highlights none.
  ServiceCodePanel.currentAxis = -1;
  ServiceCodePanel.ShowTitle(kMachineSetUpTitle);
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.InputLine.HidePrompt(0);
  main.BigDro.DisableOffsets();
  main.Softkeys.SetLabels(ServiceCodePanel.defaultLabels);
  main.Frame.Show();
  jogOnF7 = false;
  if (Lathe()) {
    Message(kChooseAxisLathe);
  } else if (GetConfig().HasModelOptionA()) {
    // Only this model option offers the quill, on F1; elsewhere F1 chooses nothing in step 1.
    quillAllowed = 1;
    main.Softkeys.SetLabelById(0, kQuill);
    Message(GetConfig().GetAxisCount() != 3 ? 1212 : 1211);
  } else {
    Message(kChooseAxisMill);
  }
}

void CStandardLengthScreen::Redisplay() {
  ServiceCodePanel.ShowDro();
  const int axis = ServiceCodePanel.currentAxis;
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabelById(6, kBlank);
  jogOnF7 = false;
  if (axis < 0) return;
  // The letter follows the axis index, so index 1 reads Z on a lathe. The quill is chosen with
  // index 2 and therefore highlights Z too.
  const char letters[3] = {'X', Lathe() ? 'Z' : 'Y', 'Z'};
  ServiceCodePanel.HighlightAxis(letters[std::min(axis, 2)]);
  Message(step == 2 ? 1229 : 1230);
  if (GetConfig().HasModelOptionA() || !GetSysStat().HasHandwheels()) {
    // Label and flag change together, so that F7 leads to jogging only while the soft key says so.
    main.Softkeys.SetLabelById(6, kJog);
    jogOnF7 = true;
  }
}

int CStandardLengthScreen::OnTrigger(int key) {
  if (key == kInchMm) GetSysStat().ToggleUnits();
  if (key == F8) return ScreenResult::PassOn;
  if (GetConfig().HasModelOptionA() && key == F1) GetMainWindow().Softkeys.SetLabelById(0, kBlank);
  if (key == F7) {
    if (!jogOnF7) return ScreenResult::Handled;
    // Makes Leave keep the step and the next InitProc resume it instead of starting over.
    returnPending = 1;
    return ScreenResult::PassOn;
  }
  CSlave& board = GetSlave();
  // The steps are 1 to choose the axis, 2 to mark the start, 3 to confirm the end and 4 to type
  // the length between them.
  switch (step) {
    case 1: {
      int axis = -1;
      if (key == 'X') axis = 0, command = 0;
      else if (key == 'Y' && !Lathe()) axis = 1, command = 2;
      else if (key == 'Z' && !Lathe()) axis = 2, command = 4;
      else if (key == 'Z') axis = 1, command = 2;
      else if (key == F1 && quillAllowed) axis = 2, command = 32;
      if (axis < 0) return ScreenResult::Handled;
      ServiceCodePanel.currentAxis = axis;
      step = 2;
      WaitForKeyRelease(kReleaseWait);
      board.EnableHandwheels(100);
      Redisplay();
      break;
    }
    case 2:
      if (key != kIncSet) break;
      board.SetCommand('S', command);
      // Moves on to the second command of the pair, which step 4 sends with the length: a mill's Y
      // sends 2 now and 3 then, the quill 32 and 33.
      ++command;
      board.EnableHandwheels(100);
      step = 3;
      Redisplay();
      break;
    case 3:
      if (key != kIncSet) break;
      // This press sends nothing to the board; the second command waits for the typed length.
      Message(1231);
      step = 4;
      StartServiceValueEntry(587, GetLanguageText(Metric() ? 419 : 418));
      break;
    case 4: {
      std::string value;
      if (!EditServiceValue(key, kLengthCharacters, 10, value)) break;
      double length = ServiceValueNumber(value);
      // The lathe shows X as a diameter; the board measures the radius.
      if (Lathe() && ServiceCodePanel.currentAxis == 0) length /= 2;
      board.SetCommandWithLength('S', command, length);
      GetMainWindow().InputLine.HidePrompt(0);
      return ScreenResult::PassOn;
    }
    default:
      break;
  }
  return ScreenResult::Handled;
}

void CStandardLengthScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  main.HideDroPanel();
  main.BigDro.EnableOffsets();
  if (!returnPending) step = 1;
}

// Code 128, backlash.

void ReadBacklash(double (&backlash)[3]) {
  CSlave& board = GetSlave();
  backlash[0] = board.GetBacklash('X');
  backlash[1] = board.GetBacklash('Y');
  // The lathe has no third axis, so its entry is a plain 0; its Z backlash is the one read as 'Y'
  // above.
  backlash[2] = Lathe() ? 0.0 : board.GetBacklash('Z');
}

// Reads the values from the board each time, so after an entry the list shows what the board now
// holds, not what was typed.
void CBacklashScreen::ShowListAndMessage() {
  double backlash[3];
  ReadBacklash(backlash);
  ServiceCodePanel.ShowText(TString(BacklashText(backlash, Lathe()).c_str()));
  std::string message = GetLanguageText(1232);
  message += GetLanguageText(ChooseAxisText());
  Message(message);
}

void CBacklashScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.InputLine.HidePrompt(0);
  { CErrorMessage warning(CErrorMessage::eAnyKeyError, 7003); }
  ServiceCodePanel.ShowFrame(kMachineSetUpTitle, ServiceCodePanel.defaultLabels);
  step = 1;
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.SetText(TString(""));
  ShowListAndMessage();
}

int CBacklashScreen::OnTrigger(int key) {
  if (key == F8) return ScreenResult::PassOn;
  CMainWindow& main = GetMainWindow();
  // A change of units drops a half-typed value and returns to the axis choice, so a number begun
  // in one unit is never finished in the other.
  if (key == kInchMm) {
    ServiceCodePanel.HideText();
    main.InputLine.HidePrompt(0);
    main.HideMessage();
    GetSysStat().ToggleUnits();
    step = 1;
    ShowListAndMessage();
    return ScreenResult::Handled;
  }
  if (step == 1) {
    char letter = 0;
    if (key == 'X') letter = 'X';
    else if (key == 'Y' && !Lathe()) letter = 'Y';
    else if (key == 'Z') letter = Lathe() ? 'Y' : 'Z';
    if (letter == 0) return ScreenResult::Handled;
    // Holds the board's letter rather than the key pressed: on a lathe the Z key is kept as 'Y'.
    axis = letter;
    WaitForKeyRelease(kReleaseWait);
    Message(1233);
    StartServiceValueEntry(0, GetLanguageText(Metric() ? 457 : 456));
    main.Softkeys.SetLabelById(7, kExit);
    step = 2;
    return ScreenResult::Handled;
  }
  std::string value;
  if (!EditServiceValue(key, kLengthCharacters, 10, value)) return ScreenResult::Handled;
  GetSlave().SetBacklash(axis, ServiceValueNumber(value));
  // Back to the axis choice, so several axes can be set in one visit.
  step = 1;
  main.InputLine.HidePrompt(0);
  ShowListAndMessage();
  return ScreenResult::Handled;
}

void CBacklashScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

// Code 129, arc accuracy.

void CArcAccuracyScreen::InitProc() {
  ServiceCodePanel.ShowTitle(kOperatorDefaultTitle);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(GetLanguageText(1170)));
  Message(1169);
  CSlave& board = GetSlave();
  // The entry starts from the board's present value in the units shown, so it can be confirmed or
  // changed.
  StartServiceValueEntry(1171, FormatServiceValue("%lf", Metric() ? board.GetMaxErrMM() : board.GetMaxErrInch()));
}

int CArcAccuracyScreen::OnTrigger(int key) {
  std::string value;
  if (!EditServiceValue(key, kLengthCharacters, 10, value)) {
    // F1 leaves without storing anything; with any other key the entry stays open until it is
    // complete.
    return key == F1 ? ScreenResult::PassOn : ScreenResult::Handled;
  }
  GetSlave().SetMaxErr(ServiceValueNumber(value));
  GetMainWindow().InputLine.HidePrompt(0);
  return ScreenResult::PassOn;
}

void CArcAccuracyScreen::Leave() {
  GetMainWindow().HideMessage();
  ServiceCodePanel.HideText();
}

// Code 131, manual read-out.

ManualDroFacts ReadManualDroFacts() {
  CSlave& board = GetSlave();
  const SlaveSharedBlock& block = *board.GetSharedBlock();
  ManualDroFacts facts;
  facts.lathe = Lathe();
  facts.metric = Metric();
  double zTool = 0;
  // The call needs a fourth variable, but zTool does not go into the facts.
  board.GetCachedPosition(facts.position[0], facts.position[1], facts.position[2], zTool);
  // From byte 192 on, sensor and encoder words of four bytes alternate: 192, 196, 200, 204. The
  // third encoder word is at 212, and no third sensor word is read.
  facts.encoder[0] = ReadRaw<DWORD>(block, 196);
  facts.encoder[1] = ReadRaw<DWORD>(block, 204);
  facts.encoder[2] = ReadRaw<DWORD>(block, 212);
  facts.sensor[0] = ReadRaw<DWORD>(block, 192);
  facts.sensor[1] = ReadRaw<DWORD>(block, 200);
  facts.sensorFlags = static_cast<BYTE>(block.SENSFLGC);
  return facts;
}

namespace {

// True once a key press waits in the queue; every other message is handled meanwhile.
bool KeyPressWaiting() {
  MSG msg{};
  // The key press is only looked at and stays in the queue, so it can still be handled once the
  // read-out has ended.
  if (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) return true;
  // The two loops take the messages below and above the keyboard range, so keyboard messages stay
  // queued.
  while (PeekMessage(&msg, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message has just been removed from the queue. It is posted again for the outer
      // message loop, and answering true ends the read-out.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    DispatchMessage(&msg);
  }
  while (PeekMessage(&msg, nullptr, WM_KEYLAST + 1, 0xFFFFFFFF, PM_REMOVE)) DispatchMessage(&msg);
  return false;
}

}  // namespace

// The whole read-out runs inside this call, which returns only when KeyPressWaiting answers true.
void CManualDroScreen::InitProc() {
  ServiceCodePanel.ShowFrame(kDiagnosticTitle, ServiceCodePanel.defaultLabels);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(" "));
  // Without this, a key press left over from opening the screen could end the read-out at once.
  MessagePump.DrainMessages();
  CSlave& board = GetSlave();
  while (!KeyPressWaiting()) {
    const std::string text = ManualDroText(ReadManualDroFacts());
    *reinterpret_cast<BoardField<WORD>*>(BlockBytes(board.GetSharedBlock()) + 516) = 0;
    ServiceCodePanel.SetText(TString(text.c_str()));
    // The text is renewed about every 400 ms, but a key is looked for every 20 ms, so the screen
    // reacts quickly without redrawing as often.
    for (int waited = 0; waited < 400 && !KeyPressWaiting(); waited += 20) Sleep(20);
  }
}

void CManualDroScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

// Codes 203 and 204, motor alignment.

void CMotorAlignmentScreen::InitProc() {
  // On other machines the screen does nothing: OnTrigger passes each key on and Leave has no
  // message to hide. The three checks must agree.
  if (!GetSysStat().IsFamilyOne()) return;
  CMainWindow& main = GetMainWindow();
  ServiceCodePanel.ShowTitle(kMachineSetUpTitle);
  main.Sheet1.HideWidget();
  main.InputLine.HidePrompt(0);
  CSlave& board = GetSlave();
  board.SetCommand('S', 41);
  main.Softkeys.SetLabels({kStart, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  main.Frame.Show();
  board.GetClock().Sleep(200);
  MessagePump.DrainMessages();
  DrawSplashScreen(&main.InfoWindow);
  Message(1154);
}

int CMotorAlignmentScreen::OnTrigger(int key) {
  if (!GetSysStat().IsFamilyOne() || key == F8) return ScreenResult::PassOn;
  if (key != F1 && key != kGo) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  CSlave& board = GetSlave();
  // With an abort standing, no alignment is started and the screen stays open.
  if (board.GetAbortTextId() != 0) return ScreenResult::Handled;
  board.ServoStop();
  // The command is set between stopping and starting the servo; withIndex chooses which of the two
  // alignments runs.
  board.SetCommand('S', withIndex ? 54 : 40);
  board.ServoGo();
  Message(kWorking);
  board.GetClock().Sleep(500);
  // A board that faults during the alignment never reports it through: its abort ends the wait.
  const SlaveSharedBlock& block = *board.GetSharedBlock();
  while (!board.IsThru() && block.MAbortFromServo == 0) board.GetClock().Sleep(1000);
  main.HideMessage();
  // Drops what was queued during the wait, so keys pressed meanwhile do not act on the next
  // screen.
  MessagePump.DrainMessages();
  return ScreenResult::PassOn;
}

void CMotorAlignmentScreen::Leave() {
  if (GetSysStat().IsFamilyOne()) GetMainWindow().HideMessage();
}
