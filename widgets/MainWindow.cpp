/*
 * Builds the control's one main window and gives the screens a single place to fill its status
 * fields, pop-up, softkeys and panels. GetMainWindow constructs it on the first call; the
 * constructor creates the child windows, installs the display hooks and then raises the flag that
 * MainWindowExists reports. Feed and speed values are read from the slave and status objects at
 * each call, and lengths are converted from millimetres just before they are shown. The pop-up
 * either stays up until a caller hides it or, in the UntilKey calls, runs its own message loop
 * until a key ends the wait.
 */
#include "widgets/MainWindow.h"

#include "board/Slave.h"
#include "board/StatusFacts.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ResourceText.h"
#include "framework/ShownNumber.h"
#include "framework/TMessagePump.h"
#include "geometry/GeoVec3.h"
#include "settings/CConfig.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindowDisplay.h"

#include "platform/Cursor.h"
#include "widgets/WideText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> mainWindowBuilt{false};
std::atomic<bool> contourContinues{false};

// The rectangle reaches from the lower edge of the top strip to the upper edge of the input line
// and is as wide as the strip. Right and bottom are exclusive, so right minus left is the width,
// which is how CInfoWindow uses it.
RECT InfoArea(const TWin& topStrip, const TWin& inputLine) {
  return {topStrip.GetX(), topStrip.GetY() + topStrip.GetHeight(), topStrip.GetX() + topStrip.GetWidth(),
          inputLine.GetY()};
}

// Keys that end a wait in the pop-up; they stay queued for the screen.
bool EndsPopupWait(const MSG& msg) {
  // Windows sends F10 and Alt combinations as system key-downs, so these end the wait whatever
  // their key code.
  if (msg.message == WM_SYSKEYDOWN) return true;
  if (msg.message != WM_KEYDOWN) return false;
  const auto key = static_cast<int>(msg.wParam);
  return (key >= 1 && key <= 0x7B) || key == KEY_ABS_SET || key == KEY_HELP || key == KEY_INC_SET || key == 332 ||
         key == KEY_MODE;
}

}  // namespace

// The constructor must not call this function: entering a static's initialisation again from
// inside it is undefined. That is why InstallMainWindowDisplay is handed the window by reference.
CMainWindow& GetMainWindow() {
  static CMainWindow window;
  return window;
}

bool MainWindowExists() { return mainWindowBuilt.load(); }

void SetContourContinues(bool flag) { contourContinues = flag; }
bool ContourContinues() { return contourContinues.load(); }

// Members are initialised in the order the class declares them, not in the order of this list.
// Frame must stay declared first, and TopStrip and InputLine before InfoWindow, because InfoArea
// reads their finished positions; the panels after it take InfoWindow as their parent.
CMainWindow::CMainWindow()
    : Softkeys(&Frame),
      TopStrip(&Frame),
      InputLine(&Frame),
      InfoWindow(&Frame, InfoArea(TopStrip, InputLine)),
      Sheet1(&InfoWindow),
      Sheet2(&InfoWindow),
      Sheet3(&InfoWindow),
      BigDro(&InfoWindow, 80, 60),
      FeedStrip(&InfoWindow),
      SpindleStrip(&InfoWindow),
      RunStrip(&InfoWindow),
      FileDialogWindow(&InfoWindow),
      Popup(&InfoWindow),
      AlphaEditor(&InfoWindow, &Softkeys, &InputLine),
      GraphicsView(&InfoWindow, false),
      GuessView(&InfoWindow) {
  SpindleStrip.RaiseRows(2);
  Softkeys.Create();
  InstallMainWindowDisplay(*this);
  // Set last, so a thread that reads true finds the panels constructed and the display installed.
  // Nothing sets it back to false.
  mainWindowBuilt = true;
}

// Works out the area from the strips around it, whereas GetInfoWindowRect reports where the
// information window itself stands.
void GetInfoAreaRect(RECT& out) {
  const CMainWindow& main = GetMainWindow();
  out = InfoArea(main.TopStrip, main.InputLine);
}

void GetInfoWindowRect(RECT& out) {
  const CInfoWindow& info = GetMainWindow().InfoWindow;
  out = {info.GetX(), info.GetY(), info.GetX() + info.GetWidth(), info.GetY() + info.GetHeight()};
}

void GetInfoWindowSize(int& width, int& height) {
  const CInfoWindow& info = GetMainWindow().InfoWindow;
  width = info.GetWidth();
  height = info.GetHeight();
}

void CMainWindow::ReanchorPopups() {
  // HostedDialog is null until a screen builds the dialog, so visibility of the host window alone
  // is not enough to move it.
  if (IsWindowVisible(FileDialogWindow.GetHwnd()) && FileDialogWindow.HostedDialog) {
    POINT origin{0, 0};
    ClientToScreen(InfoWindow.GetHwnd(), &origin);
    // The dialog takes screen coordinates, hence the conversion of the client origin. The two
    // flags make Windows ignore the zero size and the null insert-after handle, so only the
    // position changes.
    SetWindowPos(FileDialogWindow.HostedDialog, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  if (IsWindowVisible(AlphaEditor.GetHwnd())) AlphaEditor.BringToFront();
  if (IsMessageShown()) Popup.Reanchor();
}

void CMainWindow::ParkPointer() {
  RECT frame{};
  if (!GetWindowRect(Frame.GetHwnd(), &frame) || frame.right <= frame.left || frame.bottom <= frame.top) return;
  // The corner of the window that lies on the screen: a window larger than the screen is cut there.
  const LONG right = std::min<LONG>(frame.right, GetSystemMetrics(SM_CXSCREEN));
  const LONG bottom = std::min<LONG>(frame.bottom, GetSystemMetrics(SM_CYSCREEN));
  // Right and bottom lie one past the last pixel, so one is taken off: a frame from 0 to 641 on a
  // screen 640 wide gives 639. The maximum keeps the point from falling left of or above the frame
  // when the frame lies beyond the screen edge.
  SetCursorPos(std::max(frame.left, right - 1), std::max(frame.top, bottom - 1));
}

void CMainWindow::ShowInchUnits() {
  TopStrip.GetField(CTopStatusStrip::eUnits).SetTextFromRes(14, TRANSPARENT);
  TopStrip.Refresh();
}

void CMainWindow::ShowMetricUnits() {
  TopStrip.GetField(CTopStatusStrip::eUnits).SetTextFromRes(146, TRANSPARENT);
  TopStrip.Refresh();
}

// A lathe uses the same strip field for its tool group type, written by ShowToolGroupType, so the
// two axis-mode calls leave it alone there.
void CMainWindow::ShowTwoAxisMode() {
  if (SysStat::IsLathe()) return;
  TopStrip.GetField(CTopStatusStrip::eAxisMode).SetTextFromRes(771, TRANSPARENT);
  TopStrip.Refresh();
}

void CMainWindow::ShowThreeAxisMode() {
  if (SysStat::IsLathe()) return;
  TopStrip.GetField(CTopStatusStrip::eAxisMode).SetTextFromRes(772, TRANSPARENT);
  TopStrip.Refresh();
}

// Tool mode 1 gives text 981, mode 2 gives 790 and any other value 789. There is no refresh here;
// the run layouts call ShowStandard on the strip afterwards.
void CMainWindow::ShowToolGroupType() {
  if (!GetConfig().IsLathe()) return;
  const int mode = GetSysStat().GetToolMode();
  TopStrip.GetField(CTopStatusStrip::eAxisMode).SetTextFromRes(mode == 1 ? 981 : mode == 2 ? 790 : 789, TRANSPARENT);
}

void CMainWindow::ShowProgramName(const char* name) {
  CLockedField& field = TopStrip.GetField(CTopStatusStrip::eProgramName);
  // Null, empty and a single blank all count as no program, and the field is then blanked without
  // the prefix. The null test has to come first, as the others read the text.
  if (!name || !*name || std::strcmp(name, " ") == 0) {
    field.SetTextA(" ", TRANSPARENT);
    return;
  }
  field.SetTextA((std::string("P/N ") + name).c_str(), TRANSPARENT);
}

void CMainWindow::ShowToolNumber(int tool) {
  std::u16string text = GetResText(349);
  text += u' ';
  text += Widen(std::to_string(tool).c_str());
  TopStrip.GetField(CTopStatusStrip::eTool).SetTextW(text.c_str(), TRANSPARENT);
}

// The seconds are those at 100 percent feed, and RunTimeLeft keeps them unscaled so that
// RefreshRunTime can work out the display again after an override change. With 3700 seconds at 50
// percent the total is 7400, shown as 2 hours, 03 minutes and 20 seconds. Negative time is held at
// zero, which also stops a countdown there.
void CMainWindow::ShowRunTime(double seconds, int percent) {
  if (seconds < 0) seconds = 0.0;
  RunTimeLeft = seconds;
  // The feed override is kept from 1 to 150; a zero would divide by nothing.
  if (percent <= 0) percent = 1;
  int total = static_cast<int>(seconds * 100 / percent + 0.5);
  int hours = 0;
  int minutes = 0;
  if (total >= 3600) {
    hours = total / 3600;
    total %= 3600;
  }
  if (total >= 60) {
    minutes = total / 60;
    total %= 60;
  }
  char text[48];
  if (hours)
    std::snprintf(text, sizeof text, "%2dHr %02d:%02d", hours, minutes, total);
  else
    std::snprintf(text, sizeof text, "%2d:%02d", minutes, total);
  TopStrip.GetField(CTopStatusStrip::eRunTime).SetTextA(text, TRANSPARENT);
}

void CMainWindow::RefreshRunTime() { ShowRunTime(RunTimeLeft, GetSysStat().GetFeedOverride()); }

// Shows the measured velocity when the slave reports one, otherwise the last feed rate scaled by
// the override; a rate of 254 at 50 percent is 127 mm, or about 5 in inches. A lathe in run mode 1
// falls back on the last velocity seen instead. A negative sign only flips the number shown.
void CMainWindow::ShowFeed(int sign) {
  SysStat& status = GetSysStat();
  CSlave& slave = GetSlave();
  const int override = status.GetFeedOverride();
  double shown = slave.GetLastFeedRate() * (override * 0.01);
  if (SysStat::IsLathe() && slave.GetRunMode() == 1) shown = status.lastShownFeed;
  double velocity = slave.GetVelocityOut();
  MmToDisplay(velocity);
  if (velocity == 0.0) {
    MmToDisplay(shown);
  } else {
    shown = velocity;
    // Stored before conversion, in whole millimetres, because the zero-velocity branch converts it
    // when it is used again.
    status.lastShownFeed = static_cast<int>(slave.GetVelocityOut());
  }
  if (sign < 0) shown = -shown;
  FeedStrip.GetField(COverrideStrip::eValue).SetTextA(ShownNumber(shown, 1).c_str(), TRANSPARENT);
  FeedStrip.SetBar(override);
  ShowSpindle();
}

void CMainWindow::ShowSpindle() {
  const CConfig& config = GetConfig();
  if (!config.HasSpindleControl()) return;
  CSlave& slave = GetSlave();
  SpindleStrip.GetField(COverrideStrip::eLabel).SetTextFromRes(1056, TRANSPARENT);
  SpindleStrip.GetField(COverrideStrip::eBar).SetBackgroundColor(0x0000FF);
  const int override = slave.GetSpindleOverride();
  const double rpm = slave.GetCurrCalcPRM();
  if (config.IsLathe()) {
    CFlashingMessages& flashing = GetFlashingMessages();
    const bool outOfRange = slave.GetRPMOVRN1() != 0;
    // Adding and removing are tied to whether the message is already up, so repeated calls with an
    // unchanged state do nothing to it.
    if (outOfRange && !flashing.IsShown(953)) {
      flashing.Add(953, true);
      flashing.SetOnColours(953, 0, 3);
      flashing.SetOffColours(953, 1, 3);
    } else if (!outOfRange && flashing.IsShown(953)) {
      flashing.Remove(953);
    }
  }
  // This value selects the kind of text: below 1 gives text 157, exactly 1 gives text 626, and 2
  // or more gives the calculated speed. The override number and bar are updated in all three
  // cases.
  const int state = slave.GetCurrProgRPM();
  CLockedField& value = SpindleStrip.GetField(COverrideStrip::eValue);
  // The strip tells what the spindle does: a programmed speed is no speed while the board has it off.
  if (state < 1 || !slave.IsSpindleOn()) {
    value.SetTextFromRes(157, TRANSPARENT);
  } else if (state < 2) {
    value.SetTextFromRes(626, TRANSPARENT);
  } else {
    value.SetTextA(ShownNumber(rpm, 0).c_str(), TRANSPARENT);
  }
  SpindleStrip.GetField(COverrideStrip::eOverrideValue).SetTextA(std::to_string(override).c_str(), TRANSPARENT);
  SpindleStrip.SetBar(override);
}

// Brings the flashing messages into line with the machine's state and returns whether any
// condition holds, even if its message was already up. Mode 1 suppresses the door warning. On a
// mill the three lathe conditions are false without the slave being asked, so a leftover message
// of theirs is removed.
bool CMainWindow::ShowWarningFlags(int mode) {
  CSlave& slave = GetSlave();
  const bool lathe = GetConfig().IsLathe();
  const struct {
    int message;
    bool condition;
  } warnings[] = {
      {978, mode != 1 && slave.IsDoorOpen()},
      {977, lathe && slave.IsChuckOpen()},
      {979, lathe && slave.GetSpindleGear() == 0},
      {980, lathe && slave.GetOilPressureFlag()},
  };
  CFlashingMessages& flashing = GetFlashingMessages();
  bool any = false;
  for (const auto& w : warnings) {
    any = any || w.condition;
    if (w.condition && !flashing.IsShown(w.message)) {
      flashing.Add(w.message, true);
      flashing.SetOnColours(w.message, 0, 4);
      flashing.SetOffColours(w.message, 1, 4);
    } else if (!w.condition && flashing.IsShown(w.message)) {
      flashing.Remove(w.message);
    }
  }
  // Placed once after the loop, when the set of shown messages is final.
  flashing.PlaceShownBoxes();
  return any;
}

// Converts in place and does nothing in metric mode; 2 inches become 50.8. Applying it twice would
// scale twice.
void CMainWindow::DisplayToMm(double& value) {
  if (!GetSysStat().IsMetric()) value *= 25.4;
}

void CMainWindow::MmToDisplay(double& value) {
  if (!GetSysStat().IsMetric()) value *= kInchPerMm;
}

// Both arguments may be the same point, since each coordinate is copied before it is scaled. The
// result is marked valid whatever the state of the source.
void CMainWindow::PointMmToDisplay(const CGeoVec3& from, CGeoVec3& to) {
  to.x = from.x;
  to.y = from.y;
  to.z = from.z;
  if (!GetSysStat().IsMetric()) {
    to.x *= kInchPerMm;
    to.y *= kInchPerMm;
    to.z *= kInchPerMm;
  }
  to.SetValid(true);
}

// The caller owns the new font and must free it with DeleteObject. A handle already in out is
// overwritten, so it has to be released beforehand. On failure both out and the return value are
// null.
HFONT CMainWindow::MakeFont(const char* face, int size, int weight, HFONT& out) {
  LOGFONT description{};
  // A negative height asks Windows for the character height; a positive one would mean the cell
  // height, which includes internal leading.
  description.lfHeight = -size;
  description.lfWeight = weight;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = 2;  // OUT_CHARACTER_PRECIS
  // The zeroed structure supplies the terminator, as at most LF_FACESIZE - 1 characters are
  // copied.
  std::strncpy(description.lfFaceName, face ? face : "", LF_FACESIZE - 1);
  out = CreateFontIndirect(&description);
  return out;
}

void CMainWindow::ShowMessage(const char* text, int format, int placement) {
  Popup.ShowText(text, format, placement);
}

void CMainWindow::ShowMessageW(const WCHAR* text, int format, int placement) {
  Popup.ShowTextW(text, format, placement);
}

void CMainWindow::ShowMessageById(int textId, int format, int placement) {
  Popup.ShowTextW(std::u16string(GetResText(textId)).c_str(), format, placement);
}

void CMainWindow::ShowMessageUntilKeyW(const WCHAR* text, int format) {
  ShowMessageW(text, format, 0);
  SysStat& status = GetSysStat();
  // Bounded only by the operator: every pass either dispatches, drops or ends on one message.
  for (;;) {
    status.NoteKey(status.GetLastKey());
    MSG msg{};
    // Peeking without removal lets the key that ends the wait stay in the queue for the screen.
    // WaitMessage puts the thread to sleep while there is nothing to handle.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) break;  // left queued for the loop that owns it
    // Everything outside the keyboard range is dispatched, so painting and timers go on during the
    // wait. WM_QUIT is below that range and therefore has to be tested first.
    if (msg.message < WM_KEYDOWN || msg.message > WM_SYSDEADCHAR) {
      MessagePump.PumpPeeked(msg);
      continue;
    }
    if (EndsPopupWait(msg)) break;
    // Only the one message is dropped, so a key queued right behind it still reaches the screen.
    PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
  }
  HideMessage();
}

// The temporary string lives until the call returns, so the text stays valid for the whole wait.
void CMainWindow::ShowMessageUntilKey(int textId, int format) {
  ShowMessageUntilKeyW(std::u16string(GetResText(textId)).c_str(), format);
}

void CMainWindow::HideMessage() {
  Popup.Hide();
  Popup.HideWidget();
  InputLine.HideIcon();
}

void CMainWindow::ReshowMessage() {
  Popup.ShowWidget();
  Popup.Move();
}

const WCHAR* CMainWindow::GetMessageText() const { return Popup.GetLastText(); }

// The handle test covers a pop-up whose window has not been created. IsWindowVisible also answers
// false while a parent is hidden.
bool CMainWindow::IsMessageShown() const { return Popup.GetHwnd() && IsWindowVisible(Popup.GetHwnd()); }

// Bit i stands for key i, counted from zero: 0x03 means the first two keys and 0x10 the fifth.
// Keys outside the mask keep their state.
void CMainWindow::DisableSoftkeys(int mask) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i)
    if (mask & (1 << i)) Softkeys.DisableKey(i);
}

void CMainWindow::EnableSoftkeys(int mask) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i)
    if (mask & (1 << i)) Softkeys.EnableKey(i);
}

void CMainWindow::GreySoftkeys(int mask) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i)
    if (mask & (1 << i)) Softkeys.GreyKey(i);
}

// True as soon as one key of the mask is in its normal state, not when all are; an empty mask
// gives false.
bool CMainWindow::IsSoftkeyEnabled(int mask) const {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i)
    if ((mask & (1 << i)) && Softkeys.GetDrawState(i) == CSoftkeyButton::eNormal) return true;
  return false;
}

void CMainWindow::ClearSoftkeys() { Softkeys.SetLabels({61, 0, 0, 0, 0, 0, 0, 0}); }

void CMainWindow::SetEntrySoftkeys() { Softkeys.SetLabels({61, 61, 61, 61, 61, 61, 61, 11}); }

void CMainWindow::HideDroPanel() {
  BigDro.HideWidget();
  GetFlashingMessages().HideAll();
}

// Leaves the flashing messages up. HideRunPanels builds on this and clears them itself.
void CMainWindow::HideDroAndOverrides() {
  BigDro.HideWidget();
  FeedStrip.HideWidget();
  SpindleStrip.HideWidget();
}

void CMainWindow::HideRunPanels() {
  HideDroAndOverrides();
  RunStrip.HideWidget();
  GetFlashingMessages().HideAll();
}

void CMainWindow::HideRunPanelsAndMessage() {
  Popup.Hide();
  Popup.HideWidget();
  HideRunPanels();
}

// Sheet3 is left as it stands.
void CMainWindow::HideSheets() {
  Sheet1.HideWidget();
  Sheet2.HideWidget();
  GetFlashingMessages().HideAll();
}
