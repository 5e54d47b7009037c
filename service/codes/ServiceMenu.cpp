/*
 * Runs the menu of the service area and the saving on the way out. The menu collects typed digits,
 * and an entry key compares them with the hidden number. On a match the direct-command list takes
 * over the keys until DirectListClosed hands them back. Leaving the menu and entering the exit row
 * go through the same save function.
 */
#include "service/codes/ServiceMenu.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "service/codes/DirectCommandList.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"
#include "widgets/MainWindow.h"

#include <cstdlib>

namespace {

constexpr int kServiceTitle = 401;
constexpr int kLubeRow = 4;  // the fifth group, which only the first family of models has

bool IsEntryKey(int key) { return key == KEY_ENTER || key == KEY_ABS_SET || key == KEY_INC_SET; }

// Keys on which the menu forgets the digits typed so far.
bool EmptiesDigits(int key) {
  switch (key) {
    case KEY_ESC: case 'X': case 'Y': case 'Z': case KEY_SCREEN_SWITCHED: case KEY_RESTORE_DEFAULT:
    case KEY_BACK: case 332: case KEY_MODE: case KEY_TEST_SCREEN:
      return true;
    default:
      // The range test relies on the codes of F1 to F8 being consecutive.
      return key >= KEY_F1 && key <= KEY_F8;
  }
}

}  // namespace

CServiceMenuScreen ServiceMenuBehaviour;
CServiceCodeSaveFilesScreen ServiceCodeSaveFilesBehaviour;

void SaveServiceFiles() {
  GetMainWindow().Sheet1.HideWidget();
  GetSlave().SaveEeprom("C:/QEN/");
  GetConfig().WriteConfig("QENConfig.ini");
}

// Clearing the digits and the flag makes each entry start afresh, even if the menu was left with
// the list still open.
void CServiceMenuScreen::InitProc() {
  digits.Free();
  directListOpen = 0;
  int column0[8] = {160, 161, 162, 163, 164, 165, kBlank, kBlank};
  int column1[8] = {375, 376, 377, 378, 379, 643, kBlank, kBlank};
  const int column2[8] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  int labels[8] = {160, 161, 162, 163, 164, 165, kBlank, 830};
  // Blanks index 4 in number, name and softkey together, so the groups after it keep their rows
  // and keys.
  if (!GetSysStat().IsFamilyOne()) column0[kLubeRow] = column1[kLubeRow] = labels[kLubeRow] = kBlank;
  ServiceCodePanel.ShowCodeList(8, 30, column0, column1, column2);
  ServiceCodePanel.ShowFrame(kServiceTitle, labels);
}

int CServiceMenuScreen::OnTrigger(int key) {
  if (directListOpen) {
    DirectCommandMode.OnTrigger(key);
    return ScreenResult::Handled;
  }
  if (key >= '0' && key <= '9') {
    digits.AppendChar(static_cast<char>(key));
  } else if (IsEntryKey(key) && digits.GetText() && *digits.GetText()) {
    const int number = std::atoi(digits.GetText());
    digits.Free();
    // The comparison is numeric, so 0371 opens the list as well. The digits are already gone by
    // now, and after a wrong number the typing starts over.
    directListOpen = number == kDirectListNumber ? 1 : 0;
    if (directListOpen) DirectCommandMode.InitProc();
  } else if (EmptiesDigits(key)) {
    digits.Free();
  }
  return ScreenResult::Handled;
}

void CServiceMenuScreen::Leave() {
  // An open list gets its own Leave before the files are saved.
  if (directListOpen) DirectCommandMode.Leave();
  SaveServiceFiles();
}

void CServiceMenuScreen::DirectListClosed() {
  directListOpen = 0;
  digits.Free();
}

int CServiceCodeSaveFilesScreen::Enter(TString*, TString*) {
  SaveServiceFiles();
  return ScreenResult::PassOn;
}
