/*
 * Shows the error log in a pop-up and copies log files to the floppy. In the viewer, a key changes
 * the first line, the filter or the logging setting, and ShowLines then redraws the page from the
 * lines held in memory. The file is read again only by Reload, when the screen opens, the filter
 * is answered or the log is restarted. The window exists from InitProc to Leave. The copy screen
 * is separate: it asks for confirmation and passes the chosen file to CopyLogToFloppy.
 */
#include "service/codes/ErrorLogViewer.h"

#include "framework/CErrorLog.h"
#include "framework/KeyCodes.h"
#include "framework/TString.h"
#include "platform/Files.h"
#include "platform/Font.h"
#include "platform/Window.h"
#include "platform/WinUser.h"
#include "service/codes/DirectCommandList.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceTexts.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

#include <algorithm>

namespace {

constexpr int kNext = 86, kPrevious = 87, kDown = 68, kUp = 69, kLast = 745, kFirst = 906, kRestart = 907,
              kSave = 908, kLogOn = 909, kLogOff = 910;
constexpr int kFilterQuestion = 1078, kRestartQuestion = 911, kCopyQuestion = 912, kCopying = 1215;
constexpr int kLoggingOn = 7021, kLoggingOff = 7022, kCopyFailed = 9137, kBoxPrefix = 9152;
constexpr int kLastKey = 4;  // F5
constexpr int kBlueIcon = 2;
constexpr const char* kLogFile = "ERRORS.TXT";
constexpr const char* kBackupLogFile = "ERRORS2.TXT";

}  // namespace

void CErrorLogViewerScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  ServiceCodePanel.HideText();
  main.Sheet1.HideWidget();
  main.HideMessage();
  // The sixth label names what the key will do, not the present state: while logging is on it
  // offers to switch it off.
  main.Softkeys.SetLabels({kNext, kPrevious, kDown, kUp, kLast, GetConfig().IsErrorLog ? kLogOff : kLogOn,
                           kRestart, kSave});
  SetLastKeyLabel();
  // The screen can be set up again without a Leave in between, so an earlier window gives up its
  // resources before it is replaced.
  if (window) window->ReleaseResources();
  // One log line a row: a long line is cut at the right rather than pushing the page down.
  window = CreateServicePopup("QEN Error Log", DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  window->Show();
  Reload();
  firstLine = 1;
  ShowLines();
}

// Lines logged since the last call appear only after this runs, as paging works on the copy in
// memory. The filter's prefix is taken in the current language, so boxes logged in another
// language may not match it.
void CErrorLogViewerScreen::Reload() {
  lines.Load(kLogFile, messageBoxesOnly, GetLanguageText(kBoxPrefix));
}

void CErrorLogViewerScreen::ShowLines() {
  firstLine = std::max(firstLine, 1);
  window->SetTextA(lines.Page(firstLine).c_str(), TRANSPARENT);
  window->Redraw();
  // The pop-up is raised after each redraw, so that it isn't left behind another window once a
  // question or box has closed.
  BringWindowToTop(window->GetHwnd());
  GetMainWindow().InputLine.HidePrompt(kBlueIcon);
}

// The label says where F5 goes next.
void CErrorLogViewerScreen::SetLastKeyLabel() { GetMainWindow().Softkeys.SetLabelById(kLastKey, atTop ? kLast : kFirst); }

int CErrorLogViewerScreen::OnTrigger(int key) {
  // Without a window there is nothing to page, and ShowLines would use a null pointer.
  if (!window) return ScreenResult::PassOn;
  switch (key) {
    case KEY_HELP: {
      bool yes = false;
      {
        // The inner block destroys the prompt before the log is loaded and drawn again. The same
        // pattern is used for the restart question below.
        const CSoftkeyPrompt question(kFilterQuestion);
        yes = question.GetAnswer();
      }
      messageBoxesOnly = yes;
      Reload();
      firstLine = 1;
      atTop = true;
      SetLastKeyLabel();
      break;
    }
    case KEY_F1: firstLine = lines.NextPage(firstLine); break;
    case KEY_F1 + 1: firstLine = CErrorLogLines::PreviousPage(firstLine); break;
    case KEY_F1 + 2: firstLine = lines.LineDown(firstLine); break;
    case KEY_F1 + 3: firstLine = CErrorLogLines::LineUp(firstLine); break;
    case KEY_F1 + 4:
      // The target is chosen from atTop before it is flipped, and the label is set after, so that
      // it names the next jump. With 60 lines F5 goes to 36, then back to 1.
      firstLine = atTop ? lines.LastPage() : 1;
      atTop = !atTop;
      SetLastKeyLabel();
      break;
    case KEY_F1 + 5: {
      CConfig& config = GetConfig();
      config.SetErrorLog(config.IsErrorLog ? 0 : 1);
      // The setting is read back after the change, so the box and the label follow what the
      // configuration now holds.
      const bool on = config.IsErrorLog != 0;
      { const CErrorMessage box(CErrorMessage::eAnyKeyError, on ? kLoggingOn : kLoggingOff); }
      GetMainWindow().Softkeys.SetLabelById(5, on ? kLogOff : kLogOn);
      break;
    }
    case KEY_F1 + 6: {
      bool yes = false;
      {
        const CSoftkeyPrompt question(kRestartQuestion);
        yes = question.GetAnswer();
      }
      if (yes) {
        ErrorLog.Restart();
        Reload();
      }
      break;
    }
    // Keys that change nothing leave here without a redraw; the cases that break go on to
    // ShowLines.
    default: return ScreenResult::Handled;
  }
  ShowLines();
  return ScreenResult::Handled;
}

void CErrorLogViewerScreen::Leave() {
  GetMainWindow().InputLine.HidePrompt(0);
  if (window) window->ReleaseResources();
  window.reset();
  lines.Clear();
}

// The copying message stays up during the copy and is hidden on both paths, after the error box if
// there is one. The FALSE lets CopyFile overwrite an existing file.
bool CopyLogToFloppy(const char* logFile, const char* floppyFile) {
  CMainWindow& main = GetMainWindow();
  main.ShowMessageById(kCopying, 1, 0);
  const bool copied = CopyFile(logFile, floppyFile, FALSE) != 0;
  if (!copied) {
    const CErrorMessage box(CErrorMessage::eErrorAndEscape, kCopyFailed);
  }
  main.HideMessage();
  return copied;
}

void CErrorLogCopyScreen::InitProc() {
  ServiceCodePanel.ShowFrame(kDiagnosticTitle, {160, 161, kBlank, kBlank, kBlank, kBlank, kBlank,
                                                CServiceCodePanel::kExit});
  ServiceCodePanel.PrepareTextWindow();
  TString text;
  text.Append("\nSave Error Log File To Floppy Disk\n\n")
      .Append("Select from one of the following choices:\n\n")
      .Append("A -    Save Current Error Log File (Errors.txt)\n")
      .Append("B -    Save Backup Error Log File (Errors2.txt)\n");
  ServiceCodePanel.ShowText(text);
}

void CErrorLogCopyScreen::Leave() { ServiceCodePanel.HideText(); }

int CErrorLogCopyScreen::OnTrigger(int key) {
  // F8 leaves through the row's way on; keys other than F1 and F2 are swallowed, so nothing is
  // asked for them.
  if (key == KEY_F8) return ScreenResult::PassOn;
  if (key != KEY_F1 && key != KEY_F1 + 1) return ScreenResult::Handled;
  bool yes = false;
  {
    const CSoftkeyPrompt question(kCopyQuestion);
    yes = question.GetAnswer();
  }
  if (yes) {
    // F1 copies the current log and F2 the backup, each under its own name, so one copy doesn't
    // replace the other on the disk.
    if (key == KEY_F1) CopyLogToFloppy(kLogFile, "A:/ERRORS.TXT");
    else CopyLogToFloppy(kBackupLogFile, "A:/ERRORS2.TXT");
  }
  return ScreenResult::Handled;
}
