#pragma once
// The on-screen character picker through which names, comments and engraving texts are typed on a
// panel without letter keys: a text line over a 4 x 10 grid of characters.

#include "framework/TString.h"
#include "framework/TText.h"
#include "framework/TWin.h"
#include "widgets/SpreadSheet.h"

#include <memory>

class CSoftkeyBar;
class CInputLine;

class CAlphaEditor : public CWidget {
 public:
  static constexpr int kRows = 4;
  static constexpr int kColumns = 10;
  static constexpr int kSavedPromptSize = 44;
  static const int kCharacterTable[kRows][kColumns];

  // The width a text will have when engraved at a character height; the engrave event supplies it.
  using EngraveWidthFunction = float (*)(const char* text, float height);
  static void SetEngraveWidthFunction(EngraveWidthFunction function);

  // The editor uses the softkeys and input line of the window that owns it.
  CAlphaEditor(TWin* parent, CSoftkeyBar* softkeys, CInputLine* inputLine);
  ~CAlphaEditor() override;

  void Open(const char* initialText);
  int Show() override;
  void Hide() override;
  void Move() override;
  void RunKeyLoop();
  void UpdateText();
  void ShowEngraveWidth();
  void EditText(char* buffer);
  void EditInputLine();
  void EditEngraveText(float height);
  void BringToFront();

  const char* GetText() { return Text.GetA(); }
  int GetCursorRow() const { return CursorRow; }
  int GetCursorColumn() const { return CursorColumn; }
  int GetMaxLength() const { return MaxLength; }
  TWin& GetTextLine() { return TextLine; }
  CSpreadSheet* GetGrid() { return Grid.get(); }

 private:
  void MoveCursor(int row, int column);
  void Insert(const char* characters);

  TText Text;
  TWin TextLine;
  std::unique_ptr<CSpreadSheet> Grid;
  TText SavedLabels[8];
  int CursorRow = 1;
  int CursorColumn = 5;
  int MaxLength = 40;
  float EngraveHeight = 0;
  char SavedPrompt[kSavedPromptSize] = {};
  CSoftkeyBar* softkeys;
  CInputLine* inputLine;
};
