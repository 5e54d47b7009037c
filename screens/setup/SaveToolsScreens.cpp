#include "screens/setup/SaveToolsScreens.h"

#include "framework/ResourceText.h"
#include "framework/ScreenDirectory.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/Time.h"
#include "screens/setup/LatheToolTableFile.h"
#include "widgets/MainWindow.h"
#include "widgets/WideText.h"

#include <string>

namespace {
constexpr int kSavingText = 1214;
constexpr int kCentred = 1;
constexpr int kMessageTime = 1000;

void SleepFor(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

// The message and, under it, the file the table goes to: the one the control reads at its next start.
std::u16string SavingText() {
  char folder[MAX_PATH] = {};
  GetCurrentDirectory(sizeof folder, folder);
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return std::u16string(GetResText(kSavingText)) + u"\n" + Widen((path + kLatheToolTableFile).c_str());
}
}  // namespace

Setup_SaveToolsScreen::Setup_SaveToolsScreen() : Pause(SleepFor) {}

int Setup_SaveToolsScreen::Enter(TString*, TString*) { return ScreenResult::PassOn; }

int Setup_SaveToolsScreen::Action(int, int) {
  CMainWindow& main = GetMainWindow();
  main.ShowMessageW(SavingText().c_str(), kCentred, 0);
  // The control waits with the message up: it is drawn now, or it would never be seen.
  main.Popup.Refresh();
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
