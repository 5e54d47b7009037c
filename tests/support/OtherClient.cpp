/*
 * Acts on the display over an X connection of its own, so the server sees a client other than the
 * one that owns the test's windows. Each request is followed by XSync, which returns once the
 * server has processed it. IsConnected has to be true before any request, as they use the display
 * pointer as it stands.
 */
#include "tests/support/OtherClient.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace qen::test {

namespace {
::Window XWindowOf(HWND window) { return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window)); }
}  // namespace

struct OtherClient::Connection {
  Display* display = XOpenDisplay(nullptr);
  ::Window focusBefore = None;
  int revertBefore = RevertToNone;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

OtherClient::OtherClient() : connection(std::make_unique<Connection>()) {}
// Defined here because unique_ptr needs the complete Connection to delete it.
OtherClient::~OtherClient() = default;

bool OtherClient::IsConnected() const { return connection->display != nullptr; }

void OtherClient::AskManagerToMove(HWND window, int x, int y) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = XWindowOf(window);
  event.xclient.message_type = XInternAtom(connection->display, "_NET_MOVERESIZE_WINDOW", False);
  event.xclient.format = 32;
  // North-west gravity, x and y given, from a pager: a move the user asked for.
  event.xclient.data.l[0] = NorthWestGravity | (1 << 8) | (1 << 9) | (2 << 12);
  // Width and height, l[3] and l[4], stay zero and are ignored, since their flag bits 10 and 11
  // are not set.
  event.xclient.data.l[1] = x;
  event.xclient.data.l[2] = y;
  XSendEvent(connection->display, DefaultRootWindow(connection->display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // This waits for the server only; the window manager handles the message in its own time.
  XSync(connection->display, False);
}

void OtherClient::TakeFocus() {
  XSetInputFocus(connection->display, None, RevertToNone, CurrentTime);
  XSync(connection->display, False);
}

// Saves the focus before moving it, so call this once per GiveFocusBack: a second call would save
// the root itself.
void OtherClient::FocusRoot() {
  XGetInputFocus(connection->display, &connection->focusBefore, &connection->revertBefore);
  XSetInputFocus(connection->display, DefaultRootWindow(connection->display), RevertToPointerRoot, CurrentTime);
  XSync(connection->display, False);
}

void OtherClient::GiveFocusBack() {
  XSetInputFocus(connection->display, connection->focusBefore, connection->revertBefore, CurrentTime);
  XSync(connection->display, False);
}

void OtherClient::Unmap(HWND window) {
  XUnmapWindow(connection->display, XWindowOf(window));
  XSync(connection->display, False);
}

void OtherClient::Map(HWND window) {
  XMapWindow(connection->display, XWindowOf(window));
  XSync(connection->display, False);
}

void OtherClient::GrabKeyboard() {
  XGrabKeyboard(connection->display, DefaultRootWindow(connection->display), False, GrabModeAsync, GrabModeAsync,
                CurrentTime);
  XSync(connection->display, False);
}

void OtherClient::UngrabKeyboard() {
  XUngrabKeyboard(connection->display, CurrentTime);
  XSync(connection->display, False);
}

}  // namespace qen::test
