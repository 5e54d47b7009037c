#include "board/KeydeckLink.h"

#include "framework/KeyCodes.h"
#include "platform/WinKernel.h"
#include "platform/WinUser.h"

#include <chrono>
#include <vector>

namespace {

std::atomic<CKeydeckLink*> currentLink{nullptr};
constexpr WORD kScreensaverPort = 0x302;

// The waits run while the control starts: a close that comes meanwhile, from the operator or from
// another program, must still end it once the key loop runs.
bool IsCloseRequest(const MSG& msg) {
  return msg.message == WM_CLOSE || msg.message == WM_QUIT ||
         (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) ||
         (msg.message == WM_KEYDOWN && msg.wParam == KEY_EXIT);
}

void PostAgain(const std::vector<MSG>& kept) {
  for (const MSG& msg : kept) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
    } else {
      PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
  }
}

}  // namespace

const char* const CKeydeckLink::kMessageNames[kMessageCount] = {
    "QENKEYDECK",           "QENKEYDECKCONNECT",     "QENKEYDECKDISCONNECT",    "QENKEYDECKSHUTDOWN",
    "QENKEYDECKKEYDOWN",    "QENKEYDECKKEYUP",       "QENKEYDECKWINDOWSMODE",   "QENKEYDECKCONTROLMODE",
    "QENKEYDECKHARDWAREOK", "QENKEYDECKHARDWAREFAILURE", "QENKEYDECKTESTHARDWARE", "QENKEYDECKBEEPER",
};

CKeydeckLink* GetKeydeckLink() { return currentLink.load(); }

CKeydeckLink::CKeydeckLink(HWND ownWindow) : ownWindow(ownWindow) { currentLink = this; }

CKeydeckLink::~CKeydeckLink() {
  Post(QENKEYDECKSHUTDOWN, 0);
  if (modeKeyEvent) CloseHandle(modeKeyEvent);
  CKeydeckLink* self = this;
  currentLink.compare_exchange_strong(self, nullptr);
}

void CKeydeckLink::Post(Message which, WPARAM wParam) {
  if (messageIds[which]) PostMessage(HWND_BROADCAST, messageIds[which], wParam, 0);
}

bool CKeydeckLink::WaitForAnswer(Message which, bool anyoneToAnswer) {
  std::vector<MSG> closes;
  bool found = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerPasses * kPassPauseMilliseconds);
  for (;;) {
    MSG msg{};
    // Everything queued meanwhile but a close is dropped, keys included; the queue is finite, so is each pass.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == messageIds[which] && reinterpret_cast<HWND>(msg.wParam) != ownWindow) found = true;
      if (IsCloseRequest(msg)) closes.push_back(msg);
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (!anyoneToAnswer || found || left <= 0) break;
    // Woken by the next message, so the answer ends the wait the moment it comes.
    WaitMessageTimeout(static_cast<DWORD>(left));
  }
  PostAgain(closes);
  return anyoneToAnswer && found;
}

void CKeydeckLink::Connect(const char* driverCommandLine) {
  for (int i = 0; i < kMessageCount; ++i) messageIds[i] = RegisterWindowMessage(kMessageNames[i]);
  if (modeKeyEvent) CloseHandle(modeKeyEvent);
  modeKeyEvent = OpenEvent(EVENT_ALL_ACCESS, TRUE, "ModeKeyStateEvent");
  // A running driver holds the event: without it there is nobody to answer the search.
  const bool driverMayRun = modeKeyEvent != nullptr;
  if (!modeKeyEvent) modeKeyEvent = CreateEvent(nullptr, TRUE, FALSE, "ModeKeyStateEvent");
  Post(QENKEYDECK, reinterpret_cast<WPARAM>(ownWindow));
  answered = WaitForAnswer(QENKEYDECK, driverMayRun);
  if (!answered) StartDriver(driverCommandLine);
  Post(QENKEYDECKCONNECT, reinterpret_cast<WPARAM>(ownWindow));
}

bool CKeydeckLink::TestHardware() {
  Post(QENKEYDECKTESTHARDWARE, reinterpret_cast<WPARAM>(ownWindow));
  // A driver started by the connect blinks for it first and cannot answer within the wait.
  WaitForAnswer(QENKEYDECKHARDWAREOK, answered);
  return false;
}

void CKeydeckLink::StartDriver(const char* commandLine) { WinExec(commandLine ? commandLine : "", SW_SHOWDEFAULT); }

void CKeydeckLink::BeeperOn() {
  Post(QENKEYDECKBEEPER, 1);
  beeper = 1;
}

void CKeydeckLink::BeeperOff() {
  Post(QENKEYDECKBEEPER, 0);
  beeper = 0;
}

void CKeydeckLink::EnterWindowsMode() { Post(QENKEYDECKWINDOWSMODE, 0); }

void CKeydeckLink::EnterControlMode() { Post(QENKEYDECKCONTROLMODE, 0); }

void CKeydeckLink::ScreensaverOn() {
  screensaver = 1;
  PortOut(kScreensaverPort, 1);
}

void CKeydeckLink::ScreensaverOff() {
  screensaver = 0;
  PortOut(kScreensaverPort, 0);
}

CLamp& CKeydeckLink::GetLamp(int number) { return LampTable[number >= 0 && number < kLampCount ? number : 15]; }

void CKeydeckLink::GetLampStates(int& states) {
  states = 0;
  for (int i = 0; i < kLampCount; ++i)
    if (LampTable[i].IsOn()) states |= 1 << i;
}

void CKeydeckLink::SetLampStates(int mask) {
  for (int i = 0; i < kLampCount; ++i) {
    CLamp copy = LampTable[i];
    if (mask & (1 << i))
      copy.On();
    else
      copy.Off();
  }
}
