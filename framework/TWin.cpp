/*
 * Creates windows, paints them from stored fields and routes their messages. Create registers the
 * class, makes the window and then ties it to its object through the window's user data.
 * TWinWndProc reads that pointer back, checks it against the set of live objects and calls the
 * matching virtual handler. Redraw paints background, edge and text straight onto the client area,
 * and both the paint handler and the text setters use it. Moves and resizes flow back into the
 * fields through OnMove and OnSize. The mutex guards the set of live objects, not the objects
 * themselves.
 */
#include "framework/TWin.h"

#include "framework/ProgramEntry.h"
#include "framework/ResourceText.h"
#include "framework/TPropertyInspector.h"

#include <cstring>
#include <mutex>
#include <set>

namespace {

// The live objects, so that a window whose user data is not one of ours never passes for a TWin.
std::mutex& LiveObjectsLock() {
  // A local static is built on first use, so a TWin constructed during static initialisation
  // already finds the lock; the set below works the same way.
  static std::mutex lock;
  return lock;
}
std::set<const TWin*>& LiveObjects() {
  static std::set<const TWin*> objects;
  return objects;
}

constexpr COLORREF kPressedBackground = 0x820000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kSunkenEdge = 10;

TWin* ObjectOf(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  // The pointer is only looked up in the set, not followed, since the user data of a foreign
  // window can hold any value.
  auto* object = reinterpret_cast<TWin*>(GetWindowLongPtr(window, GWLP_USERDATA));
  std::lock_guard<std::mutex> guard(LiveObjectsLock());
  return LiveObjects().count(object) ? object : nullptr;
}

// Counts a last line without a line feed too: "a", line feed, "b" gives 2, "a", line feed gives 1,
// and null or empty text gives 0.
int CountLines(const WCHAR* text) {
  int lines = 0;
  bool pending = false;
  for (const WCHAR* c = text; c && *c; ++c) {
    pending = true;
    if (*c == u'\n') {
      ++lines;
      pending = false;
    }
  }
  return lines + (pending ? 1 : 0);
}

const WCHAR* OrEmpty(const WCHAR* text) { return text ? text : u""; }

}  // namespace

POINT RectCenter(const RECT& rect) {
  return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

TWin::TWin() {
  className.AssignA("Basic TWin");
  std::lock_guard<std::mutex> guard(LiveObjectsLock());
  LiveObjects().insert(this);
}

TWin::~TWin() {
  {
    // The object leaves the set first, so messages sent by DestroyWindow below find no object and
    // no handler runs on a half-destroyed one.
    std::lock_guard<std::mutex> guard(LiveObjectsLock());
    LiveObjects().erase(this);
  }
  delete inspector;
  if (ownFont) DeleteObject(ownFont);
  if (window) {
    SetWindowLongPtr(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
}

HWND TWin::CreateChildAt(HWND parent, int newX, int newY, int newWidth, int newHeight) {
  SetParentHwnd(parent);
  return CreateAt(newX, newY, newWidth, newHeight);
}

HWND TWin::CreateAt(int newX, int newY, int newWidth, int newHeight) {
  SetPos(newX, newY);
  SetSize(newWidth, newHeight);
  return Create();
}

HWND TWin::CreateChild(HWND parent) {
  SetParentHwnd(parent);
  return Create();
}

HWND TWin::Create() {
  // A second call returns the existing window unchanged, which lets Show call Create every time.
  if (window) return window;
  if (!instance) instance = GetAppInstance();
  // The result is ignored because registration fails for the second window of a class, which then
  // uses the class already there. Its procedure and icon are those of the first registration.
  RegisterClass();
  // Taken after RegisterClass, whose own GetA call frees the earlier narrow copy of the name.
  const char* name = className.GetA();
  HWND created = CreateWindowEx(exStyle, name, caption.GetA(), style, x, y, width, height, parentWindow, nullptr,
                                instance, nullptr);
  if (created) {
    window = created;
    // Messages sent inside CreateWindowEx, WM_CREATE among them, arrive before this line and find
    // no object. Set-up that needs the window therefore belongs in OnCreated, not in OnCreate.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    OnCreated();
  }
  return window;
}

bool TWin::RegisterClass() {
  if (!windowProcedure) windowProcedure = TWinWndProc;
  WNDCLASS description{};
  description.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_BYTEALIGNCLIENT | CS_GLOBALCLASS;
  description.lpfnWndProc = windowProcedure;
  description.hInstance = instance;
  description.hIcon = icon;
  description.hCursor = LoadCursor(nullptr, IDC_ARROW);
  description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(1));
  description.lpszClassName = className.GetA();
  return ::RegisterClass(&description) != 0;
}

int TWin::ShowAt(int newX, int newY, int newWidth, int newHeight) {
  SetPos(newX, newY);
  SetSize(newWidth, newHeight);
  return Show();
}

int TWin::Show() {
  if (!Create()) return 0;
  MoveWindow(window, x, y, width, height, TRUE);
  ShowWindow(window, SW_SHOW);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  return 1;
}

void TWin::Hide() {
  if (!window) return;
  ShowWindow(window, SW_HIDE);
  // Hiding a child brings up its parent, even a hidden one, and has it repaint at once.
  if (parentWindow) {
    ShowWindow(parentWindow, SW_SHOW);
    UpdateWindow(parentWindow);
  } else {
    UpdateWindow(window);
  }
}

POINT TWin::GetDesktopPlace() const {
  POINT place{x, y};
  if (window) ::GetDesktopPlace(window, &place);
  return place;
}

void TWin::SetPos(int newX, int newY) {
  x = newX;
  y = newY;
}

void TWin::SetSize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
}

int TWin::SetEdge(int kind) {
  const int previous = edge;
  edge = kind;
  return previous;
}

void TWin::SetFontHandle(HFONT font) {
  if (ownFont) DeleteObject(ownFont);
  ownFont = nullptr;
  // The caller keeps ownership of this font; it is used only while ownFont is null.
  sharedFont = font;
  if (window) SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TWin::SetFont(const char* face, int size, int weight, int underline) {
  fontDescription = LOGFONT{};
  // A negative height asks for the character height rather than the cell height, which includes
  // the internal leading: size 12 becomes -12.
  fontDescription.lfHeight = -size;
  fontDescription.lfWeight = weight;
  fontDescription.lfUnderline = static_cast<BYTE>(underline);
  fontDescription.lfCharSet = DEFAULT_CHARSET;
  fontDescription.lfOutPrecision = 2;
  if (face) {
    std::strncpy(fontDescription.lfFaceName, face, LF_FACESIZE - 1);
    fontDescription.lfFaceName[LF_FACESIZE - 1] = 0;
  }
  if (ownFont) DeleteObject(ownFont);
  ownFont = CreateFontIndirect(&fontDescription);
  if (window) SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(ownFont), TRUE);
}

int TWin::SetTextFromRes(int textId, int mode) {
  WCHAR text[512];
  const int length = LoadResStringW(text, sizeof text, textId);
  if (length == 0) return 0;
  SetTextW(text, mode);
  return length;
}

void TWin::SetTextW(const WCHAR* text, int mode) {
  windowText.AssignW(text);
  // The mode reaches SetBkMode as it is, so it takes the Windows values TRANSPARENT and OPAQUE
  // rather than a yes or no.
  backgroundMode = mode;
  Redraw();
}

void TWin::SetTextA(const char* text, int mode) {
  windowText.AssignA(text);
  backgroundMode = mode;
  Redraw();
}

void TWin::Move() {
  if (!window) return;
  MoveWindow(window, x, y, width, height, TRUE);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

void TWin::Invalidate() {
  if (window) InvalidateRect(window, nullptr, TRUE);
}

HDC TWin::GetDC() { return ::GetDC(window); }

void TWin::ReleaseDC(HDC dc) { ::ReleaseDC(window, dc); }

// Both points start at the pen place, so the next LineTo begins here: MoveTo to (0, 0), then
// LineTo (10, 0) and (10, 5) draws (0, 0) to (10, 0), then (10, 0) to (10, 5).
void TWin::MoveTo(int px, int py) { linePoints[0] = linePoints[1] = {px, py}; }

void TWin::LineTo(HDC dc, int px, int py) {
  linePoints[0] = linePoints[1];
  linePoints[1] = {px, py};
  DrawLine(dc);
}

void TWin::DrawLine(HDC dc) { Polyline(dc, linePoints, 2); }

void TWin::Line(HDC dc, int x1, int y1, int x2, int y2) {
  linePoints[0] = {x1, y1};
  linePoints[1] = {x2, y2};
  DrawLine(dc);
}

void TWin::ShowProperties(int screenX, int screenY) {
  if (inspector) {
    if (inspector->GetHwnd()) DestroyWindow(inspector->GetHwnd());
    delete inspector;
  }
  inspector = new TPropertyInspector(this);
  // The rows are filled before Show, so the first paint has them. GetProperties is virtual, so a
  // derived class can supply its own rows.
  inspector->SetRowCount(GetProperties(inspector->GetRows(), TPropertyInspector::kMaximumRows));
  inspector->SetCaption(GetName());
  inspector->SetPos(screenX, screenY);
  inspector->Show();
}

void TWin::RefreshInspector() {
  if (!inspector) return;
  inspector->SetRowCount(GetProperties(inspector->GetRows(), TPropertyInspector::kMaximumRows));
  inspector->Refresh();
}

// Paints the whole client area at once through its own device context, so it can be called outside
// WM_PAINT as well. Without a window only the stored fields count.
void TWin::Redraw() {
  if (!window) return;
  HDC dc = ::GetDC(window);
  RECT rect{};
  GetClientRect(window, &rect);
  HBRUSH brush = CreateSolidBrush(backgroundColor);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  // BF_ADJUST shrinks the rectangle to the inside of the edge, so the text drawn below is laid out
  // within it.
  if (edge) DrawEdge(dc, &rect, static_cast<UINT>(edge), BF_RECT | BF_ADJUST);
  ::ReleaseDC(window, dc);
  DrawText(OrEmpty(windowText.GetW()), &rect);
}

const char* TWin::GetTextA() { return windowText.GetA(); }

TWin* TWin::FromHwnd(HWND handle) { return ObjectOf(handle); }

TWin* TWin::ObjectFromHwnd(HWND handle) { return ObjectOf(handle); }

void TWin::SetParentHwnd(HWND parent) {
  // Replaces the whole style, so bits from an earlier AddStyle are lost; add them after this call.
  // CreateChild and CreateChildAt pass through here too.
  style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  parentWindow = parent;
  if (window) SetParent(window, parent);
}

void TWin::SetParentWin(TWin* parent) {
  if (parent) SetParentHwnd(parent->GetHwnd());
}

void TWin::AddStyle(DWORD bits) { SetStyle(style | bits); }

void TWin::SetStyle(DWORD newStyle) {
  style = newStyle;
  if (window) SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
}

void TWin::SetExStyle(DWORD newExStyle) {
  exStyle = newExStyle;
  if (window) SetWindowLong(window, GWL_EXSTYLE, static_cast<LONG>(exStyle));
}

const char* TWin::GetCaption() { return caption.GetA(); }

void TWin::SetCaption(const char* text) {
  caption.AssignA(text);
  if (window) SetWindowText(window, caption.GetA());
}

const char* TWin::GetName() { return GetCaption(); }

LRESULT TWin::OnSize(WPARAM, LPARAM) {
  RECT rect{};
  // The outer rectangle is stored, not the client size in lParam, because MoveWindow in Move and
  // Show takes the outer size.
  if (GetWindowRect(window, &rect)) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  RefreshInspector();
  return 0;
}

LRESULT TWin::OnMove(WPARAM, LPARAM) {
  RECT rect{};
  if (GetWindowRect(window, &rect)) {
    POINT corner{rect.left, rect.top};
    // MoveWindow expects a child's place in the parent's client coordinates: a corner at screen
    // (110, 70) with the parent's client origin at (100, 50) becomes (10, 20).
    if (parentWindow) ScreenToClient(parentWindow, &corner);
    x = corner.x;
    y = corner.y;
  }
  RefreshInspector();
  return 1;
}

LRESULT TWin::OnCreate(WPARAM, LPARAM) { return 0; }

LRESULT TWin::OnCreated() {
  HFONT font = ownFont ? ownFont : sharedFont;
  // A font chosen before the window existed reaches it here; an override that skips this method
  // skips that message too.
  if (font) SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  return 0;
}

LRESULT TWin::OnNcPaint(WPARAM wParam, LPARAM lParam) { return DefWindowProc(window, WM_NCPAINT, wParam, lParam); }

LRESULT TWin::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT paint{};
  // BeginPaint validates the update region, without which WM_PAINT would keep coming; the drawing
  // itself goes through the device context that Redraw gets.
  BeginPaint(window, &paint);
  Draw();
  EndPaint(window, &paint);
  return 1;
}

LRESULT TWin::Draw() {
  Redraw();
  return 0;
}

namespace {
// The pressed look stays on screen until the next redraw; the fields keep the normal look.
void DrawPressed(TWin& win, COLORREF background) {
  const COLORREF oldBackground = win.GetBackgroundColor();
  const COLORREF oldText = win.GetTextColor();
  win.SetTextColor(kWhite);
  win.SetBackgroundColor(background);
  const int oldEdge = win.SetEdge(kSunkenEdge);
  win.Redraw();
  win.SetEdge(oldEdge);
  win.SetBackgroundColor(oldBackground);
  win.SetTextColor(oldText);
  SetFocus(win.GetHwnd());
}
}  // namespace

LRESULT TWin::OnLButtonDown(WPARAM, LPARAM) {
  DrawPressed(*this, kPressedBackground);
  return 1;
}

LRESULT TWin::OnLButtonUp(WPARAM, LPARAM) {
  Redraw();
  return 1;
}

LRESULT TWin::OnRButtonDown(WPARAM, LPARAM) {
  DrawPressed(*this, 0);
  return 1;
}

LRESULT TWin::OnRButtonUp(WPARAM, LPARAM) { return 0; }

LRESULT TWin::OnCaptureChanged(WPARAM, LPARAM) {
  // When the capture goes elsewhere the button release may not arrive here, so the pressed look is
  // cleared now as well.
  Redraw();
  return 0;
}

LRESULT TWin::OnChar(WPARAM, LPARAM) { return 0; }
LRESULT TWin::OnKeyDown(WPARAM, LPARAM) { return 0; }
LRESULT TWin::OnKeyUp(WPARAM, LPARAM) { return 0; }
LRESULT TWin::OnCommand(WPARAM, LPARAM) { return 0; }

LRESULT TWin::OnQuit(WPARAM, LPARAM) {
  PostQuitMessage(0);
  return 1;
}

LRESULT TWin::OnDestroy(WPARAM, LPARAM) { return 1; }

LRESULT TWin::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void TWin::DrawPrepared(HDC dc, const WCHAR* text, RECT* rect) {
  SetBkMode(dc, backgroundMode);
  if (backgroundMode == OPAQUE) SetBkColor(dc, textBackgroundColor);
  HFONT font = ownFont ? ownFont : sharedFont;
  HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
  const COLORREF previousColor = ::SetTextColor(dc, textColor);
  DrawTextW(dc, text, -1, rect, static_cast<UINT>(textFormat));
  ::SetTextColor(dc, previousColor);
  // A font still selected into a device context cannot be deleted, and SetFont deletes ownFont
  // when it is replaced.
  if (previousFont) SelectObject(dc, previousFont);
}

void TWin::DrawText(const WCHAR* text, RECT* rect) {
  if (textFormat & DT_CENTER) {
    DrawTextCentred(text, rect);
    return;
  }
  if (!window) return;
  RECT margin = *rect;
  margin.left += 5;
  HDC dc = ::GetDC(window);
  DrawPrepared(dc, OrEmpty(text), &margin);
  ::ReleaseDC(window, dc);
}

void TWin::DrawTextInClient(const WCHAR* text) {
  if (!window) return;
  RECT rect{};
  GetClientRect(window, &rect);
  DrawText(text, &rect);
}

void TWin::DrawTextCentred(const WCHAR* text, RECT* rect) {
  if (!window) return;
  HDC dc = ::GetDC(window);
  HFONT font = ownFont ? ownFont : sharedFont;
  HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
  SIZE letter{};
  GetTextExtentPoint32W(dc, u"A", 1, &letter);
  if (previousFont) SelectObject(dc, previousFont);
  // DT_VCENTER works for single lines only, so the block is placed by hand: 2 lines of height 16
  // give a half of 16, and in a rectangle from 0 to 100 the block runs from 34 to 66. Only line
  // feeds count here, not lines made by word wrapping.
  const int half = CountLines(OrEmpty(text)) * letter.cy / 2;
  const POINT centre = RectCenter(*rect);
  RECT block{rect->left, centre.y - half, rect->right, centre.y + half};
  DrawPrepared(dc, OrEmpty(text), &block);
  ::ReleaseDC(window, dc);
}

const char* TWin::GetValue() { return GetTextA(); }

// Only stores the text; unlike SetTextA it does not redraw, so the new value shows with the next
// paint.
void TWin::SetValue(const char* text) { windowText.AssignA(text); }

void CWidget::ShowWidget() {
  if (window) ShowWindow(window, SW_SHOW);
  visible = 1;
}

void CWidget::HideWidget() {
  if (window) ShowWindow(window, SW_HIDE);
  visible = 0;
}

void CWidget::Refresh() {
  Invalidate();
  if (window) UpdateWindow(window);
}

LRESULT TWinWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWin* object = ObjectOf(window);
  switch (message) {
    case WM_CREATE:
      // During creation the object is not tied to the window yet. Windows gives up the creation
      // only on -1, so the answer 1 lets it go on.
      return object ? object->OnCreate(wParam, lParam) : 1;
    case WM_DESTROY:
      return object ? object->OnDestroy(wParam, lParam) : 1;
    case WM_NCDESTROY:
      // The window is gone: the object must not keep its handle.
      if (object && object->GetHwnd() == window) object->SetHwnd(nullptr);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_MOVE:
      return object ? object->OnMove(wParam, lParam) : 1;
    case WM_SIZE:
      return object ? object->OnSize(wParam, lParam) : 1;
    case WM_PAINT:
      if (object) return object->OnPaint(wParam, lParam);
      // Without an object the region is still validated, or paints would never stop coming.
      ValidateRect(window, nullptr);
      return 1;
    case WM_CLOSE:
      // A window may close in its own way (the control's frame ends the program); by default it goes.
      if (object) return object->DefaultMessage(message, wParam, lParam);
      DestroyWindow(window);
      return 1;
    case WM_QUIT:
      if (object) return object->OnQuit(wParam, lParam);
      PostQuitMessage(0);
      return 1;
    case WM_ERASEBKGND:
      // Nothing is erased here because Redraw fills the whole client area itself; erasing first
      // would add flicker.
      return 0;
    case WM_NCPAINT:
      return object ? object->OnNcPaint(wParam, lParam) : 1;
    case WM_KEYDOWN:
      return object ? object->OnKeyDown(wParam, lParam) : 1;
    case WM_KEYUP:
      return object ? object->OnKeyUp(wParam, lParam) : 1;
    case WM_CHAR:
      return object ? object->OnChar(wParam, lParam) : 1;
    case WM_COMMAND: {
      // Windows sends WM_COMMAND to the parent with the control's handle in lParam, and the
      // control's own object handles it. Menu commands carry a zero handle, find no object and end
      // with 1.
      TWin* control = ObjectOf(reinterpret_cast<HWND>(lParam));
      return control ? control->OnCommand(wParam, lParam) : 1;
    }
    case WM_LBUTTONDOWN:
      return object ? object->OnLButtonDown(wParam, lParam) : 1;
    case WM_LBUTTONUP:
      return object ? object->OnLButtonUp(wParam, lParam) : 1;
    case WM_RBUTTONDOWN:
      return object ? object->OnRButtonDown(wParam, lParam) : 1;
    case WM_RBUTTONUP:
      return object ? object->OnRButtonUp(wParam, lParam) : 1;
    case WM_CAPTURECHANGED:
      return object ? object->OnCaptureChanged(wParam, lParam) : 1;
    default:
      return object ? object->DefaultMessage(message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
  }
}
