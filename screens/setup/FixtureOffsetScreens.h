#pragma once
// The fixture offset table of the mill, its cursor overlays and its erase confirmation. Fixture 1 is the
// machine's own coordinate system: its row shows but the cursor never reaches it.

#include "framework/Screen.h"
#include "screens/setup/SetupTable.h"

class COffsetTable;

class Setup_FixtureOffsetScreen final : public CSetupTableScreen {
 public:
  static constexpr int kFirstFixture = 2;
  static constexpr int kLastFixture = 6;

  void InitProc() override;
  int Enter(TString* firstText, TString* secondText) override;
  void Leave() override;
  int OnTrigger(int key) override;

  void ShowPrompt(int row, int column);
  // Stores an entry into the cursor cell; with nothing typed the large read-out's value of the
  // column's axis is taken instead.
  void ApplyEntry(const char* text, bool typed);
  bool MoveDown() override;
  bool MoveUp() override;
  bool MoveRight() override;
  bool MoveLeft() override;
  void EraseAll() override;

  Setup_FixtureOffsetScreen();

 private:
  void CursorMoved() override;
  void FillRow(int n);
  void FillTable();

  COffsetTable* table = nullptr;
};

class Setup_FixtureOffset_EraseTableScreen final : public Screen {
 public:
  void InitProc() override;
  void Leave() override;
};

class Setup_FixtureOffset_ErseTableYesScreen final : public Screen {
 public:
  int Enter(TString* firstText, TString* secondText) override;
};

extern Setup_FixtureOffsetScreen Setup_FixtureOffset;
QEN_DECLARE_SETUP_CURSOR_SCREENS(Setup_FixtureOffset)
extern Setup_FixtureOffset_EraseTableScreen Setup_FixtureOffset_EraseTable;
extern Setup_FixtureOffset_ErseTableYesScreen Setup_FixtureOffset_ErseTableYes;
