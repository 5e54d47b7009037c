#pragma once
// The window of Math Help: while it runs, the main window is moved out of sight and this one, with
// its own softkeys, status strip, input line, field sheet and title sheet, stands in its place.

#include "widgets/InputLine.h"
#include "widgets/MainFrame.h"
#include "widgets/SoftkeyBar.h"
#include "widgets/SpreadSheet.h"
#include "widgets/StatusStrips.h"

#include <initializer_list>

class CMathHelpWindow {
 public:
  CMathHelpWindow();
  CMathHelpWindow(const CMathHelpWindow&) = delete;
  CMathHelpWindow& operator=(const CMathHelpWindow&) = delete;

  // The title strip: "MATH HELP", the standard fields and the display unit.
  void ShowTopStrip();
  // The main menu: top strip, the seven group keys and the number key, the sheet without the title.
  void ShowMenuLayout();
  void ShowGroupFLayout();
  void MoveAndShow(int x, int y);
  void Hide();
  void PlaceTitleSheet(int x, int y, int width, int height);
  void SetTitleCell(int textId);
  void SetSheetCell(int row, int column, int textId, int format);
  void GetInfoSize(int& width, int& height) const;
  // The number in the input line, 0 when it reads as none.
  double GetInputValue();
  // Digits, point and sign into the value, at most 20 characters; true when an entry key ended it.
  bool EditNumber(int key);
  bool EditValue(int key, const char* allowed, int maximumLength);
  void ShowEntry(int promptId, const char* defaultValue);
  void ShowEntryText(const char* prompt, const char* defaultValue);
  void HideEntry();
  void SetSoftkeyLabels(std::initializer_list<int> textIds);
  void SetSoftkeyLabelById(int index, int textId);
  void SetSoftkeyLabelText(int index, const char* text);

  CMainFrame Frame;
  CSoftkeyBar Softkeys;
  CTopStatusStrip TopStrip;
  CInputLine InputLine;
  CInfoWindow InfoArea;
  CSpreadSheet FieldSheet;
  CSpreadSheet TitleSheet;
};

// Built on first use on the GUI thread, once the platform layer is up.
CMathHelpWindow& GetMathHelpWindow();
