// A stand-in for the front-panel driver: it holds the MODE-key event as a running driver does, answers
// the control's QENKEYDECK broadcast with its own window handle and ends when the control connects or
// after ten seconds.

#include "platform/WinKernel.h"
#include "platform/WinUser.h"

#include <cstdio>

namespace {

UINT keydeck = 0;
UINT connectMessage = 0;
HWND self = nullptr;
bool done = false;

LRESULT PeerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == keydeck && reinterpret_cast<HWND>(wParam) != self) {
    PostMessage(HWND_BROADCAST, keydeck, reinterpret_cast<WPARAM>(self), 0);
    return 0;
  }
  if (message == connectMessage && reinterpret_cast<HWND>(wParam) != self) {
    done = true;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int main() {
  // The control looks for an answer only while a driver holds this event.
  HANDLE modeKeyEvent = CreateEvent(nullptr, TRUE, FALSE, "ModeKeyStateEvent");
  if (!modeKeyEvent) return 3;
  keydeck = RegisterWindowMessage("QENKEYDECK");
  connectMessage = RegisterWindowMessage("QENKEYDECKCONNECT");
  WNDCLASS description{};
  description.lpfnWndProc = PeerProcedure;
  description.lpszClassName = "Keydeck Peer";
  RegisterClass(&description);
  self = CreateWindowEx(0, "Keydeck Peer", "Keydeck Peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                        nullptr);
  if (!self) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  MSG msg{};
  while (!done && GetTickCount() - start < 10000) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(5);
  }
  DestroyWindow(self);
  CloseHandle(modeKeyEvent);
  return done ? 0 : 1;
}
