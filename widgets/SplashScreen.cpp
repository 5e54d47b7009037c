/*
 * Paints the start-up picture with the version text, and runs a small topmost panel that shows
 * lines of text. DrawSplashScreen takes the picture from a resource library, choosing it by the
 * configured edition, and falls back to plain text when the library cannot be loaded. CPromptPanel
 * draws its lines over the normal window painting and shows itself again whenever it is moved.
 */
#include "widgets/SplashScreen.h"

#include "platform/WinKernel.h"

#include "board/SysStat.h"
#include "platform/ResourceModule.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/WideText.h"

#include <string>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 374;

void WriteLine(HDC dc, const std::string& text, const char* face, int size, int weight, COLORREF colour, RECT rect,
               UINT format) {
  HFONT font = nullptr;
  CMainWindow::MakeFont(face, size, weight, font);
  // The font must be deselected before it is deleted, hence the saved object.
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextW(dc, Widen(text).c_str(), -1, &rect, format);
  SelectObject(dc, previous);
  DeleteObject(font);
}

}  // namespace

// The first edition that matches decides; 0 means that none did.
int SplashBitmapId() {
  const CConfig& config = GetConfig();
  if (config.IsEdition1()) return 117;
  if (config.IsEdition2()) return 119;
  if (config.IsEdition3()) return 120;
  if (config.IsEdition4()) return 118;
  return 0;
}

void DrawSplashScreen(TWin* window) {
  if (!window) return;
  HDC dc = window->GetDC();
  RECT client{};
  GetClientRect(window->GetHwnd(), &client);
  const std::string version = "Version " + GetSysStat().GetVersionText();
  HMODULE module = LoadLibrary("QENslbmp.dll");
  if (module) {
    const ModuleBitmap* picture = LoadModuleBitmap(module, static_cast<UINT>(SplashBitmapId()));
    HBRUSH black = CreateSolidBrush(0);
    FillRect(dc, &client, black);
    DeleteObject(black);
    // Without a usable picture the window stays black, but the texts below are still written.
    if (picture && picture->width > 0 && picture->height > 0) {
      HBITMAP bitmap = CreateBitmap(static_cast<int>(picture->width), static_cast<int>(picture->height), 1, 32,
                                    picture->pixels.data());
      HDC memory = CreateCompatibleDC(dc);
      SetTextColor(memory, 0xFFFFFF);
      SetBkColor(memory, 0);
      HGDIOBJ previous = SelectObject(memory, bitmap);
      // Starting at -1 shifts the picture left by one pixel: its first column is cut off and
      // column 639 stays black.
      BitBlt(dc, -1, 0, kPictureWidth, kPictureHeight, memory, 0, 0, SRCCOPY);
      // A bitmap still selected in a context cannot be deleted, so the old one goes back first.
      SelectObject(memory, previous);
      DeleteDC(memory);
      DeleteObject(bitmap);
    }
    WriteLine(dc, version, "Arial", 14, 400, 0xFFFFFF, {328, 211, 639, 241}, 0);
    WriteLine(dc, "Conversational milling and turning control", "Arial", 9, 200, 0, {18, 335, 310, 355}, 0);
    // Released only after the last use of the picture that was loaded from it.
    FreeLibrary(module);
  } else {
    WriteLine(dc, version, "Arial", 12, 200, 0, {10, 280, 550, 300}, DT_CENTER);
    WriteLine(dc, "The Splash Screen File is Missing.", "Arial", 12, 200, 0, {10, 100, 550, 300}, DT_CENTER);
  }
  window->ReleaseDC(dc);
}

void ShowSplash(TWin* window) { DrawSplashScreen(window); }

CPromptPanel::CPromptPanel() {
  SetStyle(0x02C40000);
  SetExStyle(WS_EX_TOPMOST);
  SetCaption("Prompt Panel");
  CreateAt(400, 60, 200, 80);
}

LRESULT CPromptPanel::OnPaint(WPARAM wParam, LPARAM lParam) {
  // Runs first, so that the lines are drawn on top of what the base class paints. Each line gets a
  // box of 200 by 18 from its own position, and empty lines are skipped.
  TWin::OnPaint(wParam, lParam);
  for (PromptPanelLine& line : Lines) {
    if (line.Text.GetLength() == 0) continue;
    RECT rect{line.X, line.Y, line.X + 200, line.Y + 18};
    DrawText(line.Text.GetW(), &rect);
  }
  return 1;
}

LRESULT CPromptPanel::OnMove(WPARAM wParam, LPARAM lParam) {
  TWin::OnMove(wParam, lParam);
  // Showing moves the window to where it already is; that move must not show it again.
  if (moving) return 1;
  // Set around Show so that a move arriving from inside it returns at the check above instead of
  // recursing.
  moving = true;
  Show();
  moving = false;
  return 1;
}
