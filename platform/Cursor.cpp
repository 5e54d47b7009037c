/*
 * Turns X button events into window messages and manages the pointer's position, its visibility
 * and the mouse capture. A button event ends as a message posted to the thread of the target
 * window, which is the capture window when one is set. The capture, the hide count and the window
 * records sit in the shared layer state and are touched under its lock. SetCapture and
 * ReleaseCapture let go of that lock before they notify the window losing the capture, so its
 * procedure does not run under it.
 */
#include "platform/Cursor.h"

#include "platform/Message.h"
#include "platform/x11/XDisplay.h"

#include <utility>

using namespace qen::x11;

namespace qen::x11 {

void HandleButtonEvent(const XButtonEvent& event) {
  UINT message = 0;
  const bool press = event.type == ButtonPress;
  switch (event.button) {
    case Button1: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    // X numbers the middle button 2 and the right one 3. Other numbers, such as the wheel's 4 and
    // 5, produce no message here.
    case Button2: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    case Button3: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    default: return;
  }
  DisplayState& state = Layer();
  HWND window = FromX(event.window);
  int x = event.x;
  int y = event.y;
  {
    std::lock_guard guard(state.lock);
    // Without a live capture the window hit must be known and enabled; a live capture skips that
    // test.
    if (!state.capture || !state.Find(state.capture)) {
      auto record = state.Find(window);
      if (!record || !record->enabled) return;
    }
  }
  HWND capture = nullptr;
  {
    std::lock_guard guard(state.lock);
    capture = state.capture;
  }
  if (capture && capture != window) {
    ::Window child = 0;
    // The event's x and y are relative to the window hit, so they are recomputed from the root
    // position. They go negative when the pointer is left of or above the capture window.
    XTranslateCoordinates(state.display, state.root, ToX(capture), event.x_root, event.y_root, &x, &y, &child);
    window = capture;
  }
  WPARAM keys = 0;
  if (event.state & Button1Mask) keys |= MK_LBUTTON;
  if (event.state & Button2Mask) keys |= MK_MBUTTON;
  if (event.state & Button3Mask) keys |= MK_RBUTTON;
  if (event.state & ShiftMask) keys |= MK_SHIFT;
  if (event.state & ControlMask) keys |= MK_CONTROL;
  std::lock_guard guard(state.lock);
  if (auto record = state.Find(window)) {
    state.Post(record->threadId, MSG{window, message, keys, MAKELPARAM(x, y), state.Now(), {event.x_root, event.y_root}});
  }
}

}  // namespace qen::x11

BOOL SetCursorPos(int x, int y) {
  DisplayState& state = Layer();
  XWarpPointer(state.display, None, state.root, 0, 0, 0, 0, x, y);
  XFlush(state.display);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  DisplayState& state = Layer();
  ::Window root = 0;
  ::Window child = 0;
  int x = 0;
  int y = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(state.display, state.root, &root, &child, &x, &y, &windowX, &windowY, &mask)) return FALSE;
  *point = POINT{x, y};
  return TRUE;
}

int ShowCursor(BOOL show) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  const bool wasHidden = state.cursorCount < 0;
  state.cursorCount += show ? 1 : -1;
  const bool hidden = state.cursorCount < 0;
  // Only a crossing between 0 and -1 touches the windows; going from -1 to -2 just counts.
  if (hidden != wasHidden) {
    for (auto& [id, record] : state.windows) {
      // A child without a cursor of its own shows its parent's, so top-level windows are enough.
      if (record->style & WS_CHILD) continue;
      if (hidden) {
        XDefineCursor(state.display, id, state.blankCursor);
      } else {
        XUndefineCursor(state.display, id);
      }
    }
    XFlush(state.display);
  }
  return state.cursorCount;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) { return reinterpret_cast<HCURSOR>(const_cast<char*>(name)); }

HCURSOR SetCursor(HCURSOR cursor) {
  static thread_local HCURSOR current = nullptr;
  return std::exchange(current, cursor);
}

HWND SetCapture(HWND window) {
  DisplayState& state = Layer();
  HWND previous = nullptr;
  {
    std::lock_guard guard(state.lock);
    if (!state.Find(window)) return nullptr;
    previous = std::exchange(state.capture, window);
  }
  if (previous && previous != window) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  DisplayState& state = Layer();
  HWND previous = nullptr;
  {
    std::lock_guard guard(state.lock);
    previous = std::exchange(state.capture, nullptr);
  }
  if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  return state.capture;
}
