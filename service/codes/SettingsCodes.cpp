/*
 * Carries out the settings and transfer codes: softkey choices, yes/no questions before an EEPROM
 * transfer, lube pump entries and software updates. Screens that take keys stay until their
 * OnTrigger answers PassOn, while the pump test and the update do their work within InitProc. Each
 * Leave takes down the message or text that its InitProc put up.
 */
#include "service/codes/SettingsCodes.h"

#include "board/Slave.h"
#include "framework/TString.h"
#include "service/codes/EepromImageFile.h"
#include "service/codes/ServiceKeys.h"
#include "service/codes/ServiceTexts.h"
#include "shell/testmenu/FloppyUpdate.h"
#include "service/codes/ServiceCodePanel.h"
#include "service/codes/ServiceValueEntry.h"
#include "settings/CConfig.h"
#include "widgets/ErrorMessage.h"
#include "widgets/MainWindow.h"

namespace {

constexpr const char* kFloppy = "A:/";
constexpr const char* kGeneralImage = "A:/QENEEPROM.BIN";

}  // namespace

// Labels and values are copied, so the caller's arrays may be temporary. The setting is kept as a
// reference and written through later, so it must outlive the screen.
CSettingChoiceScreen::CSettingChoiceScreen(int titleId, int textId, const int (&labels)[8], const int (&values)[8],
                                           int& setting)
    : titleId(titleId), textId(textId), setting(setting) {
  for (int i = 0; i < 8; ++i) {
    this->labels[i] = labels[i];
    this->values[i] = values[i];
  }
}

void CSettingChoiceScreen::InitProc() {
  ServiceCodePanel.ShowFrame(titleId, labels);
  ServiceCodePanel.PrepareTextWindow();
  ShowSetting();
}

void CSettingChoiceScreen::ShowSetting() {
  const std::string text = std::string(GetLanguageText(textId)) + std::to_string(setting);
  ServiceCodePanel.ShowText(TString(text.c_str()));
}

void CSettingChoiceScreen::Leave() { ServiceCodePanel.HideText(); }

int CSettingChoiceScreen::OnTrigger(int key) {
  if (key == F8) return ScreenResult::PassOn;
  // A value of 0 marks a softkey without a choice, so 0 itself cannot be offered. F8 has already
  // left above, which means values[7] is never used. F3, for example, is 114 and picks values[2].
  // The choice takes effect at once, without a confirming key.
  if (key >= F1 && key < F8 && values[key - F1] != 0) {
    setting = values[key - F1];
    ShowSetting();
  }
  return ScreenResult::Handled;
}

int LoadEepromFromFloppy() {
  CSlave& board = GetSlave();
  // Only a missing model file leads on to the general image. A model file with any other fault
  // keeps that fault and is not replaced by the general one.
  EepromImageFault fault = CheckEepromImageFile(EepromImagePath(kFloppy, board.GetProductCode()));
  // Without the model's own file the board object offers the general one: that one is checked too.
  if (fault == EepromImageFault::Missing) fault = CheckEepromImageFile(kGeneralImage);
  // A refusal id other than 0 ends the function here, before the board object is asked to load.
  if (const int refusal = EepromImageRefusal(fault)) return refusal;
  board.LoadEeprom(kFloppy);
  return 0;
}

void CEepromTransferScreen::InitProc() { ServiceCodePanel.ShowYesNoQuestion(load ? 1235 : 1236, load ? 1239 : 1238); }

void CEepromTransferScreen::Leave() {
  ServiceCodePanel.HideText();
  GetMainWindow().HideMessage();
}

// F1 starts the transfer and then passes on, even when the image was refused and the error box was
// raised. F2 and F8 pass on without a transfer, and other keys leave the question standing.
int CEepromTransferScreen::OnTrigger(int key) {
  if (key == F1) {
    if (!load) {
      GetSlave().SaveEeprom(kFloppy);
    } else if (const int refusal = LoadEepromFromFloppy()) {
      CErrorMessage box(CErrorMessage::eError, refusal);
    }
    return ScreenResult::PassOn;
  }
  if (key == F2 || key == F8) return ScreenResult::PassOn;
  return ScreenResult::Handled;
}

void CLubePumpTestScreen::InitProc() {
  CMainWindow& main = GetMainWindow();
  main.Softkeys.SetLabels({kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank});
  main.Sheet1.HideWidget();
  main.InputLine.HidePrompt(0);
  main.Frame.Show();
  main.ShowMessageById(1173, 1, 0);
  CSlave& board = GetSlave();
  board.SendOCode(23);
  // InitProc does not return until this pause is over, so the message put up above stands for its
  // whole length.
  board.GetClock().Sleep(5000);
}

void CLubePumpTestScreen::Leave() { GetMainWindow().HideMessage(); }

void SendLubeTime(bool cycle, int value) {
  if (cycle) GetSlave().SetLubeOn(value == 0 ? -1 : value);
  else GetSlave().SetLubeCycle(value);
}

void CLubeTimeScreen::InitProc() {
  CSlave& board = GetSlave();
  CMainWindow& main = GetMainWindow();
  main.Sheet1.HideWidget();
  main.ShowMessageById(cycle ? 1175 : 664, 1, 0);
  StartServiceValueEntry(cycle ? 1174 : 1176, std::to_string(cycle ? board.GetLubeCycle() : board.GetLubeOn()));
  main.Softkeys.SetLabelById(1, kBlank);
  main.Softkeys.SetLabelById(2, kBlank);
  ServiceCodePanel.PrepareTextWindow();
  ServiceCodePanel.ShowText(TString(GetLanguageText(cycle ? 819 : 893)));
}

void CLubeTimeScreen::Leave() {
  GetMainWindow().HideMessage();
  ServiceCodePanel.HideText();
}

// Keys go to the entry until it ends; only then is the value sent, once, and the prompt hidden. An
// entry that ends empty counts as 0, and ten digits beyond the range of int are held to its
// maximum.
int CLubeTimeScreen::OnTrigger(int key) {
  std::string value;
  if (!EditServiceValue(key, "1234567890", 10, value)) return ScreenResult::Handled;
  SendLubeTime(cycle, ServiceValueInteger(value));
  GetMainWindow().InputLine.HidePrompt(0);
  return ScreenResult::PassOn;
}

void CSoftwareUpdateScreen::InitProc() {
  // The message goes up before the update is started, so that it is already there while the call
  // below runs.
  GetMainWindow().ShowMessageById(firmware ? 1188 : 1179, 1, 0);
  GetMainWindow().Sheet1.HideWidget();
  UpdateSoftwareFromFloppy(firmware ? "SLAVE" : "MASTER");
}

void CSoftwareUpdateScreen::Leave() { GetMainWindow().HideMessage(); }
