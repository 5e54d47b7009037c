#pragma once
// The mill's tool table: 99 tools with diameter, Z offset, Z mod and type, and the touch-off reference
// row from which every tool's Z offset is measured. Its cursor overlays and its erase confirmation.

#include "framework/Screen.h"
#include "screens/setup/SetupTable.h"

class Setup_ProgToolsScreen final : public Screen {
 public:
  static constexpr int kReferenceRow = 1;
  static constexpr int kLastRow = 100;  // tool 99
  static constexpr int kTypeColumn = 4;

  Setup_ProgToolsScreen();
  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  void ShowPrompt();
  // Stores an entry into the cursor cell; typed tells whether anything was typed.
  void ApplyEntry(const char* text, bool typed);
  // Takes z as the Z offset of tool n, measured from the reference; n = 0 takes z as the reference
  // unless one is set.
  void SetZOffset(double z, int n);
  void SetZMod(double value, int n);
  // Each answers whether the cursor moved.
  bool MoveDown();
  bool MoveUp();
  bool MoveRight();
  bool MoveLeft();
  void EraseAll();

  int GetCursorRow() const { return cursorRow; }
  int GetCursorColumn() const { return cursorColumn; }
  const CSetupTableView& GetView() const { return view; }

  // How the cursor overlays learn that their key is up; a test hands in its own.
  int (*KeyReleaseWait)(int milliseconds);

 private:
  void FillRow(int row);
  void FillReferenceRow();
  void FillTable();
  void MoveTo(int row, int column);
  bool HasZModColumn() const;

  int cursorRow = kReferenceRow;
  int cursorColumn = 2;
  CSetupTableView view;
};

using CMillToolCursorScreen = CSetupCursorScreen<Setup_ProgToolsScreen>;

class Setup_ProgTools_EraseTableScreen final : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
};

class Setup_PrgTls_ErseTableYesScreen final : public Screen {
 public:
  int Enter(TString* firstText, TString* secondText) override;
};

extern Setup_ProgToolsScreen Setup_ProgTools;
extern CMillToolCursorScreen Setup_ProgTools_DataDown;
extern CMillToolCursorScreen Setup_ProgTools_DataUp;
extern CMillToolCursorScreen Setup_ProgTools_DataLeft;
extern CMillToolCursorScreen Setup_ProgTools_DataRight;
extern Setup_ProgTools_EraseTableScreen Setup_ProgTools_EraseTable;
extern Setup_PrgTls_ErseTableYesScreen Setup_PrgTls_ErseTableYes;
