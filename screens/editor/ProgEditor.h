#pragma once
// The event editor: the operator fills the value fields of one event of the current program, the new
// one an insert screen made or an existing one reached by stepping through the program. The edited
// event is a copy; the program takes it back only when it is stored.

#include "events/Event.h"
#include "events/ModalState.h"
#include "framework/Screen.h"

class ProgEditorScreen final : public Screen {
 public:
  static constexpr int kVisibleRows = 14;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;
  int Action(int, int) override { return ScreenResult::PassOn; }

  // Takes ownership of the event; the previous edited event is deleted.
  void SetEvent(CEvent* event);
  CEvent* GetEvent() const { return edited; }
  // The program's event at the current number as the edited copy; false past the program's end.
  bool LoadCurrentEvent();
  // The edited event back into the program: replaced, appended or inserted.
  bool StoreEvent();
  // The edited event takes the state in front of the current number and its entry fields; posts 135.
  void BeginEventEntry();

  void FillEditSheet();
  void SelectFirstField();
  void ShowFieldPrompt();
  // A choice field outside a contour always holds a choice: the input line shows it and ENTER alone
  // keeps it. A contour element's empty field stays empty until typed, as the solver reads it so.
  bool ShowsHeldChoice(CEventField& field) const;
  void ShowFieldHelp();
  void ScrollToRow(int row);
  int NextEvent();
  int PrevEvent();
  int NextField();
  void PrevField();
  void LastField();
  void UpdateOk();
  void ResolveGroup();
  // Deletes the contour group at or in front of the current event and shows what follows it.
  void DeleteContourGroupOfCurrent();

  CEventField* CurrentField() const { return currentField; }
  int SelectedRow() const { return selectedRow; }
  const EditFieldList& Fields() const { return fields; }

  // Shared with the Prog screen, the event menus and the insert screens.
  unsigned char insertSequence = 0;
  unsigned char modified = 1;
  unsigned char stored = 0;
  unsigned char storeOnLeave = 1;
  unsigned char chainClosed = 1;
  unsigned char guessMode = 0;
  // Set by the 2-axis menu when the event in front continues a line or arc: the new event starts
  // incremental from its end.
  unsigned char beginIncremental = 0;
  CModalSnapshot entrySnapshot;

 private:
  int DataEntry(int key);
  int TakeClipboardInsert();
  void HelpKey();
  void AskHelpQuestion(int code);
  void RestoreDefault();
  int ViewKey();
  // VIEW in guess mode: the operator points at the element's end or centre in the drawing.
  int GraphicGuessPick();
  void PutGuess(CEventField& field, double value);
  void TakeFieldAgain();
  void HighlightSelectedRow(bool on);
  void ShowRowValue(int row);
  void RefreshAfterGroupSolve(int first);
  // After the start of a closed contour moved: the closing line ends at the new start.
  void KeepContourClosed(int first, int last);
  void LoadAndShow();
  // The engrave text through the character picker, with the character height of the field in front.
  void EditEngraveTextOfSelectedField();
  float EngraveHeightInFront() const;

  int selectedRow = 1;
  EditFieldList fields;
  int firstVisible = 1;
  int lastVisible = kVisibleRows;
  int rowHeight = 22;
  CEvent* edited = nullptr;
  CEventField* currentField = nullptr;
};
extern ProgEditorScreen ProgEditor;

// The state in front of event n of the program: reset (with the program's fixture) for the first
// event, else the end state of event n - 1. False when that event cannot be read.
bool StateBeforeEvent(int n, CModalSnapshot& out);
