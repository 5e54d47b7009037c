#pragma once
// The mill's tool table: 99 tools with diameter, Z offset, Z mod and type, and the touch-off reference
// row from which every tool's Z offset is measured. Its cursor overlays and its erase confirmation.

#include "framework/Screen.h"
#include "screens/setup/SetupTable.h"

class Setup_ProgToolsScreen final : public CSetupTableScreen {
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
  bool MoveDown() override;
  bool MoveUp() override;
  bool MoveRight() override;
  bool MoveLeft() override;
  void EraseAll() override;

 private:
  void CursorMoved() override;
  void FillRow(int row);
  void FillReferenceRow();
  void FillTable();
  bool HasZModColumn() const;
};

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
QEN_DECLARE_SETUP_CURSOR_SCREENS(Setup_ProgTools)
extern Setup_ProgTools_EraseTableScreen Setup_ProgTools_EraseTable;
extern Setup_PrgTls_ErseTableYesScreen Setup_PrgTls_ErseTableYes;
