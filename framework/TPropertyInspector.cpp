/*
 * Draws a two-column popup of a window's property names and values and edits that window's text in
 * place. TWin::GetProperties fills rows; Show creates the popup and points its messages at
 * InspectorWndProc, which finds the object for the handle and calls its handlers. A paint draws
 * the rows, and a released left button runs EditRow, which keeps a message loop of its own until
 * Enter, Esc, a quit or the popup's closing ends it. When the window is destroyed its handle is
 * cleared, so a later Show creates a new one.
 */
#include "framework/TPropertyInspector.h"

#include "framework/TString.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The position here is the property id: FormatProperty's cases and kPropertyCount must change
// along with it, or a name stands beside another property's value.
const char* const kPropertyNames[] = {"Caption",         "Class",           "Font",   "Font Size",
                                      "Font Weight",     "BackgroundColor", "ForegroundColor",
                                      "Height",          "Width",           "Top",    "Left",
                                      "Text"};
constexpr int kPropertyCount = 12;

// The text of one property of a window, by its row in the inspector.
void FormatProperty(TWin& window, int propertyId, TText& out) {
  char number[32] = {};
  switch (propertyId) {
    case 0: out.AssignA(window.GetName()); return;
    case 1: out.AssignA(window.GetClassName()); return;
    case 2: out.AssignA(window.GetFontDescription().lfFaceName); return;
    case 3: std::snprintf(number, sizeof number, "%d", static_cast<int>(window.GetFontDescription().lfHeight)); break;
    case 4: std::snprintf(number, sizeof number, "%d", static_cast<int>(window.GetFontDescription().lfWeight)); break;
    // Colours are shown in hexadecimal without padding: 0xFFFFFF gives FFFFFF, but 0x0000FF only
    // FF.
    case 5: std::snprintf(number, sizeof number, "%0X", static_cast<unsigned>(window.GetBackgroundColor())); break;
    case 6: std::snprintf(number, sizeof number, "%0X", static_cast<unsigned>(window.GetTextColor())); break;
    case 7: std::snprintf(number, sizeof number, "%d", window.GetHeight()); break;
    case 8: std::snprintf(number, sizeof number, "%d", window.GetWidth()); break;
    case 9: std::snprintf(number, sizeof number, "%d", window.GetY()); break;
    case 10: std::snprintf(number, sizeof number, "%d", window.GetX()); break;
    case 11: out.AssignA(window.GetTextA()); return;
    default: out.Free(); return;
  }
  out.AssignA(number);
}

// In-place editing is not reentrant: one edit for the whole process.
bool editRunning = false;

constexpr int kNameColumnRight = 97;
constexpr int kValueColumnLeft = 103;

}  // namespace

TProperty::TProperty(const char* name, const char* text) { Set(name, text); }

TProperty::TProperty(const char* name, int value) {
  this->name.AssignA(name);
  this->value.AppendInt(value);
}

TProperty::TProperty(const char* name, const TText& value) {
  this->name.AssignA(name);
  this->value.Assign(value);
}

TProperty::TProperty(const char* name, TWin* owner, int propertyId) : owner(owner), valid(1), propertyId(propertyId) {
  this->name.AssignA(name);
  if (owner) FormatProperty(*owner, propertyId, value);
}

void TProperty::Set(const char* newName, const char* text) {
  name.AssignA(newName);
  value.AssignA(text);
}

int TWin::GetProperties(TProperty* rows, int maximum) {
  // The array must hold more than 50 rows, although twelve are written: a maximum of 50 returns 0
  // and leaves the rows alone.
  if (!rows || maximum <= 50) return 0;
  for (int i = 0; i < kPropertyCount; ++i) {
    rows[i].name.AssignA(kPropertyNames[i]);
    FormatProperty(*this, i, rows[i].value);
    rows[i].owner = this;
    rows[i].valid = 1;
    rows[i].propertyId = i;
  }
  return kPropertyCount;
}

TPropertyInspector::TPropertyInspector(TWin* owner) : owner(owner) {
  height = 200;
  width = 170;
  SetFont("Arial", 11, 400, 0);
  SetClassName("STATIC");
}

TPropertyInspector::~TPropertyInspector() = default;

int TPropertyInspector::ShowAt(int, int, int, int) { return Show(); }

int TPropertyInspector::Show() {
  if (!window) {
    // The height follows the row count at creation: the default 10 rows give 200 pixels. A popup
    // that is already open keeps its size and is only brought to the front.
    height = rowCount * kRowHeight;
    HWND created = CreateWindowEx(0, "STATIC", GetName(), 0x90CC0800, x, y, width, height,
                                  owner ? owner->GetHwnd() : nullptr, nullptr, instance, nullptr);
    if (!created) return 0;
    window = created;
    // The object's address goes in before the procedure is replaced, so InspectorWndProc has it
    // from its first message on.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InspectorWndProc));
  }
  BringWindowToTop(window);
  return 1;
}

void TPropertyInspector::Paint() {
  HDC dc = ::GetDC(window);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ previousFont = ownFont ? SelectObject(dc, ownFont) : nullptr;
  ::SetTextColor(dc, textColor);
  RECT client{};
  GetClientRect(window, &client);
  RECT left{0, 0, 100, client.bottom};
  RECT right{100, 0, client.right, client.bottom};
  HBRUSH background = CreateSolidBrush(backgroundColor);
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(dc, &left, background);
  FillRect(dc, &right, white);
  DeleteObject(background);
  DeleteObject(white);
  SIZE measured{};
  const char* firstName = rows[0].name.GetA();
  GetTextExtentPoint32(dc, firstName, TextLength(firstName), &measured);
  const int rowHeight = measured.cy > 0 ? measured.cy : kRowHeight;
  for (int column : {100, 98}) {
    MoveToEx(dc, column, 0, nullptr);
    ::LineTo(dc, column, client.bottom);
  }
  int top = 0;
  // Every row slot is looked at, not just rowCount of them, and one without a name takes no space.
  // With a client height of 200 and rows of 14, tops run from 0 to 196, so the fifteenth row is
  // cut off.
  for (int i = 0; i < kMaximumRows && top < client.bottom; ++i) {
    if (rows[i].name.GetLength() == 0) continue;
    rowRects[i] = {kValueColumnLeft, top, client.right, top + rowHeight};
    RECT nameCell{5, top, kNameColumnRight, top + rowHeight};
    ::DrawText(dc, rows[i].name.GetA(), -1, &nameCell, DT_SINGLELINE);
    ::DrawText(dc, rows[i].value.GetA(), -1, &rowRects[i], DT_SINGLELINE);
    MoveToEx(dc, 0, top, nullptr);
    ::LineTo(dc, client.right, top);
    top += rowHeight;
  }
  if (previousFont) SelectObject(dc, previousFont);
  ::ReleaseDC(window, dc);
}

void TPropertyInspector::Refresh() {
  if (window) Paint();
}

LRESULT TPropertyInspector::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT paint{};
  // BeginPaint marks the area as painted, without which WM_PAINT would keep coming. Paint draws
  // through a device context of its own, so Refresh can also call it outside a paint message.
  BeginPaint(window, &paint);
  Refresh();
  EndPaint(window, &paint);
  return 1;
}

LRESULT TPropertyInspector::OnLButtonDown(WPARAM, LPARAM) { return 1; }

LRESULT TPropertyInspector::OnLButtonUp(WPARAM, LPARAM lParam) {
  // EditRow dispatches messages while it waits, so a second click can arrive here before the first
  // has returned; it is swallowed, whichever inspector it was meant for.
  if (editRunning) return 1;
  editRunning = true;
  EditRow({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  editRunning = false;
  return 1;
}

LRESULT TPropertyInspector::OnRButtonDown(WPARAM, LPARAM) { return 1; }
LRESULT TPropertyInspector::OnRButtonUp(WPARAM, LPARAM) { return 1; }
LRESULT TPropertyInspector::OnCaptureChanged(WPARAM, LPARAM) { return 0; }
LRESULT TPropertyInspector::OnQuit(WPARAM, LPARAM) { return 0; }

bool TPropertyInspector::EditRow(POINT point) {
  TEdit edit(this);
  edit.SetWidth(150);
  edit.Create();
  // The field is 20 high, so this centres it on the click: y 50 puts it at 40 to 60. The point
  // only places the field; whichever row was clicked, the owner's text is edited.
  edit.SetPos(6, point.y - 10);
  edit.SetFont("Arial", 11, 200, 0);
  edit.SetEditText(owner ? owner->GetTextA() : "");
  edit.Move();
  SetFocus(edit.GetHwnd());
  // The popup's handle is kept: when the popup closes during the edit the read fails and the edit
  // ends, instead of reading every window's messages with a null filter.
  const HWND popup = window;
  bool accepted = false;
  MSG msg{};
  for (;;) {
    // The filter takes messages of the popup and its child windows, while posted ones for the
    // thread's other windows stay queued until the edit ends. A quit passes the filter and returns
    // 0.
    const BOOL read = GetMessage(&msg, popup, 0, 0);
    if (read == 0) {
      // The quit is meant for the program's own loop too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (read < 0) break;
    // Enter and Esc end the edit; the field never sees them, as a dialog keeps them from it.
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
      accepted = msg.wParam == VK_RETURN;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    edit.Move();
  }
  if (accepted && owner) {
    TText text;
    edit.ReadWindowText(text);
    owner->SetTextA(text.GetA(), 1);
  }
  return accepted;
}

LRESULT InspectorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWin* object = TWin::ObjectFromHwnd(window);
  switch (message) {
    case WM_PAINT:
      if (object) return object->OnPaint(wParam, lParam);
      // Without an object nothing is drawn, but the area must still be validated or WM_PAINT would
      // be repeated without end.
      ValidateRect(window, nullptr);
      return 0;
    case WM_KEYDOWN:
      if (wParam == 27) DestroyWindow(window);
      return 0;
    case WM_CREATE:
    case WM_ERASEBKGND:
      return 0;
    case WM_LBUTTONDOWN:
      return object ? object->OnLButtonDown(wParam, lParam) : 0;
    case WM_LBUTTONUP:
      return object ? object->OnLButtonUp(wParam, lParam) : 0;
    case WM_RBUTTONDOWN:
      return object ? object->OnRButtonDown(wParam, lParam) : 0;
    case WM_RBUTTONUP:
      return object ? object->OnRButtonUp(wParam, lParam) : 0;
    case WM_CAPTURECHANGED:
      return object ? object->OnCaptureChanged(wParam, lParam) : 0;
    case WM_NCDESTROY:
      // The handle is cleared only if it is still this window's, so an object that already has
      // another window keeps it.
      if (object && object->GetHwnd() == window) object->SetHwnd(nullptr);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

TEdit::TEdit(TWin* parent) {
  SetParentWin(parent);
  x = 100;
  y = 6;
  width = 100;
  height = 20;
  SetClassName("EDIT");
  backgroundColor = 0xFFFFFF;
  SetFont("Arial", 11, 400, 0);
  AddStyle(0x048000C4);
}

LRESULT TEdit::OnCommand(WPARAM wParam, LPARAM) {
  // The control lost the focus: its text becomes the window text.
  if (HIWORD(wParam) == 0x200) {
    // The local copy is dropped; what counts is that ReadWindowText also stores the text in
    // windowText.
    TText text;
    ReadWindowText(text);
  }
  return 0;
}

void TEdit::SetEditText(const char* text) {
  SetValue(text);
  if (window) SetWindowText(window, text);
}

int TEdit::ReadWindowText(TText& out) {
  if (!window) return 0;
  char text[1024] = {};
  // At most 1023 characters fit beside the closing 0, and longer text is cut. A return of 0 means
  // an empty field or no window; without a window, out is left as it was.
  const int length = GetWindowText(window, text, sizeof text);
  out.AssignA(text);
  windowText.AssignA(text);
  backgroundMode = 1;
  return length;
}
