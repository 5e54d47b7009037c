/*
 * Builds the Math Help window from its widgets and offers calls to lay it out, fill its sheets and
 * read its input line. Callers reach the single window through GetMathHelpWindow, pick a layout,
 * then write cells and softkey labels and pass keys to the edit calls. Both layouts keep one
 * order: strip, labels, widgets, and the frame shown last.
 */
#include "screens/mathhelp/MathHelpWindow.h"

#include "board/SysStat.h"
#include "framework/KeyCodes.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kBlank = 61;
constexpr int kExit = 11;
constexpr int kMathHelpTitle = 1057;
constexpr int kMillimetres = 146;
constexpr int kInches = 14;
constexpr COLORREF kWhite = 0xFFFFFF;

// Runs from the bottom edge of the strip to the top edge of the input line, as wide as the strip:
// a strip at y 0 with height 40 and an input line at y 400 give top 40 and bottom 400.
RECT InfoAreaBetween(const TWin& topStrip, const TWin& inputLine) {
  return {topStrip.GetX(), topStrip.GetY() + topStrip.GetHeight(), topStrip.GetX() + topStrip.GetWidth(),
          inputLine.GetY()};
}

// Each byte becomes one UTF-16 unit, so only Latin-1 text comes through unchanged. The cast
// matters where char is signed: byte 0xE4 becomes 0x00E4, not 0xFFE4. Null gives an empty string.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; c && *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  return wide;
}

}  // namespace

CMathHelpWindow& GetMathHelpWindow() {
  static CMathHelpWindow window;
  return window;
}

// Members are initialised in the order the class declares them, not the order written here.
// InfoArea measures TopStrip and InputLine, and both sheets take InfoArea, so those must stay
// declared first.
CMathHelpWindow::CMathHelpWindow()
    : Softkeys(&Frame),
      TopStrip(&Frame),
      InputLine(&Frame),
      InfoArea(&Frame, InfoAreaBetween(TopStrip, InputLine)),
      FieldSheet(&InfoArea),
      TitleSheet(&InfoArea) {
  Frame.SetCaption("Math Help");
  Softkeys.Create();
  Frame.Hide();
}

void CMathHelpWindow::ShowTopStrip() {
  TopStrip.HideAll();
  TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(kMathHelpTitle, TRANSPARENT);
  TopStrip.ShowStandard();
  TopStrip.GetField(CTopStatusStrip::eTool).SetTextFromRes(kBlank, TRANSPARENT);
  TopStrip.GetField(CTopStatusStrip::eUnits)
      .SetTextFromRes(GetSysStat().IsMetric() ? kMillimetres : kInches, TRANSPARENT);
  TopStrip.Refresh();
}

void CMathHelpWindow::ShowMenuLayout() {
  ShowTopStrip();
  SetSoftkeyLabels({160, 161, 162, 163, 164, 165, 166, 167});
  InputLine.HidePrompt(0);
  InfoArea.ShowWidget();
  FieldSheet.ShowWidget();
  TitleSheet.HideWidget();
  Frame.Show();
}

void CMathHelpWindow::ShowGroupFLayout() {
  ShowTopStrip();
  SetSoftkeyLabels({261, 262, 263, 555, kBlank, kBlank, kBlank, kExit});
  InputLine.HidePrompt(0);
  InfoArea.ShowWidget();
  FieldSheet.ShowWidget();
  TitleSheet.HideWidget();
  Frame.Show();
}

void CMathHelpWindow::MoveAndShow(int x, int y) {
  Frame.SetPos(x, y);
  Frame.Move();
  Frame.Show();
}

void CMathHelpWindow::Hide() { Frame.Hide(); }

void CMathHelpWindow::PlaceTitleSheet(int x, int y, int width, int height) {
  TitleSheet.Reset();
  TitleSheet.SetPos(x, y);
  // The qualified call sizes the widget itself; the sheet's own SetSize below makes a grid of one
  // row and one column.
  TitleSheet.TWin::SetSize(width, height);
  TitleSheet.SetBackground(kWhite);
  TitleSheet.SetSize(1L, 1L);
  TitleSheet.SetColumnWidth(0, width);
  TitleSheet.SetRowHeight(0, height);
  TitleSheet.SetColumnFont(0, "Arial Narrow", 18, 800);
  TitleSheet.ShowWidget();
  TitleSheet.Show();
}

void CMathHelpWindow::SetTitleCell(int textId) { TitleSheet.SetCellTextById(0, 0, textId, 1); }

void CMathHelpWindow::SetSheetCell(int row, int column, int textId, int format) {
  FieldSheet.SetCellTextById(row, column, textId, format);
}

void CMathHelpWindow::GetInfoSize(int& width, int& height) const {
  width = InfoArea.GetWidth();
  height = InfoArea.GetHeight();
}

double CMathHelpWindow::GetInputValue() {
  TString value;
  InputLine.GetValue(value);
  const char* text = value.GetText();
  // strtod takes the leading number and drops the rest: "12.5-3" reads as 12.5, and a lone sign as
  // 0.
  return text ? std::strtod(text, nullptr) : 0.0;
}

bool CMathHelpWindow::EditNumber(int key) { return EditValue(key, "0123456789.+-", 20); }

bool CMathHelpWindow::EditValue(int key, const char* allowed, int maximumLength) {
  // The 2 passed below is the length of this array and has to change with it.
  static constexpr int kTerminators[] = {KEY_ABS_SET, KEY_INC_SET};
  return InputLine.EditValue(key, allowed, kTerminators, 2, maximumLength);
}

void CMathHelpWindow::ShowEntry(int promptId, const char* defaultValue) {
  InputLine.HideIcon();
  InputLine.SetPromptById(promptId);
  InputLine.SetValueText(defaultValue);
  InputLine.ShowPrompt(0);
  InputLine.HideIcon();
}

void CMathHelpWindow::ShowEntryText(const char* prompt, const char* defaultValue) {
  InputLine.HideIcon();
  InputLine.SetPromptText(prompt);
  InputLine.SetValueText(defaultValue);
  InputLine.ShowPrompt(0);
  InputLine.HideIcon();
}

void CMathHelpWindow::HideEntry() { InputLine.HidePrompt(0); }

void CMathHelpWindow::SetSoftkeyLabels(std::initializer_list<int> textIds) {
  // Keys without an id stay blank and ids past the last key are dropped: three ids leave keys 3 to
  // 7 blank.
  int labels[CSoftkeyBar::kKeyCount] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  int i = 0;
  for (int id : textIds) {
    if (i < CSoftkeyBar::kKeyCount) labels[i++] = id;
  }
  Softkeys.SetLabels(labels);
}

void CMathHelpWindow::SetSoftkeyLabelById(int index, int textId) {
  Softkeys.EnableKey(index);
  Softkeys.SetLabelById(index, textId);
}

void CMathHelpWindow::SetSoftkeyLabelText(int index, const char* text) {
  Softkeys.EnableKey(index);
  const std::u16string wide = Widen(text);
  Softkeys.SetLabelText(index, wide.c_str());
}
