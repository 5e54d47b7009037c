/*
 * Shows the program header as a sheet whose column 1 holds the values as text until StoreHeader
 * writes them into the current program. InitProc has to run first, because labels, lastRow and
 * selectedRow steer everything else. OnTrigger takes each key and hands it to row editing, to the
 * yes/no keys or, while numberEntry is set, to the event number. The ways into the editor store
 * the header before they set currentEventNumber. The fixture number is the exception: it goes into
 * the document as soon as it is entered.
 */
#include "screens/editor/ProgScreen.h"

#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ShownNumber.h"
#include "framework/TKeyMask.h"
#include "framework/TMessagePump.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SelectEventScreens.h"
#include "settings/CConfig.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "widgets/graphics/GraphicsView.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

ProgScreen Prog;
static const ScreenNameRegistration ProgRegistration("Prog", &Prog);

namespace {
constexpr int kLeft = 0;
// These are language text ids and row identities at once: labels[row] supplies the caption and the
// prompt, and the code switches on the same value.
constexpr int kNameRow = 147, kScaleRow = 175, kDwellRow = 176, kAuxRow = 177, kCommentsRow = 312;
constexpr int kFixtureRow = 988, kToolpathRow = 396, kSpindleOffRow = 902;
constexpr int kYes = 107, kNo = 108, kToolpathNo = 398, kToolpathYes = 399, kToolpathNoKey = 397,
              kToolpathYesKey = 400;
constexpr int kGCodeProgram = 9136, kLastRowNote = 403, kNumberPrompt = 179, kFixturePrompt = 990;
constexpr int kSetAllFixtures = 1035, kReplaceFixture = 1034, kReplaceFixtureWith = 1036;
constexpr int kViewKey = 332;
// COLORREF keeps blue in the high byte, so 0x8C0000 is a dark blue.
constexpr COLORREF kWhite = 0xFFFFFF, kHighlight = 0x8C0000;
constexpr int kMaxEntry = 20;
const char* const kDigits = "1234567890";
const char* const kNameChars = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const kScaleChars = "1234567890.";

CProgramDoc& Doc() { return CurrentProgram(); }

std::string CellText(int row) {
  TString text;
  GetMainWindow().Sheet1.GetCellText(row, 1, text);
  return text.GetText() ? text.GetText() : "";
}

// Yes/no values exist only as shown text, so a cell matches only if it was filled from the same
// language text it is compared with.
bool CellIs(int row, int textId) { return CellText(row) == GetLanguageText(textId); }

// Null text and text of spaces alone both come back empty; spaces inside the text stay.
std::string InputValue() {
  TString value;
  GetMainWindow().InputLine.GetValue(value);
  std::string text = value.GetText() ? value.GetText() : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

bool IsEntryEnd(int key) { return key == KEY_ENTER || key == KEY_ABS_SET || key == KEY_INC_SET; }

// Whether event n needs the operator: not OK, or an unsolved contour element.
bool NeedsOperator(CEvent& event) {
  // UpdateEventOk sets the OK flag on every contour element whether or not it is solved, so for
  // role 2 only IsSolved tells anything.
  if (GetContourRole(&event) == 2) return !event.IsSolved();
  return !event.IsOk();
}
}  // namespace

// A lathe gets no optional rows. Other machines get scale, toolpath and fixture; three axes
// outside MachineMode 2 add dwell and aux, while three axes in mode 2, or IsEdition1, add aux
// alone. Four axes without IsEdition1 therefore give just the three basic bits.
int ProgScreen::HeaderMaskForMachine() {
  const CConfig& config = GetConfig();
  if (config.IsLathe()) return 0;
  int mask = CProgramDoc::eOfferScale | CProgramDoc::eOfferToolpath | CProgramDoc::eOfferFixture;
  if (config.GetAxisCount() == 3 && MachineMode != 2)
    mask |= CProgramDoc::eOfferDwell | CProgramDoc::eOfferAux;
  else if (config.GetAxisCount() == 3 || config.IsEdition1())
    mask |= CProgramDoc::eOfferAux;
  return mask;
}

// RowLabel gives 0 for a row outside 1 to lastRow, so such a row counts as neither yes/no nor
// editable text.
bool ProgScreen::IsYesNoRow(int row) const {
  const int label = RowLabel(row);
  return label != 0 && label != kNameRow && label != kScaleRow;
}

void ProgScreen::InitProc() {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  // No sheet is built for a G-code program; OnTrigger tests the same flag and passes every key on,
  // so the row state is not used.
  if (doc.gcodeProgram) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kGCodeProgram);
    return;
  }
  ReleaseSubroutineExpansions();
  doc.headerOptions = HeaderMaskForMachine();
  doc.events.ClearErrors();
  int ids[kMaxRows];
  lastRow = HeaderRowTexts(doc, true, ids);
  // The ids are shifted by one so that labels is indexed by sheet row; row 0 is only a thin strip,
  // 25 / 3 = 8 high.
  for (int i = 0; i < lastRow; ++i) labels[i + 1] = ids[i];
  selectedRow = 1;
  numberEntry = 0;
  MessagePump.DispatchAllButKeys();

  CSpreadSheet& sheet = main.Sheet1;
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  sheet.Reset();
  sheet.SetPos(2, 2);
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kWhite);
  sheet.SetSize(kMaxRows, 3);
  sheet.SetColumnWidth(0, 300);
  sheet.SetColumnWidth(1, 250);
  sheet.SetColumnWidth(2, 200);
  sheet.SetColumnFont(0, "Arial", 22, 800);
  sheet.SetColumnFont(1, "Arial", 22, 400);
  for (int row = 1; row <= lastRow && row < kMaxRows; ++row) sheet.SetCellTextById(row, 0, labels[row], kLeft);
  FillHeaderValues(sheet, doc);
  sheet.SetRowsHeight(1, rowHeight, -1);
  sheet.SetRowHeight(0, rowHeight / 3);
  sheet.SetHighlightColours(kHighlight, kWhite);
  sheet.HighlightCell(1, 1);
  sheet.Show();

  ProgEditor.insertSequence = 0;
  main.ShowToolGroupType();
  main.LayoutProg();
  ShowRowPrompt();
  // An empty program has no cycle to continue, so a flag left from earlier must not reach the
  // event selection.
  if (doc.events.Count() == 0) SwitchSelectEvent.continueChain = 0;
  ValidKeys.AddSoftkeys();
  // Comes after AddSoftkeys so that the yes/no keys end up invalid here; ShowRowPrompt adds them
  // again when a yes/no row is selected.
  ValidKeys.RemoveKeys({KEY_F1, KEY_F1 + 1});
}

void ProgScreen::Leave() { GetMainWindow().Sheet1.Hide(); }

void ProgScreen::ShowRowPrompt() {
  CMainWindow& main = GetMainWindow();
  main.InputLine.SetPromptById(RowLabel(selectedRow));
  main.InputLine.SetValueText(CellText(selectedRow).c_str());
  if (RowLabel(selectedRow) == kNameRow)
    main.InputLine.ShowPrompt(2);
  else
    main.InputLine.ShowPrompt(0);
  if (IsYesNoRow(selectedRow)) {
    // The toolpath row has its own captions, and there the first key carries the "no" caption, the
    // reverse of the other rows.
    const bool toolpath = RowLabel(selectedRow) == kToolpathRow;
    main.Softkeys.SetLabelById(0, toolpath ? kToolpathNoKey : kYes);
    main.Softkeys.SetLabelById(1, toolpath ? kToolpathYesKey : kNo);
    main.Softkeys.EnableKey(0);
    main.Softkeys.EnableKey(1);
    ValidKeys.AddKeys({KEY_F1, KEY_F1 + 1});
  } else {
    main.Softkeys.DisableKey(0);
    main.Softkeys.DisableKey(1);
    ValidKeys.RemoveKeys({KEY_F1, KEY_F1 + 1});
  }
}

void ProgScreen::SelectRow(int row) {
  if (row < 1) row = 1;
  if (row > lastRow) row = lastRow;
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  // The old cell has to lose its highlight before selectedRow changes, as nothing else remembers
  // which row it was.
  sheet.UnhighlightCell(selectedRow, 1);
  selectedRow = row;
  sheet.HighlightCell(selectedRow, 1);
  ShowRowPrompt();
}

void ProgScreen::StoreHeader() {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  for (int row = 1; row <= lastRow; ++row) {
    const bool yes = CellIs(row, kYes);
    switch (labels[row]) {
      case kNameRow: {
        std::string name = CellText(row);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // A blank name becomes "0", and "0" is what marks the program as not named.
        if (name.empty()) name = "0";
        doc.name = name;
        doc.named = name != "0";
        main.ShowProgramName(name.c_str());
        doc.modified = 0;
        break;
      }
      case kScaleRow: {
        double scale = 0.0;
        char next = 0;
        // When the scan finds nothing, SCALE keeps its former value.
        if (ScanDoubleAndChar(CellText(row).c_str(), scale, next) != 0) doc.SCALE = scale;
        break;
      }
      case kDwellRow: doc.USE_DWELL = yes; break;
      case kAuxRow: doc.USE_AUX = yes; break;
      case kCommentsRow: doc.USE_COMMENTS = yes; break;
      case kSpindleOffRow: doc.IS_SPINDLEOFF = yes; break;
      case kFixtureRow:
        // Only "no" is stored here. For "yes" the fixture number is already in the document,
        // written by FixtureEntry or ApplyFixture.
        if (!yes) doc.USE_FIXTURE = 0;
        break;
      // This row shows its own pair of texts, so the general yes test does not apply to it.
      case kToolpathRow: doc.SetToolpathMode(CellIs(row, kToolpathYes)); break;
      default: break;
    }
  }
}

int ProgScreen::YesNoKey(bool yes) {
  if (!IsYesNoRow(selectedRow)) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  // Runs before the cell is rewritten, because ApplyFixture reads the old cell text to learn
  // whether the fixture was already on.
  if (yes && RowLabel(selectedRow) == kFixtureRow) FixtureEntry();
  // There is no row below to move to, so the prompt is redrawn in place; that also brings back the
  // softkeys FixtureEntry disabled.
  if (selectedRow == lastRow) {
    const bool toolpath = RowLabel(selectedRow) == kToolpathRow;
    // On the toolpath row "yes" merely means the first key, which stands for the "no" text there.
    const int text = toolpath ? (yes ? kToolpathNo : kToolpathYes) : (yes ? kYes : kNo);
    main.Sheet1.SetCellTextById(selectedRow, 1, text, kLeft);
    ShowRowPrompt();
    main.ShowMessageById(kLastRowNote, 1, 0);
    return ScreenResult::Handled;
  }
  main.Sheet1.SetCellTextById(selectedRow, 1, yes ? kYes : kNo, kLeft);
  SelectRow(selectedRow + 1);
  return ScreenResult::Handled;
}

// Returns the 1-based number of the first event up to last that needs the operator, or 0 if none
// does. It reads stored flags, so callers run UpdateAllEventsOk first.
int ProgScreen::FirstIncomplete(int last) {
  EventList& events = Doc().events;
  for (int n = 1; n <= last && n <= events.Count(); ++n) {
    if (!events.SeekTo(n - 1)) break;
    CEvent* event = events.Current<CEvent>();
    if (event != nullptr && NeedsOperator(*event)) return n;
  }
  // A seek that failed in the loop must not leave its error flag on the list.
  events.ClearErrors();
  return 0;
}

// Appending after the program's last event: a lathe cycle left open is continued.
int ProgScreen::StartAt(int number) {
  CProgramDoc& doc = Doc();
  const int count = doc.events.Count();
  // An existing event is opened with PassOn. Any other number means appending: with 5 events, 6
  // sets currentEventNumber to 6 and returns Refused. In an empty program the role of event 0 is
  // 0, so no cycle is continued.
  if (number >= 1 && number <= count) {
    doc.currentEventNumber = number;
    ShowProgramEditLayout();
    return ScreenResult::PassOn;
  }
  const int role = GetCycleRoleInCurrent(count);
  if (role != 0 && !ProgEditor.chainClosed) SwitchSelectEvent.continueChain = 1;
  doc.currentEventNumber = count + 1;
  return ScreenResult::Refused;
}

int ProgScreen::OnTrigger(int key) {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  if (doc.gcodeProgram) return ScreenResult::PassOn;
  // While a number is being typed, every key goes to EventNumberEntry except the two row keys,
  // which cancel the entry, and Esc and mode, which store the header.
  if (numberEntry && key != KEY_F1 + 2 && key != KEY_F1 + 3 && key != KEY_ESC && key != KEY_MODE)
    return EventNumberEntry(key);
  switch (key) {
    case KEY_ESC:
    case KEY_MODE: StoreHeader(); return ScreenResult::Handled;
    case KEY_F1: return YesNoKey(true);
    case KEY_F1 + 1: return YesNoKey(false);
    case KEY_F1 + 2:
      numberEntry = 0;
      if (selectedRow < lastRow) SelectRow(selectedRow + 1);
      return ScreenResult::Handled;
    case KEY_F1 + 3:
      numberEntry = 0;
      if (selectedRow > 1) SelectRow(selectedRow - 1);
      return ScreenResult::Handled;
    case KEY_F1 + 4:
      StoreHeader();
      doc.currentEventNumber = 1;
      // With no event to open, event 1 stays current and the result is Refused, as when StartAt
      // appends.
      if (doc.events.Count() == 0) return ScreenResult::Refused;
      UpdateAllEventsOk(doc.events);
      ShowProgramEditLayout();
      return ScreenResult::PassOn;
    case KEY_F1 + 5: {
      StoreHeader();
      UpdateAllEventsOk(doc.events);
      const int first = FirstIncomplete(doc.events.Count());
      // If every event is complete, count + 1 makes StartAt append behind the last one.
      return StartAt(first != 0 ? first : doc.events.Count() + 1);
    }
    case KEY_F1 + 6:
      main.InputLine.SetPromptById(kNumberPrompt);
      main.InputLine.SetValueText(std::to_string(doc.events.Count()).c_str());
      main.InputLine.ShowPrompt(0);
      numberEntry = 1;
      return ScreenResult::Handled;
    case KEY_HELP:
      if (RowLabel(selectedRow) == kNameRow) {
        main.AlphaEditor.EditInputLine();
        // The posted key ends the entry, so the edited text comes back through RowEntry like a
        // typed name.
        PostPseudoKey(KEY_ABS_SET);
      }
      return ScreenResult::Handled;
    case kViewKey: {
      StoreHeader();
      // Zero means nothing picked; clearing it first keeps an earlier pick from being taken for a
      // new one.
      main.GraphicsView.SelectedEvent = 0;
      main.GraphicsView.ShowProgram();
      const int picked = main.GraphicsView.SelectedEvent;
      main.GraphicsView.SelectedEvent = 0;
      if (picked >= 1 && picked <= doc.events.Count()) {
        UpdateAllEventsOk(doc.events);
        doc.currentEventNumber = picked;
        ShowProgramEditLayout();
        return ScreenResult::PassOn;
      }
      ShowRowPrompt();
      return ScreenResult::Handled;
    }
    case KEY_SCREEN_SWITCHED:
    case KEY_REFUSED:
    case KEY_PASS_ON: return ScreenResult::Handled;
    default: return RowEntry(key);
  }
}

int ProgScreen::RowEntry(int key) {
  CMainWindow& main = GetMainWindow();
  const int label = RowLabel(selectedRow);
  // Yes/no rows take no typing: an entry-ending key only moves on and leaves the value as it is.
  if (label != kNameRow && label != kScaleRow) {
    if (!IsEntryEnd(key)) return ScreenResult::Handled;
    if (selectedRow < lastRow)
      SelectRow(selectedRow + 1);
    else
      main.ShowMessageById(kLastRowNote, 1, 0);
    return ScreenResult::Handled;
  }
  const char* allowed = label == kNameRow ? kNameChars : kScaleChars;
  if (!main.InputLine.EditValueDefault(key, allowed, kMaxEntry)) return ScreenResult::Handled;
  std::string value = InputValue();
  if (label == kNameRow) {
    if (value.empty()) value = "0";
  } else {
    double scale = 0.0;
    char next = 0;
    // Any result other than 1 drops the entry, and ShowRowPrompt puts the cell's old text back.
    if (ScanDoubleAndChar(value.c_str(), scale, next) != 1) {
      ShowRowPrompt();
      return ScreenResult::Handled;
    }
    // StoreHeader reads the scale back from the cell, so the program gets the number as shown
    // here, not as typed.
    value = ShownNumber(scale, 3);
  }
  main.Sheet1.SetCellText(selectedRow, 1, value.c_str(), kLeft);
  if (selectedRow < lastRow)
    SelectRow(selectedRow + 1);
  else
    ShowRowPrompt();
  return ScreenResult::Handled;
}

int ProgScreen::EventNumberEntry(int key) {
  CMainWindow& main = GetMainWindow();
  if (!main.InputLine.EditValueDefault(key, kDigits, kMaxEntry)) return ScreenResult::Handled;
  numberEntry = 0;
  StoreHeader();
  CProgramDoc& doc = Doc();
  long long typed = 0;
  char next = 0;
  if (ScanIntAndChar(InputValue().c_str(), typed, next, true) == 0) typed = 0;
  const int count = doc.events.Count();
  // Clamped while still a long long, so a large entry cannot be cut off by the cast. With 5
  // events, typing 9 gives n = 6.
  const int n = typed > count + 1 ? count + 1 : static_cast<int>(typed);
  // m is the last event to check, held within the program. With 5 events, n = 6 gives m = 5, n = 3
  // gives 3 and n = 0 gives 1; with no events m is 0 and nothing is checked.
  const int m = n < 1 ? (count < 1 ? count : 1) : (n > count ? count : n);
  UpdateAllEventsOk(doc.events);
  // An incomplete event at or before the target wins: typing 4 opens event 2 if that one still
  // needs the operator.
  if (const int first = FirstIncomplete(m)) return StartAt(first);
  if (n < 1) {
    doc.currentEventNumber = 1;
    return ScreenResult::Refused;
  }
  return StartAt(n <= count ? m : count + 1);
}

void ProgScreen::FixtureEntry() {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  const int used = doc.USE_FIXTURE;
  // A program without a fixture is offered number 1.
  const int offered = used > 0 ? used : 1;
  main.InputLine.SetPromptById(kFixturePrompt);
  main.InputLine.SetValueText(std::to_string(offered).c_str());
  main.InputLine.ShowPrompt(0);
  main.Softkeys.DisableKey(0);
  main.Softkeys.DisableKey(1);
  ValidKeys.RemoveKeys({KEY_F1, KEY_F1 + 1});
  MessagePump.DispatchAllButKeys();
  // Bounded by the operator: every pass takes one key, and the ending keys leave.
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (key == KEY_EXIT || key == KEY_ESC || key == KEY_MODE || (key >= KEY_F1 + 2 && key <= KEY_F1 + 6) ||
        key == 0) {
      // Leaving by one of these keys accepts the offered number without a question; events that
      // already have a fixture keep theirs.
      doc.SetFixtureWhereUnset(offered);
      doc.USE_FIXTURE = offered;
      ProgEditor.entrySnapshot.fixture.Reset(offered);
      // The key is posted again so that it still does its usual work once this loop has ended; 0
      // is no key to repeat.
      if (key != 0) PostPseudoKey(key);
      return;
    }
    // Backs out with the document's fixture unchanged.
    if (key == KEY_BACK) return;
    if (!main.InputLine.EditValueDefault(key, "123456", 9)) continue;
    long long number = 0;
    char next = 0;
    if (ScanIntAndChar(InputValue().c_str(), number, next, true) == 0 || number < 1) continue;
    // At most nine digits from 1 to 6 can be typed, so the number fits an int.
    ApplyFixture(static_cast<int>(number), true);
    return;
  }
}

// Without ask, or in a program with no events, only the program's number and the entry snapshot
// change.
void ProgScreen::ApplyFixture(int number, bool ask) {
  CProgramDoc& doc = Doc();
  // Both old states are read before USE_FIXTURE is overwritten, as they decide which question is
  // asked.
  const int old = doc.USE_FIXTURE;
  const bool wasOn = CellIs(selectedRow, kYes);
  doc.USE_FIXTURE = number;
  ProgEditor.entrySnapshot.fixture.Reset(number);
  const int count = doc.events.Count();
  if (!ask || count == 0) return;
  if (!wasOn) {
    // A result below count means some events already had a fixture: if 7 of 10 were filled in, the
    // operator is asked whether all 10 should take the new number.
    if (doc.SetFixtureWhereUnset(number) < count) {
      CSoftkeyPrompt question(kSetAllFixtures);
      if (question.GetAnswer()) doc.SetFixtureAll(number);
    }
  } else if (old != 0 && old != number) {
    const std::string text = std::string(GetLanguageText(kReplaceFixture)) + " " + std::to_string(old) + " " +
                             GetLanguageText(kReplaceFixtureWith) + " " + std::to_string(number) + " ?";
    CSoftkeyPrompt question(text.c_str());
    // ReplaceFixture takes the new number first and the old one second; after a "no" the events
    // keep the old number, though the program already has the new one.
    if (question.GetAnswer()) doc.ReplaceFixture(number, old);
  }
}
