/*
 * Shows a message box and holds the caller until a key closes it. The constructors fill number,
 * title, text and advice, from the language module or from their arguments, and go straight into
 * Show, so they return after the box has gone. Show writes the log entry, builds the box on the
 * stack, breaks and measures the text, runs its own key loop and then gives the focus back or
 * posts Esc. The kind selects the look, the log prefix and the closing keys, and the accepted key
 * stays in the object for the caller.
 */
#include "widgets/ErrorMessage.h"

#include "board/KeydeckLink.h"
#include "board/SysStat.h"
#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "framework/TMessagePump.h"
#include "platform/Keyboard.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"
#include "widgets/PopupMessage.h"

#include "platform/WinKernel.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

constexpr UINT kNcActivate = 0x0086;
constexpr int kMessageBufferSize = 2048;
// Keys pressed in this time are thrown away, so that one already on its way does not close a box
// that any key closes.
constexpr int kAnyKeyGraceMilliseconds = 500;
// Atomic because GetShownBox may be called from another thread. It is null except while a box
// waits for its key.
std::atomic<HWND> shownBox{nullptr};

struct KindLook {
  const char* logPrefix;  // null: the kind is not logged; empty: text 9152
  COLORREF bar;
  COLORREF captionText;
  int captionPrefixText;  // 0: the title alone
  int labels[CSoftkeyBar::kKeyCount];
};

// Show uses the kind as index, so the rows must keep the order of the kinds. The bars are orange,
// yellow, red and blue, as COLORREF has red in the lowest byte.
constexpr KindLook kLooks[4] = {
    {"WARNING ", 0x0080FF, 0xFFFFFF, 1265, {61, 61, 61, 61, 61, 61, 61, 129}},
    {"ERROR ", 0x00FFFF, 0x000000, 9192, {107, 108, 61, 61, 61, 61, 61, 61}},
    {"", 0x0000FF, 0xFFFFFF, 9152, {61, 61, 61, 61, 61, 61, 61, 11}},
    {nullptr, 0xC00000, 0xFFFFFF, 0, {61, 61, 61, 61, 61, 61, 61, 357}},
};

// Without a keydeck link the screensaver counts as off.
bool ScreensaverOn() {
  CKeydeckLink* link = GetKeydeckLink();
  return link && link->IsScreensaverOn();
}

// True when the key closes a box of the kind; Esc, 19 and MODE on a warning go back to the queue.
bool Closes(int kind, int key) {
  switch (kind) {
    case CErrorMessage::eWarning:
      return key == KEY_F8 || key == KEY_ESC || key == KEY_EXIT || key == KEY_MODE;
    case CErrorMessage::eError:
      return key == KEY_F1 || key == KEY_F1 + 1 || key == KEY_ESC || key == KEY_MODE;
    case CErrorMessage::eErrorAndEscape:
      return key == KEY_ESC || key == KEY_MODE || (key >= KEY_F1 && key <= KEY_F8);
    default:
      return true;
  }
}

// False for the keys the control posts to itself (status changes, screen results, switch positions),
// which come without the operator, and for a modifier alone, which is half of the operator's key.
bool IsOperatorKey(int key) {
  // Codes 256 to 511 are tested as the key 256 lower, so 272 is recognised as VK_SHIFT (16) too.
  const int plain = key >= 256 && key < 512 ? key - 256 : key;
  if (plain == VK_SHIFT || plain == VK_CONTROL || plain == VK_MENU || plain == VK_CAPITAL) return false;
  switch (key) {
    case KEY_STATUS_VALUE:
    case KEY_DRO_REQUEST:
    case KEY_STATUS_SHOWN_CHANGED:
    case KEY_STATUS_RECORD_CHANGED:
    case KEY_SCREEN_SWITCHED:
    case KEY_REFUSED:
    case KEY_PASS_ON:
    case KEY_STATUS_BIT:
    case KEY_SWITCH_MIDDLE:
    case KEY_SWITCH_FIRST:
    case ZUL_SERVO_STOPPED:
    case KEY_SWITCH_LAST:
      return false;
    default:
      return key > 0 && key < KEY_REPEATED_SWITCH;
  }
}

}  // namespace

CMessageBoxWindow::CMessageBoxWindow() : InputLine(&Frame), Softkeys(&Frame) {}

// The bar colour travels in the window's user value, where DrawCaptionBar reads it. Nothing is
// repainted here.
void CMessageBoxWindow::SetCaptionColours(COLORREF bar, COLORREF text) {
  SetUserValue(static_cast<int>(bar));
  CaptionTextColour = text;
}

// The base class paints the normal frame first and the coloured bar then covers its title.
LRESULT CMessageBoxWindow::OnNcPaint(WPARAM wParam, LPARAM lParam) {
  TWin::OnNcPaint(wParam, lParam);
  DrawCaptionBar();
  return 0;
}

LRESULT CMessageBoxWindow::Draw() {
  TWin::Draw();
  DrawCaptionBar();
  return 0;
}

void CMessageBoxWindow::DrawCaptionBar() {
  if (!window) return;
  // A window DC, unlike a client DC, reaches the title bar, and its origin is the window's own
  // corner.
  HDC dc = GetWindowDC(window);
  RECT bar{2, 2, GetWidth() - 1, 22};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetUserValue()));
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
  HBRUSH outline = CreateSolidBrush(0);
  FrameRect(dc, &bar, outline);
  DeleteObject(outline);
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, CaptionTextColour);
  const std::string text = GetCaption() ? GetCaption() : "";
  std::u16string wide;
  // Each byte becomes one UTF-16 unit. Without the unsigned cast, where char is signed, 0xE4 would
  // widen to 0xFFE4 instead of 0x00E4.
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  RECT place{4, 2, GetWidth() - 1, 22};
  // DT_NOPREFIX keeps an ampersand in a title from turning into an underline.
  DrawTextW(dc, wide.c_str(), -1, &place, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  ::ReleaseDC(window, dc);
}

LRESULT CMessageBoxWindow::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled here so that the default processing does not paint the system's title bar over the
  // coloured one.
  if (message == kNcActivate) {
    HDC dc = GetDC();
    SetBkColor(dc, static_cast<COLORREF>(GetUserValue()));
    ReleaseDC(dc);
    return 0;
  }
  return TWin::DefaultMessage(message, wParam, lParam);
}

// Grows the box around its middle and never shrinks it. With the 25 margin from MeasureTextLines,
// a widest line of 500 measures 525 and asks for 510; a box 450 wide at x 75 then moves to 75 + 15
// - 30 = 60. The place is worked out before the size is set because it needs the old size.
void CMessageBoxWindow::FitToText(const char* text) {
  int measuredWidth = 0;
  int measuredHeight = 0;
  HDC dc = GetDC();
  HGDIOBJ previous = GetFont() ? SelectObject(dc, GetFont()) : nullptr;
  MeasureTextLines(dc, text, measuredWidth, measuredHeight);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(dc);
  int w = measuredWidth - 15;
  if (w > 600) w = 600;
  const int h = measuredHeight + 72;
  if (GetWidth() < w) {
    SetX(GetX() + 15 - (w - GetWidth()) / 2);
    SetWidth(w);
  }
  if (GetHeight() < h) {
    SetY(GetY() - (h - GetHeight()) / 2);
    SetHeight(h);
  }
  TWin::Show();
}

// Inserts line ends where a line is wider than the given width, and keeps the existing ones, empty
// lines included. The box's font is selected first so that the widths match what is drawn.
std::string CMessageBoxWindow::BreakIntoLines(const std::string& text, int width) {
  HDC dc = GetDC();
  HGDIOBJ previous = GetFont() ? SelectObject(dc, GetFont()) : nullptr;
  const auto fits = [dc, width](const std::string& line) {
    int measuredWidth = 0;
    int measuredHeight = 0;
    MeasureTextLines(dc, line.c_str(), measuredWidth, measuredHeight);
    // MeasureTextLines adds its margin of 25 to the widest line.
    return measuredWidth - 25 <= width;
  };
  std::string out;
  size_t start = 0;
  // Equality is allowed so that empty text and text ending in a line end still get their last,
  // empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string rest = text.substr(start, end - start);
    while (!rest.empty() && !fits(rest)) {
      // The longest head that fits, ended at a blank when there is one.
      size_t take = 1;
      while (take < rest.size() && fits(rest.substr(0, take + 1))) ++take;
      // The search includes the character just after the head: if three characters of "abc def"
      // fit, the blank at 3 ends the line after "abc". A blank at 0 is ignored, since an empty
      // head would never shorten the rest.
      const size_t blank = rest.rfind(' ', take);
      if (blank != std::string::npos && blank > 0) take = blank;
      out += rest.substr(0, take) + "\n";
      rest.erase(0, take);
      while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
    out += rest;
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(dc);
  return out;
}

HWND CErrorMessage::GetShownBox() { return shownBox.load(); }

// Null strings become empty ones. No number is set, so the caption and log show none.
CErrorMessage::CErrorMessage(int kind, const char* title, const char* text, const char* advice) {
  this->title.Assign(title ? title : "");
  this->text.Assign(text ? text : "");
  this->advice.Assign(advice ? advice : "");
  Show(kind);
}

CErrorMessage::CErrorMessage(int kind, int id) {
  Load(id);
  Show(kind);
}

// The flag is set before Show, whose loop reads it. An operator key that would not normally close
// a warning then ends it too, and stays in key.
CErrorMessage::CErrorMessage(AnyKeyDeclines, int id) : anyKeyDeclines(true) {
  Load(id);
  Show(eWarning);
}

CErrorMessage::CErrorMessage(int kind, int id, int eventNumber, const std::string& detail) {
  Load(id);
  // Built from the old title before that is freed; event 12 gives the language text followed by "
  // 12: " and the title.
  TString named(GetLanguageText(9131));
  named.Append(" ").AppendInt(eventNumber).Append(": ").Append(GetTitle());
  title.Free();
  title.Assign(named.GetText());
  if (!detail.empty()) text.Append(" ").Append(detail.c_str());
  Show(kind);
}

CErrorMessage::CErrorMessage(int kind, int id, const char* place) {
  Load(id);
  // The 4 covers the blank, the two brackets and the terminator. A place that would not fit is
  // left out and the message shown without it.
  if (place && *place && text.GetLength() + TextLength(place) + 4 < kMessageBufferSize) {
    text.Append(" (").Append(place).Append(")");
  }
  Show(kind);
}

// The string has the form number~title~text~advice, with the advice ending at a line end. An id
// without a string gets a substitute in the same form, so the tokens below are read alike in both
// cases.
void CErrorMessage::Load(int id) {
  char buffer[kMessageBufferSize] = {};
  LoadString(LanguageModule, static_cast<UINT>(id), buffer, kMessageBufferSize);
  TString source;
  if (buffer[0]) {
    source.Assign(buffer);
  } else {
    source.AppendInt(id);
    source.Append("~UNDEFINED ERROR~An error number has been generated which ");
    source.Append("is unknown in this version of the Software.");
    source.Append("~Make sure the Firmware and Software are of the correct versions.");
  }
  source.ReadToken(number, '~');
  source.ReadToken(title, '~');
  source.ReadToken(text, '~');
  source.ReadToken(advice, '\n');
}

void CErrorMessage::ShowWarning() { Show(eWarning); }
void CErrorMessage::ShowError() { Show(eError); }
void CErrorMessage::ShowErrorAndEscape() { Show(eErrorAndEscape); }
void CErrorMessage::ShowAnyKeyError() { Show(eAnyKeyError); }

void CErrorMessage::Show(int kind) {
  // An unknown kind shows nothing, and it must not reach the table below.
  if (kind < eWarning || kind > eAnyKeyError) return;
  const KindLook& look = kLooks[kind];
  const bool hasMain = MainWindowExists();
  HWND foreground = nullptr;
  // An error that ends in Esc leaves the main window's message alone and notes no window, so no
  // focus is given back afterwards.
  if (kind != eErrorAndEscape) {
    if (hasMain) GetMainWindow().HideMessage();
    foreground = GetForegroundWindow();
  }
  if (look.logPrefix) {
    TString line;
    CErrorLog::FormatDateTime(line);
    line.Append(*look.logPrefix ? look.logPrefix : GetLanguageText(9152));
    line.Append(GetNumber()).Append(": ").Append(GetTitle());
    ErrorLog.LogText(line.GetText());
    ErrorLog.LogIndented(GetText());
  }

  CMessageBoxWindow box;
  box.Foreground = foreground;
  box.SetParentWin(&box.Frame);
  box.SetCaption("Error");
  box.SetFont("Arial", 14, 400, 0);
  box.SetTextFormat(DT_CENTER | DT_VCENTER);
  box.SetPos(75, 200);
  box.TWin::SetSize(450, 130);
  box.SetStyle(0x42CF0000);
  box.Create();
  box.Softkeys.Create();
  box.InputLine.HidePrompt(0);

  if (hasMain) {
    const POINT place = GetMainWindow().Frame.GetDesktopPlace();
    box.Frame.SetPos(place.x, place.y);
  }
  box.Frame.Show();
  box.Softkeys.SetLabels(look.labels);
  box.SetCaptionColours(look.bar, look.captionText);

  const std::string shown =
      box.BreakIntoLines(std::string(GetText()) + "\n\n" + GetAdvice(), CMessageBoxWindow::kWidestLine);
  box.SetTextA(shown.c_str(), TRANSPARENT);
  std::string caption;
  if (look.captionPrefixText) caption = std::string(GetLanguageText(look.captionPrefixText)) + GetNumber() + ": ";
  caption += GetTitle();
  box.SetCaption(caption.c_str());
  box.FitToText(shown.c_str());

  SetForegroundWindow(box.Frame.GetHwnd());
  if (kind == eWarning || kind == eErrorAndEscape) MessagePump.DrainMessages();
  // Discards keys waiting from before the box appeared, which would otherwise answer a message
  // nobody has read.
  MessagePump.DrainMessages();
  if (kind == eAnyKeyError) {
    Sleep(kAnyKeyGraceMilliseconds);
    MessagePump.DrainMessages();
  }
  shownBox = box.GetHwnd();

  SysStat& status = GetSysStat();
  WPARAM lastWParam = 0;
  for (;;) {
    int pressed = 0;
    if (kind == eWarning) {
      pressed = MessagePump.ReadKey();
      if (pressed == 0) {
        PostQuitMessage(0);  // the pump has ended: the quit goes back for the enclosing loop
        break;
      }
    } else {
      MSG msg{};
      pressed = MessagePump.GetKey(msg);
      if (msg.message == WM_QUIT || (pressed == 0 && msg.message != WM_KEYDOWN)) {
        PostQuitMessage(0);
        break;
      }
      if (msg.message != WM_KEYDOWN) continue;
      lastWParam = msg.wParam;
    }
    status.NoteKey(pressed);
    // Keys pressed while the screensaver is on are noted but do not answer the box.
    if (ScreensaverOn()) continue;
    key = pressed;
    const bool closes = Closes(kind, pressed);
    if (!closes && !(anyKeyDeclines && IsOperatorKey(pressed))) continue;
    // The null window puts the key in this thread's own queue, where the caller's loop finds it.
    // F8 is used up here, and a key that merely declines is not posted either.
    if (closes && kind == eWarning && pressed != KEY_F8) PostMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(pressed), 0);
    break;
  }
  // Cleared while the box still exists, so GetShownBox does not hand out the handle of a destroyed
  // window.
  shownBox = nullptr;

  if (kind == eErrorAndEscape) {
    TString line("GetKey returned: ");
    line.AppendInt(key).Append(" MGSNO: ").Append(GetNumber()).Append(" WPARAM: ");
    line.AppendInt(static_cast<int>(lastWParam));
    ErrorLog.LogText(line.GetText());
    // The posted Esc reaches the main window's frame, or this thread's queue when there is no main
    // window, after the box has closed.
    PostMessage(hasMain ? GetMainWindow().Frame.GetHwnd() : nullptr, WM_KEYDOWN, KEY_ESC, 0);
  } else if (foreground) {
    SetForegroundWindow(foreground);
    SetFocus(foreground);
    // The window is repainted in full, background included, because the box may have covered part
    // of it.
    InvalidateRect(foreground, nullptr, TRUE);
  }
}
