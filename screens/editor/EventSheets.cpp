/*
 * Lays out, formats and fills the sheets of the programming display. ShowProgramEditLayout is the
 * full path: place both sheets, format them, let the editor load the current event, then fill
 * sheet 1 from the program's current event number. Sheet 1 shows the program header when that
 * number is 1 or less, otherwise the event in front of it. Header labels and header values are
 * written by separate functions that must step through the same rows in the same order.
 * FieldDisplay decides what a field shows, and the status cell is written last because it may
 * replace the title.
 */
#include "screens/editor/EventSheets.h"

#include <algorithm>
#include <string>

#include "events/Event.h"
#include "events/ProgramDoc.h"
#include "framework/ShownNumber.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kLeft = 0, kCentred = 1;
// The 25 rows include the title row 0, which leaves rows 1 to 24 for fields.
constexpr int kRows = 25, kColumns = 3;
constexpr int kHeaderRowHeight = 38, kRowHeight = 22;
// A COLORREF holds red in its lowest byte and blue in its highest: 0xBF0000, named kPromptRed, is
// a blue, while 255 is full red and 0x0080FF an orange.
constexpr COLORREF kWhite = 0xFFFFFF, kPromptRed = 0xBF0000, kComputed = 255;
constexpr COLORREF kHighlight = 0x8C0000, kSolved = 0x808000, kOpen = 0x0080FF;
constexpr int kEventLabel = 194, kTeachPending = 65, kPosnName = 180, kAbsMark = 216, kIncMark = 217;
constexpr int kSolvedText = 357, kOpenText = 492, kYes = 107, kNo = 108;
constexpr int kNumberGivesName = 40;
constexpr int kToolpathYes = 399, kToolpathNoNarrow = 677, kToolpathNoWide = 398, kWideColumn = 201;

// Header items by mask bit, in screen order; the program name and USE_COMMENTS are always there.
struct HeaderItem {
  // A value above 0 is the headerOptions bit that offers the row. The -1 and 0 entries are no bits
  // but rows that are always shown, which is why HeaderRowTexts tests only masks above 0.
  int mask;
  int editorText;
  int progText;
};
// The eight entries just fill the ids[8] array of HeaderRowTexts, so a further entry needs a
// larger array there and in the callers. FillHeaderValues repeats this order by hand and must
// change with it.
constexpr HeaderItem kHeaderItems[] = {
    {-1, 308, 147},
    {CProgramDoc::eOfferScale, 309, 175},
    {CProgramDoc::eOfferDwell, 310, 176},
    {CProgramDoc::eOfferAux, 311, 177},
    {0, 313, 312},
    {CProgramDoc::eOfferFixture, 989, 988},
    {CProgramDoc::eOfferToolpath, 402, 396},
    {CProgramDoc::eOfferSpindleOff, 903, 902},
};

std::string YesNo(bool flag) { return GetLanguageText(flag ? kYes : kNo); }

int NameTextOf(CEvent& event) { return event.Kind() == EventKind::ePosn ? kPosnName : event.GetNameTextId(); }

std::string EventTitle(CEvent& event) {
  if (!event.IsTeachPending()) return GetLanguageText(event.GetNameTextId());
  return TextsJoined(kTeachPending, " ", NameTextOf(event));
}
}  // namespace

std::string TextsJoined(int first, const char* between, int second) {
  std::string joined = GetLanguageText(first);
  joined += between;
  joined += GetLanguageText(second);
  return joined;
}

// Rows that are not offered leave no gap: with only eOfferDwell set, the result is name, dwell and
// comments, and the count is 3.
int HeaderRowTexts(const CProgramDoc& doc, bool forProgScreen, int (&ids)[8]) {
  int count = 0;
  for (const HeaderItem& item : kHeaderItems) {
    if (item.mask > 0 && (doc.headerOptions & item.mask) == 0) continue;
    ids[count++] = forProgScreen ? item.progText : item.editorText;
  }
  return count;
}

// An entered value comes first, or a computed one if the caller wants it; failing that, a guess is
// shown with "G " in front, so "12.5" reads "G 12.5". On false the value is left untouched and
// markId is 0. If a field were both absolute and incremental, the incremental mark would win in
// either case.
bool FieldDisplay(CEventField& field, bool showComputed, std::string& value, int& markId) {
  markId = 0;
  if (field.IsEntered() || (showComputed && field.IsComputed())) {
    value = field.GetText();
    if (field.IsAbsolute()) markId = kAbsMark;
    if (field.IsIncremental()) markId = kIncMark;
    return true;
  }
  const char* guess = field.UsesAltValue() ? field.GetAltText() : nullptr;
  if (guess == nullptr) return false;
  value = std::string("G ") + guess;
  markId = field.IsAltIncremental() ? kIncMark : field.IsAltAbsolute() ? kAbsMark : 0;
  return true;
}

void LayoutEventSheets(int top, int roomBelow) {
  CMainWindow& main = GetMainWindow();
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  // At a width of 805, half is 400: sheet 1 covers 2 to 400 and sheet 2 covers 403 to 803, which
  // leaves a gap of 3 pixels between them.
  const int half = (width - 5) / 2;
  int sheetHeight = height - top - 1;
  // Sheets that leave room under them end at a whole row: none shows cut at their edge.
  if (roomBelow > 0) {
    sheetHeight -= roomBelow;
    // Integer division drops the part row: with 547 pixels left, 509 remain under the header row,
    // 23 whole rows take 506 and the sheet becomes 544 high. When there is too little room, max
    // keeps the header row instead of a negative height.
    sheetHeight = kHeaderRowHeight + std::max(0, sheetHeight - kHeaderRowHeight) / kRowHeight * kRowHeight;
  }
  main.Sheet1.Reset();
  main.Sheet2.Reset();
  main.Sheet1.SetPos(2, top);
  // The sheet's own SetSize takes rows and columns, so the window's version in pixels has to be
  // called by its class name.
  main.Sheet1.TWin::SetSize(half - 2, sheetHeight);
  main.Sheet2.SetPos(half + 3, top);
  main.Sheet2.TWin::SetSize(half, sheetHeight);
}

void FormatEventSheet(CSpreadSheet& sheet) {
  sheet.SetBackground(kWhite);
  sheet.SetSize(kRows, kColumns);
  sheet.SetColumnWidth(0, 170);
  sheet.SetColumnWidth(1, 100);
  sheet.SetColumnWidth(2, 30);
  sheet.SetColumnFont(0, "Arial Narrow", 16, 600);
  sheet.SetColumnTextColour(0, kPromptRed);
  sheet.SetColumnFont(1, "Arial", 16, 600);
  sheet.SetColumnFont(2, "Arial Narrow", 16, 600);
  sheet.SetCellFont(0, 0, "Arial", 22, 800, 0);
  sheet.SetCellTextColour(0, 0, 0);
  sheet.SetCellFont(0, 1, "Arial Narrow", 22, 800, 0);
  sheet.SetCellFont(0, 2, "Arial Narrow", 16, 600, 0);
  sheet.SetRowsHeight(1, kRowHeight, -1);
  sheet.SetRowHeight(0, kHeaderRowHeight);
  sheet.Show();
  // The number cell gives room to the event's name (a left-aligned text starts 5 pixels in): as
  // narrow as "EVENT 999" allows; the status cell sits at the right.
  CSpreadSheetCell* number = sheet.GetCell(0, 0);
  CSpreadSheetCell* name = sheet.GetCell(0, 1);
  CSpreadSheetCell* status = sheet.GetCell(0, 2);
  if (number && name && status) {
    // By the column widths alone, the number cell shrinks from 170 to 130, the name runs from 130
    // to 280 and the status cell starts at 280 instead of 270. The name's extra 10 pixels must
    // match the shift of the status cell, or the two would overlap.
    number->SetSize(number->GetWidth() - kNumberGivesName, number->GetHeight());
    name->SetPos(name->GetX() - kNumberGivesName, name->GetY());
    name->SetSize(name->GetWidth() + kNumberGivesName + 10, name->GetHeight());
    status->SetPos(status->GetX() + 10, status->GetY());
    // The sheet has placed its cell windows already: they are moved to where the cells now are, or
    // the name stays drawn in its narrow column and is cut.
    for (CSpreadSheetCell* cell : {number, name, status}) cell->Move();
  }
}

// The row moves on only for items the mask offers, in the order of kHeaderItems, or values would
// stand beside the wrong labels. The name row is counted even when it stays blank for an unnamed
// "0".
void FillHeaderValues(CSpreadSheet& sheet, const CProgramDoc& doc) {
  int row = 1;
  if (doc.named || doc.name != "0") sheet.SetCellText(row, 1, doc.name.c_str(), kLeft);
  ++row;
  if (doc.headerOptions & CProgramDoc::eOfferScale) {
    sheet.SetCellText(row++, 1, ShownNumber(doc.SCALE, 3).c_str(), kLeft);
  }
  if (doc.headerOptions & CProgramDoc::eOfferDwell) sheet.SetCellText(row++, 1, YesNo(doc.USE_DWELL).c_str(), kLeft);
  if (doc.headerOptions & CProgramDoc::eOfferAux) sheet.SetCellText(row++, 1, YesNo(doc.USE_AUX).c_str(), kLeft);
  sheet.SetCellText(row++, 1, YesNo(doc.USE_COMMENTS).c_str(), kLeft);
  if (doc.headerOptions & CProgramDoc::eOfferFixture)
    sheet.SetCellText(row++, 1, YesNo(doc.USE_FIXTURE != 0).c_str(), kLeft);
  if (doc.headerOptions & CProgramDoc::eOfferToolpath) {
    // The "no" text has a shorter form for columns under 201 pixels; FormatEventSheet sets column
    // 1 to 100, so its sheets get that one.
    const bool wide = sheet.GetColumnWidth(1) >= kWideColumn;
    const int text = doc.IS_TOOLPATH ? kToolpathYes : wide ? kToolpathNoWide : kToolpathNoNarrow;
    sheet.SetCellTextById(row++, 1, text, kLeft);
  }
  if (doc.headerOptions & CProgramDoc::eOfferSpindleOff)
    sheet.SetCellText(row++, 1, YesNo(doc.IS_SPINDLEOFF).c_str(), kLeft);
}

void ShowEventStatusCell(CEvent* event, CSpreadSheet& sheet) {
  // The contour test comes first, so a contour element shows solved or open by IsSolved even while
  // its teach is pending.
  if (event != nullptr && GetContourRole(event) == 2) {
    const bool solved = event->IsSolved();
    sheet.SetHighlightColours(solved ? kSolved : kOpen, kWhite);
    sheet.SetCellTextById(0, 2, solved ? kSolvedText : kOpenText, kCentred);
    sheet.HighlightCell(0, 2);
  } else if (event != nullptr && event->IsTeachPending()) {
    sheet.SetHighlightColours(kOpen, kWhite);
    sheet.SetCellTextById(0, 2, kOpenText, kCentred);
    sheet.HighlightCell(0, 2);
  } else {
    sheet.SetCellText(0, 2, "", kCentred);
    sheet.UnhighlightCell(0, 2);
    // Writes the plain name again, so that a title made for a pending teach does not stay once the
    // event is no longer pending.
    if (event != nullptr) sheet.SetCellTextById(0, 1, event->GetNameTextId(), kLeft);
  }
  // The highlight colours belong to the whole sheet, so the usual ones are put back for later
  // highlights.
  sheet.SetHighlightColours(kHighlight, kWhite);
}

void FillEventSheet() {
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  CProgramDoc& doc = CurrentProgram();
  for (int row = 0; row < sheet.GetRowCount(); ++row)
    for (int column = 0; column < kColumns; ++column) sheet.SetCellText(row, column, "", kLeft);
  // Computed values of the event shown before may have coloured single cells, so both columns go
  // back to black before new text comes in.
  sheet.SetColumnTextColour(1, 0);
  sheet.SetColumnTextColour(2, 0);
  sheet.UnhighlightCell(0, 2);
  const int current = doc.currentEventNumber;
  const std::string number = std::string(GetLanguageText(kEventLabel)) + " " + std::to_string(current - 1);
  sheet.SetCellText(0, 0, number.c_str(), kCentred);
  if (current <= 1) {
    int ids[8];
    const int count = HeaderRowTexts(doc, false, ids);
    for (int i = 0; i < count; ++i) sheet.SetCellTextById(i + 1, 0, ids[i], kLeft);
    FillHeaderValues(sheet, doc);
    ShowEventStatusCell(nullptr, sheet);
    return;
  }
  // Event numbers count from 1 and SeekTo from 0: with current at 5, sheet 1 shows event 4, which
  // is index 3. A current number one past the last event is still good and shows the last one.
  // Otherwise the sheet stays empty but for the number, and the list's error is cleared.
  if (current - 1 > doc.events.Count() || !doc.events.SeekTo(current - 2)) {
    doc.events.ClearErrors();
    return;
  }
  CEvent* event = doc.events.Current<CEvent>();
  if (event == nullptr) return;
  EditFieldList fields;
  event->GetEditFieldsReduced(fields);
  sheet.SetCellText(0, 1, EventTitle(*event).c_str(), kLeft);
  // lastIndex is itself a valid index, and the second test keeps long lists inside the sheet. A
  // null entry ends the list early, while a field without a value still shows its prompt.
  for (int i = 0; i <= fields.lastIndex && i + 1 < kRows; ++i) {
    CEventField* field = fields.fields[i];
    if (field == nullptr) break;
    sheet.SetCellTextById(i + 1, 0, field->GetPromptTextId(), kLeft);
    std::string value;
    int mark = 0;
    if (!FieldDisplay(*field, true, value, mark)) continue;
    sheet.SetCellText(i + 1, 1, value.c_str(), kLeft);
    if (mark) sheet.SetCellTextById(i + 1, 2, mark, kCentred);
    if (field->IsComputed()) {
      sheet.SetCellTextColour(i + 1, 1, kComputed);
      sheet.SetCellTextColour(i + 1, 2, kComputed);
    }
  }
  ShowEventStatusCell(event, sheet);
}

// The order matters: laying out resets the sheets, so formatting follows it, and FillEventSheet
// needs the row count that formatting sets. The caller must have set the current event number
// beforehand.
void ShowProgramEditLayout(int top, int roomBelow) {
  CMainWindow& main = GetMainWindow();
  LayoutEventSheets(top, roomBelow);
  FormatEventSheet(main.Sheet1);
  FormatEventSheet(main.Sheet2);
  ProgEditor.LoadCurrentEvent();
  FillEventSheet();
}
