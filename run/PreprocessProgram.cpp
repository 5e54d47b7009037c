/*
 * Registers two screen objects under their names and picks the drive for temporary files. The
 * write calls of the screens generate no text and report a failure in their result or status;
 * RunProc and WriteGCodeFile also raise resultFlag.
 */
#include "run/PreprocessProgram.h"

#include "shell/ScreenDirectory.h"

CPreprocessProgram ProcessProgram;
CSaveTCStream SaveTCStream;

// The registrations stand after the two objects because globals of one source file are constructed
// in the order of their definitions.
static const ScreenNameRegistration ProcessProgramRegistration("ProcessProgram", &ProcessProgram);
static const ScreenNameRegistration SaveTCStreamRegistration("SaveTCStream", &SaveTCStream);

unsigned long GetFreeDiskSpaceMB(const char*) { return 0; }

// C: is taken while half of its free space is at least all of that on D:. With 1000 and 500 MB the
// answer is C:, with 1000 and 501 it is D:, and with 0 for both it is C:.
const char* TempDriveFor(unsigned long freeMbC, unsigned long freeMbD) {
  return freeMbC / 2 >= freeMbD ? "C:\\" : "D:\\";
}

// Copies three characters and the closing null, so buffer must hold at least four bytes.
void PickTempDrive(char* buffer) {
  const char* drive = TempDriveFor(GetFreeDiskSpaceMB("C:\\"), GetFreeDiskSpaceMB("D:\\"));
  for (int i = 0; i < 4; ++i) buffer[i] = drive[i];
}

CPreprocessProgram::CPreprocessProgram() = default;

int CPreprocessProgram::OnTrigger(int) { return ScreenResult::Handled; }
int CPreprocessProgram::Action(int, int) { return ScreenResult::PassOn; }

int CPreprocessProgram::RunProc(TString*, TString*) {
  resultFlag = 1;
  return ScreenResult::Refused;
}

int CPreprocessProgram::WriteGCode(CProgramDoc& doc, const char* outputPath, int startEvent) {
  return WriteGCodeFile(doc, outputPath, startEvent);
}

int CPreprocessProgram::WriteGCodeFile(CProgramDoc&, const char*, int) {
  resultFlag = 1;
  return eNotWritten;
}

int CPreprocessProgram::WriteEventsGCode(int first, int, EventList&, CModalState&, TString&, int& status) {
  status = eEventFailed;
  return first;
}

int CPreprocessProgram::ModalFlagAt(CProgramDoc&, int) { return 0; }

void CPreprocessProgram::ExportNcListing(TString& out, int mode) {
  exportMode = mode;
  out.SetLength(0);
}

void CPreprocessProgram::ShowProcessingPopup(const char*) {}
void CPreprocessProgram::HideProcessingPopup() {}

std::string CPreprocessProgram::ChooseRunFilePath() const { return "C:\\TEMP274.BIN"; }

void CPreprocessProgram::SetFreeSpaceSource(std::function<unsigned long(const char*)> source) {
  freeSpace = std::move(source);
}

void CPreprocessProgram::SetWarningPrompt(std::function<int(int, int)> prompt) { warningPrompt = std::move(prompt); }

int CSaveTCStream::Enter(TString*, TString*) { return ScreenResult::PassOn; }
