// The small entry screens of the DRO mode: stonewall, halving, spindle speed and tool number.

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "screens/dro/DroCommon.h"
#include "screens/dro/DroScreens.h"
#include "screens/run/MessageClear.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <cstdlib>
#include <string>

namespace {

// Indexed by axis in the order X, Y, Z, like Stonewall::v.
constexpr int kStonewallPrompts[3] = {460, 461, 462};
constexpr int kUnitText = 36;
constexpr int kMillPlacement = 2, kLathePlacement = 1;
constexpr int kSpindlePrompt = 1056, kHalfPrompt = 97, kLatheSpeedPrompt = 350, kLatheSpeedHelp = 759;
// The tool mode in which a lathe's tool change moves the indexer; the door guard applies in this
// mode only.
constexpr int kToolIndexer = 2;
constexpr const char* kLengthDigits = "0123456789.+-";

// One value in millimetres for each of X, Y and Z. On a lathe v[0] is a radius with the nose
// offset included, so it differs from the diameter shown to the operator.
struct Stonewall {
  double v[3];
};

Stonewall StoredStonewall() {
  Stonewall s{};
  GetSysStat().GetStonewall(&s.v[0], &s.v[1], &s.v[2]);
  return s;
}

// Takes its argument by value, so the pointers handed to SetStonewall refer to a copy and the
// caller's values cannot change.
void StoreStonewall(Stonewall s) { GetSysStat().SetStonewall(&s.v[0], &s.v[1], &s.v[2]); }

// The lathe measures its stonewall from the tool nose; tools of kinds 5 and 12 have no X nose offset.
void NoseOffsets(double& x, double& z) {
  SysStat& status = GetSysStat();
  status.GetToolNoseOffset(&x, &z, -1);
  const int kind = status.GetToolKind(-1);
  if (kind == 5 || kind == 12) x = 0;
}

void ShowBigDro() {
  CMainWindow& main = GetMainWindow();
  main.BigDro.LayoutLarge(&main.InfoWindow);
  main.BigDro.ShowWidget();
}

}  // namespace

Dro_GoToMillScreen Dro_GoTo;
Dro_GoTo_LatheScreen Dro_GoTo_Lathe;
Dro_SpindleSpeedScreen Dro_SpindleSpeed;
Dro_HalfScreen Dro_Half;
Dro_SetSpeedScreen Dro_SetSpeed;
Dro_ToolNumScreen Dro_ToolNum;
// Shares all its code with Dro_ToolNum but is a separate object with its own name in the
// directory.
Dro_ToolNumScreen Dro_TeachToolNum;

static const ScreenNameRegistration GoToRegistration("Dro_GoTo", &Dro_GoTo);
static const ScreenNameRegistration GoToLatheRegistration("Dro_GoTo_Lathe", &Dro_GoTo_Lathe);
static const ScreenNameRegistration SpindleSpeedRegistration("Dro_SpindleSpeed", &Dro_SpindleSpeed);
static const ScreenNameRegistration HalfRegistration("Dro_Half", &Dro_Half);
static const ScreenNameRegistration SetSpeedRegistration("Dro_SetSpeed", &Dro_SetSpeed);
static const ScreenNameRegistration ToolNumRegistration("Dro_ToolNum", &Dro_ToolNum);
static const ScreenNameRegistration TeachToolNumRegistration("Dro_TeachToolNum", &Dro_TeachToolNum);

void Dro_GoToScreen::InitProc() {
  // Without handwheels this screen draws nothing, Leave hides nothing and OnTrigger passes each
  // key on. The three tests belong together.
  if (!GetSysStat().HasHandwheels()) return;
  CMainWindow& main = GetMainWindow();
  main.LayoutDroGoTo();
  main.ShowWarningFlags(0);
  ShowSummary();
  // InitProc also closes an entry: OnTrigger calls it after a value is stored, which redraws the
  // summary and makes the axis letters work again.
  pendingX = pendingY = pendingZ = 0;
  ValidKeys.AddAxisLetters();
  StoreStonewall(StoredStonewall());
}

void Dro_GoToScreen::Leave() {
  if (GetSysStat().HasHandwheels()) GetMainWindow().HideMessage();
}

int Dro_GoToScreen::OnTrigger(int key) {
  SysStat& status = GetSysStat();
  if (!status.HasHandwheels()) return ScreenResult::PassOn;
  // While an axis is pending, every key goes to the input line, so neither another axis nor a
  // change of units can cut into a half-typed value.
  if (pendingX || pendingY || pendingZ) {
    if (GetMainWindow().InputLine.EditValueDefault(key, kLengthDigits, 9)) {
      // The typed number is in the display unit: 1.5 with inch display is stored as 38.1 mm. An
      // empty line stores 0. This has to run before InitProc, which clears the flag that names the
      // axis.
      StoreValue(dro::DisplayToMm(dro::EntryNumber()));
      InitProc();
    }
    return ScreenResult::Handled;
  }
  switch (key) {
    case 'X': BeginX(); break;
    case 'Y':
      if (!SysStat::IsLathe()) BeginY();
      break;
    case 'Z': BeginZ(); break;
    case KEY_STATUS_SHOWN_CHANGED:
      GetMainWindow().ShowWarningFlags(0);
      KeepReadOutMessageClear();
      break;
    case dro::kAbsInc: status.ToggleDroAbsInc(); break;
    case dro::kInchMm:
      status.ToggleUnits();
      // Redraws the summary, whose numbers and unit text still show the former unit.
      InitProc();
      break;
    default: break;
  }
  return ScreenResult::Handled;
}

// The flag is one of the pending members. Raising it sends the following keys to the input line
// and later tells StoreValue which axis is meant. The present value is offered as the default.
void Dro_GoToScreen::BeginEntry(unsigned char& flag, int prompt, double shownMm) {
  flag = 1;
  dro::ShowEntry(prompt, dro::AxisText(shownMm));
}

void Dro_GoToScreen::BeginX() { BeginEntry(pendingX, kStonewallPrompts[0], StoredStonewall().v[0]); }
void Dro_GoToScreen::BeginY() { BeginEntry(pendingY, kStonewallPrompts[1], StoredStonewall().v[1]); }
void Dro_GoToScreen::BeginZ() { BeginEntry(pendingZ, kStonewallPrompts[2], StoredStonewall().v[2]); }

int Dro_GoToScreen::StoreValue(double mm) {
  // All three values are read and written back together, so the two axes not being entered keep
  // theirs.
  Stonewall s = StoredStonewall();
  // At most one flag is up, because a new entry can start only when none is; with neither X nor Y
  // pending, it is Z.
  const int axis = pendingX ? 0 : pendingY ? 1 : 2;
  s.v[axis] = mm;
  StoreStonewall(s);
  return 0;
}

void Dro_GoToScreen::ShowSummary() {
  const Stonewall s = StoredStonewall();
  const std::string unit = std::string(" ") + GetLanguageText(kUnitText) + " ";
  // The X prompt text also serves as the start of the summary, so a change to that text shows in
  // both places.
  const std::string text = GetLanguageText(kStonewallPrompts[0]) + dro::AxisText(s.v[0]) + unit + "Y = " +
                           dro::AxisText(s.v[1]) + unit + "Z = " + dro::AxisText(s.v[2]) + unit;
  GetMainWindow().Popup.ShowText(text.c_str(), kMillPlacement, 0);
  KeepReadOutMessageClear();
}

void Dro_GoTo_LatheScreen::BeginX() {
  double noseX = 0, noseZ = 0;
  NoseOffsets(noseX, noseZ);
  // Shows the diameter at the tool nose: a stored radius of 30 with a nose offset of 5 gives 2 *
  // (30 - 5) = 50.
  BeginEntry(pendingX, kStonewallPrompts[0], 2 * (StoredStonewall().v[0] - noseX));
}

void Dro_GoTo_LatheScreen::BeginZ() {
  double noseX = 0, noseZ = 0;
  NoseOffsets(noseX, noseZ);
  // Z is a plain length, so the nose offset comes off but nothing is doubled.
  BeginEntry(pendingZ, kStonewallPrompts[2], StoredStonewall().v[2] - noseZ);
}

int Dro_GoTo_LatheScreen::StoreValue(double mm) {
  double noseX = 0, noseZ = 0;
  NoseOffsets(noseX, noseZ);
  Stonewall s = StoredStonewall();
  // Must stay the exact inverse of BeginX and BeginZ: an entry of 50 with a nose offset of 5 gives
  // 50 / 2 + 5 = 30. Otherwise accepting the default unchanged would shift the stonewall.
  if (pendingX) s.v[0] = mm / 2 + noseX;
  else if (pendingZ) s.v[2] = mm + noseZ;
  StoreStonewall(s);
  return 0;
}

// Uses the same diameter and nose conversion as the entries, so the summary agrees with what was
// typed. Y is left out.
void Dro_GoTo_LatheScreen::ShowSummary() {
  double noseX = 0, noseZ = 0;
  NoseOffsets(noseX, noseZ);
  const Stonewall s = StoredStonewall();
  const std::string text = GetLanguageText(kStonewallPrompts[0]) + dro::AxisText(2 * (s.v[0] - noseX)) + " " +
                           "Z = " + dro::AxisText(s.v[2] - noseZ) + " ";
  GetMainWindow().Popup.ShowText(text.c_str(), kLathePlacement, 0);
  KeepReadOutMessageClear();
}

void Dro_SpindleSpeedScreen::InitProc() {
  if (!GetSysStat().HasSpindleOutput()) return;
  GetMainWindow().SetEntrySoftkeys();
  dro::ShowEntry(kSpindlePrompt, "");
  ShowBigDro();
}

int Dro_SpindleSpeedScreen::OnTrigger(int key) {
  if (!GetSysStat().HasSpindleOutput()) return ScreenResult::PassOn;
  CInputLine& line = GetMainWindow().InputLine;
  // False means that the number is still being typed; it takes four digits at most.
  if (!line.EditValueDefault(key, "0123456789", 4)) return ScreenResult::Handled;
  const std::string text = dro::EntryText();
  // Blanks the line for the next entry, so the text has to be fetched before this.
  line.SetValueText(" ");
  const int rpm = text.empty() ? 0 : std::atoi(text.c_str());
  // An empty entry or 0 sends nothing to the board, yet the screen returns PassOn just as after a
  // valid speed.
  if (rpm > 0) {
    CSlave& board = GetSlave();
    board.SetSpindleSpeedO26(rpm);
    board.EnableHandwheels(100);
  }
  return ScreenResult::PassOn;
}

void Dro_HalfScreen::InitProc() {
  GetMainWindow().SetEntrySoftkeys();
  dro::ShowEntry(kHalfPrompt, "");
  ShowBigDro();
}

int Dro_HalfScreen::OnTrigger(int key) {
  CInputLine& line = GetMainWindow().InputLine;
  if (!line.EditValueDefault(key, "XYZ", 1)) return ScreenResult::Handled;
  const std::string text = dro::EntryText();
  line.SetValueText(" ");
  // Guards text[0] against an empty entry, which then halves nothing.
  if (!text.empty()) GetMainWindow().BigDro.HalveAxis(text[0]);
  GetSlave().EnableHandwheels(100);
  return ScreenResult::Handled;
}

void Dro_SetSpeedScreen::InitProc() {
  if (!GetSysStat().HasSpindleOutput()) return;
  ValidKeys.AddEntryKeys();
  ValidKeys.AddNumberKeys();
  dro::ShowEntry(kLatheSpeedPrompt, "");
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kLatheSpeedHelp, 1, 0);
  ShowBigDro();
  main.SetEntrySoftkeys();
  main.ShowWarningFlags(0);
}

void Dro_SetSpeedScreen::Leave() {
  if (!GetSysStat().HasSpindleOutput()) return;
  CMainWindow& main = GetMainWindow();
  main.HideMessage();
  main.InputLine.HidePrompt(0);
  // The board gets the speed here and not in OnTrigger, which only keeps value and type and hands
  // them to DroLathe. The fraction is cut off.
  GetSlave().SetSpindleSpeedAndType(static_cast<int>(value), type);
}

int Dro_SetSpeedScreen::OnTrigger(int key) {
  if (!GetSysStat().HasSpindleOutput()) return ScreenResult::PassOn;
  // Starts at 1 for each key, so the conversion to metres applies when the key that chooses
  // surface speed also finishes the entry.
  double factor = 1.0;
  if (key == KEY_STATUS_SHOWN_CHANGED) GetMainWindow().ShowWarningFlags(0);
  if (key == KEY_ABS_SET) {
    type = 1;
    // Surface speed is typed in feet per minute with inch display and held in metres per minute.
    if (!GetSysStat().IsMetric()) factor = 0.3048;
  } else if (key == KEY_INC_SET) {
    type = 0;
  }
  // The two type keys go on to the input line as well, since its answer decides whether the entry
  // is finished.
  if (!GetMainWindow().InputLine.EditValueDefault(key, "0123456789", 4)) return ScreenResult::Handled;
  // With inch display, 300 feet per minute becomes 91.44 and is passed on as 91.
  value = dro::EntryNumber() * factor;
  DroLathe.SetSpindleSetting(static_cast<int>(value), type);
  return ScreenResult::PassOn;
}

// Holds only when all four conditions meet: the model option, an open door, a lathe and the
// indexer tool mode. Any other machine or mode may enter a tool number with the door open.
bool Dro_ToolNumScreen::DoorGuardHolds() {
  const CConfig& config = GetConfig();
  return config.HasModelOptionC() && GetSlave().IsDoorOpen() && config.IsLathe() &&
         GetSysStat().GetToolMode() == kToolIndexer;
}

void Dro_ToolNumScreen::InitProc() {
  if (DoorGuardHolds()) return;
  ValidKeys.AddEntryKeys();
  ValidKeys.AddNumberKeys();
  CMainWindow& main = GetMainWindow();
  main.LayoutDroToolNum();
  main.ShowWarningFlags(0);
}

int Dro_ToolNumScreen::Enter(TString*, TString*) {
  // InitProc has no result to return, so the refusal is reported here; both use the same test.
  return DoorGuardHolds() ? ScreenResult::PassOn : ScreenResult::Handled;
}

void Dro_ToolNumScreen::Leave() { GetMainWindow().HideMessage(); }

int Dro_ToolNumScreen::OnTrigger(int key) {
  if (key == KEY_STATUS_SHOWN_CHANGED) GetMainWindow().ShowWarningFlags(0);
  // Tested again at each key because the door may have been opened since the screen came up.
  if (DoorGuardHolds()) return ScreenResult::PassOn;
  if (!GetMainWindow().InputLine.EditValueDefault(key, "0123456789", 2)) return ScreenResult::Handled;
  // Two digits at most, so 0 to 99; an empty line gives 0. SetTool decides whether the number is
  // accepted.
  const int tool = std::atoi(dro::EntryText().c_str());
  SysStat& status = GetSysStat();
  CSlave& board = GetSlave();
  // A refused number must not send the indexer anywhere.
  const bool accepted = status.SetTool(tool) == 0;
  if (accepted && GetConfig().IsLathe() && status.GetToolMode() == kToolIndexer) {
    board.ServoGo();
    board.ToolChangeStop(tool, 1);
  }
  // Runs for a refused number too, so the handwheels come back and the position event is signalled
  // whichever way the entry ends.
  board.EnableHandwheels(100);
  board.SignalPositionEvent();
  return ScreenResult::PassOn;
}
