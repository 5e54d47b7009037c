/*
 * Runs the information screens of the service area in the text window of ServiceCodePanel.
 * InitProc fetches its values from the board, the configuration or Windows, has them composed into
 * one string, and hands that to ShowInTextWindow with the softkey labels; Leave hides the text
 * again. A key that OnTrigger answers with PassOn goes on to the caller, while Handled keeps the
 * screen current. The message test is the exception in flow: for typed numbers it runs a key loop
 * of its own inside OnTrigger and returns only when an ending key arrives.
 */
#include "service/codes/InformationCodes.h"

#include "board/KeydeckLink.h"
#include "board/Slave.h"
#include "board/SysStat.h"
#include "framework/TMessagePump.h"
#include "framework/TString.h"
#include "framework/VersionText.h"
#include "platform/Host.h"
#include "platform/Processes.h"
#include "platform/WinUser.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceTexts.h"
#include "service/codes/ServiceValueEntry.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/FlashingMessages.h"
#include "widgets/MainWindow.h"
#include "widgets/SoftkeyPrompt.h"

namespace {

constexpr int kDefaults = 896;
// F1 adds and WarningsOff removes through this one list, so exactly the warnings put up are taken
// away again.
constexpr int kWarnings[] = {978, 977, 979, 980};

// A braced list of fewer than eight labels would still compile, with zeros for the rest, so the
// callers spell out the blank softkeys too.
void ShowInTextWindow(int titleId, const int (&labels)[8], const std::string& text) {
  ServiceCodePanel.ShowFrame(titleId, labels);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(text.c_str()));
}

}  // namespace

std::vector<VersionFacts::OptionProgram> OptionProgramVersions() {
  struct Option {
    const char* program;
    const char* shortName;
  };
  static constexpr Option kOptions[] = {{".\\OPTIONS\\DXF\\QENDXF.EXE", "QENDXF.EXE"},
                                        {".\\QENCONVERT.EXE", "QENCONVERT.EXE"}};
  std::vector<VersionFacts::OptionProgram> found;
  for (const Option& option : kOptions) {
    const std::optional<std::string> path = ResolveProgram(option.program);
    const std::optional<std::string> version = path ? ProgramVersionText(*path) : std::nullopt;
    // A program that is not found has no version, and an empty version text counts as none, so the
    // list holds only programs with something to show.
    if (version && !version->empty()) found.push_back({option.shortName, *version});
  }
  return found;
}

void CVersionScreen::InitProc() {
  const SysStat& status = GetSysStat();
  // The values are matched to VersionFacts by position, and the first three are all texts: two of
  // them swapped would compile and show under the wrong heading.
  const VersionFacts facts{status.GetProductName(), status.GetVersionText(), status.GetFirmwareVersion(),
                           status.StationMode, OptionProgramVersions()};
  ShowInTextWindow(kSoftwareTitle, {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit},
                   VersionListText(facts));
}

void CVersionScreen::Leave() { ServiceCodePanel.HideText(); }

// Without withBacklash the backlash entries stay 0, which is enough for the first screen because
// its text does not use them.
ConfigurationValues ReadConfigurationValues(bool withBacklash) {
  CSlave& board = GetSlave();
  const SlaveSharedBlock& b = *board.GetSharedBlock();
  const CConfig& config = GetConfig();
  ConfigurationValues v;
  v.lathe = SysStat::IsLathe();
  v.modelName = config.GetModelName();
  v.modelRow = config.GetModelRow();
  v.productId = config.ProductID;
  // The cast keeps the low 16 bits: 0x1000A would be read as 10.
  v.lubeCycleMinutes = static_cast<WORD>(b.LUBECYCLE);
  v.lubeOnSeconds = static_cast<WORD>(b.LUBEON);
  const DWORD motor[3] = {b.XK1SAVE, b.YK1SAVE, b.ZK1SAVE};
  const DWORD sensor[3] = {b.XCALFE, b.YCALFE, b.ZCALFE};
  // The low 16 bits are taken first and then read as a signed number, so a stored 0xFFFB becomes
  // -5 and not 65531.
  const SHORT positive[3] = {static_cast<SHORT>(static_cast<WORD>(b.XFFDPE)), static_cast<SHORT>(static_cast<WORD>(b.YFFDPE)),
                             static_cast<SHORT>(static_cast<WORD>(b.ZFFDPE))};
  const SHORT negative[3] = {static_cast<SHORT>(static_cast<WORD>(b.XFFDNE)), static_cast<SHORT>(static_cast<WORD>(b.YFFDNE)),
                             static_cast<SHORT>(static_cast<WORD>(b.ZFFDNE))};
  const TString* positiveVelocity[3] = {&config.Code100XPosValue, &config.Code100YPosValue, &config.Code100ZPosValue};
  const TString* negativeVelocity[3] = {&config.Code100XNegValue, &config.Code100YNegValue, &config.Code100ZNegValue};
  const char axes[3] = {'X', 'Y', 'Z'};
  // All three entries of the calibration, feed forward and velocity values are filled on a lathe
  // too; its texts read entries 0 and 1 and leave the third alone.
  for (int i = 0; i < 3; ++i) {
    v.motorCalibration[i] = CalibrationInInches(motor[i]);
    v.sensorCalibration[i] = CalibrationInInches(sensor[i]);
    v.feedForwardPositive[i] = positive[i];
    v.feedForwardNegative[i] = negative[i];
    // A text that was never set can be null, and a std::string must not be built from a null
    // pointer.
    v.velocityPositive[i] = positiveVelocity[i]->GetText() ? positiveVelocity[i]->GetText() : "";
    v.velocityNegative[i] = negativeVelocity[i]->GetText() ? negativeVelocity[i]->GetText() : "";
    // A lathe has two axes: the board's second one carries its Z.
    if (withBacklash && (!v.lathe || i < 2)) v.backlash[i] = board.GetBacklash(axes[i]);
  }
  v.arcAccuracyInch = board.GetMaxErrInch();
  v.sensorFlags = static_cast<BYTE>(b.SENSFLGC);
  v.limitSwitchOn = b.LIMSWON != 0;
  v.spindleStopsMoves = b.NOMOVE != 0;
  v.accessoryIsPump = b.MISTORPUMP == 1;
  v.motorDirections = static_cast<WORD>(b.DIRASAVE);
  return v;
}

// The board is started again first, with a pause before and after Init, and the settings follow.
// The caller is held up for both pauses.
void ResetOperatorDefaults() {
  CSlave& board = GetSlave();
  board.ClearSyncUp();
  board.GetClock().Sleep(2000);
  board.Init();
  board.GetClock().Sleep(2000);
  CConfig& config = GetConfig();
  config.ShowTestLight = 0;
  config.SetBeepOnValidKeys(1);
  // The setting is changed even when there is no keydeck link; the link only makes the beeper
  // follow at once.
  if (CKeydeckLink* link = GetKeydeckLink()) link->BeeperOn();
  config.DefaultToMetric = 0;
  // The default for later and the unit in use now are separate values, so both are set, as option
  // code 67 does.
  GetSysStat().SetInch();
  config.RS232BaudRate = 9600;
  config.SetErrorLog(1);
  config.RS232COMPort = 2;
}

void CConfigurationScreen::InitProc() { ShowFirst(); }

void CConfigurationScreen::ShowFirst() {
  ShowInTextWindow(kSoftwareTitle, {kMore, kBlank, kBlank, kDefaults, kBlank, kBlank, kBlank, kExit},
                   ConfigurationFirstScreen(ReadConfigurationValues(false)));
}

// F1 has no label on this screen, yet OnTrigger still answers it, by reading the values afresh and
// showing this screen again.
void CConfigurationScreen::ShowSecond() {
  ShowInTextWindow(kSoftwareTitle, {kBlank, kBlank, kBlank, kDefaults, kBlank, kBlank, kBlank, kExit},
                   ConfigurationSecondScreen(ReadConfigurationValues(true)));
}

void CConfigurationScreen::Leave() { ServiceCodePanel.HideText(); }

// F4 asks before it resets. A no returns to the first screen, even when the question was asked
// from the second; a yes resets and then passes the key on, as F8 does without a reset.
int CConfigurationScreen::OnTrigger(int key) {
  switch (key) {
    case F1:
      ShowSecond();
      return ScreenResult::Handled;
    case F4: {
      ServiceCodePanel.HideText();
      bool yes = false;
      {
        // The inner block ends the prompt's life before the text is shown again or the reset
        // begins.
        CSoftkeyPrompt question(897);
        yes = question.GetAnswer();
      }
      if (!yes) {
        ShowFirst();
        return ScreenResult::Handled;
      }
      ResetOperatorDefaults();
      return ScreenResult::PassOn;
    }
    case F8:
      return ScreenResult::PassOn;
    default:
      return ScreenResult::Handled;
  }
}

// Both ends of the range count: 40 gives 5000, 41 gives 7960 + 41 = 8001, 199 gives 8159 and 200
// gives 5000 again.
int ServoFaultMessage(int number) { return number >= 41 && number <= 199 ? 7960 + number : 5000; }

void CMessageTestScreen::InitProc() {
  ShowInTextWindow(kDiagnosticTitle, {1027, 1028, 1339, kBlank, kBlank, kBlank, kBlank, kExit},
                   GetLanguageText(1025));
}

// Does nothing unless F1 put the warnings up, so NumberLoop and Leave can call it in any state.
void CMessageTestScreen::WarningsOff() {
  if (!warningsShown) return;
  CFlashingMessages& flashing = GetFlashingMessages();
  for (const int id : kWarnings) flashing.Remove(id);
  warningsShown = 0;
}

void CMessageTestScreen::Leave() {
  WarningsOff();
  ServiceCodePanel.HideText();
}

int CMessageTestScreen::OnTrigger(int key) {
  switch (key) {
    case F1:
      if (warningsShown) {
        WarningsOff();
        ServiceCodePanel.ShowText(TString(GetLanguageText(1025)));
      } else {
        // The instructions and the flashing warnings take turns: the text goes while the warnings
        // are up and returns when F1 takes them off.
        ServiceCodePanel.HideText();
        CFlashingMessages& flashing = GetFlashingMessages();
        for (const int id : kWarnings) {
          flashing.Add(id, false);
          flashing.SetOnColours(id, 0, 4);
          flashing.SetOffColours(id, 1, 4);
        }
        warningsShown = 1;
      }
      return ScreenResult::Handled;
    case F2:
    case F3:
      return NumberLoop(key == F3);
    case F8:
      return ScreenResult::PassOn;
    default:
      return ScreenResult::Handled;
  }
}

// Reads keys itself until one ends the input. It returns Handled on every way out, so the message
// test stays the current screen.
int CMessageTestScreen::NumberLoop(bool servoFaults) {
  WarningsOff();
  ServiceCodePanel.HideText();
  CMainWindow& main = GetMainWindow();
  main.InputLine.SetPromptById(servoFaults ? 1340 : 1030);
  main.InputLine.SetValueText("");
  main.InputLine.ShowPrompt(0);
  main.InfoWindow.ShowWidget();
  main.Sheet1.HideWidget();
  main.Sheet2.HideWidget();
  main.ShowMessageById(1029, 1, 0);
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kExit});
  for (;;) {
    const int key = MessagePump.ReadKey();
    GetSysStat().NoteKey(key);
    if (key == 0 || key == kExitKey || key == kEsc || key == kMode) {
      main.InputLine.HidePrompt(0);
      // The ending key was taken from the queue here, so it is posted again for the thread's next
      // read to act on. Key 0 stands for no key and is not posted.
      if (key != 0) PostThreadMessage(GetCurrentThreadId(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
      return ScreenResult::Handled;
    }
    // These two keys go back only one step: InitProc draws the frame, the labels and the
    // instructions of the message test again.
    if (key == F8 || key == kBack) {
      main.HideMessage();
      main.InputLine.HidePrompt(0);
      InitProc();
      return ScreenResult::Handled;
    }
    std::string value;
    // Until the edit reports a finished number the loop just reads the next key. The string is new
    // on each pass, so digits typed earlier are not kept here.
    if (!EditServiceValue(key, "0123456789", 4, value)) continue;
    const int number = ServiceValueInteger(value);
    if (servoFaults) {
      // A servo fault number is translated first, while the warning test uses the number as the
      // message id itself: 978 shows message 978.
      CErrorMessage box(CErrorMessage::eErrorAndEscape, ServoFaultMessage(number));
    } else {
      CErrorMessage box(CErrorMessage::eWarning, number);
    }
    // Messages still queued from the time of the box would otherwise be read as the first keys of
    // the next number.
    MessagePump.DrainMessages();
    main.InputLine.SetValueText("");
  }
}

void CMemoryStatusScreen::InitProc() {
  MEMORYSTATUS status{};
  // Windows expects the size of the structure to be filled in before the call.
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  const std::string text = MemoryStatusText(status, lastAvailable);
  // Stored only after the text is composed, or the change would always be 0. It starts at 0, so
  // the first showing reports all the available memory as the change.
  lastAvailable = status.dwAvailPhys;
  ShowInTextWindow(kDiagnosticTitle, ServiceCodePanel.defaultLabels, text);
}

void CMemoryStatusScreen::Leave() { ServiceCodePanel.HideText(); }
