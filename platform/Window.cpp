/*
 * Carries the Windows window calls on X11. A window created by this process is an X window plus a
 * record in the shared display state, found by its handle under the state's lock; calls change the
 * record and send the matching X requests. Windows of other processes have no record here, so
 * several queries fall back on the X server or on properties that window creation wrote. The lock
 * is let go before window messages are sent, because handlers call back into these functions.
 * Where the window is needed after its creation, destruction or showing messages, the code checks
 * that it still exists.
 */
#include "platform/Window.h"

#include "platform/Cursor.h"
#include "platform/Display.h"
#include "platform/Gdi.h"
#include "platform/Keyboard.h"
#include "platform/LastError.h"
#include "platform/Message.h"
#include "platform/Paint.h"
#include "platform/x11/XDisplay.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <unistd.h>
#include <utility>

using namespace qen::x11;

namespace {

// Class names match without regard to case, so they are stored and compared in upper case. Null
// gives the empty key. The cast to unsigned char is needed because toupper is undefined for
// negative values.
std::string ClassKey(LPCSTR name) {
  std::string key = name ? name : "";
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// A pop-up with an owner counts as top-level too; only WS_CHILD decides.
bool IsTopLevel(DWORD style) { return !(style & WS_CHILD); }

// An overlapped window always has a title bar, whatever its style leaves out; a pop-up only when its
// style asks for a caption.
bool IsFramed(DWORD style) {
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared: a pop-up
  // with just a border has no caption.
  return IsTopLevel(style) && ((style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP));
}

// Top-level windows with a caption get the window manager's frame; popups and children draw a
// one-pixel border of their own when asked for one.
int BorderOf(DWORD style) { return !IsFramed(style) && (style & WS_BORDER) ? 1 : 0; }

// What a window manager offers a framed window: the title bar with the buttons and the moves its
// style asks for. Without a resizing frame it is not resized, without a maximise box not maximised.
struct MotifHints {
  // These five fields go out as a property of format 32, which Xlib reads as an array of C longs
  // even where a long has 64 bits. Their types and order must stay as they are.
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};

// Starts a framed window with moving, a border and a title, and adds what the style bits ask for.
// WS_SYSMENU with WS_MINIMIZEBOX gives functions 4 + 32 + 8 = 44 and decorations 2 + 8 + 16 + 32 =
// 58.
MotifHints MotifHintsOf(DWORD style) {
  constexpr unsigned long kFunctions = 1, kDecorations = 2;
  // Only the decorations field is flagged as valid, so the zero in it means no frame, while the
  // zero in functions is not read as a ban on closing or moving.
  if (!IsFramed(style)) return MotifHints{kDecorations, 0, 0, 0, 0};
  constexpr unsigned long kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
  constexpr unsigned long kBorder = 2, kResizeHandles = 4, kTitle = 8, kMenu = 16, kMinimizeButton = 32,
                          kMaximizeButton = 64;
  struct StyleBit {
    DWORD style;
    unsigned long function, decoration;
  } const bits[] = {{WS_THICKFRAME, kResize, kResizeHandles},
                    {WS_SYSMENU, kClose, kMenu},
                    {WS_MINIMIZEBOX, kMinimize, kMinimizeButton},
                    {WS_MAXIMIZEBOX, kMaximize, kMaximizeButton}};
  MotifHints hints{kFunctions | kDecorations, kMove, kBorder | kTitle, 0, 0};
  for (const StyleBit& bit : bits) {
    if (!(style & bit.style)) continue;
    hints.functions |= bit.function;
    hints.decorations |= bit.decoration;
  }
  return hints;
}

// The inner size that X wants, without the border on either side: from 0 to 100 with a border of 1
// gives 98. X refuses a window of size 0, so the least is 1; GetClientRect turns that back into 0
// for an empty window.
unsigned Extent(LONG from, LONG to, int border) { return static_cast<unsigned>(std::max<LONG>(1, to - from - 2 * border)); }

// Takes each byte as the code point of the same number, so one byte becomes at most two: 0xE9
// gives 0xC3 0xA9.
std::string Utf8FromWindows(const std::string& text) {
  std::string result;
  for (unsigned char c : text) {
    if (c < 0x80) {
      result += static_cast<char>(c);
    } else {
      result += static_cast<char>(0xC0 | (c >> 6));
      result += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return result;
}

// Stores the title twice: the bytes as given in WM_NAME, which GetWindowText and FindWindow read
// back, and as UTF-8 for window managers. Both must be written together or the two names drift
// apart.
void StoreTitle(DisplayState& state, ::Window window, const std::string& title) {
  XStoreName(state.display, window, title.c_str());
  const std::string utf8 = Utf8FromWindows(title);
  XChangeProperty(state.display, window, state.atoms.netWmName, state.atoms.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// Writes the hints from the record's present values, so it has to be called again after style,
// exStyle or the topmost state changes.
void ApplyTopLevelHints(DisplayState& state, const WindowRecord& record) {
  const MotifHints motif = MotifHintsOf(record.style);
  // The 5 is the number of longs in MotifHints.
  XChangeProperty(state.display, record.xid, state.atoms.motifHints, state.atoms.motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  if (record.exStyle & WS_EX_TOPMOST) {
    XChangeProperty(state.display, record.xid, state.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&state.atoms.netWmStateAbove), 1);
  } else {
    XDeleteProperty(state.display, record.xid, state.atoms.netWmState);
  }
  XSizeHints hints{};
  // The position is marked as the user's as well as the program's, since window managers may
  // ignore one that only the program asked for.
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.x = record.rect.left;
  hints.y = record.rect.top;
  hints.width = static_cast<int>(Extent(record.rect.left, record.rect.right, record.border));
  hints.height = static_cast<int>(Extent(record.rect.top, record.rect.bottom, record.border));
  XSetWMNormalHints(state.display, record.xid, &hints);
}

// Takes copies of the rectangle and border, because it runs without the lock. Size goes out before
// move. For (10, 20) to (110, 70) with a border of 1 the messages carry 98 by 48 and the client
// corner (11, 21).
void SendSizeAndMove(HWND window, const RECT& rect, int border, bool moved, bool sized) {
  if (sized) {
    SendMessage(window, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<int>(Extent(rect.left, rect.right, border)),
                           static_cast<int>(Extent(rect.top, rect.bottom, border))));
  }
  if (moved) SendMessage(window, WM_MOVE, 0, MAKELPARAM(rect.left + border, rect.top + border));
}

// The window and its descendants of this process, parents first. Lock held.
std::vector<HWND> Family(DisplayState& state, HWND window) {
  std::vector<HWND> family{window};
  // The list grows while it is walked, which brings in one generation after another; an index is
  // used because push_back may move the elements. The limit ends the walk if parent links formed a
  // ring. Owned pop-ups are left out, as they lack WS_CHILD.
  for (std::size_t i = 0; i < family.size() && i < 4096; ++i) {
    for (auto& [id, record] : state.windows) {
      if ((record->style & WS_CHILD) && record->parent == family[i]) family.push_back(FromX(id));
    }
  }
  return family;
}

void ChangeVisibility(DisplayState& state, HWND window, bool show) {
  if (show) {
    XMapWindow(state.display, ToX(window));
  } else {
    XUnmapWindow(state.display, ToX(window));
  }
  // Xlib buffers requests, and without the flush the change could wait there until some later
  // call.
  XFlush(state.display);
}

// Asks the X server, so it works without a record. The size leaves out the border, and the results
// are untouched on failure.
bool ReadWindowGeometry(::Window window, int& width, int& height, int& border) {
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned w = 0;
  unsigned h = 0;
  unsigned b = 0;
  unsigned depth = 0;
  if (!XGetGeometry(Layer().display, window, &root, &x, &y, &w, &h, &b, &depth)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  border = static_cast<int>(b);
  return true;
}

// The bytes each window's class asked for, kept beside the window's record. Lock held.
std::map<HWND, std::vector<BYTE>>& ExtraBytes() {
  static std::map<HWND, std::vector<BYTE>> bytes;
  return bytes;
}

// Where a value of the given width lives in the window's bytes; null, with the last error set, when
// the window is not this process's or the value would not lie wholly inside them. Lock held.
BYTE* ExtraSlot(DisplayState& state, HWND window, int index, std::size_t width) {
  if (!state.Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto found = ExtraBytes().find(window);
  const auto offset = static_cast<std::size_t>(index);
  // The offset is compared with the size first, so the subtraction cannot wrap. With 8 bytes and
  // index 4, a LONG of 4 fits and a LONG_PTR of 8 is refused.
  if (index < 0 || found == ExtraBytes().end() || offset > found->second.size() || width > found->second.size() - offset) {
    SetLastError(ERROR_INVALID_INDEX);
    return nullptr;
  }
  return found->second.data() + offset;
}

// Gives 0 on failure, which a stored 0 looks like too; the last error tells what went wrong. The
// bytes are copied because an index need not be aligned for the type.
template <typename Value>
Value ReadExtra(HWND window, int index) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  Value value{};
  if (const BYTE* slot = ExtraSlot(state, window, index, sizeof value)) std::memcpy(&value, slot, sizeof value);
  return value;
}

// Swaps the value under one hold of the lock and returns the old one. A refused index changes
// nothing and gives 0.
template <typename Value>
Value WriteExtra(HWND window, int index, Value value) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  Value previous{};
  if (BYTE* slot = ExtraSlot(state, window, index, sizeof value)) {
    std::memcpy(&previous, slot, sizeof previous);
    std::memcpy(slot, &value, sizeof value);
  }
  return previous;
}

}  // namespace

// Needs a name and a procedure, and refuses a name that is already registered in any spelling of
// case. 0 means failure.
ATOM RegisterClass(const WNDCLASSA* description) {
  if (!description || !description->lpszClassName || !*description->lpszClassName || !description->lpfnWndProc) {
    return 0;
  }
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  const std::string key = ClassKey(description->lpszClassName);
  if (state.classes.count(key)) return 0;
  ClassRecord& record = state.classes[key];
  record.name = description->lpszClassName;
  record.description = *description;
  // Points at the record's own copy of the name, so the caller's string need not outlive the call.
  record.description.lpszClassName = record.name.c_str();
  record.description.lpszMenuName = nullptr;
  return static_cast<ATOM>(0xC000 + state.classes.size());
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  const std::string key = ClassKey(className);
  // A class stays while a window of this process still uses it.
  for (auto& [id, record] : state.windows) {
    if (ClassKey(record->className.c_str()) == key) return FALSE;
  }
  return state.classes.erase(key) ? TRUE : FALSE;
}

// A null description makes this a plain test for the class. The copied lpszClassName points into
// the class record, so it is good only while the class stays registered.
BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASSA* description) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto found = state.classes.find(ClassKey(className));
  if (found == state.classes.end()) return FALSE;
  if (description) *description = found->second.description;
  return TRUE;
}

// Looks up the class, fills a record, creates the X window with its properties, enters the record
// in the shared state, and only then sends the creation messages. The window is shown last. Null
// means failure at one of these steps.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  DisplayState& state = Layer();
  // Comes before the lookup, which finds registered classes only.
  RegisterSystemClasses();
  WNDCLASSA windowClass{};
  std::string classNameText;
  {
    // The class is copied out so that the lock is not held through the calls below.
    std::lock_guard guard(state.lock);
    auto found = state.classes.find(ClassKey(className));
    if (found == state.classes.end()) return nullptr;
    windowClass = found->second.description;
    classNameText = found->second.name;
  }
  const bool child = style & WS_CHILD;
  // IsWindow also accepts a window of another process as the parent.
  if (child && !IsWindow(parent)) return nullptr;
  // A default x discards the given y as well, and a default width discards the height.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  auto record = std::make_shared<WindowRecord>();
  record->threadId = GetCurrentThreadId();
  record->className = classNameText;
  record->procedure = windowClass.lpfnWndProc;
  record->classBackground = windowClass.hbrBackground;
  // The record starts as hidden even when WS_VISIBLE is asked for. With the bit already set,
  // ShowWindow at the end would see no change and would not map the window.
  record->style = style & ~WS_VISIBLE;
  record->exStyle = exStyle;
  record->enabled = !(style & WS_DISABLED);
  record->instance = instance;
  record->parent = parent;
  // For a child window the menu argument carries its control id.
  record->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
  record->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  record->border = BorderOf(style);
  record->title = windowName ? windowName : "";

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // painting is the window's own business, as on Windows
  attributes.border_pixel = PixelOf(0);
  attributes.colormap = state.colormap;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          StructureNotifyMask | FocusChangeMask;
  // An owned pop-up (a message box, a drop-down list) is shown, placed and sized by its program alone,
  // as on Windows: a window manager that took it in would frame, place and size it as it saw fit.
  record->ownedPopup = !child && parent && (style & WS_POPUP) && !IsFramed(style);
  attributes.override_redirect = record->ownedPopup ? True : False;
  // An owned pop-up is a child of the root for X; its owner is kept only in the record.
  const ::Window xParent = child ? ToX(parent) : state.root;
  record->xid = XCreateWindow(state.display, xParent, x, y, Extent(record->rect.left, record->rect.right, record->border),
                              Extent(record->rect.top, record->rect.bottom, record->border),
                              static_cast<unsigned>(record->border), state.depth, InputOutput, state.visual,
                              CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask | CWOverrideRedirect,
                              &attributes);
  if (!record->xid) return nullptr;
  const HWND window = FromX(record->xid);
  // Format 32 data must be C longs, so the ids are widened first; from the address of a 32-bit
  // value Xlib would read past its end. Other processes learn a window's thread and process from
  // these two properties.
  const unsigned long threadId = record->threadId;
  const unsigned long processId = static_cast<unsigned long>(getpid());
  XChangeProperty(state.display, record->xid, state.atoms.threadId, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&threadId), 1);
  XChangeProperty(state.display, record->xid, state.atoms.processId, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&processId), 1);
  // GetClassName and FindWindow read the class from this property, in the spelling it was
  // registered with.
  XChangeProperty(state.display, record->xid, state.atoms.className, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(classNameText.data()), static_cast<int>(classNameText.size()));
  StoreTitle(state, record->xid, record->title);
  if (!child) {
    XClassHint hint{const_cast<char*>(classNameText.c_str()), const_cast<char*>(classNameText.c_str())};
    XSetClassHint(state.display, record->xid, &hint);
    // With this protocol the window manager sends a message when the user closes the window,
    // instead of cutting the connection.
    XSetWMProtocols(state.display, record->xid, &state.atoms.wmDelete, 1);
    ApplyTopLevelHints(state, *record);
  }
  {
    // The record must be in place before WM_NCCREATE, because handlers already call functions that
    // look it up, such as SetWindowLongPtr with the zeroed extra bytes.
    std::lock_guard guard(state.lock);
    state.windows[record->xid] = record;
    if (windowClass.cbWndExtra > 0) ExtraBytes()[window].assign(static_cast<std::size_t>(windowClass.cbWndExtra), 0);
    // While the pointer is hidden, a new top-level window has to be given the blank cursor as
    // well.
    if (!child && state.cursorCount < 0) XDefineCursor(state.display, record->xid, state.blankCursor);
  }
  // FindWindow and HasTopLevelWindowOf walk this list.
  if (!child) AddToWindowList(state.atoms.topLevels, record->xid);

  CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                       windowName, className, exStyle};
  // A 0 from WM_NCCREATE ends the creation before WM_CREATE is sent; WM_CREATE refuses with -1.
  if (!SendMessage(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  // A handler may have destroyed the window and still reported success.
  if (!IsWindow(window)) return nullptr;
  SendSizeAndMove(window, record->rect, record->border, true, true);
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID parameter) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, parameter);
}

// Sends WM_DESTROY to the window and its descendants from the parent down and WM_NCDESTROY from
// the last one back up, while their records still exist. The records, queued messages and the X
// window go after that.
BOOL DestroyWindow(HWND window) {
  DisplayState& state = Layer();
  std::vector<HWND> family;
  bool topLevel = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return FALSE;
    family = Family(state, window);
    topLevel = IsTopLevel(record->style);
  }
  // Asked now, because the answers depend on the window, which is gone by the time the activation
  // is passed on.
  const bool heldFront = topLevel && HoldsForeground(window);
  const HWND owner = heldFront ? RootOwner(window) : nullptr;
  for (HWND member : family) SendMessage(member, WM_DESTROY, 0, 0);
  for (auto member = family.rbegin(); member != family.rend(); ++member) SendMessage(*member, WM_NCDESTROY, 0, 0);
  {
    std::lock_guard guard(state.lock);
    // Looked up again: a handler may have destroyed this window in a nested call, which has then
    // done the rest.
    auto record = state.Find(window);
    if (!record) return FALSE;
    topLevel = IsTopLevel(record->style);
    // A key typed while its window goes is the person's, not the window's: it stays queued, for the
    // window the destroyed one sat in, or for the thread (and so the window that has the focus when
    // it is read).
    const HWND survivor = topLevel ? nullptr : record->parent;
    for (HWND member : family) {
      state.windows.erase(ToX(member));
      ExtraBytes().erase(member);
      if (state.focus == member) state.focus = nullptr;
      std::erase(state.activations, member);
      if (state.capture == member) state.capture = nullptr;
      // The queues of all threads are searched, since messages for the window may wait in any of
      // them.
      for (auto& [id, queue] : state.queues) {
        std::erase_if(queue->posted, [&](QueuedMessage& msg) {
          if (msg.hwnd != member) return false;
          if (msg.keySequence != 0) {
            msg.hwnd = survivor;
            return false;
          }
          state.ReadKeyChange(msg);  // a key let go on its way to a window that went stays let go
          return true;
        });
      }
    }
  }
  if (topLevel) RemoveFromWindowList(state.atoms.topLevels, ToX(window));
  // X destroys the child windows along with it, so the other members of the family need no request
  // of their own.
  XDestroyWindow(state.display, ToX(window));
  XFlush(state.display);
  if (heldFront) PassOnActivation(window, owner);
  return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. Repeating the
// present state sends no messages.
BOOL ShowWindow(HWND window, int command) {
  DisplayState& state = Layer();
  bool wasVisible = false;
  bool topLevel = false;
  const bool show = command != SW_HIDE;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return FALSE;
    wasVisible = record->style & WS_VISIBLE;
    topLevel = IsTopLevel(record->style);
    if (show) {
      record->style |= WS_VISIBLE;
      if (!wasVisible) {
        // A window that appears is painted whole, frame included.
        record->framePending = true;
        record->hasInvalid = true;
        record->erase = true;
        record->invalid = RECT{0, 0, static_cast<LONG>(Extent(record->rect.left, record->rect.right, record->border)),
                               static_cast<LONG>(Extent(record->rect.top, record->rect.bottom, record->border))};
        // Wakes a thread that waits on its queue, so that it notices the pending paint.
        state.QueueOf(record->threadId).wake.notify_all();
      }
    } else {
      record->style &= ~WS_VISIBLE;
    }
  }
  // Asked before the window is unmapped, while it can still hold the foreground.
  const bool heldFront = !show && wasVisible && topLevel && HoldsForeground(window);
  if (show != wasVisible) {
    // The window hears of being shown before it is mapped, and of being hidden after it is
    // unmapped.
    if (show) SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    ChangeVisibility(state, window, show);
    if (!show) SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
  }
  if (heldFront) PassOnActivation(window, RootOwner(window));
  // The other showing commands, such as the SW_SHOWNA that SetWindowPos uses, leave the activation
  // where it is.
  const bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT ||
                        command == SW_RESTORE || command == SW_SHOWMAXIMIZED;
  if (show && topLevel) {
    {
      std::lock_guard guard(state.lock);
      // Looked up again, as the WM_SHOWWINDOW handler may have destroyed the window.
      auto record = state.Find(window);
      if (record && (record->exStyle & WS_EX_TOPMOST)) XRaiseWindow(state.display, ToX(window));
    }
    // As on Windows, a program takes the foreground only from itself or from nobody: a driver's
    // notice must not take the keys away from the program in front.
    if (activate && !wasVisible) {
      HWND foreground = GetForegroundWindow();
      bool ours = false;
      if (foreground) {
        std::lock_guard guard(state.lock);
        ours = state.Find(foreground) != nullptr;
      }
      if (!foreground || ours) SetForegroundWindow(window);
    }
    // A pop-up shown while another window of the process is in front stays behind that window.
    if (!wasVisible) StackOwnedPopups();
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes SetWindowPos disregard the null insertAfter.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes the record and sends the X move under the lock, then does the stacking, and only then
// sends the messages. GetWindowRect thus gives the new place already when WM_SIZE and WM_MOVE
// arrive.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  DisplayState& state = Layer();
  RECT rect{};
  int border = 0;
  bool moved = false;
  bool sized = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return FALSE;
    RECT next = record->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Shifts the whole rectangle, so a move alone keeps the size: (10, 10) to (60, 40) moved to
      // (100, 100) ends at (150, 130).
      OffsetRect(&next, x - next.left, y - next.top);
    }
    if (!(flags & SWP_NOSIZE)) {
      next.right = next.left + std::max(0, width);
      next.bottom = next.top + std::max(0, height);
    }
    if (flags & SWP_FRAMECHANGED) {
      record->border = BorderOf(record->style);
      XSetWindowBorderWidth(state.display, record->xid, static_cast<unsigned>(record->border));
      // A new border changes the client area while the outer rectangle stays the same, so this
      // counts as a change of size.
      sized = true;
    }
    moved = next.left != record->rect.left || next.top != record->rect.top;
    sized = sized || (next.right - next.left != record->rect.right - record->rect.left) ||
            (next.bottom - next.top != record->rect.bottom - record->rect.top);
    record->rect = next;
    rect = next;
    border = record->border;
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) record->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) record->exStyle &= ~WS_EX_TOPMOST;
      if (IsTopLevel(record->style) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
        ApplyTopLevelHints(state, *record);
      }
    }
    if (moved || sized) {
      // X takes the outer corner of the border as the position but the inner size without it.
      XMoveResizeWindow(state.display, record->xid, rect.left, rect.top, Extent(rect.left, rect.right, border),
                        Extent(rect.top, rect.bottom, border));
    }
  }
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_BOTTOM) {
      XLowerWindow(state.display, ToX(window));
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
      XRaiseWindow(state.display, ToX(window));
      StackOwnedPopups();
    }
  }
  XFlush(state.display);
  SendSizeAndMove(window, rect, border, moved, sized);
  // A move alone needs no repaint from here, since the client area stays the same.
  if (sized && !(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, TRUE);
  // Shown after the move, so that the window appears in its new place.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// A record answers at once; for a handle without one the X server is asked, so windows of other
// processes count too.
BOOL IsWindow(HWND window) {
  if (!window || window == HWND_BROADCAST) return FALSE;
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    if (state.Find(window)) return TRUE;
  }
  XWindowAttributes attributes;
  return XGetWindowAttributes(state.display, ToX(window), &attributes) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    // For a window of this process the chain of parents is checked through the records; for others
    // IsViewable says the same, as X gives it only when the ancestors are mapped too.
    if (auto record = state.Find(window)) return IsVisibleChain(*record) ? TRUE : FALSE;
  }
  XWindowAttributes attributes;
  return window && XGetWindowAttributes(state.display, ToX(window), &attributes) && attributes.map_state == IsViewable;
}

// Climbs the parent links from the window and stops at the first one that is no child, so an owned
// pop-up is not a child of its owner. A window is not its own child. The limit of 64 ends a ring
// of links.
BOOL IsChild(HWND parent, HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  for (int depth = 0; depth < 64 && window; ++depth) {
    auto record = state.Find(window);
    if (!record || !(record->style & WS_CHILD)) return FALSE;
    if (record->parent == parent) return TRUE;
    window = record->parent;
  }
  return FALSE;
}

HWND GetParent(HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  // The record's parent also holds the owner of a pop-up, but here it is given only for a child.
  // GWLP_HWNDPARENT gives it in both cases.
  return record && (record->style & WS_CHILD) ? record->parent : nullptr;
}

// Changes the parent in the record and in X, and sets or clears WS_CHILD to match, since other
// calls tell the two kinds apart by that bit. Null makes the window top-level under the root. A
// null result may mean an unknown window or that there was no parent.
HWND SetParent(HWND window, HWND newParent) {
  DisplayState& state = Layer();
  HWND previous = nullptr;
  bool wasTopLevel = false;
  bool nowTopLevel = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return nullptr;
    previous = record->parent;
    wasTopLevel = IsTopLevel(record->style) || !previous;
    record->parent = newParent;
    nowTopLevel = !newParent;
    if (newParent) {
      record->style = (record->style | WS_CHILD) & ~WS_POPUP;
    } else {
      record->style &= ~WS_CHILD;
    }
    XReparentWindow(state.display, record->xid, newParent ? ToX(newParent) : state.root, record->rect.left,
                    record->rect.top);
  }
  // Keeps the shared list in step, or FindWindow would miss the window or find one that is now a
  // child.
  if (wasTopLevel && !nowTopLevel) RemoveFromWindowList(state.atoms.topLevels, ToX(window));
  if (!wasTopLevel && nowTopLevel) AddToWindowList(state.atoms.topLevels, ToX(window));
  XFlush(state.display);
  return previous;
}

HWND GetDesktopWindow() { return FromX(Layer().root); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  DisplayState& state = Layer();
  {
    // Where the program put its top-level window, as soon as it asked: a window manager moves the
    // window in its own time, and a rectangle read back before then would undo a move just made.
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (record && IsTopLevel(record->style)) {
      *rect = record->rect;
      return TRUE;
    }
  }
  // Child windows and windows of other processes are read from the server, which knows where they
  // really are.
  int width = 0;
  int height = 0;
  int border = 0;
  if (!ReadWindowGeometry(ToX(window), width, height, border)) return FALSE;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  // The origin of X coordinates lies inside the border, so the border is taken off again below. An
  // inner corner at (101, 51) with size 98 by 48 and border 1 gives (100, 50) to (200, 100).
  XTranslateCoordinates(state.display, ToX(window), state.root, 0, 0, &x, &y, &child);
  *rect = RECT{x - border, y - border, x + width + border, y + height + border};
  return TRUE;
}

BOOL GetDesktopPlace(HWND window, POINT* place) {
  if (!window || !place) return FALSE;
  DisplayState& state = Layer();
  ::Window outer = ToX(window);
  // Up to the window whose parent is the root: the manager's frame, when there is one.
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(state.display, outer, &root, &parent, &children, &count)) return FALSE;
    // Xlib allocates the list of children even though only the parent is wanted here.
    if (children) XFree(children);
    if (parent == None || parent == root) break;
    outer = parent;
  }
  ::Window root = None;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // This is the place of the outermost window as the server has it, with the manager's frame,
  // while GetWindowRect gives the place the program asked for.
  if (!XGetGeometry(state.display, outer, &root, &x, &y, &width, &height, &border, &depth)) return FALSE;
  *place = POINT{x, y};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect) return FALSE;
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    if (auto record = state.Find(window)) {
      *rect = RECT{0, 0, static_cast<LONG>(Extent(record->rect.left, record->rect.right, record->border)),
                   static_cast<LONG>(Extent(record->rect.top, record->rect.bottom, record->border))};
      // Extent does not go below 1, so an empty window gets its 0 back here.
      if (record->rect.right <= record->rect.left) rect->right = 0;
      if (record->rect.bottom <= record->rect.top) rect->bottom = 0;
      return TRUE;
    }
  }
  int width = 0;
  int height = 0;
  int border = 0;
  if (!ReadWindowGeometry(ToX(window), width, height, border)) return FALSE;
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

// The server translates, so the result takes in the frame's offset and works for other processes'
// windows too. The point is changed only on success.
BOOL ClientToScreen(HWND window, POINT* point) {
  if (!point) return FALSE;
  DisplayState& state = Layer();
  int x = 0;
  int y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(state.display, ToX(window), state.root, point->x, point->y, &x, &y, &child)) return FALSE;
  *point = POINT{x, y};
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (!point) return FALSE;
  DisplayState& state = Layer();
  int x = 0;
  int y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(state.display, state.root, ToX(window), point->x, point->y, &x, &y, &child)) return FALSE;
  *point = POINT{x, y};
  return TRUE;
}

// Indexes from 0 up reach the extra bytes of the class; negative ones name fields of the record. A
// result of 0 may be the value or a failure, which the last error tells apart.
LONG_PTR GetWindowLongPtr(HWND window, int index) {
  if (index >= 0) return ReadExtra<LONG_PTR>(window, index);
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(record->parent);
    case GWLP_ID: return record->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA: return record->userData;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Returns the former value. Work that sends messages waits until the lock is released.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  if (index >= 0) return WriteExtra(window, index, value);
  DisplayState& state = Layer();
  LONG_PTR previous = 0;
  bool visibilityChanged = false;
  bool nowVisible = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    switch (index) {
      case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(record->procedure);
        record->procedure = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(record->instance);
        record->instance = reinterpret_cast<HINSTANCE>(value);
        break;
      case GWLP_ID:
        previous = std::exchange(record->id, value);
        break;
      case GWLP_USERDATA:
        previous = std::exchange(record->userData, value);
        break;
      case GWL_STYLE: {
        previous = static_cast<LONG_PTR>(record->style);
        const auto style = static_cast<DWORD>(value);
        visibilityChanged = (style ^ record->style) & WS_VISIBLE;
        nowVisible = style & WS_VISIBLE;
        record->style = style & ~WS_VISIBLE;
        // The record keeps its old visible bit for now. ShowWindow compares with it below, and
        // with the new bit already in place it would see no change and would neither map nor unmap
        // the window.
        record->style |= static_cast<DWORD>(previous) & WS_VISIBLE;
        const int border = BorderOf(style);
        // The outer rectangle stays as it is, so the inner size must shrink or grow by the border
        // on both sides.
        if (border != record->border) {
          record->border = border;
          XSetWindowBorderWidth(state.display, record->xid, static_cast<unsigned>(border));
          XResizeWindow(state.display, record->xid, Extent(record->rect.left, record->rect.right, border),
                        Extent(record->rect.top, record->rect.bottom, border));
        }
        if (IsTopLevel(record->style)) ApplyTopLevelHints(state, *record);
        break;
      }
      case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(record->exStyle);
        record->exStyle = static_cast<DWORD>(value);
        if (IsTopLevel(record->style)) ApplyTopLevelHints(state, *record);
        break;
      default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
  }
  // SW_SHOWNA shows the window without activating it.
  if (visibilityChanged) ShowWindow(window, nowVisible ? SW_SHOWNA : SW_HIDE);
  XFlush(state.display);
  return previous;
}

LONG GetWindowLong(HWND window, int index) {
  // Reads 4 bytes and not 8, so a LONG in the last 4 extra bytes is within bounds. Record fields
  // are cut to 32 bits, so pointers need GetWindowLongPtr.
  return index >= 0 ? ReadExtra<LONG>(window, index) : static_cast<LONG>(GetWindowLongPtr(window, index));
}

LONG SetWindowLong(HWND window, int index, LONG value) {
  if (index >= 0) return WriteExtra(window, index, value);
  // WS_POPUP is the top bit, which makes a style negative as a LONG. Going through DWORD keeps the
  // sign from spreading into the upper half.
  const LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
  return static_cast<LONG>(SetWindowLongPtr(window, index, wide));
}

namespace {

// Decides whether a window's text goes through its procedure by message or through X properties.
bool IsOwnWindow(HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  return state.Find(window) != nullptr;
}

}  // namespace

// A window of this process gets WM_SETTEXT, so its procedure can treat the text its own way. For
// another process's window the title properties are written directly and no message is sent.
BOOL SetWindowText(HWND window, LPCSTR text) {
  if (IsOwnWindow(window)) {
    return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
  }
  if (!IsWindow(window)) return FALSE;
  DisplayState& state = Layer();
  StoreTitle(state, ToX(window), text ? text : "");
  XFlush(state.display);
  return TRUE;
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (IsOwnWindow(window)) {
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
  }
  std::string title;
  // Leaves an empty string when the title cannot be read.
  buffer[0] = 0;
  if (!ReadStringProperty(ToX(window), XA_WM_NAME, title)) return 0;
  // size counts the closing zero: with 5, the title Window comes back as Wind and the result is 4.
  const auto length = std::min(title.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, title.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

int GetWindowTextLength(HWND window) {
  if (IsOwnWindow(window)) return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
  std::string title;
  return ReadStringProperty(ToX(window), XA_WM_NAME, title) ? static_cast<int>(title.size()) : 0;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (!ReadStringProperty(ToX(window), Layer().atoms.className, name)) return 0;
  const auto length = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, name.data(), length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

// A null class or title matches anything. The class is compared without regard to case, the title
// exactly, and the first match in the list wins.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  DisplayState& state = Layer();
  const std::string wantedClass = ClassKey(className);
  for (::Window window : ReadWindowList(state.atoms.topLevels)) {
    std::string name;
    // An entry whose class cannot be read is passed over.
    if (!ReadStringProperty(window, state.atoms.className, name)) continue;
    if (className && ClassKey(name.c_str()) != wantedClass) continue;
    std::string title;
    ReadStringProperty(window, XA_WM_NAME, title);
    if (windowName && title != windowName) continue;
    return FromX(window);
  }
  return nullptr;
}

namespace qen::x11 {
bool HasTopLevelWindowOf(DWORD processId) {
  // A display layer that is not open gives false.
  DisplayState* state = LayerIfOpen();
  if (!state) return false;
  for (::Window window : ReadWindowList(state->atoms.topLevels)) {
    unsigned long owner = 0;
    if (ReadCardinal(window, state->atoms.processId, owner) && owner == processId) return true;
  }
  return false;
}
}  // namespace qen::x11

// Returns the thread's id and stores the process's id when asked. A window without a record is
// read through the properties that CreateWindowEx wrote; without the thread property the result is
// 0 and processId is left alone.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  if (!window) return 0;
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    if (auto record = state.Find(window)) {
      if (processId) *processId = static_cast<DWORD>(getpid());
      return record->threadId;
    }
  }
  unsigned long thread = 0;
  unsigned long process = 0;
  if (!ReadCardinal(ToX(window), state.atoms.threadId, thread)) return 0;
  ReadCardinal(ToX(window), state.atoms.processId, process);
  if (processId) *processId = static_cast<DWORD>(process);
  return static_cast<DWORD>(thread);
}

// Returns whether the window was disabled before, not whether the call worked. The enabled flag
// and WS_DISABLED are changed together, because IsWindowEnabled reads the one and GWL_STYLE shows
// the other.
BOOL EnableWindow(HWND window, BOOL enable) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  if (!record) return FALSE;
  const bool wasDisabled = !record->enabled;
  record->enabled = enable != FALSE;
  if (enable) {
    record->style &= ~WS_DISABLED;
  } else {
    record->style |= WS_DISABLED;
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  return record && record->enabled ? TRUE : FALSE;
}

// Handles what a window procedure passes on. The title and font live in the window's record, so
// the text and font messages are answered from there.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DisplayState& state = Layer();
  switch (message) {
    case WM_NCCREATE:
      // With 0 here CreateWindowEx would give up on a window whose procedure passes this message
      // on.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam for itself, so they are masked off. Closing
      // goes through WM_CLOSE, which gives the window's procedure the chance to refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // As on Windows, the pair marks the area as painted; without it the window would go on
      // asking for the same paint.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        // The lock is held only to fetch the brush, since GetClientRect takes it itself.
        std::lock_guard guard(state.lock);
        if (auto record = state.Find(window)) brush = record->classBackground;
      }
      // 0 says that nothing was erased.
      if (!brush) return 0;
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_SETTEXT: {
      const std::string title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      std::lock_guard guard(state.lock);
      auto record = state.Find(window);
      if (!record) return FALSE;
      // The record and the X title change under one hold of the lock, so they stay in step.
      record->title = title;
      StoreTitle(state, record->xid, title);
      XFlush(state.display);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      std::lock_guard guard(state.lock);
      auto record = state.Find(window);
      const std::string title = record ? record->title : std::string();
      // wParam is the buffer's size with the closing zero, and 0 was turned away above, so the
      // subtraction cannot wrap.
      const auto length = std::min(title.size(), static_cast<std::size_t>(wParam - 1));
      std::memcpy(buffer, title.data(), length);
      buffer[length] = 0;
      return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard guard(state.lock);
      auto record = state.Find(window);
      return record ? static_cast<LRESULT>(record->title.size()) : 0;
    }
    case WM_SETFONT: {
      {
        std::lock_guard guard(state.lock);
        if (auto record = state.Find(window)) record->font = reinterpret_cast<HFONT>(wParam);
      }
      // The low word of lParam says whether to redraw. The lock is released before that.
      if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::lock_guard guard(state.lock);
      auto record = state.Find(window);
      return record ? reinterpret_cast<LRESULT>(record->font) : 0;
    }
    default:
      return 0;
  }
}
