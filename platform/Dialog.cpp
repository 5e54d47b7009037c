#include "platform/Dialog.h"

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char kBoxClass[] = "QenMessageBox";
constexpr char kButtonClass[] = "QenMessageBoxButton";
constexpr int kCaptionHeight = 20;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;

struct Button {
  int id;
  const char* label;
};

struct BoxState {
  std::string text;
  std::string caption;
  std::vector<Button> buttons;
  int cancelId = 0;
  int defaultId = 0;
  int result = 0;
  HFONT font = nullptr;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

BoxState* StateOf(HWND window) { return reinterpret_cast<BoxState*>(GetWindowLongPtr(window, GWLP_USERDATA)); }

void Choose(HWND box, int id) {
  if (BoxState* state = StateOf(box); state && state->result == 0) state->result = id;
}

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area{};
      GetClientRect(window, &area);
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_ADJUST);
      char label[64] = {};
      GetWindowText(window, label, sizeof label);
      if (BoxState* state = StateOf(GetParent(window))) SelectObject(dc, state->font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      DrawText(dc, label, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONUP:
      Choose(GetParent(window), static_cast<int>(GetWindowLongPtr(window, GWLP_ID)));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* state = StateOf(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area{};
      GetClientRect(window, &area);
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      if (state) {
        SelectObject(dc, state->font);
        SetBkMode(dc, TRANSPARENT);
        RECT title{0, 0, area.right, kCaptionHeight};
        HBRUSH titleBrush = CreateSolidBrush(RGB(0, 0, 128));
        FillRect(dc, &title, titleBrush);
        DeleteObject(titleBrush);
        SetTextColor(dc, RGB(255, 255, 255));
        title.left += 4;
        DrawText(dc, state->caption.c_str(), -1, &title, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT body{kMargin, kCaptionHeight + kMargin, area.right - kMargin, area.bottom - kButtonHeight - 2 * kMargin};
        DrawText(dc, state->text.c_str(), -1, &body, DT_WORDBREAK | DT_NOPREFIX);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!state) return 0;
      if (wParam == VK_RETURN || wParam == VK_SPACE) Choose(window, state->defaultId);
      if (wParam == VK_ESCAPE && state->cancelId) Choose(window, state->cancelId);
      for (const Button& button : state->buttons) {
        const char* mark = std::strchr(button.label, '&');
        if (mark && std::toupper(static_cast<unsigned char>(mark[1])) == static_cast<int>(wParam)) Choose(window, button.id);
      }
      return 0;
    case WM_CLOSE:
      if (state && state->cancelId) Choose(window, state->cancelId);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA box{};
    box.lpfnWndProc = BoxProcedure;
    box.lpszClassName = kBoxClass;
    RegisterClass(&box);
    WNDCLASSA button{};
    button.lpfnWndProc = ButtonProcedure;
    button.lpszClassName = kButtonClass;
    RegisterClass(&button);
  });
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!IsDisplayAvailable()) return 0;
  RegisterClasses();
  BoxState state;
  state.text = text ? text : "";
  state.caption = caption ? caption : "Error";
  state.buttons = ButtonsOf(type);
  for (const Button& button : state.buttons) {
    if (button.id == IDCANCEL) state.cancelId = IDCANCEL;
  }
  if (state.buttons.size() == 1) state.cancelId = IDOK;
  const std::size_t defaultIndex = (type & MB_DEFBUTTON2) && state.buttons.size() > 1 ? 1 : 0;
  state.defaultId = state.buttons[defaultIndex].id;
  state.font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  if (type & 0xF0) MessageBeep(type & 0xF0);

  // Size the box to its text, within the screen.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int buttonsWidth = static_cast<int>(state.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  HDC screen = GetDC(nullptr);
  SelectObject(screen, state.font);
  RECT measure{0, 0, std::max(200, screenWidth * 2 / 3), 0};
  DrawText(screen, state.text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ReleaseDC(nullptr, screen);
  const int width = std::min(screenWidth, std::max({measure.right + 2 * kMargin, buttonsWidth + 2 * kMargin, 160}));
  const int height = std::min(screenHeight, kCaptionHeight + 3 * kMargin + static_cast<int>(measure.bottom) + kButtonHeight + 2);
  HWND box = CreateWindowEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kBoxClass, state.caption.c_str(), WS_POPUP | WS_BORDER,
                            (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, nullptr, nullptr,
                            nullptr, nullptr);
  if (!box) {
    DeleteObject(state.font);
    return 0;
  }
  SetWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  int x = (width - 2 - buttonsWidth) / 2;
  std::vector<HWND> buttonWindows;
  for (const Button& button : state.buttons) {
    std::string label;
    for (const char* c = button.label; *c; ++c) {
      if (*c != '&') label += *c;
    }
    buttonWindows.push_back(CreateWindowEx(0, kButtonClass, label.c_str(), WS_CHILD | WS_VISIBLE, x, height - 2 - kMargin - kButtonHeight,
                   kButtonWidth, kButtonHeight, box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(button.id)),
                   nullptr, nullptr));
    x += kButtonWidth + kButtonGap;
  }
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  // Painted before it takes the focus, so that whoever sees it in front sees it whole.
  ShowWindow(box, SW_SHOWNA);
  UpdateWindow(box);
  for (HWND button : buttonWindows) UpdateWindow(button);
  SetForegroundWindow(box);
  SetFocus(box);

  MSG msg;
  bool quit = false;
  for (;;) {
    if (state.result != 0) break;
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  SetWindowLongPtr(box, GWLP_USERDATA, 0);
  DestroyWindow(box);
  DeleteObject(state.font);
  if (quit) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  return state.result;
}
