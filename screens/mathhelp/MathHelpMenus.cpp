/*
 * Shows the Math Help menus and the two pocket calculators of group G. The main menu and the
 * groups A to F fill the shared field sheet with text ids and label the F keys; the keys' targets
 * are in the controller's table, so labels and targets have to agree. The calculators hide that
 * sheet and use the window's input line both as entry and as display: on each key the shown number
 * is read back, evaluated on F1 to F6, and shown again.
 */
#include "screens/mathhelp/MathHelpMenus.h"

#include "board/SysStat.h"
#include "screens/mathhelp/MathHelpWindow.h"
#include "framework/ScreenDirectory.h"
#include "framework/ShownNumber.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int F1 = 112, F6 = 117, F7 = 118;
constexpr int kBlank = 61;
constexpr int kExit = 11;
constexpr int kErrorText = 9192;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A sheet row with the text ids of its two cells; rows that are not listed stay empty and separate
// the entries.
struct MenuRow {
  int row;
  int first;
  int second;
};

// Sheet rows of each group menu, the F-key labels, and on group F the two rows and keys that only
// the first lathe mode offers.
struct GroupMenu {
  std::vector<MenuRow> rows;
  std::vector<int> softkeys;
};

// Gives the rows and labels of a group. Sheet rows must stay below 16, the number MenuSheet is
// asked for, and softkeys needs a label for each key, as FillMenu indexes it unchecked.
GroupMenu MenuOf(char group) {
  switch (group) {
    case 'A':
      return {{{1, 229, 230}, {2, kBlank, 231}, {4, 232, 264}, {5, kBlank, 265}, {6, kBlank, 266}, {8, 233, 267},
               {9, kBlank, 268}, {10, kBlank, 269}, {11, kBlank, 270}},
              {226, 227, 228, kBlank, kBlank, kBlank, kBlank, kExit}};
    case 'B':
      return {{{1, 234, 271}, {2, kBlank, 272}, {3, kBlank, 273}, {5, 235, 274}, {6, kBlank, 275}, {7, kBlank, 276}},
              {249, 250, kBlank, kBlank, kBlank, kBlank, kBlank, kExit}};
    case 'C':
      return {{{1, 236, 277}, {2, kBlank, 278}}, {251, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit}};
    case 'D':
      return {{{1, 237, 279}, {2, kBlank, 280}, {3, kBlank, 900}, {5, 238, 281}, {6, kBlank, 282}, {7, kBlank, 283},
               {9, 239, 284}, {10, kBlank, 285}, {11, kBlank, 286}, {13, 240, 287}, {14, kBlank, 288}},
              {252, 253, 254, 255, kBlank, kBlank, kBlank, kExit}};
    case 'E':
      return {{{1, 241, 289}, {2, kBlank, 290}, {4, 242, 291}, {5, kBlank, 292}, {6, kBlank, 293}, {8, 243, 294},
               {9, kBlank, 295}, {11, 244, 296}, {12, kBlank, 297}, {14, 245, 298}, {15, kBlank, 299}},
              {256, 257, 258, 259, 260, kBlank, kBlank, kExit}};
    // Serves F and any other letter.
    default: {
      GroupMenu menu{{{1, 246, 300}, {2, kBlank, 301}, {4, 247, 302}, {5, kBlank, 303}, {7, 248, 304}, {8, kBlank, 305},
                      {10, 556, 592}, {11, kBlank, 593}},
                     {261, 262, 263, 555, kBlank, kBlank, kBlank, kExit}};
      // Labels 4 and 5 are F5 and F6, which the controller's group F row opens under the same
      // condition. The added rows 12 to 15 follow without a gap, as 15 is the last row of the
      // sheet.
      if (SysStat::IsMachineMode3()) {
        menu.rows.insert(menu.rows.end(), {{12, 621, 617}, {13, kBlank, 618}, {14, 622, 619}, {15, kBlank, 620}});
        menu.softkeys[4] = 615;
        menu.softkeys[5] = 616;
      }
      return menu;
    }
  }
}

// The field sheet over the whole information area, white, with the given cells.
CSpreadSheet& MenuSheet(long rows, long columns) {
  CMathHelpWindow& window = GetMathHelpWindow();
  CSpreadSheet& sheet = window.FieldSheet;
  int w = 0;
  int h = 0;
  window.GetInfoSize(w, h);
  // The sheet is shared with other screens, so it is reset before its new layout.
  sheet.Reset();
  sheet.SetPos(2, 2);
  // The qualified call sets the window size in pixels; the sheet's own SetSize below takes rows
  // and columns.
  sheet.TWin::SetSize(w - 5, h - 3);
  sheet.SetBackground(kWhite);
  sheet.SetSize(rows, columns);
  return sheet;
}

// On an error the value is left out and the error text is put into the input line, after
// ShowEntryText has set the line up.
void ShowResult(bool error, double value) {
  CMathHelpWindow& window = GetMathHelpWindow();
  window.ShowEntryText("", error ? "" : ShownNumber(value, 6).c_str());
  if (error) window.InputLine.SetValueTextById(kErrorText);
}

}  // namespace

void HelpScreen::InitProc() {
  CMathHelpWindow& window = GetMathHelpWindow();
  CSpreadSheet& sheet = MenuSheet(8L, 3L);
  const int widths[3] = {40, 500, 300};
  for (int column = 0; column < 3; ++column) sheet.SetColumnWidth(column, widths[column]);
  sheet.SetColumnFont(0, "Arial", 22, 800);
  sheet.SetColumnFont(1, "Arial", 22, 400);
  // Text ids run with the row: row 1 shows 160 and 168, row 7 shows 166 and 174. Row 0 is only a
  // narrow margin.
  for (int row = 1; row <= 7; ++row) {
    sheet.SetCellTextById(row, 0, 159 + row, 1);
    sheet.SetCellTextById(row, 1, 167 + row, 0);
  }
  window.ShowMenuLayout();
  sheet.SetRowsHeight(1, 30, 7);
  sheet.SetRowHeight(0, 15);
  sheet.ShowWidget();
  sheet.Show();
}

void HelpScreen::Leave() { GetMathHelpWindow().FieldSheet.HideWidget(); }

void HelpGroupScreen::InitProc() {
  CSpreadSheet& sheet = MenuSheet(16L, 2L);
  sheet.SetColumnWidth(0, 100);
  sheet.SetColumnWidth(1, 700);
  sheet.SetColumnFont(0, "Arial", 18, 800);
  sheet.SetColumnFont(1, "Arial", 18, 400);
  FillMenu();
  sheet.SetRowsHeight(0, 21, 15);
  sheet.ShowWidget();
  sheet.Show();
}

void HelpGroupScreen::FillMenu() {
  CMathHelpWindow& window = GetMathHelpWindow();
  const GroupMenu menu = MenuOf(group);
  for (const MenuRow& row : menu.rows) {
    window.SetSheetCell(row.row, 0, row.first, 0);
    window.SetSheetCell(row.row, 1, row.second, 0);
  }
  if (group == 'F') {
    window.ShowGroupFLayout();
  } else {
    window.ShowTopStrip();
    window.HideEntry();
    window.InfoArea.ShowWidget();
    window.FieldSheet.ShowWidget();
    window.TitleSheet.HideWidget();
    window.Frame.Show();
  }
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) window.SetSoftkeyLabelById(i, menu.softkeys[i]);
}

// ---- The four-function calculator.

void HelpFourFunctionScreen::InitProc() {
  // With no operation pending and no key noted, the Evaluate below just shows 0.
  entry = accumulator = 0;
  lastKey = pending = 0;
  CMathHelpWindow& window = GetMathHelpWindow();
  window.ShowTopStrip();
  window.FieldSheet.HideWidget();
  window.TitleSheet.HideWidget();
  const char* symbols[5] = {"+", "-", "x", "/", "="};
  for (int i = 0; i < 5; ++i) window.SetSoftkeyLabelText(i, symbols[i]);
  window.SetSoftkeyLabelById(5, 591);
  window.SetSoftkeyLabelById(6, 1065);
  window.SetSoftkeyLabelById(7, kExit);
  Evaluate();
}

// F7 and F8 are kept out of the number editing because they change the screen through the table
// row.
int HelpFourFunctionScreen::OnTrigger(int key) {
  CMathHelpWindow& window = GetMathHelpWindow();
  entry = window.GetInputValue();
  if (key >= F1 && key <= F6) {
    lastKey = key - F1 + 1;
    Evaluate();
  } else if (key != F7 && key != F7 + 1) {
    window.EditNumber(key);
  }
  return ScreenResult::Handled;
}

// Finishes the pending operation with the new entry, then notes the pressed one, so it works from
// left to right without precedence: 7 + 5 x 2 = gives 7, 12 and then 24. After = nothing is
// pending, and the next operation starts from the shown number.
void HelpFourFunctionScreen::Evaluate() {
  bool error = false;
  switch (pending) {
    case 0: accumulator = entry; break;
    case 1: accumulator = entry + accumulator; break;
    case 2: accumulator = accumulator - entry; break;
    case 3: accumulator = entry * accumulator; break;
    case 4:
      if (entry == 0)
        error = true;
      else
        accumulator = accumulator / entry;
      break;
    default: break;
  }
  pending = 0;
  if (lastKey >= 1 && lastKey <= 4) {
    // After a division by zero nothing is left pending, so the next entry starts a new
    // calculation.
    if (!error) pending = lastKey;
  } else if (lastKey == 6) {
    // The root applies to the finished result: 9 + 7 gives 16, then 4. Keeping the operand in
    // entry lets a failed root fall back to it: 2 - 11 leaves -9 and the error text.
    entry = accumulator;
    if (accumulator < 0)
      error = true;
    else
      accumulator = std::sqrt(accumulator);
  }
  if (error) accumulator = entry;
  ShowResult(error, accumulator);
}

// ---- The trigonometric calculator.

void HelpTrigScreen::InitProc() {
  entry = result = 0;
  operation = 0;
  CMathHelpWindow& window = GetMathHelpWindow();
  window.ShowTopStrip();
  window.FieldSheet.HideWidget();
  window.TitleSheet.HideWidget();
  window.SetSoftkeyLabels({1066, 1067, 1068, 1069, 1070, 1071, kBlank, kExit});
  Evaluate();
}

int HelpTrigScreen::OnTrigger(int key) {
  CMathHelpWindow& window = GetMathHelpWindow();
  entry = window.GetInputValue();
  if (key >= F1 && key <= F6) {
    operation = key - F1;
    Evaluate();
  } else if (key != F7 && key != F7 + 1) {
    window.EditNumber(key);
  }
  return ScreenResult::Handled;
}

// Works on one operand, in degrees, with operation 0 to 5 for F1 to F6. The shown result is the
// next entry: the sine of 30 gives 0.5, and F4 turns that back into 30.
void HelpTrigScreen::Evaluate() {
  constexpr double kPi = 3.141592653589793;
  bool error = false;
  switch (operation) {
    case 0: result = std::sin(entry * kPi * (1.0 / 180)); break;
    case 1: result = std::cos(entry * kPi * (1.0 / 180)); break;
    case 2: result = std::tan(entry * kPi * (1.0 / 180)); break;
    case 3:
    case 4:
      // Arc sine and arc cosine exist only from -1 to 1; both ends are allowed, so 1 gives 90 for
      // the arc sine.
      if (entry < -1 || entry > 1)
        error = true;
      else
        result = (operation == 3 ? std::asin(entry) : std::acos(entry)) * 180 / kPi;
      break;
    default:
      // Every real number has an arc tangent.
      result = std::atan(entry) * 180 / kPi;
      break;
  }
  // Catches what the range test lets through, such as a NaN entry, for which both comparisons are
  // false.
  if (!error && !std::isfinite(result)) error = true;
  if (error) {
    result = entry;
  } else {
    lastGood = operation;
  }
  ShowResult(error, result);
}

HelpScreen Help;
HelpGroupScreen Help_GroupA('A');
HelpGroupScreen Help_GroupB('B');
HelpGroupScreen Help_GroupC('C');
HelpGroupScreen Help_GroupD('D');
HelpGroupScreen Help_GroupE('E');
HelpGroupScreen Help_GroupF('F');
// Group G has no menu sheet: its row opens the four-function calculator directly.
HelpFourFunctionScreen Help_GroupG;
HelpTrigScreen Help_GroupG_Trig;
// The registrations stand below the screens because objects of one file are constructed in the
// order of their definition.
static const ScreenNameRegistration HelpRegistration("Help", &Help);
static const ScreenNameRegistration GroupARegistration("Help_GroupA", &Help_GroupA);
static const ScreenNameRegistration GroupBRegistration("Help_GroupB", &Help_GroupB);
static const ScreenNameRegistration GroupCRegistration("Help_GroupC", &Help_GroupC);
static const ScreenNameRegistration GroupDRegistration("Help_GroupD", &Help_GroupD);
static const ScreenNameRegistration GroupERegistration("Help_GroupE", &Help_GroupE);
static const ScreenNameRegistration GroupFRegistration("Help_GroupF", &Help_GroupF);
static const ScreenNameRegistration GroupGRegistration("Help_GroupG", &Help_GroupG);
