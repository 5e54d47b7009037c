#include "widgets/MainFrame.h"

#include "framework/KeyCodes.h"
#include "widgets/MainWindow.h"

bool IsFullScreenDisplay() {
  HDC screen = GetDC(nullptr);
  const int width = GetDeviceCaps(screen, HORZRES);
  const int height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  return width == 640 && height == 480;
}

CMainFrame::CMainFrame() : fullScreen(IsFullScreenDisplay()) {
  SetBackgroundColor(0xC0C0C0);
  SetFont("Arial", 18, 800, 0);
  SetPos(0, 0);
  if (fullScreen) {
    SetCaption("QEN Main Window");
    SetSize(641, 480);
    SetStyle(0x82800000);
  } else {
    SetCaption("QEN Offline");
    // A 645 x 510 window keeps about 640 x 480 inside its border and title bar; here the window
    // manager draws those outside the window, so the window itself is the full-screen frame's inside,
    // the one size every screen is laid out for.
    SetSize(kWindowedWidth, kWindowedHeight);
    SetStyle(0x020A0000);
  }
  Create();
}

LRESULT CMainFrame::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Closed by another program as by the operator: the exit key ends the control, where a window gone
  // would leave it running unseen, or bring the window back at its next show.
  if (message == WM_CLOSE) {
    PostMessage(window, WM_KEYDOWN, KEY_EXIT, 0);
    return 0;
  }
  if (message == WM_SYSCOMMAND) {
    const WPARAM command = wParam & kSystemCommandMask;
    if (command == kMaximiseCommand) return TWin::DefaultMessage(message, (wParam & 0xF) | kMinimiseCommand, lParam);
    if (command == kCloseCommand) {
      PostMessage(window, WM_KEYDOWN, KEY_EXIT, 0);
      return 0;
    }
  }
  return TWin::DefaultMessage(message, wParam, lParam);
}

CInfoWindow::CInfoWindow(TWin* parent, const RECT& area) {
  Windowed = IsFullScreenDisplay() ? 0 : 1;
  SetCaption("QEN Information Window");
  SetParentWin(parent);
  AddStyle(WS_CLIPCHILDREN);
  SetBackgroundColor(0xC0C0C0);
  CreateAt(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

LRESULT CInfoWindow::Draw() {
  Redraw();
  if (Windowed) GetMainWindow().ReanchorPopups();
  return 1;
}

CFileDialogWindow::CFileDialogWindow(TWin* parent) {
  SetParentWin(parent);
  AddStyle(WS_CLIPCHILDREN);
  SetCaption("File Dialog Window");
  CreateAt(0, 0, parent->GetWidth(), parent->GetHeight());
}
