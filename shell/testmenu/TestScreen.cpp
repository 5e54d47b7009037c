/*
 * Shows a test menu of three softkey sets and carries out the chosen action. OnTrigger passes each
 * key through an access-code filter: the accepted result moves to the next set, anything else goes
 * to the handler of the current one. keySet must agree with the labels on display, so InitProc and
 * OnTrigger change both together. Labels and actions go through a TestMenuHost, the one in host if
 * set, else a built-in one.
 */
#include "shell/testmenu/TestScreen.h"

#include "board/SysStat.h"
#include "framework/ScreenDirectory.h"
#include "platform/Profile.h"
#include "settings/CConfig.h"
#include "shell/AxisModeToggle.h"
#include "shell/testmenu/FloppyUpdate.h"
#include "shell/testmenu/MaintenanceActions.h"
#include "widgets/MainWindow.h"

CTestScreen TestScreen;
static const ScreenNameRegistration TestScreenRegistration("TestScreen", &TestScreen);

namespace {

constexpr int kBlank = 61;
constexpr int kF1 = 112;
constexpr int kF2 = 113;
constexpr int kF3 = 114;
constexpr int kF4 = 115;
constexpr int kF5 = 116;
constexpr int kF6 = 117;
constexpr int kDefaultAccessCode = 371;

}  // namespace

void TestMenuHost::EnableAllSoftkeys() { GetMainWindow().Softkeys.EnableAllKeys(); }
void TestMenuHost::SetLabelById(int index, int textId) { GetMainWindow().Softkeys.SetLabelById(index, textId); }
void TestMenuHost::SetLabelText(int index, const char16_t* text) { GetMainWindow().Softkeys.SetLabelText(index, text); }
// The run screens' tool-path window is closed by the run screens' own operation once it is built.
void TestMenuHost::ClosePathWindow() {}
// The leading :: picks the free function; without it the member would call itself.
void TestMenuHost::ShowWindowsDesktop(const char* title) { ::ShowWindowsDesktop(title); }
void TestMenuHost::ToggleAxisMode() { AxisModeToggleScreen.Action(0, 0); }
void TestMenuHost::ConfirmExitAndShutdown() { ::ConfirmExitAndShutdown(); }
void TestMenuHost::UpdateSoftwareFromFloppy(const char* argument) { ::UpdateSoftwareFromFloppy(argument); }
void TestMenuHost::ErrorHandlerTest() { ::ErrorHandlerTest(); }
void TestMenuHost::ConfirmExitProgram() { ::ConfirmExitProgram(); }
void TestMenuHost::RunDebug() { ::RunDebug(); }

int ReadTestMenuAccessCode() {
  return static_cast<int>(GetPrivateProfileInt("CONTROL", "TestMenuAccessCode", kDefaultAccessCode,
                                               ".\\QENConfig.ini"));
}

TestMenuHost& CTestScreen::Host() {
  static TestMenuHost control;
  return host != nullptr ? *host : control;
}

void CTestScreen::InitProc() {
  Host().ClosePathWindow();
  keySet = 0;
  ShowKeySet0();
  // Read afresh at each InitProc, so a changed setting takes effect the next time the screen
  // starts.
  filter.SetCode(ReadTestMenuAccessCode());
  filter.Reset();
}

int CTestScreen::OnTrigger(int key) {
  const int passed = filter.OnKey(key);
  if (passed == filter.AcceptedResult()) {
    // Cycles 0, 1, 2 and back to 0. The filter is reset here just on the return to set 0, not on
    // the steps to 1 and 2.
    keySet = (keySet + 1) % 3;
    if (keySet == 0) {
      ShowKeySet0();
      filter.Reset();
    } else if (keySet == 1) {
      ShowKeySet1();
    } else {
      ShowKeySet2();
    }
    return ScreenResult::Handled;
  }
  if (keySet == 0) return HandleKeySet0(passed);
  if (keySet == 1) return HandleKeySet1(passed);
  return HandleKeySet2(passed);
}

void CTestScreen::ShowKeySet0() {
  TestMenuHost& menu = Host();
  const CConfig& config = GetConfig();
  menu.EnableAllSoftkeys();
  menu.SetLabelById(0, config.IsEdition2() || config.IsEdition4() ? 1255 : 1256);
  // Stays blank with two axes or fewer, or when MachineMode is neither 1 nor 2; with three axes
  // and mode 2 it becomes 1260.
  int axisLabel = kBlank;
  if (config.GetAxisCount() > 2) {
    if (MachineMode == 1) axisLabel = 1261;
    if (MachineMode == 2) axisLabel = 1260;
  }
  menu.SetLabelById(1, axisLabel);
  menu.SetLabelById(2, 1257);
  menu.SetLabelById(3, 1258);
  menu.SetLabelById(4, 1259);
  menu.SetLabelById(5, 1306);
  menu.SetLabelById(6, kBlank);
  menu.SetLabelById(7, kBlank);
}

int CTestScreen::HandleKeySet0(int key) {
  TestMenuHost& menu = Host();
  switch (key) {
    case kF1: menu.ShowWindowsDesktop("TEST"); break;
    case kF2:
      if (GetConfig().IsMill()) {
        menu.ToggleAxisMode();
        // The second label depends on MachineMode, so the set is drawn again after the toggle.
        ShowKeySet0();
      }
      break;
    case kF3: menu.ConfirmExitAndShutdown(); break;
    case kF4: menu.UpdateSoftwareFromFloppy("MASTER"); break;
    case kF5: menu.UpdateSoftwareFromFloppy("SLAVE"); break;
    case kF6: menu.UpdateSoftwareFromFloppy("MASTER"); break;
    default: break;
  }
  return ScreenResult::Handled;
}

void CTestScreen::ShowKeySet1() {
  TestMenuHost& menu = Host();
  // A null entry means a blank key. Index 0 is F1, so the error test sits on F3 and the exit on
  // F6, matching the keys in HandleKeySet1.
  static constexpr const char16_t* kLabels[8] = {nullptr, nullptr, u"ERROR\nHAHDLER", u"TEST\nCALCS",
                                                 nullptr, u"EXIT\nPROGRAM", nullptr, u"MORE"};
  for (int i = 0; i < 8; ++i) {
    if (kLabels[i] != nullptr) {
      menu.SetLabelText(i, kLabels[i]);
    } else {
      menu.SetLabelById(i, kBlank);
    }
  }
}

int CTestScreen::HandleKeySet1(int key) {
  if (key == kF3) Host().ErrorHandlerTest();
  if (key == kF6) Host().ConfirmExitProgram();
  return ScreenResult::Handled;
}

void CTestScreen::ShowKeySet2() {
  TestMenuHost& menu = Host();
  menu.SetLabelText(0, u"RUN\nDEBUG");
  // Blanks F2 to F7, which would otherwise keep the labels of set 1.
  for (int i = 1; i < 7; ++i) menu.SetLabelById(i, kBlank);
  menu.SetLabelText(7, u"MORE");
}

int CTestScreen::HandleKeySet2(int key) {
  if (key == kF1) Host().RunDebug();
  return ScreenResult::Handled;
}
