/*
 * Runs the panel driver on one thread. Start prepares the MODE event, the window and the message
 * numbers, then RunPollLoop alternates between taking messages and one scanner step until the
 * shutdown message comes. The handlers leave the client, the control mode and the beeper in
 * state_, which the scanner reads at its next step. Lamp blinks sleep on the same thread, so no
 * key is scanned while they last.
 */
#include "tools/keydeck/KeydeckDriver.h"

#include "platform/Handles.h"
#include "platform/Message.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "tools/keydeck/PanelNotice.h"

#include <cstdlib>

namespace {

constexpr const char* kModeKeyEventName = "ModeKeyStateEvent";
constexpr DWORD kPanelNoticeMilliseconds = 2000;
// A window that never stops asking to be painted must not keep a cycle from ending.
constexpr int kMostMessagesPerCycle = 1000;

}  // namespace

// The scanner's constructor already writes to the column port through ports_ and map_, so both
// must be declared before scanner_ in the class; the order of this list does not decide it.
KeydeckDriver::KeydeckDriver(const PanelPortMap& map) : map_(map), scanner_(ports_, map_, host_) {}

KeydeckDriver::~KeydeckDriver() {
  if (modeKeyEvent_) CloseHandle(modeKeyEvent_);
}

bool KeydeckDriver::Start() {
  modeKeyEvent_ = OpenEvent(EVENT_ALL_ACCESS, TRUE, kModeKeyEventName);
  // Manual reset and not signalled: the event stays set from the MODE press to its release,
  // however many programs wait on it. If it cannot be made either, the driver runs on without it.
  if (!modeKeyEvent_) modeKeyEvent_ = CreateEvent(nullptr, TRUE, FALSE, kModeKeyEventName);
  host_.SetModeKeyEvent(modeKeyEvent_);
  window_.SetCaption(kWindowCaption);
  if (!window_.Create()) return false;
  // Windows gives every program the same number for the same name, which is how the driver and its
  // clients agree on the messages.
  for (int i = 0; i < CKeydeckLink::kMessageCount; ++i) {
    messages_[i] = RegisterWindowMessage(CKeydeckLink::kMessageNames[i]);
  }
  return true;
}

void KeydeckDriver::RunPollLoop() {
  BlinkLamps(2);
  while (Cycle()) Sleep(kCycleMilliseconds);
  OnShutdown();
}

int KeydeckDriver::ProtocolMessage(UINT message) const {
  for (int i = 0; i < CKeydeckLink::kMessageCount; ++i) {
    // A failed registration leaves 0 here, which would otherwise match WM_NULL.
    if (messages_[i] != 0 && messages_[i] == message) return i;
  }
  return -1;
}

bool KeydeckDriver::Cycle() {
  const HWND own = window_.GetHwnd();
  MSG msg{};
  for (int taken = 0; taken < kMostMessagesPerCycle && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
    const int which = ProtocolMessage(msg.message);
    if (which < 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    // A broadcast reaches every top-level window of the driver, its notices too: it is handled once,
    // as it reaches the driver's own window.
    if (msg.hwnd != own) continue;
    if (!Handle(which, msg.wParam)) return false;
  }
  // One step per cycle, however many messages came. From rest, a key in column 7 is delivered in
  // the tenth cycle: one in Idle, one to drive column 0 and eight to read the columns.
  scanner_.Step(state_);
  return true;
}

bool KeydeckDriver::Handle(int which, WPARAM wParam) {
  switch (which) {
    case CKeydeckLink::QENKEYDECK: OnPresenceQuery(wParam); break;
    case CKeydeckLink::QENKEYDECKCONNECT: OnConnect(wParam); break;
    case CKeydeckLink::QENKEYDECKDISCONNECT: OnDisconnect(); break;
    case CKeydeckLink::QENKEYDECKSHUTDOWN: return false;
    case CKeydeckLink::QENKEYDECKWINDOWSMODE: OnModeChange(true); break;
    case CKeydeckLink::QENKEYDECKCONTROLMODE: OnModeChange(false); break;
    case CKeydeckLink::QENKEYDECKTESTHARDWARE: OnTestHardware(); break;
    case CKeydeckLink::QENKEYDECKBEEPER: OnBeeper(wParam); break;
    default: break;  // answers of other drivers and the key messages nobody posts
  }
  return true;
}

void KeydeckDriver::Broadcast(CKeydeckLink::Message which, WPARAM wParam) {
  // The broadcast comes back to the driver's own window as well. OnPresenceQuery has to drop its
  // own answer there, or each answer would set off the next without end.
  PostMessage(HWND_BROADCAST, messages_[which], wParam, 0);
}

void KeydeckDriver::OnPresenceQuery(WPARAM asker) {
  const HWND own = window_.GetHwnd();
  // The driver's own answer comes back to it too: it is no question.
  if (reinterpret_cast<HWND>(asker) == own) return;
  Broadcast(CKeydeckLink::QENKEYDECK, reinterpret_cast<WPARAM>(own));
}

void KeydeckDriver::OnConnect(WPARAM client) {
  state_.client = reinterpret_cast<HWND>(client);
  BlinkLamps(4);
}

void KeydeckDriver::OnDisconnect() {
  state_.client = nullptr;
  BlinkLamps(1);
}

void KeydeckDriver::OnModeChange(bool windowsMode) {
  state_.controlMode = windowsMode ? 0 : 1;
  if (windowsMode) {
    PanelNotice notice(kWindowsModeText, 200, 300, 200, 80, true);
    notice.Hold(kModeNoticeMilliseconds);
  }
  BlinkLamps(1);
}

void KeydeckDriver::OnTestHardware() {
  // The test passes only if the port reads back exactly the pattern just written.
  ports_.Write(map_.test, 0xAA);
  const bool answered = ports_.Read(map_.test) == 0xAA;
  Broadcast(answered ? CKeydeckLink::QENKEYDECKHARDWAREOK : CKeydeckLink::QENKEYDECKHARDWAREFAILURE,
            reinterpret_cast<WPARAM>(window_.GetHwnd()));
}

// DeliverKey beeps only when the value equals 1, so any other nonzero request is brought down to
// 1.
void KeydeckDriver::OnBeeper(WPARAM on) { state_.beeper = on != 0 ? 1 : 0; }

// Each blink sleeps for two steps and leaves both lamps dark, which also wipes out the connection
// lamps that the BACK key had set.
void KeydeckDriver::BlinkLamps(int times) {
  for (int i = 0; i < times; ++i) {
    ports_.Write(map_.lampA, 0xFF);
    ports_.Write(map_.lampB, 0xFF);
    Sleep(kBlinkStepMilliseconds);
    ports_.Write(map_.lampA, 0);
    ports_.Write(map_.lampB, 0);
    Sleep(kBlinkStepMilliseconds);
  }
}

void KeydeckDriver::OnShutdown() {
  PanelNotice notice(kRemovalText, 200, 300, 200, 70, true);
  notice.Hold(0);
  BlinkLamps(4);
  notice.Hold(kRemovalNoticeMilliseconds);
  state_.client = nullptr;
}

int KeydeckMain() {
  const PanelChoice choice = ChoosePanel(std::getenv("KEYDECK"));
  KeydeckDriver driver(choice.map);
  // Only a window that cannot be created ends the program here; a missing event or message number
  // does not.
  if (!driver.Start()) return 1;
  if (choice.announced) {
    PanelNotice notice(choice.setupText.c_str(), 0, 0, 300, 300, false);
    notice.Hold(kPanelNoticeMilliseconds);
    notice.SetText(choice.resultText.c_str());
    notice.Hold(kPanelNoticeMilliseconds);
  }
  driver.RunPollLoop();
  return 0;
}
