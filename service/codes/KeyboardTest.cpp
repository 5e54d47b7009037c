#include "service/codes/KeyboardTest.h"

#include "board/KeydeckLink.h"
#include "board/SysStat.h"
#include "framework/TMessagePump.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceTexts.h"

namespace {

constexpr int kEndTestLabel = 12;

// The panel's lamps for the length of the test: blinked with every key, given back as they were.
class LampBlinker {
 public:
  LampBlinker() : link(GetKeydeckLink()) {
    if (link) link->GetLampStates(saved);
  }
  ~LampBlinker() {
    if (link) link->SetLampStates(saved);
  }
  LampBlinker(const LampBlinker&) = delete;
  LampBlinker& operator=(const LampBlinker&) = delete;

  // Off on the first key, on at the second, and so on.
  void Toggle() {
    lampsOff = !lampsOff;
    if (!link) return;
    if (lampsOff) link->AllLampsOff();
    else link->AllLampsOn();
  }
  bool ScreensaverOn() const { return link && link->IsScreensaverOn(); }

 private:
  CKeydeckLink* link;
  int saved = 0;
  bool lampsOff = false;
};

}  // namespace

void CKeyboardTestScreen::InitProc() {
  ServiceCodePanel.ShowFrame(kDiagnosticTitle, {kBlank, kEndTestLabel, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
  ServiceCodePanel.StartKeyTest();
  RunKeyLoop();
  ServiceCodePanel.EndKeyTest();
}

void CKeyboardTestScreen::RunKeyLoop() {
  LampBlinker lamps;
  // A lathe's panel has no Y key.
  if (SysStat::IsLathe()) ServiceCodePanel.MarkKey('Y');
  MessagePump.DrainMessages();
  waitingForKeys = true;
  for (;;) {
    MSG msg{};
    const int key = MessagePump.GetKey(msg);
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
      // The queue ended: the program ends, and its quit stays for the main loop.
      if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool allSeen = false;
    if (msg.message == WM_KEYDOWN) {
      GetSysStat().NoteKey(key);
      // A key that wakes the screen saver only wakes it.
      if (!lamps.ScreensaverOn()) {
        lamps.Toggle();
        ServiceCodePanel.MarkKey(key);
        allSeen = ServiceCodePanel.AllKeysTested();
      }
    }
    ++keyMessagesTaken;
    if (allSeen) break;
  }
  waitingForKeys = false;
}

int CKeyboardTestScreen::Enter(TString*, TString*) { return ScreenResult::PassOn; }
