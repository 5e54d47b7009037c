/*
 * Loads and saves the lathe tool table on the floppy, and starts a software update from it. Load
 * and Save follow the same path: ask, show a message, pause, do the file work, hide the message,
 * then either report a failure and stay on the screen or pause again and pass on. The update
 * screen asks its question through the panel and answers F1 and F2 itself. Keys that neither
 * screen uses go to CKeyedCodeScreen.
 */
#include "service/codes/FloppyToolTable.h"

#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "screens/setup/LatheToolTableFile.h"
#include "service/codes/ServiceTexts.h"
#include "shell/testmenu/FloppyUpdate.h"
#include "service/codes/ServiceCodePanel.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

#include <string>

namespace {

constexpr int kLoadQuestion = 1298, kSaveQuestion = 1299, kLoading = 1313, kSaving = 1214;
constexpr int kLoadFailed = 9215, kSaveFailed = 9137;
constexpr int kUpdateText = 1311, kUpdateQuestion = 1312, kUpdating = 1308;
constexpr DWORD kShownMilliseconds = 1500, kAfterMilliseconds = 500;
// Each explanation text is used up to this many characters.
constexpr std::size_t kTextLength = 199;

bool Asked(int questionId) {
  const CSoftkeyPrompt question(questionId);
  return question.GetAnswer();
}

// Waits on the slave's clock object rather than calling the system directly, so the pauses follow
// whatever that clock does.
void Pause(DWORD milliseconds) { GetSlave().GetClock().Sleep(milliseconds); }

// The text is copied into a string before it is cut; a shorter one comes through whole.
std::string Explanation(int textId) { return std::string(GetLanguageText(textId)).substr(0, kTextLength); }

}  // namespace

void CFloppyToolTableScreen::InitProc() {
  ServiceCodePanel.ShowFrame(kDiagnosticTitle, {160, 161, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  ServiceCodePanel.PrepareTextWindow();
  const std::string text = "\n" + Explanation(1295) + "\n\n" + Explanation(1296) + "\n" + Explanation(1297) + "\n";
  ServiceCodePanel.ShowText(TString(text.c_str()));
}

// Takes down the text that InitProc put up through the panel.
void CFloppyToolTableScreen::Leave() { ServiceCodePanel.HideText(); }

int CFloppyToolTableScreen::OnTrigger(int key) {
  if (key == KEY_F1) return Load();
  if (key == KEY_F1 + 1) return Save();
  return CKeyedCodeScreen::OnTrigger(key);
}

int CFloppyToolTableScreen::Load() {
  // Declining the question returns before the table, the status or the message is touched.
  if (!Asked(kLoadQuestion)) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kLoading, kPopupCentred, 0);
  // Keeps the message readable even when the file work takes no time.
  Pause(kShownMilliseconds);
  // A file that does not load leaves the table, and whether one was entered, as they were.
  SysStat& status = GetSysStat();
  // The flag has to be read before the load, since a failed attempt may change it; the failure
  // path writes this value back.
  const bool entered = status.IsToolTableLoaded();
  const bool loaded = LoadLatheToolTableFile(kFloppyToolTableFile);
  // The message is hidden before the result is examined, so it is gone by the time an error box
  // appears.
  main.HideMessage();
  if (!loaded) {
    status.SetToolTableLoaded(entered);
    const CErrorMessage box(CErrorMessage::eErrorAndEscape, kLoadFailed);
    return ScreenResult::Handled;
  }
  Pause(kAfterMilliseconds);
  return ScreenResult::PassOn;
}

int CFloppyToolTableScreen::Save() {
  if (!Asked(kSaveQuestion)) return ScreenResult::Handled;
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kSaving, kPopupCentred, 0);
  Pause(kShownMilliseconds);
  const bool saved = SaveLatheToolTableFile(kFloppyToolTableFile);
  main.HideMessage();
  if (!saved) {
    const CErrorMessage box(CErrorMessage::eErrorAndEscape, kSaveFailed);
    // After a failure the screen stays, so the operator can change the disk and press the key
    // again.
    return ScreenResult::Handled;
  }
  Pause(kAfterMilliseconds);
  return ScreenResult::PassOn;
}

void CFloppyUpdateScreen::InitProc() { ServiceCodePanel.ShowYesNoQuestion(kUpdateQuestion, kUpdateText); }

void CFloppyUpdateScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

// F1 updates and F2 declines; both then leave the screen by PassOn. The message goes up before the
// update starts, because the call holds this method until it returns, and Leave takes it down.
int CFloppyUpdateScreen::OnTrigger(int key) {
  if (key == KEY_F1) {
    CMainWindow& main = GetMainWindow();
    main.ShowMessageById(kUpdating, kPopupCentred, 0);
    main.Sheet1.HideWidget();
    UpdateSoftwareFromFloppy("MASTER");
    return ScreenResult::PassOn;
  }
  if (key == KEY_F1 + 1) return ScreenResult::PassOn;
  return CKeyedCodeScreen::OnTrigger(key);
}
