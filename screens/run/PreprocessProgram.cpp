/*
 * Enters two screens in the screen directory. One passes its two texts to the program preprocessor
 * and turns success or failure into a screen result; the other merely stores its text in the
 * system state. The pop-up methods do nothing while there is no main window.
 */
#include "screens/run/PreprocessProgram.h"

#include "board/SysStat.h"
#include "framework/LanguageText.h"
#include "framework/ScreenDirectory.h"
#include "run/ProgramPreprocessor.h"
#include "widgets/MainWindow.h"

CPreprocessProgram ProcessProgram;
CSaveTCStream SaveTCStream;

static const ScreenNameRegistration ProcessProgramRegistration("ProcessProgram", &ProcessProgram);
static const ScreenNameRegistration SaveTCStreamRegistration("SaveTCStream", &SaveTCStream);

namespace {

constexpr int kPopupTextBefore = 1064;
constexpr int kPopupTextAfter = 1047;

std::string ProcessingText(const char* fileName) {
  std::string text = LanguageText(kPopupTextBefore);
  // The name is left out when it is null or is the run file's own path.
  if (fileName && SysStat::GetRunFilePath() != fileName) text += fileName;
  return text + LanguageText(kPopupTextAfter);
}

}  // namespace

int CPreprocessProgram::OnTrigger(int) { return ScreenResult::Handled; }
int CPreprocessProgram::Action(int, int) { return ScreenResult::PassOn; }

int CPreprocessProgram::RunProc(TString* gcodePath, TString* runFilePath) {
  return GetProgramPreprocessor().MakeRunFile(gcodePath, runFilePath) ? ScreenResult::PassOn : ScreenResult::Refused;
}

void CPreprocessProgram::ShowProcessingPopup(const char* fileName) {
  if (!MainWindowExists()) return;
  GetMainWindow().ShowMessage(ProcessingText(fileName).c_str(), 1, 0);
}

std::string CPreprocessProgram::ProgressBar(int permille) {
  constexpr int cells = 25;
  // Clamping comes first because a negative cell count would become a huge string length. A value
  // of 437 fills 437 * 25 / 1000 = 10 cells, leaves 15 dots and reads 43%.
  const int share = permille < 0 ? 0 : permille > 1000 ? 1000 : permille;
  const int filled = share * cells / 1000;
  return "[" + std::string(static_cast<size_t>(filled), '|') + std::string(static_cast<size_t>(cells - filled), '.') +
         "] " + std::to_string(share / 10) + "%";
}

void CPreprocessProgram::ShowCheckingPopup(const char* fileName, int permille) {
  if (!MainWindowExists()) return;
  GetMainWindow().ShowMessage((ProcessingText(fileName) + "\n" + ProgressBar(permille)).c_str(), 1, 0);
}

void CPreprocessProgram::HideProcessingPopup() {
  if (MainWindowExists()) GetMainWindow().HideMessage();
}

// No preprocessing runs here, unlike in the base class; a missing text is stored as an empty one.
int CSaveTCStream::Enter(TString* text, TString*) {
  GetSysStat().runFileText = text && text->GetText() ? text->GetText() : "";
  return ScreenResult::PassOn;
}
