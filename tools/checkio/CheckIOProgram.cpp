#include "tools/checkio/CheckIOProgram.h"

#include "board/KeydeckLink.h"
#include "framework/TMessagePump.h"
#include "platform/Files.h"
#include "platform/Handles.h"
#include "platform/Processes.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "platform/Keyboard.h"
#include "tools/checkio/CheckIONotices.h"
#include "tools/checkio/IndexerScreen.h"
#include "tools/checkio/InitScreen.h"
#include "tools/checkio/InputScreen.h"
#include "tools/checkio/IsaServo.h"
#include "tools/checkio/MachineModels.h"
#include "tools/checkio/OutputScreen.h"
#include "tools/checkio/PollThread.h"
#include "tools/checkio/ProgramTexts.h"
#include "tools/checkio/ScreenFrame.h"
#include "tools/checkio/ScreenRegistry.h"
#include "widgets/ErrorMessage.h"

#include <atomic>
#include <cstdlib>

namespace {

constexpr int kFaultTextBase = 8000;
constexpr int kEmergencyStop = 15;
constexpr DWORD kFaultPollMilliseconds = 80;
constexpr double kStartFrequencyHz = 10;

std::atomic<int> faultShown{0};

PollThread& FaultWatch() {
  static PollThread watch;
  return watch;
}

class BoxNotices : public CheckIONotices {
 public:
  void ShowError(int kind, int textId) override { const CErrorMessage box(kind, textId); }
};

}  // namespace

CheckIONotices& MessageBoxNotices() {
  static BoxNotices notices;
  return notices;
}

void ReadPanelDriverSetting(char (&buffer)[512]) {
  GetPrivateProfileString("CONTROL", "PanelDriver", "NONE", buffer, sizeof buffer, ".\\QENConfig.ini");
}

void ShowStartupLamps(CKeydeckLink& link) {
  link.GetLamp(2).Off();
  link.GetLamp(1).On();
  link.GetLamp(0).Off();
  link.GetLamp(3).Off();
  link.GetLamp(4).On();
  link.GetLamp(7).Off();
  link.GetLamp(8).Off();
}

int FaultShown() { return faultShown.load(); }

void PollServoFault() {
  CISA_Servo& servo = GetIsaServo();
  const int fault = servo.ReadFault();
  if (fault <= 0) return;
  faultShown = fault;
  servo.Notices().ShowError(kCriticalKind, kFaultTextBase + fault);
  servo.ClearFault();
  if (fault == kEmergencyStop) {
    servo.Stop();
    servo.SendCommand('Q', 20);
    servo.Continue();
  }
  faultShown = 0;
}

void StartFaultWatch() {
  FaultWatch().Start(kFaultPollMilliseconds, &PollServoFault);
  // Joined at exit before the board object and the platform's handles it uses go: registered after
  // the start made them, so it runs before their destructors.
  static const bool stopsAtExit = [] {
    std::atexit(StopFaultWatch);
    return true;
  }();
  (void)stopsAtExit;
}

void StopFaultWatch() { FaultWatch().Stop(); }

bool IsFaultWatchRunning() { return FaultWatch().IsRunning(); }

void RestartMainProgram() {
  // The watch may hold the board lock: it is stopped and waited for, never killed.
  StopFaultWatch();
  Sleep(200);
  GetIsaServo().ClearSync();
  Sleep(500);
  // The control program of this installation, by its absolute path; nothing when it is missing.
  if (ResolveProgram("QEN")) {
    SetCurrentDirectory("c:/QEN");
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    char commandLine[] = "QEN.exe";
    if (CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
      CloseHandle(started.hProcess);
      CloseHandle(started.hThread);
    }
  }
  Sleep(500);
}

int CheckIOKeyLoop() {
  ScreenRegistry& registry = GetScreenRegistry();
  for (;;) {
    const int key = MessagePump.ReadKey();
    CheckScreen* screen = registry.Current();
    // The message pump ended (the window was closed): leave as F8 does.
    if (key == 0) {
      if (screen) screen->Leave();
      RestartMainProgram();
      return key;
    }
    const int previous = registry.CurrentIndex();
    if (!screen) continue;
    if (screen->OnKey(key) == -1) return key;
    if (registry.CurrentIndex() != previous) registry.Current()->Enter(previous);
    MessagePump.DrainMessages();
  }
}

int PrepareBoard() {
  CISA_Servo& servo = GetIsaServo();
  const int detected = servo.Detect();
  if (detected != 0) return detected;
  if (servo.IsEepromRequested()) servo.LoadEeprom("C:/QEN/");
  MachineModelSelector& model = GetModelSelector();
  // The reference is scaled while the default model (200 Hz) is still selected: 204 for every machine.
  servo.SetFrequency(static_cast<int>(model.HzToReference(kStartFrequencyHz)));
  model.SelectModel(servo.GetProductCode());
  return 0;
}

int RunCheckIO() {
  LoadProgramTexts();
  char panelDriver[512] = {};
  ReadPanelDriverSetting(panelDriver);
  faultShown = 0;
  InitScreen initScreen;
  InputScreen inputScreen;
  OutputScreen outputScreen;
  IndexerScreen indexerScreen;
  ScreenRegistry& registry = GetScreenRegistry();
  registry.Register("InitScreen", &initScreen);
  registry.Register("ServiceCode328Screen", &inputScreen);
  registry.Register("ServiceCode329Screen", &outputScreen);
  registry.Register("ServiceCode330Screen", &indexerScreen);
  ScreenFrame& frame = GetScreenFrame();
  if (PrepareBoard() != 0) {
    RestartMainProgram();
    return -1;
  }
  Sleep(3000);
  int key = 0;
  {
    // The panel is connected before the start screen shows: the connection throws away every key
    // typed meanwhile, and a technician types at the screen as soon as it is there.
    CKeydeckLink link(frame.GetMainHandle());
    MessagePump.DrainMessages();
    link.Connect(panelDriver);
    ShowStartupLamps(link);
    MessagePump.DrainMessages();
    initScreen.Enter(0);
    // The program has the machine to itself: its window takes the keyboard.
    SetForegroundWindow(frame.GetMainHandle());
    SetFocus(frame.GetMainHandle());
    key = CheckIOKeyLoop();
  }
  StopFaultWatch();
  return key;
}
