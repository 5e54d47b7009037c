/*
 * Drives the parts of the main window that the service-code screens share: title strip, softkeys,
 * first sheet, text window and big read-out. The code list and the text window take turns:
 * PrepareTextWindow hides the sheet, and ShowFrame shows it again. The text window is created
 * inside the info window on first use and afterwards only hidden and shown, so PrepareTextWindow
 * has to run before ShowText. During a keyboard test the panel owns the key picture, while the
 * text window merely borrows a pointer to it for repainting.
 */
#include "service/codes/ServiceCodePanel.h"

#include "platform/WinUser.h"
#include "service/codes/KeyPicture.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

namespace {

constexpr COLORREF kWhiteSheet = 0xFFFFFF;
constexpr int kLeft = DT_LEFT;
constexpr int kCentred = DT_CENTER;

}  // namespace

CServiceCodePanel ServiceCodePanel;

LRESULT CServiceTextWindow::Draw() {
  TWin::Draw();
  if (picture) picture->DrawAll(GetHwnd());
  return 0;
}

// Both are defined here, not in the header, because the header only forward-declares CKeyPicture
// and the unique_ptr needs the complete type to delete it.
CServiceCodePanel::CServiceCodePanel() = default;
CServiceCodePanel::~CServiceCodePanel() = default;

void CServiceCodePanel::ShowFrame(int titleId, const int (&labelIds)[8]) {
  CMainWindow& main = GetMainWindow();
  main.TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(titleId, TRANSPARENT);
  main.TopStrip.ShowStandard();
  main.Softkeys.SetLabels(labelIds);
  main.InputLine.HidePrompt(0);
  main.InfoWindow.ShowWidget();
  main.Sheet1.ShowWidget();
  main.Sheet2.HideWidget();
  main.Frame.Show();
}

void CServiceCodePanel::ShowTitle(int titleId) {
  GetMainWindow().TopStrip.GetField(CTopStatusStrip::eModeTitle).SetTextFromRes(titleId, TRANSPARENT);
}

// Each column array must hold at least count text ids. Entry i goes to row i + 1, since row 0 is
// kept as a textless strip above the list: with count 8 and rowHeight 30 the sheet has 9 rows, row
// 0 is 15 high and column0[0] stands in row 1.
void CServiceCodePanel::ShowCodeList(int count, int rowHeight, const int* column0, const int* column1,
                                     const int* column2) {
  CSpreadSheet& sheet = GetMainWindow().Sheet1;
  int width = 0;
  int height = 0;
  GetInfoWindowSize(width, height);
  sheet.Reset();
  sheet.SetPos(2, 2);
  // The qualified call sets the size of the window; the sheet's own SetSize below takes rows and
  // columns instead.
  sheet.TWin::SetSize(width - 5, height - 3);
  sheet.SetBackground(kWhiteSheet);
  sheet.SetSize(count + 1, 3);
  const int widths[3] = {40, 520, 80};
  const int weights[3] = {800, 400, 400};
  for (int column = 0; column < 3; ++column) {
    sheet.SetColumnWidth(column, widths[column]);
    sheet.SetColumnFont(column, "Arial", 22, weights[column]);
  }
  // Needs a rowHeight above 15, or the strip's height drops to zero or below.
  sheet.SetRowHeight(0, rowHeight - 15);
  for (int row = 1; row <= count; ++row) {
    sheet.SetRowHeight(row, rowHeight);
    sheet.SetCellTextById(row, 0, column0[row - 1], kCentred);
    sheet.SetCellTextById(row, 1, column1[row - 1], kLeft);
    sheet.SetCellTextById(row, 2, column2[row - 1], kLeft);
  }
  // The sheet's own Show places and shows its cells; showing the bare window leaves it blank.
  sheet.Show();
}

void CServiceCodePanel::PrepareTextWindow() {
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.Frame.Show();
  // The window is built once and keeps its size from then on. Its margins are 50 left and right
  // and 10 above and below: at x 50 with width - 100, and at y 10 with height - 20.
  if (!windowCreated) {
    int width = 0;
    int height = 0;
    GetInfoWindowSize(width, height);
    textWindow.SetFont("Arial", 20, 600, 0);
    textWindow.SetCaption("Service Codes");
    textWindow.SetParentWin(&main.InfoWindow);
    textWindow.SetStyle(WS_CHILD | WS_CLIPCHILDREN);
    textWindow.SetBackgroundColor(kGrey);
    textWindow.SetTextFormat(DT_LEFT | DT_WORDBREAK);
    textWindow.CreateChildAt(main.InfoWindow.GetHwnd(), 50, 10, width - 100, height - 20);
    windowCreated = 1;
  }
  // Leaves the window hidden on every call, so the previous code's text does not reappear before
  // ShowText has set the new one.
  textWindow.Hide();
}

void CServiceCodePanel::SetText(const TString& text) {
  textWindow.SetTextA(text.GetText() ? text.GetText() : "", TRANSPARENT);
}

void CServiceCodePanel::ShowText(const TString& text) {
  SetText(text);
  textWindow.Show();
  textWindow.Redraw();
}

void CServiceCodePanel::HideText() { textWindow.Hide(); }

void CServiceCodePanel::ShowYesNoQuestion(int questionId, int explanationId) {
  CMainWindow& main = GetMainWindow();
  main.TopStrip.ShowStandard();
  main.Softkeys.SetLabels({kYes, kNo, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  main.InputLine.HidePrompt(0);
  main.InfoWindow.ShowWidget();
  main.Frame.Show();
  main.ShowMessageById(questionId, kPopupCentred, 0);
  main.Sheet1.HideWidget();
  PrepareTextWindow();
  ShowText(TString(GetLanguageText(explanationId)));
}

void CServiceCodePanel::ShowDro() {
  CMainWindow& main = GetMainWindow();
  main.LayoutServiceCodeDro();
  main.Frame.Show();
  main.BigDro.UnhighlightAll();
}

void CServiceCodePanel::HighlightAxis(char axis) { GetMainWindow().BigDro.HighlightAxis(axis); }

void CServiceCodePanel::StartKeyTest() {
  GetMainWindow().Sheet1.HideWidget();
  PrepareTextWindow();
  ShowText(TString(""));
  // The borrowed pointer is dropped before the next assignment deletes a picture left from an
  // earlier test, so a repaint cannot reach a deleted object.
  textWindow.picture = nullptr;
  keyPicture = std::make_unique<CKeyPicture>();
  textWindow.picture = keyPicture.get();
  // Drawn directly, because the redraw inside ShowText ran before this picture existed.
  keyPicture->DrawAll(textWindow.GetHwnd());
}

// Without a running test there is no picture and the key is ignored.
void CServiceCodePanel::MarkKey(int key) {
  if (keyPicture) keyPicture->Mark(key, textWindow.GetHwnd());
}

// Also false when no test is running, not just while keys are still missing.
bool CServiceCodePanel::AllKeysTested() const { return keyPicture && keyPicture->AllTested(); }

void CServiceCodePanel::EndKeyTest() {
  // Cleared before the picture is deleted, for the same reason as in StartKeyTest.
  textWindow.picture = nullptr;
  keyPicture.reset();
  HideText();
}
