#pragma once
// The fixture offset table of the mill, its cursor overlays and its erase confirmation. Fixture 1 is the
// machine's own coordinate system: its row shows but the cursor never reaches it.

#include "framework/Screen.h"
#include "screens/setup/SetupTable.h"

class COffsetTable;

class Setup_FixtureOffsetScreen final : public Screen {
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

  Setup_FixtureOffsetScreen();

 private:
  void FillRow(int n);
  void FillTable();
  void MoveTo(int row, int column);

  int cursorRow = kFirstFixture;
  int cursorColumn = 1;
  CSetupTableView view;
  COffsetTable* table = nullptr;
};

using CFixtureCursorScreen = CSetupCursorScreen<Setup_FixtureOffsetScreen>;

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
extern CFixtureCursorScreen Setup_FixtureOffset_DataDown;
extern CFixtureCursorScreen Setup_FixtureOffset_DataUp;
extern CFixtureCursorScreen Setup_FixtureOffset_DataLeft;
extern CFixtureCursorScreen Setup_FixtureOffset_DataRight;
extern Setup_FixtureOffset_EraseTableScreen Setup_FixtureOffset_EraseTable;
extern Setup_FixtureOffset_ErseTableYesScreen Setup_FixtureOffset_ErseTableYes;
