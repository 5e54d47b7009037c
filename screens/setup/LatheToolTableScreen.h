#pragma once
// The lathe's tool table: every tool's type, nose radius, X and Z mods and width in one sheet, so that
// they can be checked and corrected without touching the tools off again.

#include "framework/Screen.h"
#include "screens/setup/SetupTable.h"

class Setup_LatheToolTableScreen final : public CSetupTableScreen {
 public:
  static constexpr int kLastTool = 99;
  enum ColumnKind { eRadius = 0, eXMod = 1, eZMod = 2, eReadOnly = 3, eWidth = 4 };
  struct Column {
    int headerText;
    ColumnKind kind;
    int width;
    int alignment;
  };
  static constexpr int kColumnCount = 6;

  Setup_LatheToolTableScreen();
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  void ShowPrompt();
  // Stores a value in display units into the cursor cell.
  void ApplyEntry(const char* value);
  bool MoveDown() override;
  bool MoveUp() override;
  bool MoveRight() override;
  bool MoveLeft() override;
  void EraseAll() override;

 private:
  void CursorMoved() override;
  void FillRow(int n);
  void FillTable();
  // The next column after from, taken cyclically, that the cursor may rest in.
  int NextEditable(int from, int step) const;
};

// The name of a lathe tool type as the tool table shows it.
int LatheToolTableTypeText(int type);

extern Setup_LatheToolTableScreen Setup_LatheToolTable;
