/*
 * Lets the operator compose a text of limited length from a grid of characters, from keys, or from
 * both. The Edit methods are the ways in: each opens the pop-up, stays in RunKeyLoop until a
 * closing key, hands the text back and calls Hide. Open borrows the owner's softkeys and Hide
 * gives their labels back, so the two belong in pairs. While an engraving height is set, each
 * change of the text also refreshes the engraved width on the input line.
 */
#include "widgets/AlphaEditor.h"

#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/ShownNumber.h"
#include "framework/TMessagePump.h"
#include "settings/CConfig.h"
#include "widgets/InputLine.h"
#include "widgets/MainWindow.h"
#include "widgets/PanelLook.h"
#include "widgets/SoftkeyBar.h"

#include <cstring>
#include <string>

namespace {

constexpr int kLabels[8] = {778, 473, 61, 61, 61, 61, 742, 455};
constexpr int kOpeningMessage = 459;
constexpr int kEngraveWidthPrompt = 1287;

// One function shared by all editors. Until one is set it is null, and ShowEngraveWidth then shows
// a width of 0.
CAlphaEditor::EngraveWidthFunction& EngraveWidth() {
  static CAlphaEditor::EngraveWidthFunction function = nullptr;
  return function;
}

// The characters a digit key gives with Shift held.
const char* ShiftedDigit(int digit) {
  // The entry for 7 is two characters long, and Insert counts both against the limit. Windows'
  // DrawText shows a doubled ampersand as one unless prefixes are switched off.
  static const char* const kShifted[10] = {")", "!", "@", "#", "$", "%", "^", "&&", "*", "("};
  return kShifted[digit];
}

}  // namespace

// Numbers of language texts, not character codes. The grid's cells and the insertion both look
// them up here, so what is shown in a cell is what gets inserted.
const int CAlphaEditor::kCharacterTable[kRows][kColumns] = {
    {160, 161, 162, 163, 164, 165, 166, 420, 421, 422},
    {423, 424, 425, 426, 427, 428, 429, 430, 431, 432},
    {433, 434, 435, 436, 437, 438, 458, 439, 449, 440},
    {443, 451, 441, 442, 445, 446, 447, 448, 474, 61},
};

void CAlphaEditor::SetEngraveWidthFunction(EngraveWidthFunction function) { EngraveWidth() = function; }

CAlphaEditor::CAlphaEditor(TWin* parent, CSoftkeyBar* softkeys, CInputLine* inputLine)
    : softkeys(softkeys), inputLine(inputLine) {
  const int w = parent->GetWidth();
  const int h = parent->GetHeight();
  SetParentWin(parent);
  SetCaption("Alpha Editor");
  SetBackgroundColor(0x7FBFFF);
  // An owned pop-up: it floats over the information window.
  SetStyle(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  SetEdge(kRaisedEdge);
  CreateAt(100, 100, w - 200, h - 120);
  HideWidget();

  TextLine.SetParentWin(this);
  TextLine.SetEdge(kSunkenEdge);
  TextLine.SetBackgroundColor(0xE0E0C0);
  TextLine.SetFont("Arial Narrow", 18, 600, 0);
  TextLine.SetTextFormat(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  TextLine.CreateAt(10, 10, w - 220, 30);

  Grid = std::make_unique<CSpreadSheet>(this);
  Grid->SetCellEdge(4);
  Grid->SetPos(5, 45);
  // The qualified call sets the window's size in pixels; the plain SetSize below sets the sheet's
  // rows and columns.
  Grid->TWin::SetSize(w - 210, h - 170);
  Grid->SetBackground(0x80C0FF);
  Grid->SetSize(kRows, kColumns);
  // A tenth of the grid's width, used for the row height too, so the cells are square. A parent
  // 640 wide gives (640 - 210) / 10 = 43 pixels.
  const int cell = (w - 210) / 10;
  Grid->SetColumnsWidth(0, cell, -1);
  Grid->SetRowsHeight(0, cell, -1);
  Grid->SetFont("Arial", 18, 400);
  Grid->SetCellFont(2, 8, "Arial", 22, 400, 0);
  Grid->SetCellFont(3, 0, "Arial", 22, 600, 0);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) Grid->SetCellText(r, c, GetLanguageText(kCharacterTable[r][c]), 1);
  Grid->SetHighlightColours(0x8C0000, 0xFFFFFF);
  Grid->HighlightCell(CursorRow, CursorColumn);
}

CAlphaEditor::~CAlphaEditor() { Grid.reset(); }

void CAlphaEditor::BringToFront() {
  // A pop-up is placed in screen coordinates, so the parent's client corner is converted first.
  // With that corner at (20, 30) the editor lands at (120, 130).
  POINT origin{0, 0};
  if (parentWindow) ClientToScreen(parentWindow, &origin);
  SetPos(origin.x + 100, origin.y + 100);
  BringWindowToTop(window);
  TWin::Show();
  ShowWidget();
}

void CAlphaEditor::Open(const char* initialText) {
  if (!Grid) return;
  Grid->Show();
  TextLine.Show();
  BringToFront();
  // The labels must be saved before SetLabels replaces them. A second Open without a Hide between
  // would save the editor's own labels as the owner's.
  for (int i = 0; i < 8; ++i) SavedLabels[i].AssignW(softkeys->GetLabelText(i));
  softkeys->SetLabels(kLabels);
  softkeys->SetArrowLabels();
  Text.AssignA(initialText ? initialText : "");
  UpdateText();
}

int CAlphaEditor::Show() {
  // Copies at most 43 characters and ends them itself, since strncpy leaves a full buffer
  // unterminated. It has to run before Open, which may already put the engraving prompt in its
  // place.
  std::strncpy(SavedPrompt, inputLine->GetPromptWidget().GetTextA(), kSavedPromptSize - 1);
  SavedPrompt[kSavedPromptSize - 1] = 0;
  TString value;
  inputLine->GetValue(value);
  std::string initial = value.GetText() ? value.GetText() : "";
  // A value of two blanks counts as empty, so typing does not start behind them.
  if (initial == "  ") initial.clear();
  Open(initial.c_str());
  inputLine->HidePrompt(0);
  return 1;
}

void CAlphaEditor::Hide() {
  if (Grid) Grid->HideWidget();
  TextLine.Hide();
  TWin::Hide();
  HideWidget();
  softkeys->ResetArrowFont();
  for (int i = 0; i < 8; ++i) softkeys->SetLabelText(i, SavedLabels[i].GetW());
}

void CAlphaEditor::Move() {
  BringWindowToTop(window);
  TWin::Move();
}

void CAlphaEditor::UpdateText() {
  std::string shown = Text.GetA();
  // The underscore marks the place of the next character and vanishes once the text is full at 40.
  // It is only drawn, never part of Text.
  if (Text.GetLength() < MaxLength) shown += "_";
  TextLine.SetTextA(shown.c_str(), TRANSPARENT);
  ShowEngraveWidth();
}

void CAlphaEditor::ShowEngraveWidth() {
  // The height is 0 outside EditEngraveText, so other edits leave the input line alone.
  if (EngraveHeight <= 0.0001f) return;
  const float width = EngraveWidth() ? EngraveWidth()(Text.GetA(), EngraveHeight) : 0.0f;
  const std::string text = ShownNumber(static_cast<double>(width), GetSysStat().IsMetric() ? 3 : 4);
  inputLine->SetPromptText(GetLanguageText(kEngraveWidthPrompt));
  inputLine->ShowValue(TString(text.c_str()), 20);
  inputLine->ShowPrompt(0);
}

// Does not check its arguments: the key loop tests the grid's borders before each call, so the
// cursor stops at an edge and does not wrap.
void CAlphaEditor::MoveCursor(int row, int column) {
  Grid->UnhighlightCell(CursorRow, CursorColumn);
  CursorRow = row;
  CursorColumn = column;
  Grid->HighlightCell(CursorRow, CursorColumn);
}

void CAlphaEditor::Insert(const char* characters) {
  // All or nothing: at 39 characters "A" still fits, but a two-character entry would make 41 and
  // is dropped whole.
  if (Text.GetLength() + static_cast<int>(std::strlen(characters)) > MaxLength) return;
  Text.AppendA(characters);
  UpdateText();
}

void CAlphaEditor::RunKeyLoop() {
  // Show has hidden the prompt after Open drew it, so the width is put up again before the first
  // key.
  ShowEngraveWidth();
  MessagePump.DispatchAllButKeys();
  GetMainWindow().ShowMessageUntilKey(kOpeningMessage, 1);
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    // GetKeyState sets the top bit while a key is held, which makes the result negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
      // 112 to 119 are Windows' codes for F1 to F8, and 37 to 40 those of the arrow keys.
      case 112:
        Text.AssignA("");
        UpdateText();
        break;
      case 113:
      case KEY_BACKSPACE: {
        std::string text = Text.GetA();
        if (!text.empty()) text.pop_back();
        Text.AssignA(text.c_str());
        UpdateText();
        break;
      }
      case 114:
      case 40:
        if (CursorRow < kRows - 1) MoveCursor(CursorRow + 1, CursorColumn);
        break;
      case 115:
      case 38:
        if (CursorRow > 0) MoveCursor(CursorRow - 1, CursorColumn);
        break;
      case 116:
      case 37:
        if (CursorColumn > 0) MoveCursor(CursorRow, CursorColumn - 1);
        break;
      case 117:
      case 39:
        if (CursorColumn < kColumns - 1) MoveCursor(CursorRow, CursorColumn + 1);
        break;
      case 118:
      case KEY_ABS_SET:
      case KEY_INC_SET:
      case KEY_ENTER:
        // Copied into a string first, so Insert works on its own copy of the text.
        Insert(std::string(GetLanguageText(kCharacterTable[CursorRow][CursorColumn])).c_str());
        break;
      case 32:
        Insert(" ");
        break;
      case 190:
        Insert(".");
        break;
      case 187:
        Insert(shift ? "+" : "=");
        break;
      case 188:
        Insert(",");
        break;
      case 189:
        Insert(shift ? "_" : "-");
        break;
      case 191:
        Insert(shift ? "?" : "/");
        break;
      case 119:
      case KEY_BACK:
        return;
      case KEY_EXIT:
      case KEY_ESC:
      case KEY_MODE:
        // The key goes back into this thread's queue, so the loop around the editor sees it too
        // and can act on it. The text is not dropped: the calling Edit method still hands it over.
        PostMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        return;
      case 0:
        PostQuitMessage(0);  // the pump has ended: the quit goes back for the enclosing loop
        return;
      default:
        // Windows' codes for letter keys equal the capitals, so letters come out in upper case
        // with or without Shift.
        if (key >= 'A' && key <= 'Z') {
          const char letter[2] = {static_cast<char>(key), 0};
          Insert(letter);
        } else if (key >= '0' && key <= '9') {
          const char digit[2] = {static_cast<char>(key), 0};
          // The digit's value picks the entry: Shift with 5 gives entry 5, "%".
          Insert(shift ? ShiftedDigit(key - '0') : digit);
        }
        break;
    }
  }
}

// The buffer is both input and output and must hold at least MaxLength + 1 = 41 bytes, because
// strncpy fills the rest with zeros even for a short text.
void CAlphaEditor::EditText(char* buffer) {
  Open(buffer);
  RunKeyLoop();
  std::strncpy(buffer, Text.GetA(), MaxLength);
  buffer[MaxLength] = 0;
  Hide();
}

void CAlphaEditor::EditInputLine() {
  Show();
  RunKeyLoop();
  // The text goes back to the input line, which is also where Show took the starting value from.
  inputLine->ShowValueW(Text.GetW(), MaxLength);
  inputLine->ShowPrompt(2);
  Hide();
}

void CAlphaEditor::EditEngraveText(float height) {
  // Must be set before Show, because the text drawn while opening already asks for the width.
  EngraveHeight = height;
  Show();
  RunKeyLoop();
  inputLine->ShowValueW(Text.GetW(), MaxLength);
  // The width display has replaced the owner's prompt, so the one saved by Show is put back.
  inputLine->SetPromptText(SavedPrompt);
  inputLine->ShowPrompt(2);
  Hide();
  // Back to 0, or the next edit of a plain name would show an engraving width.
  EngraveHeight = 0;
}
