/*
 * Builds message boxes and template dialogs out of ordinary windows and runs the nested message
 * loops that make them modal. MessageBox keeps its state on its own stack and links it to the
 * window through GWLP_USERDATA; clicks and keys store a button id there, which ends the loop.
 * Template dialogs keep shared state in a locked map, entered at WM_NCCREATE and removed at
 * WM_NCDESTROY. Their messages go to the caller's procedure first and to DefDlgProc when it
 * declines. EndDialog only marks a modal dialog as ended, and DialogBoxParam then destroys it,
 * while a modeless one is destroyed at once.
 */
#include "platform/Dialog.h"

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "platform/WindowClasses.h"
#include "platform/x11/XDisplay.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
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

// Lives on MessageBox's stack for as long as the box is open. A result of 0 means no answer yet,
// which works because the button ids start at 1; a cancelId of 0 means the box cannot be
// cancelled.
struct BoxState {
  std::string text;
  std::string caption;
  std::vector<Button> buttons;
  int cancelId = 0;
  int defaultId = 0;
  int result = 0;
  HFONT font = nullptr;
};

// The low four bits select the set, and an unlisted value gives a lone OK. The order is the order
// on screen and the one defaultIndex counts in; the & marks the letter that BoxProcedure accepts
// as a key.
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
  // The first answer wins: later clicks or keys dispatched before the loop ends leave it alone.
  // The state is null once MessageBox has unlinked it.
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
      // BF_ADJUST shrinks the rectangle to the inside of the edge, so the label is centred within
      // the border.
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
      // GWLP_ID holds the button id that MessageBox passed in the menu argument when it created
      // this child.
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
        // Mirrors the height sum in MessageBox: with a client height of 94 the text runs from 32
        // to 47, clear of the buttons, which start at 59.
        RECT body{kMargin, kCaptionHeight + kMargin, area.right - kMargin, area.bottom - kButtonHeight - 2 * kMargin};
        DrawText(dc, state->text.c_str(), -1, &body, DT_WORDBREAK | DT_NOPREFIX);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_KEYDOWN:
    // System keys are taken as well, so Alt with a marked letter answers like the letter alone.
    case WM_SYSKEYDOWN:
      if (!state) return 0;
      if (wParam == VK_RETURN || wParam == VK_SPACE) Choose(window, state->defaultId);
      // A Yes/No or Abort/Retry/Ignore box has no cancelId, so Esc does nothing there, and neither
      // does WM_CLOSE below.
      if (wParam == VK_ESCAPE && state->cancelId) Choose(window, state->cancelId);
      for (const Button& button : state->buttons) {
        const char* mark = std::strchr(button.label, '&');
        // The virtual key code of a letter is its upper-case ASCII code, so "&Yes" matches a
        // wParam of 'Y'. Labels without a mark, such as "Cancel", match no letter.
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
  // Window classes are registered once per process, and call_once makes a second thread opening a
  // box wait until both exist.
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

// A modal box gone, keys go again where they went before it opened, unless the focus was moved on
// meanwhile.
void GiveFocusBack(HWND previous) {
  // The null test needs the closed window to be destroyed first: while that window still holds the
  // focus, nothing is given back.
  if (previous && IsWindow(previous) && GetFocus() == nullptr) SetFocus(previous);
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!IsDisplayAvailable()) return 0;
  RegisterClasses();
  const HWND previousFocus = GetFocus();
  BoxState state;
  state.text = text ? text : "";
  state.caption = caption ? caption : "Error";
  state.buttons = ButtonsOf(type);
  for (const Button& button : state.buttons) {
    if (button.id == IDCANCEL) state.cancelId = IDCANCEL;
  }
  // With a single OK button, Esc and WM_CLOSE count as pressing it.
  if (state.buttons.size() == 1) state.cancelId = IDOK;
  // MB_DEFBUTTON2 is ignored when there is no second button, which keeps the index within the
  // list.
  const std::size_t defaultIndex = (type & MB_DEFBUTTON2) && state.buttons.size() > 1 ? 1 : 0;
  state.defaultId = state.buttons[defaultIndex].id;
  state.font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  // The icon bits only choose the sound; the box paints no icon.
  if (type & 0xF0) MessageBeep(type & 0xF0);

  // Size the box to its text, within the screen.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Each button brings one gap and the last gap is taken off again: three buttons need 3 * 83 - 8
  // = 241 pixels.
  const int buttonsWidth = static_cast<int>(state.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  HDC screen = GetDC(nullptr);
  SelectObject(screen, state.font);
  RECT measure{0, 0, std::max(200, screenWidth * 2 / 3), 0};
  // DT_CALCRECT draws nothing. It wraps the text within the given width and writes the size needed
  // back into measure.
  DrawText(screen, state.text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ReleaseDC(nullptr, screen);
  // The box's own border takes from its client area: added here, the widest line keeps its room and
  // is not broken onto a line the box has no room for.
  const int frame = 2 * GetSystemMetrics(SM_CXBORDER);
  // The widest of text, button row and 160 decides. For a lone OK with text 150 wide and a frame
  // of 2: 150 + 24 = 174 beats 99 and 160, giving 176.
  const int width = std::min(screenWidth, frame + std::max({static_cast<int>(measure.right) + 2 * kMargin,
                                                            buttonsWidth + 2 * kMargin, 160}));
  // The three margins lie above the text, between text and buttons, and below the buttons. Text 13
  // high with a frame of 2 gives 2 + 20 + 36 + 13 + 23 + 2 = 96.
  const int height = std::min(screenHeight, frame + kCaptionHeight + 3 * kMargin + static_cast<int>(measure.bottom) +
                                                kButtonHeight + 2);
  HWND box = CreateWindowEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kBoxClass, state.caption.c_str(), WS_POPUP | WS_BORDER,
                            (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, nullptr, nullptr,
                            nullptr, nullptr);
  if (!box) {
    DeleteObject(state.font);
    return 0;
  }
  // Must be set before the box is shown or gets the focus, since painting, keys and clicks all
  // reach the state through this pointer.
  SetWindowLongPtr(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  int x = (width - 2 - buttonsWidth) / 2;
  std::vector<HWND> buttonWindows;
  for (const Button& button : state.buttons) {
    std::string label;
    for (const char* c = button.label; *c; ++c) {
      // The mark is dropped from the window text only; state.buttons keeps it for the key lookup.
      if (*c != '&') label += *c;
    }
    buttonWindows.push_back(CreateWindowEx(0, kButtonClass, label.c_str(), WS_CHILD | WS_VISIBLE, x, height - 2 - kMargin - kButtonHeight,
                   kButtonWidth, kButtonHeight, box, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(button.id)),
                   nullptr, nullptr));
    x += kButtonWidth + kButtonGap;
  }
  // Keys go to the box before it shows and before the owner is disabled: a key pressed the moment the box
  // appears answers it, and none arrives while only a disabled window would take it.
  SetFocus(box);
  // An owner that was already disabled, for instance by an outer modal window, is left alone here
  // and is not enabled by mistake at the end.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  // Painted before the server gives it the keyboard, so that whoever sees it in front sees it whole.
  ShowWindow(box, SW_SHOWNA);
  UpdateWindow(box);
  for (HWND button : buttonWindows) UpdateWindow(button);
  SetForegroundWindow(box);

  MSG msg;
  bool quit = false;
  for (;;) {
    // Tested before waiting, because GetMessage would otherwise block after the answer until some
    // unrelated message came.
    if (state.result != 0) break;
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessage gives 0 for WM_QUIT and a negative value for an error. Both end the loop, but
      // only WM_QUIT is posted again below.
      quit = got == 0;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The order matters: the owner must accept input again before the focus returns to it. The state
  // is unlinked before DestroyWindow, so messages sent during destruction find none, and the font
  // goes last because painting selects it.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  SetWindowLongPtr(box, GWLP_USERDATA, 0);
  DestroyWindow(box);
  GiveFocusBack(previousFocus);
  DeleteObject(state.font);
  if (quit) {
    // This loop has consumed the WM_QUIT, so it is posted again with the same exit code for the
    // caller's loop to end as well.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  return state.result;
}

namespace {

constexpr char kDialogClass[] = "QenDialog";

// Shared between the map and the calls in progress, so it can outlive its window. Unlike a message
// box, a dialog may end with result 0, hence the separate ended flag. ownsFont is false for the
// stock font, which must not be deleted.
struct DialogState {
  DLGPROC procedure = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 1;
  int baseY = 1;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND focusSave = nullptr;  // the control that gets the focus when the dialog window is given it
};

std::mutex& DialogLock() {
  static std::mutex lock;
  return lock;
}

std::map<HWND, std::shared_ptr<DialogState>>& Dialogs() {
  static std::map<HWND, std::shared_ptr<DialogState>> dialogs;
  return dialogs;
}

// Returns a counted copy and releases the lock, so callers can run procedures or destroy the
// dialog while holding the state. An unknown or null handle gives null.
std::shared_ptr<DialogState> DialogOf(HWND dialog) {
  std::lock_guard guard(DialogLock());
  auto found = Dialogs().find(dialog);
  return found == Dialogs().end() ? nullptr : found->second;
}

// value * numerator / denominator, rounded half away from zero.
LONG Scale(LONG value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Horizontal: the average width of the 52 letters, rounded; vertical: the font's height.
void BaseUnitsOf(HFONT font, int& baseX, int& baseY) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32(screen, kLetters, 52, &extent);
  TEXTMETRICA metrics{};
  GetTextMetrics(screen, &metrics);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  // Adding 26, half of 52, rounds to the nearest: an extent of 338 gives 364 / 52 = 7. The minimum
  // of 1 keeps an empty measurement from scaling every control to nothing.
  baseX = std::max<int>(1, (extent.cx + 26) / 52);
  baseY = std::max<int>(1, metrics.tmHeight);
}

// Controls are kept in creation order, which is the order of the template.
std::vector<HWND> ChildrenOf(HWND parent) {
  qen::x11::DisplayState& state = qen::x11::Layer();
  std::vector<HWND> children;
  std::lock_guard guard(state.lock);
  for (const auto& [xid, record] : state.windows) {
    if (record->parent == parent && (record->style & WS_CHILD)) children.push_back(qen::x11::FromX(xid));
  }
  return children;
}

// Messages whose answer is the procedure's return value itself rather than a plain "handled".
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || message == WM_GETDLGCODE || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

LRESULT DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // lpCreateParams points at BuildDialog's own shared_ptr, so it is copied into the map during
    // this message. From here on the dialog's other creation messages already find the state and
    // reach the caller's procedure.
    const auto* state = static_cast<const std::shared_ptr<DialogState>*>(create->lpCreateParams);
    std::lock_guard guard(DialogLock());
    Dialogs()[window] = *state;
    return TRUE;
  }
  // Held for the call: the procedure may end the dialog while it runs.
  const std::shared_ptr<DialogState> state = DialogOf(window);
  if (state && state->procedure) {
    const INT_PTR handled = state->procedure(window, message, wParam, lParam);
    // The dialog's own state goes with the window whatever the procedure answers. Other answers
    // are left by the procedure in DWLP_MSGRESULT, unless it destroyed the dialog meanwhile.
    if (handled && message != WM_NCDESTROY) {
      if (AnswersDirectly(message)) return handled;
      return IsWindow(window) ? GetWindowLongPtr(window, DWLP_MSGRESULT) : 0;
    }
  }
  return DefDlgProc(window, message, wParam, lParam);
}

void RegisterDialogClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSA dialog{};
    dialog.lpfnWndProc = DialogProcedure;
    // Reserves the extra window bytes in which DWLP_MSGRESULT is stored.
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    dialog.lpszClassName = kDialogClass;
    RegisterClass(&dialog);
  });
}

// The direct child of the dialog that holds window, if any.
HWND ControlOf(HWND dialog, HWND window) {
  for (int depth = 0; window && depth < 64; ++depth) {
    const HWND parent = GetParent(window);
    if (parent == dialog) return window;
    window = parent;
  }
  return nullptr;
}

// Builds the dialog and its controls and runs WM_INITDIALOG; null on failure.
HWND BuildDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam, bool modal) {
  DialogTemplate dialogTemplate;
  if (!FindDialogTemplate(instance, templateName, &dialogTemplate) || !IsDisplayAvailable()) return nullptr;
  RegisterDialogClass();
  auto state = std::make_shared<DialogState>();
  state->procedure = procedure;
  state->modal = modal;
  if ((dialogTemplate.style & DS_SETFONT) && !dialogTemplate.fontFace.empty()) {
    // A negative height asks for a character height, not a cell height; points become pixels at 96
    // to the inch, so 8 points ask for -11.
    state->font = CreateFont(-Scale(dialogTemplate.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             dialogTemplate.fontFace.c_str());
    state->ownsFont = state->font != nullptr;
  }
  if (!state->font) state->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  BaseUnitsOf(state->font, state->baseX, state->baseY);

  // Visibility is held back until the controls exist and WM_INITDIALOG has run; the template's own
  // flag is consulted at the end.
  const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
  POINT origin{Scale(dialogTemplate.x, state->baseX, 4), Scale(dialogTemplate.y, state->baseY, 8)};
  // A popup is placed from its owner's client corner, a child inside its parent.
  if (!(style & WS_CHILD) && parent) ClientToScreen(parent, &origin);
  // The template gives the client area; a border drawn by the layer comes around it.
  // An overlapped dialog gets a title bar as every overlapped window does.
  const bool framedByManager = !(style & WS_CHILD) && ((style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP));
  const int border = (style & WS_BORDER) && !framedByManager ? 2 : 0;
  const HWND dialog = CreateWindowEx(dialogTemplate.exStyle, kDialogClass, dialogTemplate.caption.c_str(), style, origin.x, origin.y,
                                     Scale(dialogTemplate.cx, state->baseX, 4) + border, Scale(dialogTemplate.cy, state->baseY, 8) + border,
                                     parent, nullptr, instance, &state);
  if (!dialog) {
    if (state->ownsFont) DeleteObject(state->font);
    return nullptr;
  }
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    const HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                        Scale(item.x, state->baseX, 4), Scale(item.y, state->baseY, 8), Scale(item.cx, state->baseX, 4),
                                        Scale(item.cy, state->baseY, 8), dialog,
                                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
    if (!control) {
      // Destroying the dialog also takes the controls made so far, and its WM_NCDESTROY releases
      // state and font, so nothing is freed here.
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  }
  const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT focusFirst = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  // The procedure may have called EndDialog in WM_INITDIALOG: a modeless dialog is gone by now,
  // while a modal one still exists and is only marked, which the show below checks.
  if (!IsWindow(dialog)) return nullptr;
  if (focusFirst && first) SetFocus(first);
  // Remembers whichever control has the focus, including one the procedure chose itself, so that
  // WM_SETFOCUS on the dialog can hand it back.
  state->focusSave = ControlOf(dialog, GetFocus());
  if ((dialogTemplate.style & WS_VISIBLE) && !state->ended) ShowWindow(dialog, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  return dialog;
}

}  // namespace

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam) {
  return BuildDialog(instance, templateName, parent, procedure, initParam, false);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM initParam) {
  const HWND previousFocus = GetFocus();
  const HWND dialog = BuildDialog(instance, templateName, parent, procedure, initParam, true);
  // Holding the state keeps ended and result readable after the window is destroyed. A failed
  // build gives a null handle, which is not in the map, and so returns -1.
  const std::shared_ptr<DialogState> state = DialogOf(dialog);
  if (!state) return -1;
  // Keys go to the dialog before it shows and before the owner is disabled, also when WM_INITDIALOG left
  // the focus where it was: its own control, or the one it chose, takes a key pressed as it appears.
  const HWND focus = GetFocus();
  // Focusing the dialog window itself is enough: unless the procedure handles WM_SETFOCUS,
  // DefDlgProc passes the focus to the saved control or the first tab stop.
  if (!state->ended && focus != dialog && !IsChild(dialog, focus)) SetFocus(dialog);
  const bool ownerWasEnabled = parent && IsWindowEnabled(parent);
  if (ownerWasEnabled) EnableWindow(parent, FALSE);
  if (!state->ended) ShowWindow(dialog, SW_SHOW);
  MSG msg{};
  bool quit = false;
  // The window test covers a procedure that destroys the dialog without EndDialog; the loop then
  // ends and the result is -1.
  while (!state->ended && IsWindow(dialog)) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (ownerWasEnabled) EnableWindow(parent, TRUE);
  DestroyWindow(dialog);
  GiveFocusBack(previousFocus);
  if (quit) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  return state->ended ? state->result : -1;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  const std::shared_ptr<DialogState> state = DialogOf(dialog);
  if (!state) return FALSE;
  state->ended = true;
  state->result = result;
  // A modal dialog is left for DialogBoxParam to destroy after its loop. The result is stored
  // first because DestroyWindow runs the procedure again.
  if (!state->modal) DestroyWindow(dialog);
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX ? COLOR_WINDOW
                                                                                                                    : COLOR_BTNFACE));
    case WM_SETFOCUS: {
      const std::shared_ptr<DialogState> state = DialogOf(dialog);
      // The saved control counts only while it exists and still belongs to this dialog. With no
      // tab stop to fall back on, the dialog window keeps the focus.
      HWND target = state && IsWindow(state->focusSave) ? ControlOf(dialog, state->focusSave) : nullptr;
      if (!target) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_NCDESTROY: {
      std::shared_ptr<DialogState> state;
      {
        std::lock_guard guard(DialogLock());
        auto found = Dialogs().find(dialog);
        if (found == Dialogs().end()) return 0;
        state = found->second;
        Dialogs().erase(found);
      }
      if (state->ownsFont) DeleteObject(state->font);
      // BuildDialog may still share this state when creation fails; the cleared flag keeps it from
      // deleting the font a second time.
      state->ownsFont = false;
      return 0;
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

// Searches direct children only, and with duplicate ids the first one created wins.
HWND GetDlgItem(HWND dialog, int id) {
  for (HWND control : ChildrenOf(dialog)) {
    if (GetWindowLongPtr(control, GWLP_ID) == static_cast<LONG_PTR>(id)) return control;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongPtr(control, GWLP_ID)); }

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  // A negative length is raised to 0 before the cast, which would otherwise turn it into a huge
  // count.
  return static_cast<UINT>(std::max(0, GetWindowText(control, buffer, size)));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  // 0 stands for a missing control too, so callers cannot tell it from a control that answered 0.
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND child : ChildrenOf(dialog)) {
    // The style bit, not the visible chain: the first stop is asked for before the dialog shows.
    const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && IsWindowEnabled(child)) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  const auto at = std::find(stops.begin(), stops.end(), ControlOf(dialog, control));
  // A null control, or one that is not a tab stop itself, starts from the end of the list that
  // suits the direction.
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  const auto index = static_cast<std::size_t>(at - stops.begin());
  // Adding the size before subtracting keeps the unsigned index from wrapping: going back from 0
  // among 3 stops gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size()];
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) {
    const LRESULT wants = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // A control that wants Tab gets it as an ordinary key through the dispatch below. Otherwise
    // Tab is used up here, even if there is no stop to move to.
    if (!(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      const bool backwards = GetKeyState(VK_SHIFT) & 0x8000;
      if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), backwards)) {
        SetFocus(next);
        if (const std::shared_ptr<DialogState> state = DialogOf(dialog)) state->focusSave = next;
        // Entering a control that reports DLGC_HASSETSEL selects all its text, so typing replaces
        // it.
        if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, -1);
      }
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  const std::shared_ptr<DialogState> state = DialogOf(dialog);
  if (!state || !rect) return FALSE;
  // Edges are scaled one by one, so a width can differ by a pixel from scaling it directly: with
  // baseX 6, edges 1 and 2 become 2 and 3, yet a width of 1 scales to 2.
  rect->left = Scale(rect->left, state->baseX, 4);
  rect->right = Scale(rect->right, state->baseX, 4);
  rect->top = Scale(rect->top, state->baseY, 8);
  rect->bottom = Scale(rect->bottom, state->baseY, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // These values stand when no display is available to measure the font on.
  int baseX = 8;
  int baseY = 16;
  if (IsDisplayAvailable()) BaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), baseX, baseY);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(baseX), static_cast<WORD>(baseY)));
}
