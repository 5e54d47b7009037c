#pragma once
// The search-and-edit grid: the whole current program as a table, one row per event and six chosen
// value columns, moved through with the arrows and overwritten in place; the column chooser; the sort
// screens; and change-all, which writes one value into a block of rows that share it.

#include <string>
#include <vector>

#include "framework/Screen.h"
#include "screens/editor/SearchEditRows.h"

class CEventField;

// The key typed into the input line as an entry for the field, with its own characters and length:
// 0 while the entry goes on, 1 when it is finished and the field accepts the text (then in text), -1
// when the field refuses it.
int TakeFieldEntry(CEventField& field, int key, std::string& text);

class SearchEditScreen final : public Screen {
 public:
  static constexpr int kWindowRows = 12;
  static constexpr int kScrollFrom = 14;  // table rows, titles included

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
  void Leave() override;

  // The Edit menu drops the cached rows and goes back to event-number order.
  void ForgetRows();
  static bool IsLathe();

  std::vector<SearchEdit::Row>& Rows() { return rows; }
  int ColumnKind(int column) const { return column >= 2 && column <= 7 ? kinds[column - 2] : SearchEdit::kMillEmpty; }
  int* Kinds() { return kinds; }
  int SortKey() const { return sortKey; }
  int SelectedRow() const { return selectedRow; }
  int SelectedColumn() const { return selectedColumn; }
  CEventField* SelectedField();
  // Sorts the cached rows by a column kind, 100 or 101; a kind the machine has no order for changes
  // nothing.
  void SortByColumnKind(int kind);
  void SortByFixture();
  void SetSortKey(int key) { sortKey = key; }
  // Puts the column kinds in use into the configuration.
  void StoreKinds();
  void FillCell(int row, int column);

 private:
  void LoadKinds();
  bool MoveTo(int row, int column);
  int NextRowWithValue(int from, int step) const;
  int NextColumnWithValue(int row, int from, int step) const;
  void ScrollToRow(int row);
  void ShowSelectedValue();
  int Entry(int key);

  int kinds[SearchEdit::kColumns] = {0, 1, 2, 3, 4, 5};
  int kindsMode = -1;
  std::vector<SearchEdit::Row> rows;
  bool rowsBuilt = false;
  int sortKey = SearchEdit::kSortByNumber;
  int rowHeight = 25;
  int selectedRow = 1;
  int selectedColumn = 2;
  int rememberedEvent = 0;
  int firstVisible = 1;
  int lastVisible = kWindowRows;
};
extern SearchEditScreen Edit_SearchEdit;

class SearchEditHelpScreen final : public Screen {
 public:
  static constexpr int kRows = 11;
  static constexpr int kColumns = 3;

  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
  void Leave() override;

  int SelectedKind() const { return row + kRows * column; }

 private:
  void ShowCell(int r, int c);
  bool Selectable(int r, int c);

  int row = 0;
  int column = 0;
};
extern SearchEditHelpScreen Edit_SearchEdit_Help;

class SearchEditSortScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override { return ScreenResult::Handled; }
  int OnTrigger(int key) override;
};
extern SearchEditSortScreen Edit_SearchEdit_Sort;

// The three fixed orders: event number, event type, fixture.
class SearchEditOrderScreen final : public Screen {
 public:
  explicit SearchEditOrderScreen(int order) : order(order) {}
  int Enter(TString*, TString*) override;

 private:
  int order;
};
extern SearchEditOrderScreen Edit_SearchEdit_Sort_EvtNum;
extern SearchEditOrderScreen Edit_SearchEdit_Sort_EvtType;
extern SearchEditOrderScreen Edit_SearchEdit_Sort_Fixture;

class SearchEditChangeAllScreen final : public Screen {
 public:
  void InitProc() override;
  int Enter(TString*, TString*) override;
  int OnTrigger(int key) override;

  int FirstRow() const { return firstRow; }
  int LastRow() const { return lastRow; }

 private:
  int firstRow = 0;
  int lastRow = -1;
};
extern SearchEditChangeAllScreen Edit_SearchEdit_ChangeAll;
