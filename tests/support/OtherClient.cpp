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
OtherClient::~OtherClient() = default;

bool OtherClient::IsConnected() const { return connection->display != nullptr; }

void OtherClient::TakeFocus() {
  XSetInputFocus(connection->display, None, RevertToNone, CurrentTime);
  XSync(connection->display, False);
}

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
