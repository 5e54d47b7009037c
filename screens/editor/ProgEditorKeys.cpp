// The keys of the event editor: stepping through events and fields, value entry with its guesses,
// the HELP questions and the program view.

#include <string>

#include "events/EventFactory.h"
#include "events/EventField.h"
#include "events/ProgramDoc.h"
#include "events/copy/Clipboard.h"
#include "framework/KeyCodes.h"
#include "geometry/GeoPosition.h"
#include "screens/editor/EventSheets.h"
#include "screens/editor/ProgEditor.h"
#include "screens/editor/ProgramEditorCore.h"
#include "screens/editor/SelectEventScreens.h"
#include "screens/mathhelp/MathHelpController.h"
#include "settings/CConfig.h"
#include "framework/ScreenTable.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

namespace {
constexpr int kCentred = 1;
constexpr int kCommentPrompt = 313, kEngravePrompt = 1285;
constexpr int kGuessPrompt = 1058, kGuessMessage = 1084;
// Changing either of these fields moves the start of a contour, which DataEntry watches for so
// that a closed contour stays closed.
constexpr int kStartXPrompt = 197, kStartYPrompt = 198;

// The question each negative second text id of a field asks on HELP.
int QuestionFor(int code) {
  switch (code) {
    case -1: return 809;
    case -2: return 810;
    case -3: return 815;
    case -4: return 816;
    case -5: return 1032;
    case -6: return 1033;
    case -7: return 1351;
    case -9: return 1281;
    case -10: return 1282;
    case -11: return 1301;
    case -12: return 1302;
    // 0 means that there is no question, and AskHelpQuestion then does nothing; -8 ends up here
    // too.
    default: return 0;
  }
}

CProgramDoc& Doc() { return CurrentProgram(); }

}  // namespace

// The lathe's subprogram repeat gives way to an insert of the clipboard's events.
int ProgEditorScreen::TakeClipboardInsert() {
  CEvent* insert = NewEventOfType(EventKind::eCopyInsertClipboard);
  if (insert == nullptr) return ScreenResult::Refused;
  // The editor owns the new event from here on, and the repeat is deleted. SetEvent also empties
  // the field list, so the fields are fetched after it.
  SetEvent(insert);
  edited->GetEditFieldsForEntry(fields);
  SwitchSelectEvent.continueChain = 0;
  GetMainWindow().LayoutProgEditor();
  FillEditSheet();
  SelectFirstField();
  return ScreenResult::Handled;
}

int ProgEditorScreen::OnTrigger(int key) {
  switch (key) {
    case KEY_F1: return NextEvent();
    case KEY_F1 + 1:
    case KEY_BACK: return PrevEvent();
    case KEY_F1 + 2: return NextField();
    case KEY_F1 + 3: PrevField(); return ScreenResult::Handled;
    case KEY_F1 + 4: LastField(); return ScreenResult::Handled;
    case KEY_F1 + 5:
    case KEY_F1 + 6: return ScreenResult::Handled;
    case KEY_F8:
      if (edited != nullptr && GetContourRole(edited) == 2 && currentField != nullptr && currentField->IsCoordinate()) {
        // From here on DataEntry takes the next value as a guess, and VIEW opens the graphic pick
        // instead of the program view.
        guessMode = 1;
        const std::string prompt = TextsJoined(kGuessPrompt, "", currentField->GetPromptTextId());
        GetMainWindow().InputLine.SetPrompt(prompt.c_str());
        GetMainWindow().ShowMessageById(kGuessMessage, kCentred, 0);
      } else if (edited != nullptr && IsLatheSubRepeatEvent(edited) && CanInsertClipboardHere()) {
        return TakeClipboardInsert();
      }
      return ScreenResult::Handled;
    case KEY_ESC:
    case KEY_MODE:
      // Leaving this way drops what was entered into this event since it was last stored.
      storeOnLeave = 0;
      return ScreenResult::Handled;
    case KEY_RESTORE_DEFAULT:
      // Only a numeric coordinate of a contour element can be emptied for the solver. On other
      // fields the key goes to DataEntry like any other.
      if (edited != nullptr && GetContourRole(edited) == 2 && currentField != nullptr && currentField->IsRealField() &&
          currentField->IsNumeric() && currentField->IsCoordinate()) {
        RestoreDefault();
        return ScreenResult::Handled;
      }
      return DataEntry(key);
    case KEY_HELP: HelpKey(); return ScreenResult::Handled;
    case 332: return ViewKey();
    // These are notices and not input, so they are kept away from DataEntry.
    case KEY_SCREEN_SWITCHED:
    case KEY_REFUSED:
    case KEY_PASS_ON: return ScreenResult::Handled;
    default: return DataEntry(key);
  }
}

// Keys go to the input line until a terminator ends the entry. The text is then checked, written
// to the field as a value or a guess, and followed by a solve of the contour group or an update of
// the event's OK state, before the selection moves on.
int ProgEditorScreen::DataEntry(int key) {
  if (currentField == nullptr) return ScreenResult::Refused;
  CEventField& field = *currentField;
  CMainWindow& main = GetMainWindow();
  std::string allowed;
  field.GetAllowedChars(allowed);
  int terminators[2];
  int count = 0;
  // An incremental-only field ends with INC SET alone, an absolute-only field with ABS SET alone,
  // and other fields with either, so two places are enough.
  if (field.IsIncrementalOnly()) {
    terminators[count++] = KEY_INC_SET;
  } else {
    terminators[count++] = KEY_ABS_SET;
    if (!field.IsAbsoluteOnly()) terminators[count++] = KEY_INC_SET;
  }
  // Both states are read before EditValue, which may change what the input line shows.
  const bool choiceShown = main.InputLine.IsDefaultShown() && ShowsHeldChoice(field);
  // The held value is shown with its mode word ("40.000   abs"), which is no number to take back.
  const bool heldValueShown = main.InputLine.IsDefaultShown() && (field.IsEntered() || field.IsMarked());
  if (!main.InputLine.EditValue(key, allowed.c_str(), terminators, count, field.GetMaxInputLength()))
    return ScreenResult::Handled;
  TString value;
  main.InputLine.GetValue(value);
  // ENTER on the choice or value shown, nothing typed over it, keeps that choice or value.
  const std::string text = choiceShown      ? std::to_string(field.GetInt())
                           : heldValueShown ? field.GetText()
                           : value.GetText() ? value.GetText()
                                             : "";
  // A refused text leaves the field as it was and brings its prompt back.
  if (!field.IsEntryAcceptable(text.c_str(), key)) {
    ShowFieldPrompt();
    return ScreenResult::Handled;
  }
  modified = 1;
  // A held incremental value confirmed without either set key stays incremental; without this it
  // would turn absolute while its number stayed the same.
  const bool keepsMode = heldValueShown && key != KEY_ABS_SET && key != KEY_INC_SET && field.IsIncremental();
  const int mode = key == KEY_ABS_SET   ? CEventField::eAbsolute
                   : key == KEY_INC_SET ? CEventField::eIncremental
                   : field.IsIncrementalOnly() || keepsMode ? CEventField::eIncremental
                                                            : CEventField::eAbsolute;
  const int role = GetContourRole(edited);
  int first = Doc().currentEventNumber;
  int last = first;
  if (role != 0) GetCycleGroupRange(first, last);
  // Whether the contour was closed before this entry moved its start.
  const int prompt = field.GetPromptTextId();
  bool wasClosed = false;
  if (!insertSequence && role == 1 && last > first && (prompt == kStartXPrompt || prompt == kStartYPrompt)) {
    CGeoPosition start, end;
    // The position in front of the first element is the contour's start, and the one behind the
    // last event is its end. For a group 4 to 9 these are the positions before events 5 and 10; if
    // they agree, the contour is closed.
    PositionBeforeEvent(Doc().events, first + 1, start);
    PositionBeforeEvent(Doc().events, last + 1, end);
    wasClosed = SameXYZ(start, end);
  }
  if (guessMode) {
    // A guess goes into the alternative text while the field itself stays empty, so the solver
    // still treats the coordinate as unknown.
    field.SetText("0.0");
    field.SetState(CEventField::eEmpty);
    field.SetAltText(text.c_str());
    field.SetAltMode(mode);
  } else {
    field.SetAltText("0.0");
    field.SetState(CEventField::eEntered);
    if (field.IsCoordinate()) field.SetMode(mode);
    field.SetText(text.c_str());
    field.SetUsesAltValue(false);
  }
  if (edited->OnFieldEdited(fields)) {
    FillEditSheet();
    HighlightSelectedRow(true);
  }
  // The closing line must have its new end before the group is solved, or the solver would work
  // with the old start point.
  if (wasClosed) KeepContourClosed(first, last);
  if (role != 0) ResolveGroup();
  if (role == 2) {
    // The solver changed the program's event, so the copy is loaded anew. From here on, field
    // refers to the replaced event and must not be used.
    RefreshAfterGroupSolve(first);
  } else {
    ShowRowValue(selectedRow);
    UpdateOk();
    ShowEventStatusCell(edited, main.Sheet2);
  }
  // With lastIndex 3 there are four rows: rows 1 to 3 go on to the next field, and row 4 goes on
  // to the next event once this one is complete or is a contour element.
  if (selectedRow < fields.lastIndex + 1 || (role != 2 && !edited->IsOk())) {
    const int result = NextField();
    guessMode = 0;
    return result;
  }
  return NextEvent();
}

void ProgEditorScreen::KeepContourClosed(int first, int last) {
  // The start stored first, so that the position in front of the chain is the new one.
  modified = 1;
  StoreEvent();
  CGeoPosition start;
  PositionBeforeEvent(Doc().events, first + 1, start);
  // The last event of the group is changed directly in the program, not through the edited copy.
  // Only a closing line is moved; a chain that ends in another kind of event is left alone.
  CEvent* closing = CurrentProgramEvent(last);
  if (closing == nullptr || closing->Kind() != EventKind::eOvuMill) return;
  PositionToMm(start);
  if (HasAbsoluteEnd* end = closing->As<HasAbsoluteEnd>()) end->SetEndPoint(start);
}

void ProgEditorScreen::RefreshAfterGroupSolve(int first) {
  CProgramDoc& doc = Doc();
  // The event list is redrawn only if the group begins more than one event back: for event 8, a
  // group from 5 on redraws it and one from 7 on does not.
  if (first < doc.currentEventNumber - 1) FillEventSheet();
  const int row = selectedRow;
  // This replaces the edited copy and clears currentField, so the field has to be taken again from
  // the new list.
  LoadCurrentEvent();
  TakeFieldAgain();
  FillEditSheet();
  selectedRow = row;
  TakeFieldAgain();
  HighlightSelectedRow(true);
  // A later store must take the solved copy back, not add it.
  modified = 1;
}

// Empties a coordinate of a contour element, drops its guess and solves the group again. OnTrigger
// has checked that there is an event and a current field. The reference field is no longer valid
// after RefreshAfterGroupSolve.
void ProgEditorScreen::RestoreDefault() {
  CEventField& field = *currentField;
  field.SetText("0.0");
  field.SetAltText("0.0");
  field.SetState(CEventField::eEmpty);
  field.SetUsesAltValue(false);
  modified = 1;
  int first = Doc().currentEventNumber;
  int last = first;
  GetCycleGroupRange(first, last);
  ResolveGroup();
  RefreshAfterGroupSolve(first);
  GetMainWindow().InputLine.SetValueText(" ");
  if (selectedRow >= fields.lastIndex + 1) NextEvent();
}

void ProgEditorScreen::HelpKey() {
  if (edited == nullptr || currentField == nullptr) return;
  const int code = currentField->GetSecondTextId();
  CMainWindow& main = GetMainWindow();
  // A question takes precedence over the text editors and the math help. Once it is answered the
  // id is no longer negative, and the next HELP gets past this point.
  if (code < 0) {
    AskHelpQuestion(code);
    return;
  }
  const int prompt = currentField->GetPromptTextId();
  if (prompt == kCommentPrompt) {
    main.AlphaEditor.EditInputLine();
    PostPseudoKey(KEY_ABS_SET);
    return;
  }
  if (prompt == kEngravePrompt && currentField->IsEntered()) {
    EditEngraveTextOfSelectedField();
    return;
  }
  bool handedOver = false;
  GetMathHelpController().Run(true, edited, &handedOver);
  // The math help has put results into the edited event, so the copy must be stored later and the
  // sheet redrawn now.
  if (handedOver) {
    modified = 1;
    FillEditSheet();
    HighlightSelectedRow(true);
  }
  ShowFieldPrompt();
}

void ProgEditorScreen::AskHelpQuestion(int code) {
  const int question = QuestionFor(code);
  if (question == 0) return;
  bool changed = false;
  if (code == -7) {
    static const int kChoiceLabels[8] = {1352, 1353, 1354, 61, 61, 61, 61, 11};
    CSoftkeyChoice choice(question, kChoiceLabels);
    const int picked = choice.GetChoice();
    // The picked key becomes the field's new help id; without a pick the id is 0 and the field has
    // no help text.
    currentField->SetSecondTextId(picked > 0 ? picked : 0);
    changed = edited->OnFieldEdited(fields);
  } else {
    CSoftkeyPrompt prompt(question);
    // Another answer than yes leaves the id negative, so HELP asks the same question again.
    if (prompt.GetAnswer()) {
      currentField->SetSecondTextId(0);
      changed = edited->OnFieldEdited(fields);
    }
  }
  if (changed) {
    const int row = selectedRow;
    FillEditSheet();
    selectedRow = row;
    // OnFieldEdited was handed the field list and may have changed it, so the pointer for the
    // selected row is read again.
    TakeFieldAgain();
    HighlightSelectedRow(true);
  }
  // Needed even if no field changed, because the form of the prompt depends on whether the second
  // text id is still negative.
  ShowFieldPrompt();
  modified = 1;
}

int ProgEditorScreen::ViewKey() {
  if (edited == nullptr) return ScreenResult::Refused;
  // A complete event is stored first so that the drawing includes it; if that fails, the view does
  // not open.
  if (edited->IsOk() && !StoreEvent()) return ScreenResult::Handled;
  if (guessMode) return GraphicGuessPick();
  CMainWindow& main = GetMainWindow();
  // Set to 0 beforehand so that a 0 after ShowProgram means nothing was picked; the range check
  // below then leaves the current event in place.
  main.GraphicsView.SelectedEvent = 0;
  main.GraphicsView.ShowProgram();
  const int picked = main.GraphicsView.SelectedEvent;
  main.GraphicsView.SelectedEvent = 0;
  if (picked < 1 || picked > Doc().events.Count()) return ScreenResult::Handled;
  Doc().currentEventNumber = picked;
  LoadAndShow();
  return ScreenResult::Handled;
}
