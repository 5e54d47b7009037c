#include "screens/setup/SaveToolsScreens.h"

#include "framework/ScreenDirectory.h"
#include "platform/LastError.h"
#include "platform/Time.h"
#include "screens/setup/LatheToolTableFile.h"
#include "widgets/MainWindow.h"

namespace {
constexpr int kSavingText = 1214;
constexpr int kCentred = 1;
constexpr int kMessageTime = 1000;

void SleepFor(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }
}  // namespace

Setup_SaveToolsScreen::Setup_SaveToolsScreen() : Pause(SleepFor) {}

int Setup_SaveToolsScreen::Enter(TString*, TString*) { return ScreenResult::PassOn; }

int Setup_SaveToolsScreen::Action(int, int) {
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kSavingText, kCentred, 0);
  if (!SaveLatheToolTableFile(kLatheToolTableFile)) {
    // The reason stays until the operator goes on.
    main.ShowMessageById(LatheToolTableSaveFailureText(GetLastError()), kCentred, 0);
    return ScreenResult::PassOn;
  }
  Pause(kMessageTime);
  main.HideMessage();
  return ScreenResult::PassOn;
}

void Setup_LoadToolsScreen::InitProc() { LoadLatheToolTable(); }

int Setup_LoadToolsScreen::Enter(TString*, TString*) { return ScreenResult::PassOn; }

int Setup_LoadToolsScreen::OnTrigger(int) { return ScreenResult::PassOn; }

Setup_SaveToolsScreen Setup_SaveTools;
Setup_LoadToolsScreen Setup_LoadTools;

static const ScreenNameRegistration SaveToolsRegistrations[] = {
    {"Setup_SaveTools", &Setup_SaveTools},
    {"Setup_LoadTools", &Setup_LoadTools},
};
