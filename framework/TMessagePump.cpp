#include "framework/TMessagePump.h"

#include "framework/TString.h"
#include "framework/TWin.h"
#include "platform/Host.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

TMessagePump MessagePump;

namespace {

constexpr int kTraceLines = 6;
// The panel's feed override keys, which Alt with a letter cannot give.
constexpr WPARAM kFeedOverrideUpKey = 376, kFeedOverrideDownKey = 377;

// One trace for the process, shared by every pump.
struct TraceRing {
  std::mutex lock;
  TString entries[kTraceLines];
  int next = 0;
};

TraceRing& Trace() {
  static TraceRing ring;
  return ring;
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSDEADCHAR; }

int RepeatCount(LPARAM lParam) { return static_cast<int>(lParam & 0xFFFF); }

}  // namespace

int TMessagePump::PumpMessage(MSG& msg) {
  if (GetMessage(&msg, nullptr, 0, 0) <= 0) return 0;
  Dispatch(msg);
  return 1;
}

int TMessagePump::PumpPeeked(MSG& msg) {
  // Taken by its number: keys and messages queued since the look come after it.
  if (!PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE)) return 0;
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  Dispatch(msg);
  return 1;
}

void TMessagePump::Dispatch(MSG& msg) {
  if (traceWindow)
    TraceMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time, msg.pt.x, msg.pt.y);
  InspectOnRightClick(msg);
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

int TMessagePump::WaitKeyDown() {
  MSG msg{};
  while (PumpMessage(msg))
    if (msg.message == WM_KEYDOWN) return static_cast<int>(msg.wParam);
  return 0;
}

int TMessagePump::WaitKeyUp() {
  MSG msg{};
  while (PumpMessage(msg))
    if (msg.message == WM_KEYUP) return static_cast<int>(msg.wParam);
  return 0;
}

int TMessagePump::WaitKey(MSG& msg) {
  while (PumpMessage(msg)) {
    if (RepeatCount(msg.lParam) >= 2) continue;
    if (msg.message == WM_KEYDOWN) return static_cast<int>(msg.wParam);
    if (msg.message == WM_SYSKEYDOWN) {
      // Keypad keys and F1-F11 (97-122) fold onto the letters 32 below: Alt+F8 gives 343 as Alt+W.
      WPARAM code = msg.wParam;
      if (code >= 97 && code <= 122) code -= 32;
      msg.wParam = code + 256;
      // The panel's feed override keys have no letter: Alt+Page Up and Alt+Page Down stand for them.
      if (code == VK_PRIOR) msg.wParam = kFeedOverrideUpKey;
      if (code == VK_NEXT) msg.wParam = kFeedOverrideDownKey;
      return static_cast<int>(msg.wParam);
    }
  }
  return 0;
}

int TMessagePump::ReadKey() {
  MSG msg{};
  return WaitKey(msg);
}

int TMessagePump::GetKey(MSG& msg) {
  while (PumpMessage(msg))
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) return static_cast<int>(msg.wParam);
  return 0;
}

int TMessagePump::PeekKey(MSG& msg) {
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 0;
  if (IsKeyboardMessage(msg.message)) return 1;
  PumpPeeked(msg);
  return 0;
}

int TMessagePump::DrainMessages() {
  // A window is painted once, and its next paint (it was invalidated again meanwhile, as a read-out
  // repainted from another thread is) ends the drain, which would else chase repaints that come faster
  // than they are painted and never reach the modal loop. The message looked at is the one taken: a paint
  // validated since the look is not waited for.
  constexpr int kMaximumDrained = 100000;
  std::vector<HWND> painted;
  MSG msg{};
  for (int drained = 0; drained < kMaximumDrained && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++drained) {
    // The quit stays queued for the loop that owns it.
    if (msg.message == WM_QUIT) break;
    if (msg.message == WM_PAINT) {
      if (std::find(painted.begin(), painted.end(), msg.hwnd) != painted.end()) break;
      painted.push_back(msg.hwnd);
    }
    if (!PumpPeeked(msg)) break;
  }
  return 0;
}

int TMessagePump::DispatchAllButKeys() {
  // As DrainMessages, the program's own messages and pseudo-keys included, but for the keyboard's.
  constexpr int kMaximumDispatched = 100000;
  constexpr UINT kAllButInput = PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_PAINT;
  MSG msg{};
  for (int dispatched = 0; dispatched < kMaximumDispatched && PeekMessage(&msg, nullptr, 0, 0, kAllButInput); ++dispatched) {
    if (msg.message == WM_QUIT) {
      // The quit stays for the loop that owns it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Dispatch(msg);
  }
  return 0;
}

int TMessagePump::TraceMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD, int, int) {
  if (!traceWindow) return 0;
  TraceRing& ring = Trace();
  TString shown;
  {
    std::lock_guard<std::mutex> guard(ring.lock);
    char line[128];
    std::snprintf(line, sizeof line, "hWnd:%04X  WM:%04X  wParam:%04X  lParam:%08X\n",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)), message,
                  static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
    ring.entries[ring.next].Assign(line);
    ring.next = (ring.next + 1) % kTraceLines;
    for (int i = 0; i < kTraceLines; ++i) {
      shown.AppendInt(i).Append(". ").AppendString(ring.entries[(ring.next + i) % kTraceLines]);
    }
  }
  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  const double total = static_cast<double>(memory.dwTotalPhys);
  const double available = static_cast<double>(memory.dwAvailPhys);
  shown.Append(" Total: ").AppendInt(static_cast<int>((total + 0.5) / 1048576) + 1).Append(" Mb");
  shown.Append(" Free: ").AppendInt(static_cast<int>(available / 1024)).Append(" Kb");
  shown.Append(" (").AppendInt(total > 0 ? static_cast<int>(available * 100 / total) : 0).Append("%) ");
  traceWindow->SetTextA(shown.GetText(), 1);
  return 0;
}

void TMessagePump::InspectOnRightClick(const MSG& msg) {
  if (msg.message != WM_RBUTTONUP) return;
  TWin* owner = TWin::ObjectFromHwnd(msg.hwnd);
  if (!owner) return;
  owner->Redraw();
  owner->ShowProperties(msg.pt.x, msg.pt.y);
}
