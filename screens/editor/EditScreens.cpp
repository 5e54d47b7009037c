/*
 * Runs the edit menu and the screens that recall, delete, copy, erase or add events of the current
 * program. Where a number is wanted, OnTrigger hands keys to the input line and goes on only when
 * that returns non-zero; the text then passes through TypedNumber to EditRanges, which answers
 * with an event number, or with 0 or a refusal text to show. The screens are global objects that
 * outlive a visit, so the state a range entry keeps between keys has to be set again when the
 * entry begins. A small overlay types single keys into the same input line.
 */
#include "screens/editor/EditScreens.h"

#include <string>

#include "board/SysStat.h"
#include "events/Event.h"
#include "events/NumberText.h"
#include "events/ProgramDoc.h"
#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/TKeyMask.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "platform/WinKernel.h"
#include "screens/editor/EditRanges.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SearchEditGrid.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

EditMenuScreen Edit;
EditRecallScreen Edit_Recall;
EditAddEventScreen Edit_AddEvent;
EditDeleteEventScreen Edit_DeleteEvent;
EditClipBoardScreen Edit_ClipBoard;
EditEraseProgScreen Edit_EraseProg;
EditAddTeachScreen Edit_AddTeach;
DefaultEditorScreen DefaultEditor;
// Statics of one source file are built in the order they are defined, so the screens stand above
// their registrations: an object is complete before its address is handed out.
static const ScreenNameRegistration EditRegistration("Edit", &Edit);
static const ScreenNameRegistration EditRecallRegistration("Edit_Recall", &Edit_Recall);
static const ScreenNameRegistration EditAddEventRegistration("Edit_AddEvent", &Edit_AddEvent);
static const ScreenNameRegistration EditDeleteEventRegistration("Edit_DeleteEvent", &Edit_DeleteEvent);
static const ScreenNameRegistration EditClipBoardRegistration("Edit_ClipBoard", &Edit_ClipBoard);
static const ScreenNameRegistration EditEraseProgRegistration("Edit_EraseProg", &Edit_EraseProg);
static const ScreenNameRegistration EditAddTeachRegistration("Edit_AddTeach", &Edit_AddTeach);
static const ScreenNameRegistration DefaultEditorRegistration("DefaultEditor", &DefaultEditor);

namespace {
constexpr int kNothingToEdit = 9015, kGCodeProgram = 9136;
constexpr int kRecallPrompt = 637, kFirstPrompt = 638, kLastPrompt = 639, kTeachPrompt = 919;
constexpr int kEraseQuestion = 636, kDeleteQuestion = 1051, kDeleteQuestionTo = 1052;
constexpr int kCopyHint = 1053, kCopied = 1054, kProgTitle = 141;
constexpr int kBlank = 61, kCentred = 1;
// Numbered messages from here on come in a box of their own.
constexpr int kFirstBoxedMessage = 9000;
constexpr int kTeachSlot = 1;
constexpr int kMaxEntry = 20;
const char* const kDigits = "1234567890";
constexpr unsigned short kNumberEntryGroups = TKeyMask::eNumberKeys | TKeyMask::eEntryKeys;

CProgramDoc& Doc() { return CurrentProgram(); }

// GetText may give null, which a std::string must not be built from, so null becomes an empty
// text.
std::string InputValue() {
  TString value;
  GetMainWindow().InputLine.GetValue(value);
  return value.GetText() ? value.GetText() : "";
}

// Text that holds no number counts as 0. The limits keep the cast to int in range and leave room
// for a caller's typed + 1: 5000000000 comes back as 1000000000.
int TypedNumber() {
  long long typed = 0;
  char next = 0;
  if (ScanIntAndChar(InputValue().c_str(), typed, next, true) == 0) return 0;
  if (typed > 1000000000LL) return 1000000000;
  if (typed < -1000000000LL) return -1000000000;
  return static_cast<int>(typed);
}

void ShowPrompt(int promptId, const char* value) {
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPromptById(promptId);
  line.SetValueText(value);
  line.ShowPrompt(0);
}

// The range screens and the teach screen refuse what they cannot work on.
bool RefuseProgram(bool refuseEmpty) {
  CProgramDoc& doc = Doc();
  doc.events.ClearErrors();
  // The count is tested before the kind of program, so an empty G-code program gets the "nothing
  // to edit" text when refuseEmpty is set. The teach screen passes false, because events can be
  // added to an empty program.
  if (refuseEmpty && doc.events.Count() == 0) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kNothingToEdit);
    return true;
  }
  if (doc.gcodeProgram) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kGCodeProgram);
    return true;
  }
  return false;
}

}  // namespace

void EraseCurrentProgram() {
  CProgramDoc& doc = Doc();
  // "0" stands for no name: the header sheet leaves the name row blank for it unless the document
  // is marked as named, and the main window is given an empty name below.
  doc.Reset("0");
  if (!SysStat::IsLathe()) {
    GetSysStat().SetReference(SysStat::RefX, 0.0);
    GetSysStat().SetReference(SysStat::RefY, 0.0);
  }
  GetMainWindow().ShowProgramName("");
}

void EditMenuScreen::InitProc() {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  doc.events.ClearErrors();
  // An empty program still opens the menu when the teach slot holds events, since these can be
  // added to it.
  if (doc.events.Count() == 0 && !doc.gcodeProgram && GetProgramDoc(kTeachSlot).events.Count() == 0) {
    CErrorMessage(CErrorMessage::eErrorAndEscape, kNothingToEdit);
    return;
  }
  Edit_SearchEdit.ForgetRows();
  main.LayoutEdit();
  main.HideMessage();
  const CConfig& config = GetConfig();
  // Key 3 is blank and disabled on these editions, and neither greying below is applied. Elsewhere
  // the kind of program decides: G-code greys 2, 4 and 6, a program of events greys 3. The range
  // and teach screens also refuse G-code themselves through RefuseProgram.
  if (config.IsEdition2() || config.IsEdition4()) {
    main.Softkeys.SetLabelById(3, kBlank);
    main.Softkeys.DisableKey(3);
  } else if (doc.gcodeProgram) {
    for (int key : {2, 4, 6}) main.Softkeys.GreyKey(key);
  } else {
    main.Softkeys.GreyKey(3);
  }
}

void EditRecallScreen::InitProc() {
  GetMainWindow().LayoutEditAction();
  ValidKeys.AddGroups(kNumberEntryGroups);
}

int EditRecallScreen::Enter(TString*, TString*) {
  ShowPrompt(kRecallPrompt, std::to_string(Doc().events.Count()).c_str());
  return ScreenResult::Handled;
}

int EditRecallScreen::OnTrigger(int key) {
  CMainWindow& main = GetMainWindow();
  // The leaving keys return before the input line sees them, so they neither change the entry nor
  // start the recall.
  if (key == KEY_F8 || key == KEY_BACK || key == KEY_ESC || key == KEY_MODE) return ScreenResult::Handled;
  if (!main.InputLine.EditValueDefault(key, kDigits, kMaxEntry)) return ScreenResult::Handled;
  CProgramDoc& doc = Doc();
  bool allOk = true;
  // The event opened may lie before the one typed: with 12 typed and event 5 not OK, n is 5, allOk
  // is false and the mode title is left as it stands.
  const int n = EditRanges::RecallTarget(doc.events, TypedNumber(), allOk);
  if (allOk) main.TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(kProgTitle, TRANSPARENT);
  // This has to be set before the layout call, which loads the current event into the editor and
  // fills sheet 1 with the event in front of it.
  doc.currentEventNumber = n;
  ShowProgramEditLayout();
  return ScreenResult::PassOn;
}

bool EditRangeScreen::BeginRange() {
  if (RefuseProgram(true)) return false;
  // A range left half typed on an earlier visit must not carry over, so both fields start afresh
  // before the first prompt.
  askingFirst = 1;
  firstNumber = 1;
  GetMainWindow().LayoutEditAction();
  ShowPrompt(kFirstPrompt, "");
  ValidKeys.AddGroups(kNumberEntryGroups);
  return true;
}

// Takes two entries in turn. The first is stored and the prompt changes to the last number, with
// the event count as its starting value; the second completes the range. askingFirst then stays 0,
// so until BeginRange runs again a further entry is another last number for the same first.
int EditRangeScreen::OnTrigger(int key) {
  if (key == KEY_F8 || key == KEY_BACK || key == KEY_ESC || key == KEY_MODE) return ScreenResult::Handled;
  if (!GetMainWindow().InputLine.EditValueDefault(key, kDigits, kMaxEntry)) return ScreenResult::Handled;
  if (askingFirst) {
    firstNumber = TypedNumber();
    askingFirst = 0;
    ShowPrompt(kLastPrompt, std::to_string(Doc().events.Count()).c_str());
    return ScreenResult::Handled;
  }
  int first = firstNumber;
  int last = TypedNumber();
  // Works on copies, so firstNumber keeps what was typed. In a program of 20 events, 0 and 50
  // become 1 and 20. Clamping does not put the numbers in order: 8 and 5 reach OnRange as they
  // are.
  EditRanges::ClampRange(Doc().events.Count(), first, last);
  return OnRange(first, last);
}

void EditDeleteEventScreen::InitProc() { BeginRange(); }

int EditDeleteEventScreen::OnRange(int first, int last) {
  CProgramDoc& doc = Doc();
  CMainWindow& main = GetMainWindow();
  // Tested before the questions, so the operator is not asked to confirm a range that cannot
  // exist.
  if (last < first) {
    main.ShowMessageById(EditRanges::kLastBelowFirst, kCentred, 0);
    return ScreenResult::Refused;
  }
  // The full range is an erase, not a delete: it has its own question, resets the whole document
  // and does not go through the contour and subprogram checks of DeleteRange.
  if (first == 1 && last == doc.events.Count()) {
    CSoftkeyPrompt question(kEraseQuestion);
    if (!question.GetAnswer()) return ScreenResult::Refused;
    EraseCurrentProgram();
    return ScreenResult::PassOn;
  }
  const std::string text = std::string(GetLanguageText(kDeleteQuestion)) + " " + std::to_string(first) + " " +
                           GetLanguageText(kDeleteQuestionTo) + " " + std::to_string(last) + " ?";
  CSoftkeyPrompt question(text.c_str());
  if (!question.GetAnswer()) return ScreenResult::Refused;
  if (const int refusal = EditRanges::DeleteRange(doc.events, first, last)) {
    main.ShowMessageById(refusal, kCentred, 0);
    return ScreenResult::Handled;
  }
  doc.modified = 1;
  // The current number must not point behind the shortened list: deleting 6 to 10 of 10 events
  // leaves 5, so a current number of 9 becomes 5. At least one event remains, as the full range
  // was dealt with above.
  if (doc.currentEventNumber > doc.events.Count()) doc.currentEventNumber = doc.events.Count();
  return ScreenResult::Refused;
}

void EditClipBoardScreen::InitProc() {
  // The hint is shown only when the entry has begun, so it does not follow a refusal.
  if (BeginRange()) GetMainWindow().ShowMessageById(kCopyHint, kCentred, 0);
}

int EditClipBoardScreen::OnRange(int first, int last) {
  CMainWindow& main = GetMainWindow();
  const int refusal = EditRanges::CopyRange(Doc().events, first, last);
  // This test has to come before the next one: 9188 is also above 9000 and would otherwise return
  // Handled.
  if (refusal == EditRanges::kClipboardListError) {
    CErrorMessage(CErrorMessage::eError, refusal);
    return ScreenResult::Refused;
  }
  // The number picks the way a refusal is shown: 9187 and 9193 come in a box, while 675 and 4211
  // go to the message line.
  if (refusal >= kFirstBoxedMessage) {
    CErrorMessage(CErrorMessage::eError, refusal);
    return ScreenResult::Handled;
  }
  if (refusal != 0) {
    main.ShowMessageById(refusal, kCentred, 0);
    return ScreenResult::Handled;
  }
  main.ShowMessageById(kCopied, kCentred, 0);
  // This thread handles no messages during the half second the notice stands, so the waiting ones
  // are worked off first.
  MessagePump.DrainMessages();
  Sleep(500);
  return ScreenResult::PassOn;
}

int EditEraseProgScreen::Enter(TString*, TString*) {
  CSoftkeyPrompt question(kEraseQuestion);
  if (!question.GetAnswer()) return ScreenResult::Refused;
  EraseCurrentProgram();
  ProgEditor.chainClosed = 1;
  return ScreenResult::PassOn;
}

void EditAddTeachScreen::InitProc() {
  if (RefuseProgram(false)) return;
  if (GetProgramDoc(kTeachSlot).events.Count() == 0) CErrorMessage(CErrorMessage::eErrorAndEscape, kNothingToEdit);
  insertionNumber = 1;
  GetMainWindow().LayoutEditAction();
  ShowPrompt(kTeachPrompt, "");
  ValidKeys.AddGroups(kNumberEntryGroups);
}

int EditAddTeachScreen::OnTrigger(int key) {
  if (key == KEY_F8 || key == KEY_BACK || key == KEY_ESC || key == KEY_MODE) return ScreenResult::Handled;
  if (!GetMainWindow().InputLine.EditValueDefault(key, kDigits, kMaxEntry)) return ScreenResult::Handled;
  const int typed = TypedNumber();
  insertionNumber = typed < 0 ? 1 : typed + 1;
  CProgramDoc& doc = Doc();
  // With 3 typed the events go between 3 and 4; 0 or an empty entry puts them in front of event 1.
  // The program is marked as modified only after an answer of 0.
  if (const int refusal = EditRanges::InsertTeachEvents(doc.events, GetProgramDoc(kTeachSlot).events, typed)) {
    GetMainWindow().ShowMessageById(refusal, kCentred, 0);
    return ScreenResult::Refused;
  }
  doc.modified = 1;
  return ScreenResult::PassOn;
}

int DefaultEditorScreen::Action(int, int key) {
  CInputLine& line = GetMainWindow().InputLine;
  // The first key after ResetKeyCount replaces what stands in the line, later ones add to it: with
  // "12" shown, 5 gives "5" and then 6 gives "56".
  std::string text = keyCount == 0 ? std::string() : InputValue();
  ++keyCount;
  // Key codes of the digit row equal their characters, 53 being '5', so the cast is enough for
  // them. Plus, minus and point have codes of their own on the keypad and the main keyboard and
  // are translated.
  char typed = static_cast<char>(key);
  if (key == 107 || key == 187) typed = '+';
  else if (key == 109 || key == 189) typed = '-';
  else if (key == 110 || key == 190) typed = '.';
  text.push_back(typed);
  line.SetValueText(text.c_str());
  return ScreenResult::PassOn;
}
