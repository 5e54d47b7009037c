#include "shell/StartupDrain.h"

#include "framework/KeyCodes.h"
#include "framework/TMessagePump.h"
#include "widgets/MainWindow.h"

void DrainAllButTheExitKey() {
  // A window that never validates its paint would keep the queue from ever being empty.
  constexpr int kMaximumDrained = 100000;
  bool exitAsked = false;
  MSG msg{};
  for (int drained = 0; drained < kMaximumDrained && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++drained) {
    // The quit stays queued for the loop that owns it.
    if (msg.message == WM_QUIT || !MessagePump.PumpMessage(msg)) break;
    exitAsked = exitAsked || (msg.message == WM_KEYDOWN && msg.wParam == KEY_EXIT);
  }
  if (exitAsked) PostMessage(GetMainWindow().Frame.GetHwnd(), WM_KEYDOWN, KEY_EXIT, 0);
}
