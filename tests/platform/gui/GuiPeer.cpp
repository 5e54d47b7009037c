// The other process of the cross-process GUI tests. Modes:
//   broadcast <name>    broadcast the registered message <name> with its own hidden window's handle, then wait
//                       for one from another window; exit 0 when it came
//   notice <name>       show a window of its own, then wait as broadcast does (without broadcasting)
//   echo <name>         show a window titled "Echo", wait as notice does, then broadcast <name> back with its
//                       own window's handle
//   thread-key <hwnd>   post WM_KEYDOWN 321 to the thread of the window with that decimal handle
//   draw <hwnd>         take the focus with a hidden window, then draw into the window with that decimal handle
//   type <vk>           type one key into whatever has the input focus
#include "platform/WinUser.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND HandleArgument(const char* text) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(text, nullptr, 10)));
}

HWND CreatePeerWindow(const char* title, DWORD style) {
  WNDCLASSA description{};
  description.lpfnWndProc = DefWindowProc;
  description.lpszClassName = "GuiPeerWindow";
  description.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  RegisterClass(&description);
  return CreateWindowEx(0, "GuiPeerWindow", title, style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

HWND CreateHiddenWindow() { return CreatePeerWindow("Peer", WS_OVERLAPPEDWINDOW); }

int WaitForMessage(const char* name, bool announce, HWND own) {
  const UINT message = RegisterWindowMessage(name);
  if (announce) PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(own), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  MSG msg;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessageTimeout(100);
      continue;
    }
    if (msg.message == message && msg.hwnd == own && msg.wParam != reinterpret_cast<WPARAM>(own)) return 0;
    DispatchMessage(&msg);
  }
  return 3;
}

int Draw(HWND target) {
  if (!IsWindow(target)) return 2;
  SetFocus(CreateHiddenWindow());
  RECT client{};
  GetClientRect(target, &client);
  HDC dc = GetDC(target);
  const RECT block{10, 10, 110, 60};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &block, red);
  DeleteObject(red);
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 10, 70, "QEL", 3);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  ReleaseDC(target, dc);
  GdiFlush();
  return client.right > 0 ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string mode = argv[1];
  if (mode == "broadcast") return WaitForMessage(argv[2], true, CreateHiddenWindow());
  if (mode == "notice") return WaitForMessage(argv[2], false, CreatePeerWindow("Notice", WS_POPUP | WS_VISIBLE | WS_BORDER));
  if (mode == "echo") {
    const HWND own = CreatePeerWindow("Echo", WS_POPUP | WS_VISIBLE);
    const int heard = WaitForMessage(argv[2], false, own);
    if (heard == 0) PostMessage(HWND_BROADCAST, RegisterWindowMessage(argv[2]), reinterpret_cast<WPARAM>(own), 0);
    return heard;
  }
  if (mode == "thread-key") {
    const DWORD thread = GetWindowThreadProcessId(HandleArgument(argv[2]), nullptr);
    return PostThreadMessage(thread, WM_KEYDOWN, 321, 0) ? 0 : 1;
  }
  if (mode == "draw") return Draw(HandleArgument(argv[2]));
  if (mode == "type") {
    const auto key = static_cast<BYTE>(std::atoi(argv[2]));
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    DisplaySync();
    return 0;
  }
  return 64;
}
