// Which of the process's top-level windows stands in front and has the keys, kept as Windows keeps it:
// an owned pop-up stands over its owner while the owner is in front and goes behind when another of
// the process's windows comes to the front; a window in front that goes away hands the front and the
// keys to its owner, else to the window in front before it, never to whatever lies under the pointer.

#include "platform/x11/XDisplay.h"

#include "platform/Keyboard.h"

#include <algorithm>

namespace qen::x11 {

namespace {

constexpr std::size_t kRememberedActivations = 64;

// The top-level window at the end of the window's chain of parents and owners. Lock held.
HWND RootOwnerOf(DisplayState& state, HWND window) {
  for (int depth = 0; depth < 64; ++depth) {
    auto record = state.Find(window);
    if (!record || !record->parent || !state.Find(record->parent)) return window;
    window = record->parent;
  }
  return window;
}

bool IsShownTopLevel(const WindowRecord& record) { return !(record.style & WS_CHILD) && (record.style & WS_VISIBLE); }

// Whether the keyboard's focus lies in the window or in a window inside it. Lock held.
bool FocusLiesIn(DisplayState& state, HWND window) {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(state.display, &focus, &revert);
  HWND inside = FromX(focus);
  for (int depth = 0; depth < 64 && inside; ++depth) {
    if (inside == window) return true;
    auto record = state.Find(inside);
    if (!record || !(record->style & WS_CHILD)) return false;
    inside = record->parent;
  }
  return false;
}

// The window the process brought to the front last, of those still shown. Lock held.
HWND LatestShown(DisplayState& state) {
  const auto latest = std::find_if(state.activations.rbegin(), state.activations.rend(), [&](HWND window) {
    auto record = state.Find(window);
    return record && IsShownTopLevel(*record);
  });
  return latest != state.activations.rend() ? *latest : nullptr;
}

}  // namespace

HWND LatestActivation() {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  return LatestShown(state);
}

void StackOwnedPopups() {
  DisplayState& state = Layer();
  ::Window root = None;
  ::Window parent = None;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(state.display, state.root, &root, &parent, &children, &count)) return;
  std::vector<::Window> raised;
  std::vector<::Window> lowered;
  {
    std::lock_guard guard(state.lock);
    const HWND latest = LatestShown(state);
    const HWND front = latest ? RootOwnerOf(state, latest) : nullptr;
    // Bottom to top, so that the pop-ups raised keep their order among themselves.
    for (unsigned i = 0; front && i < count; ++i) {
      auto record = state.Find(FromX(children[i]));
      if (!record || !record->ownedPopup || !IsShownTopLevel(*record)) continue;
      if (RootOwnerOf(state, FromX(children[i])) == front) {
        raised.push_back(children[i]);
      } else {
        lowered.insert(lowered.begin(), children[i]);
      }
    }
  }
  if (children) XFree(children);
  if (raised.empty() && lowered.empty()) return;
  for (::Window window : raised) XRaiseWindow(state.display, window);
  for (::Window window : lowered) XLowerWindow(state.display, window);
  XFlush(state.display);
}

void NoteActivation(HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  if (!state.Find(window)) return;
  std::vector<HWND>& order = state.activations;
  std::erase(order, window);
  order.push_back(window);
  if (order.size() > kRememberedActivations) order.erase(order.begin());
}

bool HoldsForeground(HWND window) {
  DisplayState& state = Layer();
  {
    std::lock_guard guard(state.lock);
    if (FocusLiesIn(state, window)) return true;
  }
  return GetForegroundWindow() == window;
}

HWND RootOwner(HWND window) {
  DisplayState& state = Layer();
  std::lock_guard guard(state.lock);
  return RootOwnerOf(state, window);
}

void PassOnActivation(HWND leaving, HWND owner) {
  DisplayState& state = Layer();
  HWND next = nullptr;
  {
    std::lock_guard guard(state.lock);
    const auto shown = [&](HWND candidate) {
      auto record = candidate != leaving ? state.Find(candidate) : nullptr;
      return record && IsShownTopLevel(*record);
    };
    if (shown(owner)) {
      next = owner;
    } else {
      const auto found = std::find_if(state.activations.rbegin(), state.activations.rend(), shown);
      // A pop-up brought there comes with the window that owns it, which takes the keys.
      if (found != state.activations.rend()) {
        const HWND ownerOfFound = RootOwnerOf(state, *found);
        next = shown(ownerOfFound) ? ownerOfFound : *found;
      }
    }
  }
  if (next) SetForegroundWindow(next);
}

}  // namespace qen::x11
