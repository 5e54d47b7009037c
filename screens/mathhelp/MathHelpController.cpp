/*
 * Runs Math Help as a modal session over a table of numbered screen rows. Run hides the main
 * window, enters the table through row 0 and stays in KeyLoop, which hands each key to the current
 * row until a leaving key comes; then the main window is put back. A calculator reaches the edited
 * event through the CanHandOver and SetEdited methods, which work only while Run holds the event
 * pointer. The number entry changes Help_Type and rebuilds row 203 before its pass-on leads there.
 */
#include "screens/mathhelp/MathHelpController.h"

#include "board/SysStat.h"
#include "events/Event.h"
#include "framework/TString.h"
#include "geometry/GeoPosition.h"
#include "screens/mathhelp/MathHelpCalculators.h"
#include "screens/mathhelp/MathHelpMenus.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "framework/ScreenDirectory.h"
#include "platform/Time.h"
#include "widgets/MainWindow.h"

#include <cstdlib>

namespace {

constexpr int kMenuRow = 1;
constexpr int kGroupFRow = 182;
constexpr int kTypeNumRow = 184;
constexpr int kCurrentCalculatorRow = 203;
constexpr int kTrigRow = 206;
constexpr int kTriangleRow = 220;
// A window manager puts the main window back in its own time; the next place read of it (the next
// Math Help, a box) must find it back, not where the manager first showed it. Bounded, as a manager may
// place it otherwise.
void WaitUntilBackInPlace(const TWin& frame, POINT home) {
  constexpr DWORD kLimitMs = 2000;
  const DWORD start = GetTickCount();
  for (;;) {
    const POINT place = frame.GetDesktopPlace();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms. After the limit the caller simply goes on with the window wherever it stands.
    if ((place.x == home.x && place.y == home.y) || GetTickCount() - start > kLimitMs) return;
    Sleep(5);
  }
}

// A row of the Math Help table: F1 to F8 and Esc targets, then the pass-on and refusal targets.
ScreenRow Row(Screen* screen, std::initializer_list<int> softkeys, int passOn = 0, int refused = 0, int back = 0) {
  // A shorter list leaves the remaining F keys at 0, and entries past the eighth are dropped.
  int targets[8] = {};
  int i = 0;
  for (int target : softkeys) {
    if (i < 8) targets[i++] = target;
  }
  return ScreenRow(screen, targets[0], targets[1], targets[2], targets[3], targets[4], targets[5], targets[6],
                   targets[7], kMenuRow, 0, back, passOn, refused, 0, "");
}

struct CalculatorNumber {
  int number;
  Screen* screen;
};

// The number a user types, not the table row: 10 sits in row 185, for example. 29 is missing, so
// it is refused like any unknown number.
const CalculatorNumber kCalculators[] = {
    {10, &Help_GroupA_Type10}, {11, &Help_GroupA_Type11}, {12, &Help_GroupA_Type12}, {13, &Help_GroupB_Type13},
    {14, &Help_GroupB_Type14}, {15, &Help_GroupC_Type15}, {16, &Help_GroupD_Type16}, {17, &Help_GroupD_Type17},
    {18, &Help_GroupD_Type18}, {19, &Help_GroupD_Type19}, {20, &Help_GroupE_Type20}, {21, &Help_GroupE_Type21},
    {22, &Help_GroupE_Type22}, {23, &Help_GroupE_Type23}, {24, &Help_GroupE_Type24}, {25, &Help_GroupF_Type25},
    {26, &Help_GroupF_Type26}, {27, &Help_GroupF_Type27}, {28, &Help_GroupG_Trig_Triangle},
    {30, &Help_GroupF_Type30}, {31, &Help_GroupF_Type31},
};

bool EndsMathHelp(int key) { return key == 0 || key == 19 || key == 66 || key == 322 || key == 333; }

}  // namespace

// Starts at a real calculator, so that row 203 has a screen before any number was chosen.
Screen* Help_Type = &Help_GroupA_Type10;
static const ScreenNameRegistration HelpTypeRegistration("Help_Type", Help_Type);

// Row 203 holds the screen pointer itself, so changing Help_Type alone would leave the old
// calculator in the table; the row is rebuilt at once. An unknown number changes nothing.
bool SelectMathHelpCalc(int number) {
  for (const CalculatorNumber& entry : kCalculators) {
    if (entry.number != number) continue;
    Help_Type = entry.screen;
    GetMathHelpController().BuildCurrentCalculatorRow();
    return true;
  }
  return false;
}

CMathHelpController& GetMathHelpController() {
  static CMathHelpController controller;
  return controller;
}

// The constructor calls the Build methods directly. Going through GetMathHelpController here would
// re-enter the static that is still being constructed.
CMathHelpController::CMathHelpController() { BuildTable(); }

void CMathHelpController::BuildTable() {
  table.SetRow(0, Row(nullptr, {}, kMenuRow));
  // F1 to F7 open the groups A to G, F8 the number entry.
  table.SetRow(kMenuRow, Row(&Help, {177, 178, 179, 180, 181, 182, 183, 184}));
  table.SetRow(2, Row(&Help_GroupA, {177, 178, 179, 180, 181, 182, 183, 184}));
  table.SetRow(177, Row(&Help_GroupA, {185, 186, 187, 0, 0, 0, 0, kMenuRow}));
  table.SetRow(178, Row(&Help_GroupB, {188, 189, 0, 0, 0, 0, 0, kMenuRow}));
  table.SetRow(179, Row(&Help_GroupC, {190, 0, 0, 0, 0, 0, 0, kMenuRow}));
  table.SetRow(180, Row(&Help_GroupD, {191, 192, 193, 194, 0, 0, 0, kMenuRow}));
  table.SetRow(181, Row(&Help_GroupE, {195, 196, 197, 198, 199, 0, 0, kMenuRow}));
  // F1 to F6 have no target because the four-function screen handles them itself; only F7, to the
  // trigonometric screen, and F8 change the row.
  table.SetRow(183, Row(&Help_GroupG, {0, 0, 0, 0, 0, 0, kTrigRow, kMenuRow}));
  // A known number passes on to row 203, a refused one falls back to the menu.
  table.SetRow(kTypeNumRow, Row(&Help_TypeNum, {0, 0, 0, 0, 0, 0, 0, kMenuRow}, kCurrentCalculatorRow, kMenuRow));
  const struct {
    int row;
    Screen* screen;
    int back;
  } calculators[] = {
      {185, &Help_GroupA_Type10, 177}, {186, &Help_GroupA_Type11, 177}, {187, &Help_GroupA_Type12, 177},
      {188, &Help_GroupB_Type13, 178}, {189, &Help_GroupB_Type14, 178}, {190, &Help_GroupC_Type15, 179},
      {191, &Help_GroupD_Type16, 180}, {192, &Help_GroupD_Type17, 180}, {193, &Help_GroupD_Type18, 180},
      {194, &Help_GroupD_Type19, 180}, {195, &Help_GroupE_Type20, 181}, {196, &Help_GroupE_Type21, 181},
      {197, &Help_GroupE_Type22, 181}, {198, &Help_GroupE_Type23, 181}, {199, &Help_GroupE_Type24, 181},
      {200, &Help_GroupF_Type25, kGroupFRow}, {201, &Help_GroupF_Type26, kGroupFRow},
      {202, &Help_GroupF_Type27, kGroupFRow}, {kTrigRow, &Help_GroupG_Trig, kMenuRow},
      {kTriangleRow, &Help_GroupG_Trig_Triangle, kGroupFRow},
  };
  // F8 returns to the group a calculator was opened from: row 188 goes back to 178.
  for (const auto& entry : calculators)
    table.SetRow(entry.row, Row(entry.screen, {0, 0, 0, 0, 0, 0, 0, entry.back}));
  for (int row : {204, 205}) {
    Screen* screen = row == 204 ? static_cast<Screen*>(&Help_GroupF_Type30) : &Help_GroupF_Type31;
    table.SetRow(row, Row(screen, {0, 0, 0, 0, 0, 0, 0, kGroupFRow}, 0, 0, kGroupFRow));
  }
  BuildGroupFRow();
  BuildCurrentCalculatorRow();
}

// Rows 204 and 205 exist in any mode; only the F5 and F6 targets here open or close the way to
// them. The group F menu sets its labels by the same mode test, so the two must change together.
void CMathHelpController::BuildGroupFRow() {
  const bool firstLatheMode = SysStat::IsMachineMode3();
  table.SetRow(kGroupFRow, Row(&Help_GroupF, {200, 201, 202, kTriangleRow, firstLatheMode ? 204 : 0,
                                              firstLatheMode ? 205 : 0, 0, kMenuRow}));
}

void CMathHelpController::BuildCurrentCalculatorRow() {
  table.SetRow(kCurrentCalculatorRow, Row(Help_Type, {0, 0, 0, 0, 0, 0, 0, kMenuRow}));
}

// The event and the flag belong to the caller and are held only until Run returns. Outside the
// editor both are dropped, even if they were passed.
void CMathHelpController::Run(bool editor, CEvent* edited, bool* editorModified) {
  fromEditor = editor ? 1 : 0;
  editedEvent = editor ? edited : nullptr;
  modifiedFlag = editor ? editorModified : nullptr;
  CMainWindow& main = GetMainWindow();
  const POINT home = main.Frame.GetDesktopPlace();
  // Hidden, not moved off the screen, while Math Help stands in its place: a window manager keeps a window
  // partly on the screen, and its corner would show beside Math Help.
  main.Frame.Hide();

  CMathHelpWindow& window = GetMathHelpWindow();
  window.MoveAndShow(home.x, home.y);
  window.ShowMenuLayout();
  pump.DrainMessages();
  // Built anew at each opening, since the machine mode may have changed since the table was
  // constructed.
  BuildGroupFRow();
  // Entering through row 0 lets its pass-on lead to the menu.
  table.SetCurrent(0);
  table.Dispatch(ScreenResult::PassOn, GetScreenTexts());
  KeyLoop();

  window.Hide();
  main.Frame.SetPos(home.x, home.y);
  main.Frame.Show();
  WaitUntilBackInPlace(main.Frame, home);
  SetForegroundWindow(main.Frame.GetHwnd());
  main.Frame.Invalidate();
  // Clears the hand-over state, so that no pointer to the event outlives the session.
  fromEditor = 0;
  editedEvent = nullptr;
  modifiedFlag = nullptr;
}

void CMathHelpController::KeyLoop() {
  for (;;) {
    const int key = pump.ReadKey();
    // Has to be read before the dispatch: an Esc that leads from a group to the menu would
    // otherwise be taken for an Esc on the menu and close Math Help.
    GetSysStat().NoteKey(key);
    // Esc leads back to the menu; on the menu there is nothing further back, so it leaves, as MODE does.
    const bool leavesMenu = key == 27 && table.GetCurrent() == kMenuRow;
    // Key 0 ends the loop without being dispatched; the other leaving keys still reach the current
    // screen first.
    if (key != 0) table.Dispatch(key, GetScreenTexts());
    if (EndsMathHelp(key) || leavesMenu) {
      table.LeaveCurrent();
      return;
    }
  }
}

template <class Point>
Point* CMathHelpController::EditedPoint() const {
  return fromEditor && editedEvent ? editedEvent->As<Point>() : nullptr;
}

// The point that is read is thrown away; only whether the event can give one counts.
bool CMathHelpController::CanHandOverStart() const {
  CGeoPosition point;
  HasStartPoint* start = EditedPoint<HasStartPoint>();
  return start && start->GetStartPoint(point);
}

bool CMathHelpController::CanHandOverEnd() const {
  CGeoPosition point;
  HasEndPoint* end = EditedPoint<HasEndPoint>();
  return end && end->GetEndPoint(point);
}

bool CMathHelpController::CanHandOverCenter() const {
  CGeoPosition point;
  HasCenterPoint* centre = EditedPoint<HasCenterPoint>();
  // On a lathe no centre is handed over, whatever the event offers.
  return centre && !SysStat::IsLathe() && centre->GetCenterPoint(point);
}

// The check comes first because it also proves the EditedPoint pointer below to be non-null. The
// flag is only ever raised here, so earlier changes in the editor stay marked.
void CMathHelpController::SetEditedStart(double x, double y) {
  if (!CanHandOverStart()) return;
  // Only a point the event took changes the program.
  if (EditedPoint<HasStartPoint>()->SetStartXY(x, y) && modifiedFlag) *modifiedFlag = true;
}

void CMathHelpController::SetEditedEnd(double x, double y) {
  if (!CanHandOverEnd()) return;
  if (EditedPoint<HasEndPoint>()->SetEndXY(x, y) && modifiedFlag) *modifiedFlag = true;
}

void CMathHelpController::SetEditedCenter(double x, double y) {
  if (!CanHandOverCenter()) return;
  if (EditedPoint<HasCenterPoint>()->SetCenterXY(x, y) && modifiedFlag) *modifiedFlag = true;
}

// ---- The number entry.

void HelpTypeNumScreen::InitProc() {
  CMathHelpWindow& window = GetMathHelpWindow();
  window.FieldSheet.HideWidget();
  window.TitleSheet.HideWidget();
  window.ShowEntry(590, " ");
  window.SetSoftkeyLabels({61, 61, 61, 61, 61, 61, 61, 11});
}

// Stays on the screen until EditValue reports the entry finished. An empty entry counts as 0 and
// is refused like 29, while 28 opens the right triangle.
int HelpTypeNumScreen::OnTrigger(int key) {
  CMathHelpWindow& window = GetMathHelpWindow();
  if (!window.EditValue(key, "0123456789", 2)) return ScreenResult::Handled;
  TString value;
  window.InputLine.GetValue(value);
  const char* text = value.GetText();
  const int number = text ? std::atoi(text) : 0;
  return SelectMathHelpCalc(number) ? ScreenResult::PassOn : ScreenResult::Refused;
}

HelpTypeNumScreen Help_TypeNum;
static const ScreenNameRegistration TypeNumRegistration("Help_TypeNum", &Help_TypeNum);

// ---- The HELP key of the main screens.

int RunHelpScreen::Action(int, int) {
  // The screensaver is off for the whole modal run and comes back only if it was enabled before.
  SysStat& status = GetSysStat();
  const bool armed = status.IsScreensaverEnabled();
  status.SetScreensaverEnabled(false);
  GetMathHelpController().Run(false);
  MessagePump.DrainMessages();
  if (armed) status.SetScreensaverEnabled(true);
  return ScreenResult::PassOn;
}

RunHelpScreen RunHelp;
static const ScreenNameRegistration RunHelpRegistration("RunHelp", &RunHelp);
