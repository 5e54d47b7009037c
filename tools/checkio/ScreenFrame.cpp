/*
 * Draws the program's window, where a list with lamps and a text view share one text window, next
 * to the message, input line and softkeys. ShowList lays out the sheet, ShowFrame makes it
 * visible, and SetStates followed by PaintStates puts the state boxes over it; ShowTextView
 * removes the boxes and hides the sheet. Work from other threads goes through PostToGui into a
 * locked queue, and a window message makes RunPosted run it on the GUI thread. The generation
 * number, raised by each ShowList, marks queued work that belongs to an earlier list.
 */
#include "tools/checkio/ScreenFrame.h"

#include "platform/Gdi.h"
#include "platform/Message.h"
#include "tools/checkio/ProgramTexts.h"

#include <string>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kInfoHeight = 376;  // down to the input line
constexpr int kStateColumn = 2;

// Each byte becomes the code unit of the same value; without the cast a char of 0xE4 could be
// negative and widen to 0xFFE4.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; c && *c; ++c) wide.push_back(static_cast<unsigned char>(*c));
  return wide;
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

LRESULT StateBox::Draw() {
  HDC dc = GetDC();
  if (!dc) return 0;
  // The cell's own background, then the blue frame and the lamp inside it.
  Fill(dc, RECT{0, 0, width, height}, darkColour);
  Fill(dc, RECT{2, 2, width - 2, height - 2}, kFrameColour);
  Fill(dc, RECT{4, 4, width - 4, height - 4}, state == 1 ? kLitColour : darkColour);
  ReleaseDC(dc);
  return 0;
}

LRESULT CheckFrameWindow::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunPostedWork) {
    if (runPosted) runPosted();
    return 0;
  }
  return CMainFrame::DefaultMessage(message, wParam, lParam);
}

FramePanel::FramePanel(TWin* parent, const RECT& area, COLORREF background) {
  SetParentWin(parent);
  AddStyle(WS_CLIPCHILDREN);
  SetBackgroundColor(background);
  CreateAt(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

// Members are built in the order of their declaration, so each parent exists before the children
// that are given its address.
ScreenFrame::ScreenFrame()
    : softkeys(&frame),
      inputLine(&frame),
      infoArea(&frame, RECT{0, 0, kScreenWidth, kInfoHeight}, 0xC0C0C0),
      popup(&infoArea),
      textWindow(&infoArea, RECT{0, 0, kScreenWidth, kInfoHeight}, 0xC0C0C0),
      sheet(&textWindow) {
  frame.SetCaption("QECheckIO");
  frame.runPosted = [this] { RunPosted(); };
  softkeys.Create();
  textWindow.SetFont("Arial", 20, 600, 0);
  textWindow.SetTextFormat(DT_CENTER);
  inputLine.HidePrompt(0);
}

ScreenFrame::~ScreenFrame() {
  for (auto& box : boxes) box.reset();
}

ScreenFrame& GetScreenFrame() {
  static ScreenFrame frame;
  return frame;
}

void ScreenFrame::ShowMessage(const char* text) { popup.ShowText(text, 1, 0); }

void ScreenFrame::ShowMessageById(int textId) { ShowMessage(GetProgramText(textId)); }

void ScreenFrame::HideMessage() {
  popup.Hide();
  popup.HideWidget();
  ResetInputLine();
}

bool ScreenFrame::IsMessageShown() const { return popup.GetHwnd() && IsWindowVisible(popup.GetHwnd()); }

void ScreenFrame::SetSoftkeys(const std::array<int, 8>& textIds) {
  for (int i = 0; i < CSoftkeyBar::kKeyCount; ++i) {
    // A missing text ends up as a space too, just like the blank id.
    const std::u16string label = textIds[i] == kBlankLabel ? u" " : Widen(GetProgramText(textIds[i]));
    softkeys.SetLabelText(i, label.empty() ? u" " : label.c_str());
  }
}

void ScreenFrame::ShowList(int count, int rowHeight, const std::vector<int>& textIds, int textWidth) {
  {
    // Work posted for the list that goes away is dropped.
    const std::lock_guard hold(postedLock);
    ++generation;
  }
  for (auto& box : boxes) box.reset();
  states.fill(0);
  sheet.Reset();
  sheet.SetPos(2, 2);
  sheet.TWin::SetSize(textWindow.GetWidth() - 5, textWindow.GetHeight() - 3);
  sheet.SetBackground(kSheetBackground);
  rowCount = count < 0 ? 0 : count > kListRows ? kListRows : count;
  // Row 0 is a strip above the list, so sheet rows 1 to rowCount match the list rows; with a
  // rowHeight of 30 it is 15 high.
  sheet.SetSize(rowCount + 1, 3);
  sheet.SetColumnWidth(0, 40);
  sheet.SetColumnWidth(1, textWidth);
  sheet.SetColumnWidth(2, 40);
  sheet.SetColumnFont(0, "Arial", 22, 800);
  sheet.SetColumnFont(1, "Arial", 22, 400);
  sheet.SetColumnFont(2, "Arial", 22, 400);
  for (int row = 1; row <= rowCount; ++row) {
    const int id = row - 1 < static_cast<int>(textIds.size()) ? textIds[row - 1] : kBlankLabel;
    sheet.SetCellText(row, 1, id == kBlankLabel ? "" : GetProgramText(id), DT_LEFT);
  }
  sheet.SetRowHeight(0, rowHeight - 15);
  sheet.SetRowsHeight(1, rowHeight, -1);
  textWindow.SetTextA("", TRANSPARENT);
}

void ScreenFrame::SetListText(int row, const char* text) {
  if (row < 1 || row > rowCount) return;
  sheet.SetCellText(row, 1, text, DT_LEFT);
}

void ScreenFrame::ShowFrame() {
  ResetInputLine();
  if (!IsWindowVisible(frame.GetHwnd())) frame.Show();
  textWindow.ShowWidget();
  sheet.Show();
  PaintStates();
}

void ScreenFrame::SetStates(const ListStates& values) { states = values; }

void ScreenFrame::PaintStates() {
  // Rows past rowCount are visited too, so no box of an earlier paint is left.
  for (int row = 1; row <= kListRows; ++row) {
    std::unique_ptr<StateBox>& box = boxes[row - 1];
    box.reset();
    const int state = states[row - 1];
    // A state of 0, a row past the list or a hidden sheet leaves the row without a box.
    CSpreadSheetCell* cell = row <= rowCount && sheet.IsVisible() ? sheet.GetCell(row, kStateColumn) : nullptr;
    if (!cell || (state != 1 && state != -1)) continue;
    box = std::make_unique<StateBox>(state, kSheetBackground);
    box->SetParentWin(&sheet);
    box->SetPos(cell->GetX(), cell->GetY());
    box->TWin::SetSize(cell->GetWidth(), cell->GetHeight());
    box->Show();
  }
}

TWin* ScreenFrame::GetStateBox(int row) const {
  return row >= 1 && row <= kListRows ? boxes[row - 1].get() : nullptr;
}

void ScreenFrame::ShowTextView(const char* text) {
  for (auto& box : boxes) box.reset();
  // Refreshes still queued do run, as the generation stays the same, but PaintStates makes no box
  // while the sheet is hidden.
  sheet.HideWidget();
  textWindow.SetTextA(text, TRANSPARENT);
  textWindow.ShowWidget();
  textWindow.Invalidate();
}

void ScreenFrame::ShowEntry(const char* prompt, const char* value) {
  inputLine.SetPromptText(prompt);
  inputLine.SetValueText(value);
  inputLine.ShowPrompt(0);
}

void ScreenFrame::ResetInputLine() {
  inputLine.SetPromptText("");
  inputLine.SetValueText("");
  inputLine.HidePrompt(0);
}

void ScreenFrame::PostToGui(std::function<void()> work) {
  {
    const std::lock_guard hold(postedLock);
    // The number is stored with the work under one lock, so it tells which list was up when the
    // work was handed over.
    posted.emplace_back(generation, std::move(work));
  }
  PostMessage(frame.GetHwnd(), CheckFrameWindow::kRunPostedWork, 0, 0);
}

int ScreenFrame::ListGeneration() const {
  const std::lock_guard hold(postedLock);
  return generation;
}

void ScreenFrame::RunPosted() {
  std::vector<std::pair<int, std::function<void()>>> taken;
  int current = 0;
  {
    const std::lock_guard hold(postedLock);
    // Taking the whole queue lets the work run without the lock, so it may itself call PostToGui
    // or ShowList, which take that lock. A later message for work already taken finds an empty
    // queue.
    taken.swap(posted);
    current = generation;
  }
  // Work handed over under generation 4 is dropped if ShowList has since made it 5.
  for (auto& [made, work] : taken)
    if (made == current) work();
}
