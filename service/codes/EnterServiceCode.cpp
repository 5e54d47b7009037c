/*
 * Takes a number typed on the input line and turns it into either a board command or a change of
 * screen. OnTrigger feeds each key to the line's editor; a finished value above 900 goes to the
 * board, and any other goes to DispatchCode. That looks up the code's screen, writes a row for it
 * into the screen table at the run-time row, and returns PassOn to move there. SetTargetRows has
 * to supply the row numbers before a code is dispatched, since they start as zeros.
 */
#include "service/codes/EnterServiceCode.h"

#include "framework/KeyCodes.h"
#include "framework/ScreenDirectory.h"
#include "framework/ScreenTable.h"
#include "framework/TString.h"
#include "service/codes/ServiceBoardCommand.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceCodeTable.h"
#include "service/codes/ServiceTexts.h"
#include "shell/OperatorScreens.h"
#include "widgets/MainWindow.h"

#include <cstdlib>

namespace {

constexpr int kCodePrompt = 1216;
constexpr int kCodeHint = 1217;
constexpr int kRunRow = 163;

}  // namespace

CEnterServiceCodeScreen EnterServiceCodeBehaviour;
Screen* ServiceCode_Type = nullptr;

void CEnterServiceCodeScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.TopStrip.ShowStandard();
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, CServiceCodePanel::kExit});
  main.InputLine.ShowPrompt(0);
  main.HideRunPanels();
  main.InfoWindow.ShowWidget();
  main.Frame.Show();
  main.ShowMessageById(kCodeHint, kPopupCentred, 0);
}

int CEnterServiceCodeScreen::Enter(TString*, TString*) { return ScreenResult::Handled; }

int CEnterServiceCodeScreen::OnTrigger(int key) {
  CInputLine& line = GetMainWindow().InputLine;
  line.SetPromptById(kCodePrompt);
  // F1 and F2 open the code used last again, through the row's way on to the run-time row.
  if (key == KEY_F1 || key == KEY_F1 + 1) return ScreenResult::PassOn;
  // Coming to this screen starts with an empty line, so digits from an earlier visit don't run
  // into the new code.
  if (key == KEY_SCREEN_SWITCHED) line.SetValueText("");
  if (!line.EditValueDefault(key, "1234567890", kMaxDigits)) return ScreenResult::Handled;
  TString value;
  line.GetValue(value);
  // An empty entry counts as code 0 and goes through the dispatcher like any other number.
  const int code = value.GetText() ? std::atoi(value.GetText()) : 0;
  // The comparison is strict: 905 sends command 5, while 900 itself is looked up as a screen code.
  if (code > kBoardCommandBase) {
    SendServiceBoardCommand(code - kBoardCommandBase);
    line.SetValueText("");
    return ScreenResult::Handled;
  }
  return DispatchCode(code);
}

void CEnterServiceCodeScreen::Leave() { GetMainWindow().HideMessage(); }

void CEnterServiceCodeScreen::SetTargetRows(const int (&rows)[eTargetRowCount]) {
  for (int i = 0; i < eTargetRowCount; ++i) targetRows[i] = rows[i];
}

int CEnterServiceCodeScreen::DispatchCode(int code) {
  Screen* screen = ServiceCodeScreenFor(code);
  // For an unknown code the run-time row and ServiceCode_Type keep the last screen that was found,
  // so F1 and F2 still lead there.
  if (screen == nullptr) return ScreenResult::Handled;
  ServiceCode_Type = screen;
  RegisterScreenName("ServiceCode_Type", screen);
  // These four codes leave the sheet and the message as they are; for the others both are cleared
  // before the new screen appears.
  if (code != 12 && code != 123 && code != 127 && code != 319) {
    GetMainWindow().Sheet1.HideWidget();
    GetMainWindow().HideMessage();
  }
  // Softkey targets F1 to F8 in order, so f[6] is F7 and f[7] is F8. Those a code doesn't set stay
  // 0.
  int f[8] = {};
  int passOn = targetRows[ePassOnRow];
  switch (code) {
    case 12:
      f[0] = targetRows[eFeedForward1Row];
      f[1] = targetRows[eFeedForward2Row];
      f[2] = targetRows[eFeedForward3Row];
      break;
    case 54: passOn = kRunRow; break;
    case 123:
      f[6] = targetRows[eCode123F7Row];
      passOn = targetRows[eBackRow];
      break;
    case 127: passOn = targetRows[eCode127PassOnRow]; break;
    case 319: f[7] = targetRows[eCode319F8Row]; break;
    default: break;
  }
  const ScreenRow row(screen, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], targetRows[eEscRow],
                      targetRows[eBackRow], targetRows[eHelpRow], 0, passOn, 0, 0, "");
  // The row must be in the table before PassOn is returned, because the way on leads to it.
  MainScreenTable.SetRow(targetRows[eRunTimeRow], row);
  return ScreenResult::PassOn;
}
