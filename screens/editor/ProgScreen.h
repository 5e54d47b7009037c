#pragma once
// The entry to programming: the program header (name, scale and the yes/no options the machine
// offers) on sheet 1, and the ways into the editor: the first event, the first incomplete one, or an
// event number typed by the operator.

#include "framework/Screen.h"

class CProgramDoc;

class ProgScreen final : public Screen {
 public:
  static constexpr int kMaxRows = 8;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  void Leave() override;
  int OnTrigger(int key) override;
  int Action(int, int) override { return ScreenResult::PassOn; }

  int SelectedRow() const { return selectedRow; }
  int LastRow() const { return lastRow; }
  int RowLabel(int row) const { return row >= 1 && row <= lastRow ? labels[row] : 0; }
  // Writes the sheet's header values into the current program.
  void StoreHeader();

  // Which optional header items the machine offers (CProgramDoc::HeaderOption bits).
  static int HeaderMaskForMachine();

 private:
  bool IsYesNoRow(int row) const;
  void SelectRow(int row);
  void ShowRowPrompt();
  int YesNoKey(bool yes);
  int StartAt(int number);
  int FirstIncomplete(int last);
  int EventNumberEntry(int key);
  int RowEntry(int key);
  void FixtureEntry();
  void ApplyFixture(int number, bool ask);

  int lastRow = 0;
  int selectedRow = 1;
  int rowHeight = 25;
  unsigned char numberEntry = 0;
  int labels[kMaxRows + 1] = {};
};
extern ProgScreen Prog;
