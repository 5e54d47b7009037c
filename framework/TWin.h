/*
 * Declares the window object and the procedure that feeds it messages. A caller sets place, style,
 * font and text and then calls Create or Show; from then on the procedure turns messages into
 * calls of the virtual handlers, which derived classes override. After creation, a new place or
 * size reaches the screen through Move or Show, and new colours with the next Redraw. The object
 * owns its window, the font made by SetFont and its inspector, and its destructor releases them.
 */
#pragma once
// The window base class: every window, panel and control of the system. The object keeps its own
// copy of everything that describes its window, so it can be configured completely before the
// window exists and draws itself from these fields at any time.

#include "framework/TText.h"
#include "platform/WinUser.h"

class TPropertyInspector;
struct TProperty;

class TWin {
 public:
  TWin();
  // A copy would delete the same font and destroy the same window a second time.
  TWin(const TWin&) = delete;
  TWin& operator=(const TWin&) = delete;
  virtual ~TWin();

  virtual HWND CreateChildAt(HWND parent, int x, int y, int width, int height);
  virtual HWND CreateAt(int x, int y, int width, int height);
  virtual HWND CreateChild(HWND parent);
  virtual HWND Create();
  virtual void ReleaseResources() {}
  virtual int ShowAt(int x, int y, int width, int height);
  virtual int Show();
  virtual void Hide();
  virtual void SetPos(int newX, int newY);
  virtual void SetSize(int newWidth, int newHeight);
  virtual int GetX() const { return x; }
  virtual void SetX(int value) { x = value; }
  virtual int GetY() const { return y; }
  virtual void SetY(int value) { y = value; }
  // Where the desktop shows this top-level window: a user may have moved it since it was placed.
  POINT GetDesktopPlace() const;
  virtual int GetWidth() const { return width; }
  virtual void SetWidth(int value) { width = value; }
  virtual int GetHeight() const { return height; }
  virtual void SetHeight(int value) { height = value; }
  virtual int GetEdge() const { return edge; }
  virtual int SetEdge(int kind);
  virtual COLORREF GetBackgroundColor() const { return backgroundColor; }
  virtual void SetBackgroundColor(COLORREF color) { backgroundColor = color; }
  virtual COLORREF GetTextColor() const { return textColor; }
  virtual void SetTextColor(COLORREF color) { textColor = color; }
  virtual int GetUserValue() const { return userValue; }
  virtual void SetUserValue(int value) { userValue = value; }
  virtual void SetIcon(HICON newIcon) { icon = newIcon; }
  virtual void SetFontHandle(HFONT font);
  virtual void SetFont(const char* face, int size, int weight, int underline);
  virtual int SetTextFromRes(int textId, int mode);
  virtual void SetTextW(const WCHAR* text, int mode);
  virtual void SetTextA(const char* text, int mode);
  virtual void SetTextFormat(int format) { textFormat = format; }
  virtual void SetOpaque(bool opaque) { backgroundMode = opaque ? 2 : 1; }
  virtual void SetTextBkColor(COLORREF color) { textBackgroundColor = color; }
  virtual void Move();
  virtual void Invalidate();
  virtual HDC GetDC();
  virtual void ReleaseDC(HDC dc);
  virtual void MoveTo(int px, int py);
  virtual void LineTo(HDC dc, int px, int py);
  virtual void DrawLine(HDC dc);
  virtual void Line(HDC dc, int x1, int y1, int x2, int y2);
  virtual void ShowProperties(int screenX, int screenY);
  virtual void Redraw();
  virtual HWND GetHwnd() const { return window; }
  // Only stores the handle; without the user data that Create sets, the window's messages do not
  // find this object.
  virtual void SetHwnd(HWND handle) { window = handle; }
  // The pointer lasts until the next call that narrows or replaces the text.
  virtual const char* GetTextA();
  // Can be null while the text is empty; Redraw puts an empty text in its place.
  virtual const WCHAR* GetTextW() const { return windowText.GetW(); }
  virtual void SetInstance(HINSTANCE handle) { instance = handle; }
  virtual HWND GetParentHwnd() const { return parentWindow; }
  virtual TWin* FromHwnd(HWND handle);
  // The object attached to a live window, null for a null, dead or foreign window.
  static TWin* ObjectFromHwnd(HWND handle);
  virtual void SetParentHwnd(HWND parent);
  virtual void SetParentWin(TWin* parent);
  virtual void AddStyle(DWORD bits);
  virtual void SetStyle(DWORD newStyle);
  virtual void SetExStyle(DWORD newExStyle);
  virtual const char* GetCaption();
  virtual void SetCaption(const char* text);
  virtual const char* GetName();
  virtual LRESULT OnSize(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMove(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCreated();
  virtual LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
  virtual LRESULT Draw();
  virtual LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnRButtonUp(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnChar(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnQuit(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool RegisterClass();
  // Null while the window relies on a font from SetFontHandle, which is kept apart in sharedFont.
  virtual HFONT GetFont() const { return ownFont; }
  // The returned count becomes the inspector's row count, so it must not exceed maximum.
  virtual int GetProperties(TProperty* rows, int maximum);
  virtual void DrawText(const WCHAR* text, RECT* rect);
  virtual void DrawTextInClient(const WCHAR* text);
  virtual void DrawTextCentred(const WCHAR* text, RECT* rect);
  virtual const char* GetValue();
  virtual void SetValue(const char* text);

  const char* GetClassName() { return className.GetA(); }
  const LOGFONT& GetFontDescription() const { return fontDescription; }
  int GetTextFormat() const { return textFormat; }
  int GetBackgroundMode() const { return backgroundMode; }
  DWORD GetStyle() const { return style; }
  DWORD GetExStyle() const { return exStyle; }
  TPropertyInspector* GetInspector() const { return inspector; }

 protected:
  // Call it before Create, which uses the name both to register the class and to make the window.
  // A name already registered keeps its first procedure.
  void SetClassName(const char* name) { className.AssignA(name); }
  void SetWindowProcedure(WNDPROC procedure) { windowProcedure = procedure; }
  // Draws the text with the stored format, font and colours; centred draws use no margin.
  void DrawPrepared(HDC dc, const WCHAR* text, RECT* rect);
  void RefreshInspector();

  TText className;
  // While this is null, RegisterClass falls back to TWinWndProc. Another procedure must pass
  // messages on to it, or call the handlers itself, for them to run.
  WNDPROC windowProcedure = nullptr;
  // Relative to the parent's client area for a child and to the screen otherwise; OnMove keeps
  // both coordinates current.
  int x = 0;
  int y = 0;
  int width = 400;
  int height = 250;
  int backgroundMode = 1;
  COLORREF textBackgroundColor = 0x820000;
  COLORREF backgroundColor = 0xFFFFFF;
  COLORREF textColor = 0;
  int userValue = 0;
  LOGFONT fontDescription{};
  // Made by SetFont and deleted by this object; it goes before sharedFont when both are set.
  HFONT ownFont = nullptr;
  HFONT sharedFont = nullptr;
  // Read when the class is registered, so a later SetIcon does not change an existing window.
  HICON icon = nullptr;
  TText windowText;
  int textFormat = 16;
  TText caption;
  DWORD style = 0x02CF0000;
  DWORD exStyle = 0;
  int edge = 0;
  TPropertyInspector* inspector = nullptr;
  HWND parentWindow = nullptr;
  // Null before Create and again after WM_NCDESTROY, so Create can then make a new window.
  HWND window = nullptr;
  HINSTANCE instance = nullptr;
  // The segment drawn last; its second point is where the next LineTo begins.
  POINT linePoints[2] = {};
};

// A child widget: a window with a visible flag.
class CWidget : public TWin {
 public:
  ~CWidget() override = default;
  // Does not create the window; the flag is set even when there is none yet.
  void ShowWidget();
  void HideWidget();
  void Refresh();
  bool IsVisible() const { return visible != 0; }

 protected:
  // The Show and Hide of TWin leave this flag alone, so it follows only ShowWidget and HideWidget.
  unsigned char visible = 0;
};

// Serves a window without an object too: it validates its paints, destroys it on WM_CLOSE and
// leaves unlisted messages to Windows.
LRESULT TWinWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The centre of a rectangle, each coordinate rounded down.
POINT RectCenter(const RECT& rect);
