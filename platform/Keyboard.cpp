#include "platform/Keyboard.h"

#include "platform/Display.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "platform/x11/XDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <utility>

using namespace qen::x11;

namespace {

struct KeyName {
  KeySym keysym;
  BYTE virtualKey;
  bool extended;
};

// Keys whose code does not follow from the character they type. Extended keys are those that
// Windows flags with bit 24.
constexpr KeyName kNamedKeys[] = {
    {XK_BackSpace, VK_BACK, false},     {XK_Tab, VK_TAB, false},           {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},      {XK_KP_Enter, VK_RETURN, true},    {XK_Shift_L, VK_SHIFT, false},
    {XK_Shift_R, VK_SHIFT, false},      {XK_Control_L, VK_CONTROL, false}, {XK_Control_R, VK_CONTROL, true},
    {XK_Alt_L, VK_MENU, false},         {XK_Alt_R, VK_MENU, true},         {XK_Meta_L, VK_MENU, false},
    {XK_Pause, VK_PAUSE, false},        {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Escape, VK_ESCAPE, false},
    {XK_space, VK_SPACE, false},        {XK_Prior, VK_PRIOR, true},        {XK_Next, VK_NEXT, true},
    {XK_End, VK_END, true},             {XK_Home, VK_HOME, true},          {XK_Left, VK_LEFT, true},
    {XK_Up, VK_UP, true},               {XK_Right, VK_RIGHT, true},        {XK_Down, VK_DOWN, true},
    {XK_Insert, VK_INSERT, true},       {XK_Delete, VK_DELETE, true},      {XK_KP_Prior, VK_PRIOR, false},
    {XK_KP_Next, VK_NEXT, false},       {XK_KP_End, VK_END, false},        {XK_KP_Home, VK_HOME, false},
    {XK_KP_Left, VK_LEFT, false},       {XK_KP_Up, VK_UP, false},          {XK_KP_Right, VK_RIGHT, false},
    {XK_KP_Down, VK_DOWN, false},       {XK_KP_Insert, VK_INSERT, false},  {XK_KP_Delete, VK_DELETE, false},
    {XK_KP_Multiply, VK_MULTIPLY, false}, {XK_KP_Add, VK_ADD, false},      {XK_KP_Separator, VK_SEPARATOR, false},
    {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Divide, VK_DIVIDE, true},
    {XK_Num_Lock, VK_NUMLOCK, true},    {XK_Scroll_Lock, VK_SCROLL, false}, {XK_semicolon, VK_OEM_1, false},
    {XK_equal, VK_OEM_PLUS, false},     {XK_comma, VK_OEM_COMMA, false},   {XK_minus, VK_OEM_MINUS, false},
    {XK_period, VK_OEM_PERIOD, false},  {XK_slash, VK_OEM_2, false},       {XK_grave, VK_OEM_3, false},
    {XK_bracketleft, VK_OEM_4, false},  {XK_backslash, VK_OEM_5, false},   {XK_bracketright, VK_OEM_6, false},
    {XK_apostrophe, VK_OEM_7, false},
};

const KeyName* NamedKey(KeySym keysym) {
  for (const KeyName& key : kNamedKeys) {
    if (key.keysym == keysym) return &key;
  }
  return nullptr;
}

BYTE VirtualKeyOf(KeySym keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<BYTE>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<BYTE>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<BYTE>(keysym);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<BYTE>(VK_F1 + (keysym - XK_F1));
  const KeyName* named = NamedKey(keysym);
  return named ? named->virtualKey : 0;
}

KeySym KeysymOf(BYTE virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return XK_KP_0 + (virtualKey - VK_NUMPAD0);
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return XK_F1 + (virtualKey - VK_F1);
  for (const KeyName& key : kNamedKeys) {
    if (key.virtualKey == virtualKey) return key.keysym;
  }
  return NoSymbol;
}

// The keysym that decides the code: the unshifted one, except keypad keys while Num Lock is on.
KeySym CodeKeysym(Display* display, KeyCode keycode, unsigned state) {
  const KeySym base = XkbKeycodeToKeysym(display, keycode, 0, 0);
  const KeySym shifted = XkbKeycodeToKeysym(display, keycode, 0, 1);
  if ((state & Mod2Mask) && IsKeypadKey(shifted)) return shifted;
  return base;
}

}  // namespace

namespace qen::x11 {

void HandleKeyEvent(XKeyEvent& event) {
  DisplayState& state = Layer();
  const bool press = event.type == KeyPress;
  const KeySym keysym = CodeKeysym(state.display, static_cast<KeyCode>(event.keycode), event.state);
  const BYTE virtualKey = VirtualKeyOf(keysym);
  if (virtualKey == 0) return;
  const unsigned keycode = event.keycode & 0xFF;
  // With detectable auto-repeat a held key sends presses only; a press of a key already down is a repeat.
  const bool repeat = press && state.keysDown[keycode];
  state.keysDown[keycode] = press;
  const bool control = (event.state & ControlMask) != 0;
  const bool altHeld = (event.state & Mod1Mask) != 0;
  bool system = false;
  if (virtualKey == VK_MENU) {
    if (press && !repeat) state.altCombined = false;
    system = !control && (press || !state.altCombined);
  } else {
    system = altHeld && !control;
    if (altHeld && press) state.altCombined = true;
  }
  const KeyName* named = NamedKey(keysym);
  LPARAM keyData = 1 | (static_cast<LPARAM>((keycode - 8) & 0xFF) << 16);
  if (named && named->extended) keyData |= 1L << 24;
  if (system && (altHeld || virtualKey == VK_MENU)) keyData |= 1L << 29;
  if (repeat || !press) keyData |= 1L << 30;
  if (!press) keyData |= 1L << 31;
  const UINT message = system ? (press ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (press ? WM_KEYDOWN : WM_KEYUP);

  BYTE& arrived = state.arrivedKeyState[virtualKey];
  arrived = static_cast<BYTE>((press ? 0x80 : 0) | ((press && !repeat) ? (arrived & 1) ^ 1 : (arrived & 1)));

  std::lock_guard guard(state.lock);
  if (press) state.pressedSinceAsyncRead[virtualKey] = true;
  std::shared_ptr<WindowRecord> target = state.focus ? state.Find(state.focus) : nullptr;
  HWND window = state.focus;
  if (!target) {
    target = state.Find(FromX(event.window));
    window = FromX(event.window);
  }
  QueuedMessage msg{MSG{window, message, virtualKey, keyData, state.Now(), {event.x_root, event.y_root}}};
  msg.keySequence = ++state.keySequence;
  msg.keyStateAfter = arrived;
  if (!target || !target->enabled) {
    state.ReadKeyChange(msg);  // no window reads it: the key is up or down all the same
    return;
  }
  state.Post(target->threadId, msg);
}

unsigned TranslateKeyCharacter(WPARAM, LPARAM keyData) {
  const unsigned scanCode = static_cast<unsigned>((keyData >> 16) & 0xFF);
  if (scanCode == 0) return 0;
  DisplayState& state = Layer();
  bool shift = false;
  bool capsLock = false;
  bool control = false;
  {
    std::lock_guard guard(state.lock);
    shift = state.keyState[VK_SHIFT] & 0x80;
    capsLock = state.keyState[VK_CAPITAL] & 1;
    control = state.keyState[VK_CONTROL] & 0x80;
  }
  const auto keycode = static_cast<KeyCode>(scanCode + 8);
  KeySym keysym = XkbKeycodeToKeysym(state.display, keycode, 0, shift ? 1 : 0);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + static_cast<unsigned>(keysym - XK_KP_0);
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return '\r';
    case XK_BackSpace: return '\b';
    case XK_Tab: return '\t';
    case XK_Escape: return 27;
    case XK_KP_Decimal: return '.';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Multiply: return '*';
    case XK_KP_Divide: return '/';
    default: break;
  }
  if (keysym >= XK_a && keysym <= XK_z) {
    if (control) return static_cast<unsigned>(keysym - XK_a + 1);
    if (capsLock) keysym -= XK_a - XK_A;
  } else if (keysym >= XK_A && keysym <= XK_Z) {
    if (control) return static_cast<unsigned>(keysym - XK_A + 1);
    if (capsLock) keysym += XK_a - XK_A;
  }
  if (control) return 0;
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<unsigned>(keysym);
  return 0;
}

}  // namespace qen::x11

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  const BYTE value = state.keyState[virtualKey];
  return static_cast<SHORT>(((value & 0x80) ? 0x8000 : 0) | (value & 1));
}

SHORT GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  DisplayState& state = Layer();
  char keys[32] = {};
  if (state.rawKeysWatched) {
    for (int i = 0; i < 32; ++i) keys[i] = static_cast<char>(state.physicalKeys[i].load());
  } else {
    XQueryKeymap(state.display, keys);
    WakeReaderIfEventsQueued(state.display);
  }
  auto down = [&](KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(state.display, keysym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8)));
  };
  bool pressed = false;
  for (const KeyName& key : kNamedKeys) {
    if (key.virtualKey == virtualKey && down(key.keysym)) pressed = true;
  }
  const KeySym keysym = KeysymOf(static_cast<BYTE>(virtualKey));
  if (keysym != NoSymbol && down(keysym)) pressed = true;
  std::lock_guard guard(state.lock);
  const bool pressedBefore = std::exchange(state.pressedSinceAsyncRead[virtualKey], false);
  return static_cast<SHORT>((pressed ? 0x8000 : 0) | (pressedBefore ? 1 : 0));
}

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, DWORD_PTR) {
  DisplayState& state = Layer();
  const KeySym keysym = KeysymOf(virtualKey);
  if (keysym == NoSymbol) return;
  const KeyCode keycode = XKeysymToKeycode(state.display, keysym);
  if (keycode == 0) return;
  XTestFakeKeyEvent(state.display, keycode, (flags & KEYEVENTF_KEYUP) ? False : True, CurrentTime);
  XFlush(state.display);
}

HWND SetFocus(HWND window) {
  DisplayState& state = Layer();
  HWND previous = nullptr;
  bool visible = false;
  {
    std::lock_guard guard(state.lock);
    previous = state.focus;
    if (window) {
      auto record = state.Find(window);
      if (!record) return nullptr;
      visible = IsVisibleChain(*record);
    }
    state.focus = window;
  }
  if (window && visible) {
    XSetInputFocus(state.display, ToX(window), RevertToParent, CurrentTime);
    XFlush(state.display);
  }
  if (previous != window) {
    if (previous && IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.focus ? state.Find(state.focus) : nullptr;
  return record && record->threadId == GetCurrentThreadId() ? state.focus : nullptr;
}

namespace {

// Brought to the front, a window keeps the field inside it that has the focus. Else it takes the focus
// itself, told so as a dialog must be to pass it on to its field; a window of another thread is told
// nothing, so that no thread waits here on one busy elsewhere.
void TakeLayerFocus(HWND window) {
  DisplayState& state = Layer();
  HWND focus = nullptr;
  DWORD owner = 0;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return;
    focus = state.focus;
    owner = record->threadId;
  }
  if (focus == window || (focus && IsChild(window, focus))) return;
  if (owner == GetCurrentThreadId()) {
    SetFocus(window);
    return;
  }
  std::lock_guard guard(state.lock);
  if (state.Find(window)) state.focus = window;
}

}  // namespace

BOOL SetForegroundWindow(HWND window) {
  DisplayState& state = Layer();
  XWindowAttributes attributes;
  if (!window || !XGetWindowAttributes(state.display, ToX(window), &attributes)) return FALSE;
  XRaiseWindow(state.display, ToX(window));
  NoteActivation(window);
  StackOwnedPopups();
  // The layer's focus moves before the server's: a key the server sends the window as soon as it has
  // the keyboard must find the window the keys go to, not the one it left (disabled under a box).
  TakeLayerFocus(window);
  if (IsWindowManagerRunning()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = ToX(window);
    event.xclient.message_type = state.atoms.netActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a request on the user's behalf, which window managers honour
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(state.display, state.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else if (attributes.map_state == IsViewable) {
    XSetInputFocus(state.display, ToX(window), RevertToParent, CurrentTime);
  }
  XFlush(state.display);
  return TRUE;
}

namespace {

// The top-level window in front as the server and the window manager have it.
HWND ServerForegroundWindow() {
  DisplayState& state = Layer();
  const std::vector<::Window> listed = ReadWindowList(state.atoms.topLevels);
  auto isListed = [&](::Window window) { return std::find(listed.begin(), listed.end(), window) != listed.end(); };
  if (IsWindowManagerRunning()) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    ::Window active = 0;
    if (XGetWindowProperty(state.display, state.root, state.atoms.netActiveWindow, 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &remaining, &data) == Success && data) {
      if (count == 1) active = *reinterpret_cast<const unsigned long*>(data);
      XFree(data);
    }
    if (active && isListed(active)) return FromX(active);
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(state.display, &focus, &revert);
  // Walk up from the focus to the first window of the layer's list.
  for (int depth = 0; depth < 64 && focus != 0 && focus != PointerRoot && focus != state.root; ++depth) {
    if (isListed(focus)) return FromX(focus);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(state.display, focus, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    focus = parent;
  }
  return nullptr;
}

}  // namespace

HWND GetForegroundWindow() {
  const HWND front = ServerForegroundWindow();
  // While one of the process's windows is in front, the one in front is the one the process brought
  // there last, as soon as it asked: the window manager does it in its own time, and a window read as
  // in front meanwhile and brought back would bury the one just shown.
  bool own = false;
  if (front) {
    DisplayState& state = Layer();
    std::lock_guard guard(state.lock);
    own = state.Find(front) != nullptr;
  }
  const HWND latest = own ? LatestActivation() : nullptr;
  return latest ? latest : front;
}

HWND GetActiveWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  return foreground && GetWindowThreadProcessId(foreground, &process) == GetCurrentThreadId() ? foreground : nullptr;
}

bool HasKeyboardFocus() {
  DisplayState& state = Layer();
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(state.display, &focus, &revert);
  // With the focus on the root (where it reverts to when a focused top-level window goes away) or
  // following the pointer, keys go to the window under the pointer: the first of this process's on the
  // way down from the root, which under a window manager lies inside the manager's frame.
  if (focus == PointerRoot || focus == state.root) {
    ::Window under = state.root;
    focus = None;
    for (int depth = 0; depth < 8 && under != None; ++depth) {
      ::Window root = None;
      ::Window child = None;
      int rootX = 0, rootY = 0, x = 0, y = 0;
      unsigned mask = 0;
      if (!XQueryPointer(state.display, under, &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
      if (child == None) break;
      std::lock_guard guard(state.lock);
      if (state.Find(FromX(child))) {
        focus = child;
        break;
      }
      under = child;
    }
  }
  if (focus == None || focus == PointerRoot) return false;
  {
    std::lock_guard guard(state.lock);
    if (!state.Find(FromX(focus))) return false;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(state.display, focus, &attributes)) return false;
  return attributes.map_state == IsViewable;
}

bool GetKeyRepeatTiming(int& delayMs, int& intervalMs) {
  DisplayState& state = Layer();
  XKeyboardState keyboard{};
  XGetKeyboardControl(state.display, &keyboard);
  unsigned delay = 0, interval = 0;
  if (keyboard.global_auto_repeat != AutoRepeatModeOn ||
      !XkbGetAutoRepeatRate(state.display, XkbUseCoreKbd, &delay, &interval)) {
    delayMs = intervalMs = 0;
    return false;
  }
  delayMs = static_cast<int>(delay);
  intervalMs = static_cast<int>(interval);
  return true;
}
