/*
 * Shows the reference position and soft limits as a two-column table, takes new values row by row,
 * and hands the limits to the board when the screen is left. A static row list for each kind of
 * machine says which status field a row edits and how. SetRows copies that list in behind the
 * header row, and drawing, prompting and storing then all look a row up by the same index. The
 * values themselves live in the status object, so the limits switch at the end of the file only
 * flips a flag there and has the table redraw its limit rows.
 */
#include "screens/setup/RefPosnScreens.h"

#include <iterator>
#include <string>

#include "board/Slave.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "framework/TString.h"
#include "screens/setup/LatheToolValues.h"
#include "screens/setup/SetupTable.h"
#include "widgets/MainWindow.h"

namespace {

using Row = RefPosnScreen::Row;
using Kind = RefPosnScreen::RowKind;

constexpr int kLabelHeader = 2;
constexpr int kValueHeader = 17;
constexpr int kNotSetText = 151;
constexpr int kSetText = 644;
constexpr int kLimitsOffText = 157;
constexpr int kTakeZPopupText = 137;
constexpr int kLimitsAllZeroText = 4201;
constexpr int kNextRowKey = 114, kPreviousRowKey = 115, kJogKey = 118;
constexpr int kLeft = 0, kCentred = 1, kRight = 2;
constexpr int kPopupCentred = 1;
// The board's travel when no limit holds it.
constexpr double kOpenTravel = 15000.0;

// The order is the order on screen, starting at table row 1 because row 0 is the header. These
// eight rows fill kMaximumRows exactly; SetRows would drop a ninth.
constexpr Row kMillRows[] = {
    {150, SysStat::RefZ, Kind::TakeZ, false},     {152, SysStat::RefX, Kind::Home, false},
    {153, SysStat::RefY, Kind::Home, false},      {154, SysStat::LimitZ, Kind::Limit, false},
    {155, SysStat::LimitX1, Kind::Limit, false},  {155, SysStat::LimitX2, Kind::Limit, false},
    {156, SysStat::LimitY1, Kind::Limit, false},  {156, SysStat::LimitY2, Kind::Limit, false},
};
// A two-axis mill shows neither reference rows nor a Z limit; SendSoftLimits leaves its Z travel
// open to match.
constexpr Row kTwoAxisMillRows[] = {
    {155, SysStat::LimitX1, Kind::Limit, false},
    {155, SysStat::LimitX2, Kind::Limit, false},
    {156, SysStat::LimitY1, Kind::Limit, false},
    {156, SysStat::LimitY2, Kind::Limit, false},
};
constexpr Row kLatheRows[] = {
    {152, SysStat::RefX, Kind::LatheHome, true},  {749, SysStat::RefY, Kind::LatheHome, false},
    {155, SysStat::LimitX1, Kind::Limit, false},  {155, SysStat::LimitX2, Kind::Limit, false},
    {750, SysStat::LimitY1, Kind::Limit, false},  {750, SysStat::LimitY2, Kind::Limit, false},
};

CSpreadSheet& Sheet() { return GetMainWindow().Sheet1; }

// The value as the operator reads it. This doubling and the halving in SetValue must stay a pair:
// a stored radius of 12.5 shows as 25, and 25 typed in is stored as 12.5 again.
double Shown(const Row& row) {
  const double value = GetSysStat().GetReference(row.field);
  return row.diameter ? 2.0 * value : value;
}

}  // namespace

// Copies the descriptions to entries 1 on and leaves rows[0] blank, since the header has only a
// text. rowCount ends as the number of table rows including the header, so valid data rows run
// from 1 to rowCount - 1.
void RefPosnScreen::SetRows(const Row* described, int count) {
  rowTexts[0] = kLabelHeader;
  rowCount = 1;
  for (int i = 0; i < count && rowCount < kMaximumRows; ++i, ++rowCount) {
    rows[rowCount] = described[i];
    rowTexts[rowCount] = described[i].textId;
  }
}

void RefPosnScreen::InitProc() {
  cursorRow = 1;
  CMainWindow& main = GetMainWindow();
  CSpreadSheet& sheet = main.Sheet1;
  sheet.Reset();
  // The sheet is sized for the longest list; a shorter one leaves its last rows empty.
  LayoutSetupSheet(sheet, kMaximumRows, {140, 150, 600}, 1);
  // Must come before the loops below, which run to the rowCount it sets.
  BuildRows();
  for (int i = 0; i < rowCount; ++i) sheet.SetCellTextById(i, 0, rowTexts[i], kLeft);
  sheet.SetCellTextById(0, 1, kValueHeader, kCentred);
  for (int row = 1; row < rowCount; ++row) FillRow(row);
  sheet.HighlightCell(1, 1);
  sheet.Show();
  main.LayoutSetupRefPosn();
  ShowPrompt(1);
  ValidKeys.AddKeys({kNextRowKey, kPreviousRowKey});
  GetSlave().EnableHandwheels(100);
}

int RefPosnScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

// The limits go out once on leaving rather than after each entry, so the board gets both ends of
// an axis together after the editing is done.
void RefPosnScreen::Leave() {
  CMainWindow& main = GetMainWindow();
  main.Popup.HideWidget();
  main.Sheet1.HideWidget();
  main.Sheet1.Reset();
  SendSoftLimits();
}

// The arrow keys stop at the first and last data row instead of wrapping. The jog key is kept out
// of the number entry. Other keys go to the input line, and once EditNumber answers true the value
// is stored and the cursor steps down, except on the last row.
int RefPosnScreen::OnTrigger(int key) {
  if (key == kNextRowKey) {
    if (cursorRow < rowCount - 1) MoveTo(cursorRow + 1);
  } else if (key == kPreviousRowKey) {
    if (cursorRow > 1) MoveTo(cursorRow - 1);
  } else if (key != kJogKey) {
    CInputLine& line = GetMainWindow().InputLine;
    if (line.EditNumber(key)) {
      TString value;
      line.GetValue(value);
      SetValue(value.GetText());
      if (cursorRow < rowCount - 1) MoveTo(cursorRow + 1);
    }
  }
  return ScreenResult::Handled;
}

void RefPosnScreen::MoveTo(int row) {
  CSpreadSheet& sheet = Sheet();
  sheet.UnhighlightCell(cursorRow, 1);
  cursorRow = row;
  sheet.HighlightCell(cursorRow, 1);
  ShowPrompt(cursorRow);
}

// Prepares the operator's input for a row. The TakeZ row needs no number, so it shows a pop-up
// instead of the input line.
void RefPosnScreen::ShowPrompt(int row) {
  if (row < 1 || row >= rowCount) return;
  CMainWindow& main = GetMainWindow();
  if (rows[row].kind == Kind::TakeZ) {
    main.Popup.ShowTextById(kTakeZPopupText, kPopupCentred, 0);
    main.InputLine.HidePrompt(0);
    return;
  }
  // Clears a pop-up left by the TakeZ row or by the refused limits switch. The input line then
  // starts from the stored value, even where the cell shows only a "not set" or "off" text.
  main.Popup.HideWidget();
  main.InputLine.SetPromptById(rows[row].textId);
  main.InputLine.SetValueText(GetSysStat().FormatAxisValue(Shown(rows[row]), 'Q').c_str());
  main.InputLine.ShowPrompt(0);
}

// Draws one value cell: a fixed text when the value does not count at present, otherwise the
// number. Home rows have no such text and show their number regardless of the flags.
void RefPosnScreen::FillRow(int row) {
  if (row < 1 || row >= rowCount) return;
  const Row& described = rows[row];
  const SysStat& status = GetSysStat();
  // 0 means no fixed text applies, which works because none of the text ids chosen below is 0.
  int placeholder = 0;
  if (described.kind == Kind::TakeZ) placeholder = status.IsReferenceSet() ? kSetText : kNotSetText;
  else if (described.kind == Kind::LatheHome && !status.IsReferenceSet()) placeholder = kNotSetText;
  else if (described.kind == Kind::Limit && !status.AreLimitsOn()) placeholder = kLimitsOffText;
  if (placeholder != 0) {
    Sheet().SetCellTextById(row, 1, placeholder, kCentred);
    return;
  }
  const std::string text = status.FormatAxisValue(Shown(described), 'Q') + " abs";
  Sheet().SetCellText(row, 1, text.c_str(), kRight);
}

void RefPosnScreen::FillRows(RowKind kind) {
  for (int row = 1; row < rowCount; ++row)
    if (rows[row].kind == kind) FillRow(row);
}

void RefPosnScreen::FillLimitRows() { FillRows(Kind::Limit); }

// Stores the typed text in the field of the cursor row, in millimetres, and redraws what changed.
// The row's kind decides which status flags change with it.
void RefPosnScreen::SetValue(const char* text) {
  if (cursorRow < 1 || cursorRow >= rowCount) return;
  const Row& described = rows[cursorRow];
  SysStat& status = GetSysStat();
  double value = 0;
  TString entry(text);
  entry.ReadDouble(value);
  // Units first, then the diameter: with inches shown, 2 typed for the lathe's X reference becomes
  // 50.8 mm and is stored as 25.4.
  CMainWindow::DisplayToMm(value);
  if (described.diameter) value /= 2.0;
  switch (described.kind) {
    case Kind::TakeZ: {
      double x = 0, y = 0, z = 0, zOffset = 0;
      // The call fills four values, but just z is kept; the typed number plays no part in this
      // row.
      GetSlave().GetCachedPosition(x, y, z, zOffset);
      status.SetReference(SysStat::RefZ, z);
      status.SetReferenceSet(true);
      break;
    }
    case Kind::Home:
      status.SetReference(described.field, value);
      break;
    case Kind::LatheHome:
      status.SetReference(described.field, value);
      // A lathe reference out of the entry range is stored but does not count as set.
      if (IsLatheValueInRange(value)) {
        // Both lathe reference rows depend on this one flag, so both are redrawn: the other row's
        // cell also changes from the "not set" text to its value.
        status.SetReferenceSet(true);
        FillRows(Kind::LatheHome);
      }
      break;
    case Kind::Limit:
      status.SetReference(described.field, value);
      // The first limit entered turns all of them on, so each limit row must change from the "off"
      // text to its number. Later entries need just the redraw of their own row below.
      if (!status.AreLimitsOn()) {
        status.SetLatheLimitsOn(true);
        FillLimitRows();
      }
      break;
  }
  FillRow(cursorRow);
}

void Setup_RefPosnScreen::BuildRows() {
  if (SysStat::IsTwoAxisMill()) SetRows(kTwoAxisMillRows, static_cast<int>(std::size(kTwoAxisMillRows)));
  else SetRows(kMillRows, static_cast<int>(std::size(kMillRows)));
}

// With the limits off, open travel is sent explicitly, so that limits sent earlier do not stay in
// force.
void Setup_RefPosnScreen::SendSoftLimits() {
  CSlave& board = GetSlave();
  const SysStat& status = GetSysStat();
  if (!status.AreLimitsOn()) {
    board.SetXSoftLimits(kOpenTravel, -kOpenTravel);
    board.SetYSoftLimits(kOpenTravel, -kOpenTravel);
    board.SetZSoftLimits(kOpenTravel, -kOpenTravel);
    return;
  }
  board.SetXSoftLimits(status.GetReference(SysStat::LimitX1), status.GetReference(SysStat::LimitX2));
  board.SetYSoftLimits(status.GetReference(SysStat::LimitY1), status.GetReference(SysStat::LimitY2));
  // Z has a single limit, the lower one; its upper end stays open.
  board.SetZSoftLimits(kOpenTravel, SysStat::IsTwoAxisMill() ? -kOpenTravel : status.GetReference(SysStat::LimitZ));
}

void Setup_RefPosn_3LatheScreen::BuildRows() { SetRows(kLatheRows, static_cast<int>(std::size(kLatheRows))); }

// The lathe checks its limits itself while it moves; the board only hears that it may travel freely.
void Setup_RefPosn_3LatheScreen::SendSoftLimits() {
  // The lathe's two axes are the board's X and Y, so no Z limits are sent.
  CSlave& board = GetSlave();
  board.SetXSoftLimits(kOpenTravel, -kOpenTravel);
  board.SetYSoftLimits(kOpenTravel, -kOpenTravel);
}

int Setup_RefPosn_LimitsOnOffScreen::Action(int, int) {
  SysStat& status = GetSysStat();
  // Limits of 0 everywhere would hold every axis at 0: they are not switched on before they are entered.
  bool anyLimit = false;
  for (SysStat::ReferenceField field :
       {SysStat::LimitZ, SysStat::LimitX1, SysStat::LimitX2, SysStat::LimitY1, SysStat::LimitY2}) {
    if (status.GetReference(field) != 0.0) anyLimit = true;
  }
  // Refuses only the switch from off to on; limits that are on can be turned off whatever their
  // values.
  if (!status.AreLimitsOn() && !anyLimit) {
    GetMainWindow().Popup.ShowTextById(kLimitsAllZeroText, kPopupCentred, 0);
    return ScreenResult::PassOn;
  }
  // One flag serves the mill and the lathe alike, despite the setter's name.
  status.SetLatheLimitsOn(!status.AreLimitsOn());
  // The two screens have different types, so both are cast to their base for the conditional to
  // have one type.
  RefPosnScreen& shown = SysStat::IsLathe() ? static_cast<RefPosnScreen&>(Setup_RefPosn_3Lathe)
                                            : static_cast<RefPosnScreen&>(Setup_RefPosn);
  // This redraws the cells only; the board hears of the new state through SendSoftLimits when the
  // table screen is left.
  shown.FillLimitRows();
  return ScreenResult::PassOn;
}

Setup_RefPosnScreen Setup_RefPosn;
Setup_RefPosn_3LatheScreen Setup_RefPosn_3Lathe;
Setup_RefPosn_LimitsOnOffScreen Setup_RefPosn_LimitsOnOff;
// The screens are defined above their registrations, so each object is built before its address is
// entered.
static const ScreenNameRegistration RefPosnRegistration("Setup_RefPosn", &Setup_RefPosn);
static const ScreenNameRegistration RefPosnLatheRegistration("Setup_RefPosn_3Lathe", &Setup_RefPosn_3Lathe);
static const ScreenNameRegistration LimitsOnOffRegistration("Setup_RefPosn_LimitsOnOff",
                                                            &Setup_RefPosn_LimitsOnOff);
