/*
 * Tracks which part of each window needs repainting and turns it into paint messages.
 * Invalidation, from the program or from X expose events, grows a single rectangle in the window's
 * record and wakes the owning thread. SendPendingPaint then sends WM_PAINT, and BeginPaint in the
 * handler takes the rectangle over and clears it. The records are guarded by the layer's lock,
 * which is released before messages are sent because handlers call back into these functions.
 */
#include "platform/Paint.h"

#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/x11/GdiObjects.h"
#include "platform/x11/XDisplay.h"

#include <algorithm>

using namespace qen::x11;

namespace {

// Starts at 0,0 because it is in client coordinates. A window 200 wide with a border of 1 gives
// 198; one smaller than its borders gives 0 rather than a negative size.
RECT ClientRectOf(const WindowRecord& record) {
  return RECT{0, 0, std::max<LONG>(0, record.rect.right - record.rect.left - 2 * record.border),
              std::max<LONG>(0, record.rect.bottom - record.rect.top - 2 * record.border)};
}

// Adds a rectangle to the window's invalid part (kept as its bounding rectangle). Lock held.
void AddInvalid(DisplayState& state, WindowRecord& record, const RECT& area, bool erase) {
  RECT clipped{};
  const RECT client = ClientRectOf(record);
  // An area wholly outside the client area changes nothing and wakes nobody.
  if (!IntersectRect(&clipped, &area, &client)) return;
  if (record.hasInvalid) {
    RECT joined{};
    // Joining 0,0-10,10 with 90,90-100,100 gives 0,0-100,100, so the space between them is
    // repainted too.
    UnionRect(&joined, &record.invalid, &clipped);
    record.invalid = joined;
  } else {
    record.invalid = clipped;
    record.hasInvalid = true;
  }
  // Once asked for, erasing stays due until the area is painted or validated, even if later calls
  // do not ask for it.
  record.erase = record.erase || erase;
  state.QueueOf(record.threadId).wake.notify_all();
}

}  // namespace

namespace qen::x11 {

// A child is visible only if its ancestors up to the first non-child window are too. Takes no
// lock, so the caller must hold the layer's. The limit of 64 steps ends the walk if parent links
// form a loop, which then counts as hidden.
bool IsVisibleChain(const WindowRecord& record) {
  DisplayState& state = Layer();
  const WindowRecord* current = &record;
  for (int depth = 0; depth < 64; ++depth) {
    if (!(current->style & WS_VISIBLE)) return false;
    if (!(current->style & WS_CHILD)) return true;
    auto parent = state.Find(current->parent);
    if (!parent) return true;  // a child of another process's window
    current = parent.get();
  }
  return false;
}

void HandleExpose(const XExposeEvent& event) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  if (auto record = state.Find(FromX(event.window))) {
    record->framePending = true;
    AddInvalid(state, *record, RECT{event.x, event.y, event.x + event.width, event.y + event.height}, true);
  }
}

// Leaves the window's invalid mark set, so the same window can come back until BeginPaint or
// ValidateRect clears it. With a filter, only that window and its descendants qualify. The caller
// must hold the layer's lock.
HWND TakePaintWindow(DWORD threadId, HWND filter) {
  DisplayState& state = Layer();
  if (filter == HWND_MESSAGE_ONLY_FILTER) return nullptr;
  for (auto& [id, record] : state.windows) {
    if (record->threadId != threadId || !record->hasInvalid || !IsVisibleChain(*record)) continue;
    const HWND window = FromX(id);
    if (!filter || filter == window) return window;
    HWND up = record->parent;
    for (int depth = 0; depth < 64 && up; ++depth) {
      if (up == filter) return window;
      auto parent = state.Find(up);
      up = parent ? parent->parent : nullptr;
    }
  }
  return nullptr;
}

void SendPendingPaint(HWND window) {
  DisplayState& state = Layer();
  bool frame = false;
  bool invalid = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return;
    frame = record->framePending;
    // Only the frame mark is cleared here; the invalid mark is left for BeginPaint, which needs it
    // to fill rcPaint.
    record->framePending = false;
    invalid = record->hasInvalid;
  }
  if (frame) SendMessage(window, WM_NCPAINT, 1, 0);
  if (invalid) SendMessage(window, WM_PAINT, 0, 0);
}

}  // namespace qen::x11

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  DisplayState& state = Layer();
  std::unique_lock guard(state.lock);
  if (!window) {
    for (auto& [id, record] : state.windows) AddInvalid(state, *record, ClientRectOf(*record), erase);
    return TRUE;
  }
  if (auto record = state.Find(window)) {
    AddInvalid(state, *record, rect ? *rect : ClientRectOf(*record), erase);
    return TRUE;
  }
  // XGetWindowAttributes waits for the server's reply, and other threads should not have to wait
  // for the lock meanwhile.
  guard.unlock();
  // Another process's window: the server tells its owner through an expose event.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(state.display, ToX(window), &attributes)) return FALSE;
  const RECT area = rect ? *rect : RECT{0, 0, attributes.width, attributes.height};
  // XClearArea takes a width or height of 0 as reaching to the window's edge, so an empty
  // rectangle must not get through.
  if (area.right > area.left && area.bottom > area.top) {
    XClearArea(state.display, ToX(window), area.left, area.top, static_cast<unsigned>(area.right - area.left),
               static_cast<unsigned>(area.bottom - area.top), True);
    XFlush(state.display);
  }
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  if (!record) return FALSE;
  RECT rest{};
  // Taking 0,0-100,40 from 0,0-100,100 leaves 0,40-100,100; when nothing is left, the pending
  // erase is dropped as well.
  if (!rect || !SubtractRect(&rest, &record->invalid, rect)) {
    record->hasInvalid = false;
    record->erase = false;
  } else {
    record->invalid = rest;
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  auto record = state.Find(window);
  if (!record) return FALSE;
  // Only reports the area, which stays invalid.
  if (rect) *rect = record->hasInvalid ? record->invalid : RECT{};
  return record->hasInvalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return FALSE;
    if (!record->hasInvalid || !IsVisibleChain(*record)) return TRUE;
  }
  SendPendingPaint(window);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  DisplayState& state = Layer();
  bool erase = false;
  {
    std::lock_guard guard(state.lock);
    auto record = state.Find(window);
    if (!record) return nullptr;
    paint->rcPaint = record->hasInvalid ? record->invalid : RECT{};
    erase = record->erase;
    // Cleared before the erase handler runs, so whatever is invalidated during painting stays
    // marked for the next WM_PAINT.
    record->hasInvalid = false;
    record->erase = false;
  }
  paint->hdc = GetDC(window);
  if (!paint->hdc) return nullptr;
  // Clipping comes before the erase message, so that the background is erased only inside rcPaint.
  IntersectClipRect(paint->hdc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right, paint->rcPaint.bottom);
  // A handler that returns 0 has not erased the background, and fErase passes that on to the
  // painter.
  paint->fErase = erase ? (SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0) : FALSE;
  return paint->hdc;
}

// Only gives the DC back; BeginPaint has already validated the area.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  ReleaseDC(window, paint->hdc);
  return TRUE;
}
